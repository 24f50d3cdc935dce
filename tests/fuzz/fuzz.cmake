# Every *_fuzzer.cpp is a libFuzzer program in the build of scripts/fuzz. The Linux release build compiles them too, so
# that they keep up with the code.

option(QUILLON_FUZZERS "Link the fuzz targets, which takes Clang" OFF)
if(WIN32 OR NOT (QUILLON_FUZZERS OR CMAKE_BUILD_TYPE STREQUAL Release))
  return()
endif()

add_library(quillon_fuzz_support OBJECT fuzz/exact_host.cpp fuzz/fuzz.cpp fuzz/sandbox.cpp)
target_include_directories(quillon_fuzz_support PUBLIC .)
target_link_libraries(quillon_fuzz_support PUBLIC quillon_dbx quillon_warnings)

file(GLOB fuzzers CONFIGURE_DEPENDS fuzz/*_fuzzer.cpp)
foreach(source IN LISTS fuzzers)
  cmake_path(GET source STEM name)
  if(QUILLON_FUZZERS)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_library(${name} OBJECT ${source})
  endif()
  target_link_libraries(${name} PRIVATE quillon_fuzz_support)
endforeach()
