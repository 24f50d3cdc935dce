# The language level, visibility and warnings of every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(WIN32)
  # A program or DLL imports Windows' own DLLs only.
  add_link_options(-static)
  # Optimising across files, the linker meets the hidden visibility of inline functions again, which PE cannot express.
  add_link_options(-Wno-attributes)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # A 32-bit host aligns the stack to 4 bytes only. SSE2 arithmetic rounds as the 64-bit builds do; the x87's does not.
    add_compile_options(-mstackrealign -msse2 -mfpmath=sse)
  endif()
endif()

# Linked by the project's own code, and not by its dependencies.
add_library(quillon_warnings INTERFACE)
target_compile_options(quillon_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Werror
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast>)
