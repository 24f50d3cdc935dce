# Every folder of src/ is one static library, and every folder of tests/ one test program.

if(WIN32)
  set(QUILLON_OS windows)
else()
  set(QUILLON_OS posix)
endif()

# The sources of a folder: its own, and those of its subfolder for the target's operating system.
function(quillon_folder_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp ${folder}/${QUILLON_OS}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# quillon_add_folder(<folder> [<library>...]) makes src/<folder> the library quillon_<last part of folder>.
function(quillon_add_folder folder)
  cmake_path(GET folder FILENAME name)
  quillon_folder_sources(sources ${folder})
  add_library(quillon_${name} STATIC ${sources})
  set_target_properties(quillon_${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(quillon_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(quillon_${name} PUBLIC ${ARGN} PRIVATE quillon_warnings)
endfunction()

# quillon_add_tests(<folder> [THREADS] [<library>...]) makes tests/<folder> the program <last part of folder>_tests.
# With THREADS, its suites named *Threads run as a CTest test of their own under the label "threads".
function(quillon_add_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg THREADS "" "")
  cmake_path(GET folder FILENAME name)
  quillon_folder_sources(sources ${folder})
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${arg_UNPARSED_ARGUMENTS} quillon_test_support quillon_warnings)
  add_test(NAME ${name} COMMAND ${name}_tests --gtest_filter=-*Threads.*)
  if(arg_THREADS)
    add_test(NAME ${name}_threads COMMAND ${name}_tests --gtest_filter=*Threads.*)
    set_tests_properties(${name}_threads PROPERTIES LABELS threads)
  endif()
endfunction()
