# What the test programs need: GoogleTest, and on Windows a way to run.

# The tests' own code is compiled quickly rather than well. The code under test keeps the preset's level.
add_compile_options(-Og)

if(CMAKE_CROSSCOMPILING)
  set(QUILLON_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, for the cross builds")
  set(INSTALL_GTEST OFF CACHE INTERNAL "")
  set(gtest_disable_pthreads ON CACHE INTERNAL "")
  add_subdirectory(${QUILLON_GOOGLETEST_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# A 32-bit program whose threads run at the same time crashes under QEMU, whatever it does. There the tests labelled
# "threads" are left to the win64 preset.
set(QUILLON_UNDER_QEMU OFF)
if(CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine --needs-qemu RESULT_VARIABLE result)
  if(result EQUAL 0)
    set(QUILLON_UNDER_QEMU ON)
    target_compile_options(gtest PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/windows/no_watcher_thread.h)
  endif()
endif()
