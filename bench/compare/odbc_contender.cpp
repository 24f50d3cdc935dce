// The SQLite ODBC driver, with parameters and columns that are bound once. It is named by its file, and so needs no
// entry in the system's list of drivers.

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <stdexcept>

#include "contender.h"

namespace quillon::bench {
namespace {

constexpr SQLUSMALLINT kDetailNumber = 4;

class Handle {
 public:
  Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) { Check(SQLAllocHandle(type, parent, &handle_)); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (type_ == SQL_HANDLE_DBC) SQLDisconnect(handle_);
    SQLFreeHandle(type_, handle_);
  }

  SQLHANDLE Get() const { return handle_; }

  void Check(SQLRETURN result) const {
    if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA) return;
    char message[SQL_MAX_MESSAGE_LENGTH] = "An ODBC call failed";
    SQLGetDiagRec(type_, handle_, 1, nullptr, nullptr, reinterpret_cast<SQLCHAR*>(message), sizeof message, nullptr);
    throw std::runtime_error(message);
  }

 private:
  SQLSMALLINT type_;
  SQLHANDLE handle_ = nullptr;
};

SQLCHAR* SqlText(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

class Environment : public Handle {
 public:
  Environment() : Handle(SQL_HANDLE_ENV, nullptr) {
    Check(SQLSetEnvAttr(Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
  }
};

class Statement : public Handle {
 public:
  Statement(const Handle& connection, const char* sql) : Handle(SQL_HANDLE_STMT, connection.Get()) {
    Check(SQLPrepare(Get(), SqlText(sql), SQL_NTS));
  }

  void Execute() const { Check(SQLExecute(Get())); }
};

struct Binding {
  SQLSMALLINT HostType;
  SQLSMALLINT SqlType;
  void* Value;
  SQLLEN* Size = nullptr;
};

class OdbcContender : public Contender {
 public:
  OdbcContender(const std::string& file, Detail detail, bool fetch_all) : detail_(detail) {
    const std::string text = "Driver=" QUILLON_ODBC_DRIVER ";Database=" + file + ";StepAPI=" + (fetch_all ? "0" : "1");
    connection_.Check(SQLDriverConnect(connection_.Get(), nullptr, SqlText(text.c_str()), SQL_NTS, nullptr, 0, nullptr,
                                       SQL_DRIVER_NOPROMPT));
  }

  void Execute(const std::string& sql) override { Statement(connection_, sql.c_str()).Execute(); }

  void Insert(std::span<const Row> rows) override {
    const Statement insert(connection_, kInsertText);
    for (SQLUSMALLINT number = 1; number <= kDetailNumber; ++number) BindParameter(insert, number);
    for (const Row& row : rows) {
      id_ = row.Id;
      amount_ = row.Amount;
      price_ = row.Price;
      SetDetail(row);
      // The driver keeps to the size that a blob had when it was bound.
      if (detail_ == Detail::kBlob) BindParameter(insert, kDetailNumber);
      insert.Execute();
    }
  }

  void Scan(Answer& answer) override {
    const Statement scan(connection_, kScanText);
    BindColumns(scan);
    scan.Execute();
    while (SQL_SUCCEEDED(SQLFetch(scan.Get()))) AddRow(answer);
  }

  void LookUp(std::span<const int32_t> keys, Answer& answer) override {
    const Statement look_up(connection_, kLookUpText);
    BindParameter(look_up, 1);
    BindColumns(look_up);
    for (const int32_t key : keys) {
      id_ = key;
      look_up.Execute();
      if (SQL_SUCCEEDED(SQLFetch(look_up.Get()))) AddRow(answer);
      SQLFreeStmt(look_up.Get(), SQL_CLOSE);
    }
  }

  void LookUpEach(std::span<const std::string> texts, Answer& answer) override {
    const Handle look_up(SQL_HANDLE_STMT, connection_.Get());
    BindColumns(look_up);
    for (const std::string& text : texts) {
      look_up.Check(SQLExecDirect(look_up.Get(), SqlText(text.c_str()), SQL_NTS));
      if (SQL_SUCCEEDED(SQLFetch(look_up.Get()))) AddRow(answer);
      SQLFreeStmt(look_up.Get(), SQL_CLOSE);
    }
  }

 private:
  Binding DetailBinding() {
    if (detail_ == Detail::kDateTime) return {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, &moment_};
    if (detail_ == Detail::kWideVarChar) return {SQL_C_WCHAR, SQL_WVARCHAR, bytes_, &size_};
    if (detail_ == Detail::kBlob) return {SQL_C_BINARY, SQL_VARBINARY, bytes_, &size_};
    return {SQL_C_CHAR, SQL_VARCHAR, bytes_, &size_};
  }

  void BindParameter(const Statement& statement, SQLUSMALLINT number) const {
    const Binding& binding = bindings_[number - 1];
    statement.Check(SQLBindParameter(statement.Get(), number, SQL_PARAM_INPUT, binding.HostType, binding.SqlType,
                                     kDetailCapacity, 0, binding.Value, kDetailCapacity, binding.Size));
  }

  void BindColumns(const Handle& statement) const {
    for (SQLUSMALLINT number = 0; const Binding& binding : bindings_) {
      statement.Check(
          SQLBindCol(statement.Get(), ++number, binding.HostType, binding.Value, kDetailCapacity, binding.Size));
    }
  }

  void SetDetail(const Row& row) {
    if (detail_ == Detail::kDateTime) {
      const DbxTimeStamp& from = row.Moment;
      moment_ = {from.year, from.month, from.day, from.hour, from.minute, from.second, 0};
    } else if (detail_ == Detail::kWideVarChar) {
      size_ = 2 * std::ssize(row.WideText);
      std::memcpy(bytes_, row.WideText.data(), size_);
    } else {
      size_ = std::ssize(row.Bytes);
      std::memcpy(bytes_, row.Bytes.data(), size_);
    }
  }

  void AddRow(Answer& answer) const {
    answer.AddNumbers(id_, amount_, price_);
    if (detail_ == Detail::kDateTime) {
      answer.AddMoment(moment_.year, moment_.month, moment_.day, moment_.hour, moment_.minute, moment_.second);
    } else {
      answer.AddBytes(bytes_, size_);
    }
  }

  Environment environment_;
  Handle connection_{SQL_HANDLE_DBC, environment_.Get()};
  Detail detail_;
  int32_t id_ = 0;
  int64_t amount_ = 0;
  double price_ = 0;
  SQL_TIMESTAMP_STRUCT moment_{};
  alignas(SQLWCHAR) char bytes_[kDetailCapacity]{};
  SQLLEN size_ = 0;
  const Binding bindings_[kDetailNumber] = {{SQL_C_SLONG, SQL_INTEGER, &id_},
                                            {SQL_C_SBIGINT, SQL_BIGINT, &amount_},
                                            {SQL_C_DOUBLE, SQL_DOUBLE, &price_},
                                            DetailBinding()};
};

}  // namespace

std::unique_ptr<Contender> OpenWithOdbc(const std::string& file, Detail detail, bool fetch_all) {
  return std::make_unique<OdbcContender>(file, detail, fetch_all);
}

}  // namespace quillon::bench
