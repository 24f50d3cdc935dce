// The bare C interface of SQLite, with no call to spare: it binds values where they lie, copies none that it reads, and
// does not ask whether one is NULL.

#include <sqlite3.h>

#include <stdexcept>

#include "contender.h"

namespace quillon::bench {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Each method that prepares a statement finalizes it before it returns, so none is left open when
// the connection closes. `detail_` must name the kind of value that the table's last column holds,
// because both binding and reading choose their calls by it.
class SQLiteContender : public Contender {
 public:
  SQLiteContender(const std::string& file, Detail detail) : detail_(detail) {
    sqlite3* database = nullptr;
    const int code = sqlite3_open(file.c_str(), &database);
    // The handle is owned before the code is checked: a failed open can still give a handle, which
    // holds the message that Expect reads and has to be closed when the constructor throws.
    database_.reset(database);
    Expect(code, SQLITE_OK);
  }

  void Execute(const std::string& sql) override {
    Expect(sqlite3_exec(database_.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }

  // Opens no transaction of its own, so unless the caller has begun one, SQLite commits after
  // every row.
  void Insert(std::span<const Row> rows) override {
    const Statement insert = Prepare(kInsertText);
    for (const Row& row : rows) {
      sqlite3_bind_int(insert.get(), 1, row.Id);
      sqlite3_bind_int64(insert.get(), 2, row.Amount);
      sqlite3_bind_double(insert.get(), 3, row.Price);
      BindDetail(insert.get(), row);
      Expect(sqlite3_step(insert.get()), SQLITE_DONE);
      // A statement that has been stepped takes no new bindings until it is reset. The old
      // bindings survive the reset, and the next turn overwrites all four.
      sqlite3_reset(insert.get());
    }
  }

  void Scan(Answer& answer) override {
    const Statement scan = Prepare(kScanText);
    while (sqlite3_step(scan.get()) == SQLITE_ROW) ReadRow(scan.get(), answer);
  }

  void LookUp(std::span<const int32_t> keys, Answer& answer) override {
    const Statement look_up = Prepare(kLookUpText);
    for (const int32_t key : keys) {
      sqlite3_bind_int(look_up.get(), 1, key);
      // `id` is the primary key, so one step finds the single row there can be. A key without a
      // row adds nothing to the answer, which then has a lower row count.
      if (sqlite3_step(look_up.get()) == SQLITE_ROW) ReadRow(look_up.get(), answer);
      sqlite3_reset(look_up.get());
    }
  }

  void LookUpEach(std::span<const std::string> texts, Answer& answer) override {
    for (const std::string& text : texts) {
      // Prepared and finalized anew for each text, so the cost of compiling the SQL is part of
      // what this measures.
      const Statement look_up = Prepare(text.c_str());
      if (sqlite3_step(look_up.get()) == SQLITE_ROW) ReadRow(look_up.get(), answer);
    }
  }

 private:
  void Expect(int code, int expected) const {
    if (code != expected) throw std::runtime_error(sqlite3_errmsg(database_.get()));
  }

  Statement Prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    Expect(sqlite3_prepare_v2(database_.get(), sql, -1, &statement, nullptr), SQLITE_OK);
    return {statement, sqlite3_finalize};
  }

  // A moment is bound as a ready-made text.
  void BindDetail(sqlite3_stmt* statement, const Row& row) const {
    // Counts bytes. WideText has one UTF-16 unit for each byte of Bytes, and SQLite wants the size
    // of UTF-16 text in bytes too, so 40 letters are bound as 80.
    const auto size = static_cast<int>(row.Bytes.size());
    if (detail_ == Detail::kBlob) {
      // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the row must stay
      // unchanged until its step is done.
      sqlite3_bind_blob(statement, 4, row.Bytes.data(), size, SQLITE_STATIC);
    } else if (detail_ == Detail::kWideVarChar) {
      sqlite3_bind_text16(statement, 4, row.WideText.data(), 2 * size, SQLITE_STATIC);
    } else {
      sqlite3_bind_text(statement, 4, row.Bytes.data(), size, SQLITE_STATIC);
    }
  }

  void ReadRow(sqlite3_stmt* statement, Answer& answer) const {
    // Result columns count from 0, whereas the parameters bound above count from 1.
    answer.AddNumbers(sqlite3_column_int(statement, 0), sqlite3_column_int64(statement, 1),
                      sqlite3_column_double(statement, 2));
    if (detail_ == Detail::kDateTime) {
      const unsigned char* text = sqlite3_column_text(statement, 3);
      // Reads two digits at a fixed place of "YYYY-MM-DD hh:mm:ss". In "2024-05-17 08:30:59",
      // pair(0) is 20 and pair(2) is 24, which make 2024; pair(5) is 5 and pair(17) is 59.
      const auto pair = [text](int at) { return (text[at] - '0') * 10 + text[at + 1] - '0'; };
      answer.AddMoment(pair(0) * 100 + pair(2), pair(5), pair(8), pair(11), pair(14), pair(17));
    } else if (detail_ == Detail::kWideVarChar) {
      const void* text = sqlite3_column_text16(statement, 3);
      // The size is asked for after the text, because fetching the text may convert the value to
      // UTF-16 and so change its size.
      answer.AddBytes(text, sqlite3_column_bytes16(statement, 3));
    } else {
      const void* bytes =
          detail_ == Detail::kBlob ? sqlite3_column_blob(statement, 3) : sqlite3_column_text(statement, 3);
      answer.AddBytes(bytes, sqlite3_column_bytes(statement, 3));
    }
  }

  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database_{nullptr, sqlite3_close};
  Detail detail_;
};

}  // namespace

// SQLite creates the file if there is none. A failure to open it is raised as std::runtime_error.
std::unique_ptr<Contender> OpenWithSQLite(const std::string& file, Detail detail) {
  return std::make_unique<SQLiteContender>(file, detail);
}

}  // namespace quillon::bench
