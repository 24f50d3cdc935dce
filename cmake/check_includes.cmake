# Fails if one of the files SOURCES includes a header from a folder under ROOT that is not among ALLOWED.

cmake_minimum_required(VERSION 3.25)

foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} lines REGEX "^#include ")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include [\"<]([^\">]*).*" "\\1" header "${line}")
    string(REGEX REPLACE "(/windows|/posix)?/[^/]*$" "" folder "${header}")
    if(header MATCHES "\\.\\./" OR (EXISTS "${ROOT}/${header}" AND NOT folder IN_LIST ALLOWED))
      list(JOIN ALLOWED ", " allowed)
      message(SEND_ERROR "${source} includes ${header}, but may include only from: ${allowed}")
    endif()
  endforeach()
endforeach()
