#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"

// What the driver asks of the process and the operating system.
namespace quillon {

// Milliseconds from an arbitrary start. The count wraps, so only differences mean anything.
uint32_t TickCount();

uint32_t ProcessId();

// Empty when the system does not tell.
std::u16string ExecutablePath();

// The file that holds this code: the driver's library, or the program that it is linked into.
std::u16string OwnModulePath();
bool RunsInsideLibrary();

// The file names, without folders, of the process's program and libraries; none when they cannot be listed.
std::vector<std::u16string> LoadedModuleNames();

bool IsWindows9x();

// Fills `buffer` from the system's cryptographic random source, or raises EOSError.
void FillFromSystemRandom(ByteSpan buffer);

// The system's own description of an error code.
std::u16string SystemErrorText(int code);

}  // namespace quillon
