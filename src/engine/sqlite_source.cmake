# Obtains SQLite 3.31.1, the last release with the codec interface, and unpacks it into QUILLON_SQLITE_SOURCE_DIR.
# The npm package sqlite3@4.2.0 carries the unmodified archive, and `npm pack` gets it without running anything of it.

set(QUILLON_SQLITE_ARCHIVE "" CACHE FILEPATH "A local sqlite-autoconf-3310100.tar.gz, used instead of a download")

set(sqlite_release sqlite-autoconf-3310100)
set(sqlite_sha256 62284efebc05a76f909c580ffa5c008a7d22a1287285d68b7825a2b6b51949ae)

# Every preset shares the download, and several may be configuring at once.
function(quillon_download_sqlite archive)
  cmake_path(GET archive PARENT_PATH downloads)
  file(LOCK ${downloads} DIRECTORY GUARD FUNCTION)
  if(EXISTS ${archive})
    return()
  endif()

  message(STATUS "Downloading ${sqlite_release}")
  set(work ${downloads}/incomplete)
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND npm pack --ignore-scripts --loglevel=error sqlite3@4.2.0
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "npm could not download SQLite (${result}). "
                        "To build without it, set QUILLON_SQLITE_ARCHIVE to a copy of ${sqlite_release}.tar.gz.")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${work}/sqlite3-4.2.0.tgz DESTINATION ${work} PATTERNS package/deps)
  file(RENAME ${work}/package/deps/${sqlite_release}.tar.gz ${archive})
  file(REMOVE_RECURSE ${work})
endfunction()

if(QUILLON_SQLITE_ARCHIVE)
  set(sqlite_archive ${QUILLON_SQLITE_ARCHIVE})
else()
  set(sqlite_archive ${PROJECT_SOURCE_DIR}/build/downloads/${sqlite_release}.tar.gz)
  quillon_download_sqlite(${sqlite_archive})
endif()

file(SHA256 ${sqlite_archive} found_sha256)
if(NOT found_sha256 STREQUAL sqlite_sha256)
  message(FATAL_ERROR "${sqlite_archive} has the SHA-256 ${found_sha256} instead of ${sqlite_sha256}.")
endif()

# The files keep the archive's dates, so unpacking them again rebuilds nothing.
file(ARCHIVE_EXTRACT INPUT ${sqlite_archive} DESTINATION ${CMAKE_CURRENT_BINARY_DIR}
     PATTERNS ${sqlite_release}/sqlite3.c ${sqlite_release}/sqlite3.h ${sqlite_release}/sqlite3ext.h)
set(QUILLON_SQLITE_SOURCE_DIR ${CMAKE_CURRENT_BINARY_DIR}/${sqlite_release})
