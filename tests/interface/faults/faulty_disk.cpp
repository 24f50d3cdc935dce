/*
 * Uses the probe extension to get at the function table of the driver's compiled-in engine, and
 * registers FaultyVfs there on top of the default file system.
 */
#include "interface/faults/faulty_disk.h"

#include <sqlite3ext.h>

#include "interface/fixture.h"

namespace quillon::host {

void InstallFaultyDisk(const Driver& direct_driver) {
  static const SharedLibrary probe(ToUtf16(QUILLON_PROBE_FILE));
  const auto engine = probe.Find<const sqlite3_api_routines*()>("EngineRoutines");
  // The table is kept once loaded; going on would put FaultyVfs on top of itself.
  if (engine()) return;

  const Connection connection(direct_driver);
  connection.Connect({{"Database", ":memory:"}, {"EnableLoadExtension", "True"}});
  Exec(connection, "SELECT load_extension('" QUILLON_PROBE_FILE "')");
  engine()->vfs_register(FaultyVfs::Over(engine()->vfs_find(nullptr)), /*makeDflt=*/1);
}

}  // namespace quillon::host
