#pragma once

#include "crypto/faulty_vfs.h"
#include "host/host.h"

namespace quillon::host {

// Makes FaultyVfs the default file system of the library's compiled-in engine, for the rest of the process.
void InstallFaultyDisk(const Driver& direct_driver);

}  // namespace quillon::host
