#pragma once

// Compiled into GoogleTest itself where the tests run under QEMU. At the first SCOPED_TRACE or failure it would start a
// thread that frees thread-local values, and there even an idle thread now and then hangs or crashes the program. It
// gets a handle that stands for no thread instead.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

inline HANDLE CreateNoThread(...) { return CreateEventW(nullptr, FALSE, FALSE, nullptr); }

#define CreateThread CreateNoThread
