#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_error.h"
#include "sqlite/sqlite_record_set.h"
#include "support/failure.h"
#include "support/scoped_locale.h"
#include "support/temp_folder.h"

namespace quillon {

using Settings = std::vector<std::pair<int, Variant>>;

struct TypedValue {
  TDataTypeCode Type;
  Variant Value;
};

// The name of a library of the system that has none of SQLite's functions.
std::u16string_view LibraryWithoutSqlite();

// A record set that takes its parameters by ordinal, as the driver's do.
class Query : public TSQLiteRecordSet {
 public:
  Query(TSQLiteConnection& connection, std::u16string_view sql, const Settings& settings = {});

  Query& Bind(const std::vector<TypedValue>& values);
  Query& BindIntegers(std::initializer_list<int32_t> values);

  // Executes as the driver does, and returns the rows if there are any.
  std::u16string Run();

  // Of the open set: the next row, or "(end)"; all further rows. Values are separated by ',' and rows by ';'.
  std::u16string NextRow();
  std::u16string RemainingRows();

  // Of the open set: the first field of the next row.
  Variant NextValue();

  TQxFieldDesc& Field(int index) { return static_cast<TQxFieldDesc&>(Fields().DescAt(index)); }
};

// Runs a test with the compiled-in engine and with a client library, on a file in a folder of its own.
class ProviderTest : public testing::TestWithParam<bool> {
 protected:
  static std::unique_ptr<TSQLiteConnection> NewConnection(std::u16string_view database, const Settings& settings = {});

  // Connected to the test's file, and to a database in memory.
  std::unique_ptr<TSQLiteConnection> ConnectToFile(const Settings& settings = {});
  static std::unique_ptr<TSQLiteConnection> ConnectToMemory(const Settings& settings = {});

  // Whether another connection is kept from writing to the file.
  bool FileIsLocked();

  const ScopedCodePage code_page_{1252};
  const ScopedFormatSettings format_settings_;
  TempFolder folder_;
  std::u16string file_ = folder_.File(u"d\u00E4ta\u4E2D.db");
};

#define QUILLON_TEST_BOTH_ENGINES(suite)                   \
  INSTANTIATE_TEST_SUITE_P(Engine, suite, testing::Bool(), \
                           [](const auto& engine) { return engine.param ? "Direct" : "Client"; })

inline std::u16string Sql(TSQLiteConnection& connection, std::u16string_view sql) {
  return Query(connection, sql).Run();
}

// The code of the ESQLiteError that `action` raises, or SQLITE_OK.
int ErrorCodeOf(const std::function<void()>& action);

// For replacing one of a connection's engine functions.
inline TSQLite3API& EntryPointsOf(TSQLiteConnection& connection) { return const_cast<TSQLite3API&>(connection.API()); }

// For tracing which row of a table of cases failed.
inline std::string Narrow(std::u16string_view text) { return EncodeText(kUtf8CodePage, text); }

}  // namespace quillon
