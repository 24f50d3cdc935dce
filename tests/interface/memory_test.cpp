#include <algorithm>

#include "interface/fixture.h"
#include "interface/heap.h"

namespace quillon::host {
namespace {

// The allocator counts the chunks that it caches as in use, so the figure wavers by a little.
constexpr int64_t kSlack = 32 * 1024;

class Memory : public HostTest {
 protected:
  // A table of 40 rows with about 450 bytes each, which is read from memory.
  Connection ConnectToTable(Parameters parameters) const {
    Connection connection = Connect(std::move(parameters));
    Exec(connection,
         "CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(4000), note TEXT, data BLOB);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 40)"
         "INSERT INTO t SELECT i, hex(zeroblob(25)), hex(zeroblob(100)), zeroblob(200) FROM n");
    return connection;
  }
};
QUILLON_IN_BOTH_MODES(Memory);

TEST_P(Memory, AScanWithFetchAllOffKeepsNoRowsBehindIt) {
  const Connection connection = ConnectToTable({{"FetchAll", "False"}});
  const Command command(connection);
  const int64_t before = HeapBytesInUse();
  const Reader reader = command.Execute("SELECT a.* FROM t a, t b, t c LIMIT 10000");
  const int64_t opened = HeapBytesInUse();
  int64_t highest = opened;
  int rows = 0;
  while (reader.Next()) {
    if (++rows % 1000 == 0) highest = std::max(highest, HeapBytesInUse());
  }
  EXPECT_EQ(rows, 10000);
  EXPECT_LT(opened - before, 1024 * 1024);
  EXPECT_LT(highest - opened, kSlack);
}

TEST_P(Memory, FetchAllGivesATextTheRoomThatItNeedsUntilTheReaderIsClosed) {
  const Connection connection = ConnectToTable({});
  const Command command(connection);
  const int64_t before = HeapBytesInUse();
  Reader reader = command.Execute("SELECT a.name FROM t a, t b, t c LIMIT 10000");
  EXPECT_LT(HeapBytesInUse() - before, 10000 * 200);
  reader.Close();
  EXPECT_LT(HeapBytesInUse() - before, 4 * kSlack);
}

// The chunks of memos that a closed result leaves for the next one are given back by every request of a metadata
// command, also of one that is kept.
TEST_P(Memory, EachCatalogueRequestGivesBackWhatClosedResultsLeftForMemos) {
  const Connection connection = ConnectToTable({});
  const Command scan(connection);
  const MetaDataCommand metadata(connection);
  const auto heap_after = [&](const char* request) {
    Rows(scan.Execute("SELECT a.note FROM t a, t b, t c LIMIT 10000"));
    Rows(metadata.Execute(request));
    return HeapBytesInUse();
  };
  const int64_t first = heap_after("GetTables");
  for (const char* request : {"GetIndexes t", "GetDatabase", "GetTables"}) {
    EXPECT_LT(heap_after(request) - first, kSlack) << request;
  }
}

TEST_P(Memory, CommandsThatComeAndGoLeaveNothing) {
  constexpr int kWarmUp = 100;
  constexpr int kRounds = 1000;
  for (const char* prepared : {"False", "True"}) {
    const Connection connection = ConnectToTable({{"Prepared", prepared}});
    int64_t before = 0;
    for (int round = -kWarmUp; round < kRounds; ++round) {
      if (round == 0) before = HeapBytesInUse();
      const Command command(connection);
      command.Prepare("SELECT * FROM t WHERE id = ?");
      command.Declare(0, xtInt32);
      command.Check(dbx.DBXWritableRow_SetInt32(command, 0, 7));
      const Reader reader = command.Execute();
      ASSERT_TRUE(reader.Next());
      ASSERT_EQ(reader.Text(2), std::string(200, '0'));
    }
    // No allocation is as small as 8 bytes.
    EXPECT_LT(HeapBytesInUse() - before, 8 * kRounds) << "Prepared=" << prepared;
  }
}

}  // namespace
}  // namespace quillon::host
