# The tests of the built library, which they load at run time, and of the example host.

quillon_add_tests(interface THREADS SHARDS 2 quillon_host quillon_common GTest::gmock)
target_sources(interface_tests PRIVATE interface/header_is_c.c)
target_compile_definitions(interface_tests PRIVATE QUILLON_LIBRARY_FILE="$<TARGET_FILE:quillon40>")
add_dependencies(interface_tests quillon40)
if(WIN32)
  add_dependencies(interface_tests sqlite3_dll)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/faults/faults.cmake)

add_test(NAME interface_exports
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:quillon40> -DHEADER=${PROJECT_SOURCE_DIR}/include/quillon/dbx.h
          -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP} -P ${CMAKE_CURRENT_LIST_DIR}/check_library.cmake)

add_test(NAME example_prints_a_table
  COMMAND quillon-query Database=:memory: "PRAGMA user_version=1" "SELECT 1234 AS id, NULL AS n UNION ALL SELECT 5, 'x'")
set_tests_properties(example_prints_a_table PROPERTIES
  PASS_REGULAR_EXPRESSION "id    n\r?\n----  ----\r?\n1234  NULL\r?\n5     x\r?\n")

add_test(NAME example_lists_the_catalogue
  COMMAND quillon-query Database=:memory: "CREATE TABLE t(a)" "CREATE VIEW v AS SELECT 1" --metadata "GetTables % Table View")
set_tests_properties(example_lists_the_catalogue PROPERTIES PASS_REGULAR_EXPRESSION " t +1\r?\n2 .* v +2\r?\n")

add_test(NAME example_fails_on_wrong_sql COMMAND quillon-query Database=:memory: "SELECT * FROM missing")
set_tests_properties(example_fails_on_wrong_sql PROPERTIES WILL_FAIL ON)

add_test(NAME example_in_the_readme COMMAND readme-host)
set_tests_properties(example_in_the_readme PROPERTIES PASS_REGULAR_EXPRESSION "^42\r?\n")

add_test(NAME example_sets_a_parameter COMMAND parameter-host)
set_tests_properties(example_sets_a_parameter PROPERTIES PASS_REGULAR_EXPRESSION "^9\r?\n")

# A Free Pascal host, with its run-time library's floating-point settings. A sanitized library can be loaded only by a
# program that has the sanitizer's runtime.
if(NOT WIN32 AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  find_program(QUILLON_FPC fpc REQUIRED)
  set(pascal_folder ${CMAKE_CURRENT_BINARY_DIR}/pascal_host)
  set(pascal_host ${pascal_folder}/pascal_host)
  add_custom_command(OUTPUT ${pascal_host}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pascal_folder}
    COMMAND ${QUILLON_FPC} -v0 -l- -FU${pascal_folder} -o${pascal_host} ${CMAKE_CURRENT_LIST_DIR}/pascal/pascal_host.pas
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pascal/pascal_host.pas
    VERBATIM)
  add_custom_target(pascal_host ALL DEPENDS ${pascal_host})
  add_test(NAME pascal_host_reads_an_overflow COMMAND ${pascal_host} $<TARGET_FILE:quillon40>)
  set_tests_properties(pascal_host_reads_an_overflow PROPERTIES
    PASS_REGULAR_EXPRESSION "^Inf\nsettings kept\nInf\nsettings as the callback left them\n$")
endif()
