# Fails unless LIBRARY exports exactly the 68 functions that HEADER declares and, if it is a DLL, imports from Windows'
# own DLLs only. NM and OBJDUMP are the tools for its format.

cmake_minimum_required(VERSION 3.25)

# Sets `out` to the sorted first groups of all matches of `pattern` in `text`.
function(collect out pattern text)
  string(REGEX MATCHALL "${pattern}" matches "${text}")
  list(TRANSFORM matches REPLACE "${pattern}" "\\1")
  list(SORT matches)
  set(${out} ${matches} PARENT_SCOPE)
endfunction()

file(READ ${HEADER} header)
collect(declared "DBX_API DbxStatus DBX_CALL ([A-Za-z0-9_]+)" "${header}")
list(LENGTH declared count)
if(NOT count EQUAL 68)
  message(FATAL_ERROR "The header declares ${count} functions")
endif()

if(LIBRARY MATCHES "\\.dll$")
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
  collect(exported "\t\\[[ 0-9]+\\] ([^\n]+)" "${table}")

  string(TOLOWER "${dump}" dump)
  collect(foreign "dll name: ([^\n]+)" "${dump}")
  if(NOT "kernel32.dll" IN_LIST foreign)
    message(FATAL_ERROR "The imports could not be read")
  endif()
  list(REMOVE_ITEM foreign advapi32.dll bcrypt.dll kernel32.dll msvcrt.dll ws2_32.dll)
  if(foreign)
    message(FATAL_ERROR "The library imports from: ${foreign}")
  endif()
else()
  execute_process(COMMAND ${NM} --dynamic --defined-only ${LIBRARY} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
  collect(exported "([^ \n]+)\n" "${table}")
endif()

if(NOT exported STREQUAL declared)
  set(missing ${declared})
  list(REMOVE_ITEM missing ${exported})
  list(REMOVE_ITEM exported ${declared})
  message(FATAL_ERROR "Not exported: ${missing}\nNot declared: ${exported}")
endif()
