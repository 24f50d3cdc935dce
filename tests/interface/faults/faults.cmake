# The built library under faults: failing disks and allocations, killed processes, and threads that compete.

add_library(engine_probe MODULE interface/faults/engine_probe.c)
target_link_libraries(engine_probe PRIVATE quillon_warnings)
set_target_properties(engine_probe PROPERTIES C_VISIBILITY_PRESET default)

quillon_add_tests(interface/faults THREADS SHARDS 2)
add_executable(victim interface/faults/victim/main.cpp interface/faults/faulty_disk.cpp)
target_compile_definitions(faults_tests PRIVATE QUILLON_VICTIM_FILE="$<TARGET_FILE:victim>")
add_dependencies(faults_tests victim)

foreach(program faults_tests victim)
  target_sources(${program} PRIVATE crypto/faulty_vfs.cpp interface/fixture.cpp interface/keyed_file.cpp)
  target_link_libraries(${program} PRIVATE quillon_host quillon_test_support quillon_warnings)
  # Of the engine only the headers: the library has its own.
  target_include_directories(${program} SYSTEM PRIVATE
    $<TARGET_PROPERTY:quillon_engine,INTERFACE_SYSTEM_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${program} PRIVATE
    QUILLON_LIBRARY_FILE="$<TARGET_FILE:quillon40>" QUILLON_PROBE_FILE="$<TARGET_FILE:engine_probe>")
  add_dependencies(${program} quillon40 engine_probe)
endforeach()

if(NOT WIN32)
  target_sources(victim PRIVATE interface/faults/victim/posix/sanitizer_options.cpp)
  # Unlike AddressSanitizer's operator new, the tests' own goes through malloc().
  target_sources(faults_tests PRIVATE support/failing_allocation.cpp)
  # This malloc() is called before a sanitizer is ready. Optimised, it also leaves no frame on the stack, so that the
  # leak check still recognises, and excuses, what the system's loader allocates.
  set_source_files_properties(interface/faults/posix/failing_malloc.cpp PROPERTIES
    COMPILE_OPTIONS "-O2;-fno-sanitize=all")
endif()
