# Every folder of src/ is one static library, and every folder of tests/ one test program.

if(WIN32)
  set(QUILLON_OS windows)
else()
  set(QUILLON_OS posix)
endif()

# The sources of a folder: its own, and those of its subfolder for the target's operating system.
function(quillon_folder_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp ${folder}/${QUILLON_OS}/*.h
       ${folder}/${QUILLON_OS}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Fails the build of a target whose sources include from a folder other than their own and those that the libraries
# may include from. The target's property QUILLON_FOLDERS keeps that list for the targets above it.
function(quillon_check_includes target folder)
  set(allowed ${folder})
  foreach(library IN LISTS ARGN)
    if(TARGET ${library})
      get_property(theirs TARGET ${library} PROPERTY QUILLON_FOLDERS)
      list(APPEND allowed ${theirs})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(TARGET ${target} PROPERTY QUILLON_FOLDERS ${allowed})

  get_property(sources TARGET ${target} PROPERTY SOURCES)
  set(script ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
  add_custom_command(OUTPUT ${target}.checked
    COMMAND ${CMAKE_COMMAND} "-DSOURCES=${sources}" "-DALLOWED=${allowed}" -DROOT=${PROJECT_SOURCE_DIR}/src -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${target}.checked
    DEPENDS ${sources} ${script}
    COMMENT "Checking the includes of src/${folder}"
    VERBATIM)
  target_sources(${target} PRIVATE ${target}.checked)
endfunction()

# quillon_add_folder(<folder> [<library>...]) makes src/<folder> the library quillon_<last part of folder>.
function(quillon_add_folder folder)
  cmake_path(GET folder FILENAME name)
  quillon_folder_sources(sources ${folder})
  add_library(quillon_${name} STATIC ${sources})
  set_target_properties(quillon_${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(quillon_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(quillon_${name} PUBLIC ${ARGN} PRIVATE quillon_warnings)
  quillon_check_includes(quillon_${name} ${folder} ${ARGN})
endfunction()

# Makes the tests of a program that match a GoogleTest filter one CTest test. Matching none is a failure.
function(quillon_add_test name program filter)
  add_test(NAME ${name} COMMAND ${program} --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 FAIL_REGULAR_EXPRESSION "Running 0 tests" ${ARGN})
endfunction()

# quillon_add_tests(<folder> [THREADS] [SHARDS <count>] [<library>...]) makes tests/<folder> the program
# <last part of folder>_tests.
# With THREADS, its suites named *Threads run as a CTest test of their own under the label "threads".
# With SHARDS, its other suites are dealt out to that many CTest tests, which can run in parallel.
function(quillon_add_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg THREADS SHARDS "")
  cmake_path(GET folder FILENAME name)
  quillon_folder_sources(sources ${folder})
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${arg_UNPARSED_ARGUMENTS} quillon_test_support quillon_warnings)

  set(unthreaded *)
  if(arg_THREADS)
    set(unthreaded -*Threads.*)
    quillon_add_test(${name}_threads ${name}_tests *Threads.* LABELS threads DISABLED ${QUILLON_UNDER_QEMU})
  endif()
  if(arg_SHARDS)
    math(EXPR last "${arg_SHARDS} - 1")
    foreach(shard RANGE ${last})
      quillon_add_test(${name}_${shard} ${name}_tests ${unthreaded})
      set_property(TEST ${name}_${shard} PROPERTY ENVIRONMENT GTEST_TOTAL_SHARDS=${arg_SHARDS} GTEST_SHARD_INDEX=${shard})
    endforeach()
  else()
    quillon_add_test(${name} ${name}_tests ${unthreaded})
  endif()
endfunction()
