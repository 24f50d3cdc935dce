# The product: libquillon40.so or quillon40.dll, at the top of the build folder.

# All that a host needs of the project to compile.
add_library(quillon_interface INTERFACE)
target_include_directories(quillon_interface INTERFACE ${PROJECT_SOURCE_DIR}/include)

target_link_libraries(quillon_dbx PUBLIC quillon_interface)
target_compile_definitions(quillon_dbx PRIVATE QUILLON_VERSION="${PROJECT_VERSION}")

add_library(quillon40 SHARED $<TARGET_OBJECTS:quillon_dbx>)
target_link_libraries(quillon40 PRIVATE quillon_dbx)
set_target_properties(quillon40 PROPERTIES
  LINKER_LANGUAGE CXX
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

if(WIN32)
  target_compile_definitions(quillon_dbx PRIVATE "DBX_API=__declspec(dllexport)")
  set_target_properties(quillon40 PROPERTIES PREFIX "")
  # The names of stdcall functions would otherwise end in the size of their arguments.
  target_link_options(quillon40 PRIVATE LINKER:--kill-at)
else()
  target_compile_definitions(quillon_dbx PRIVATE "DBX_API=__attribute__((visibility(\"default\")))")
  set(version_script ${PROJECT_SOURCE_DIR}/src/dbx/exports.map)
  target_link_options(quillon40 PRIVATE LINKER:--version-script=${version_script} LINKER:--no-undefined)
  set_target_properties(quillon40 PROPERTIES LINK_DEPENDS ${version_script})
endif()
