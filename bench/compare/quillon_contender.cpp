// The built library, used as a host uses it: each column is read with the getter of the type that the reader announces,
// and each result is read to its end and closed.

#include <cstring>

#include "contender.h"

namespace quillon::bench {
namespace {

int64_t WholeNumberOf(const DbxBcd& value) {
  int64_t number = 0;
  for (int i = 0; i < value.precision; ++i) number = number * 10 + (value.digits[i / 2] >> (i % 2 ? 0 : 4) & 15);
  return number;
}

void Check(const host::Handle& handle, DbxStatus status) {
  if (status != dsOk) handle.Check(status);
}

class QuillonContender : public Contender {
 public:
  QuillonContender(const host::Driver& driver, const host::Parameters& parameters, Detail detail)
      : dbx_(driver.dbx), connection_(driver), detail_(detail) {
    connection_.Connect(parameters);
    const host::Command probe(connection_);
    Execute("CREATE TABLE probe (amount BIGINT)");
    amount_is_bcd_ = probe.Execute("SELECT amount FROM probe").Columns()[0].Type != xtInt64;
    Execute("DROP TABLE probe");
  }

  void Execute(const std::string& sql) override { host::Command(connection_).Execute(sql); }

  void Insert(std::span<const Row> rows) override {
    const host::Command insert(connection_);
    insert.Prepare(kInsertText);
    insert.Declare(0, xtInt32);
    insert.Declare(1, xtInt64);
    insert.Declare(2, xtFloat);
    DeclareDetail(insert);
    for (const Row& row : rows) {
      Check(insert, dbx_.DBXWritableRow_SetInt32(insert, 0, row.Id));
      Check(insert, dbx_.DBXWritableRow_SetInt64(insert, 1, row.Amount));
      Check(insert, dbx_.DBXWritableRow_SetDouble(insert, 2, row.Price));
      Check(insert, SetDetail(insert, row));
      DbxHandle reader = nullptr;
      Check(insert, dbx_.DBXCommand_Execute(insert, &reader));
    }
  }

  void Scan(Answer& answer) override {
    const host::Command scan(connection_);
    scan.Prepare(kScanText);
    ExecuteAndRead(scan, answer);
  }

  void LookUp(std::span<const int32_t> keys, Answer& answer) override {
    const host::Command look_up(connection_);
    look_up.Prepare(kLookUpText);
    look_up.Declare(0, xtInt32);
    for (const int32_t key : keys) {
      Check(look_up, dbx_.DBXWritableRow_SetInt32(look_up, 0, key));
      ExecuteAndRead(look_up, answer);
    }
  }

  void LookUpEach(std::span<const std::string> texts, Answer& answer) override {
    const host::Command look_up(connection_);
    for (const std::string& text : texts) {
      look_up.Prepare(text);
      ExecuteAndRead(look_up, answer);
    }
  }

 private:
  void DeclareDetail(const host::Command& command) const {
    static constexpr std::pair<int32_t, int32_t> kTypes[] = {
        {xtZString, xsNone}, {xtWideString, xsNone}, {xtBlob, xsMemo}, {xtDateTime, xsNone}, {xtBlob, xsBinary}};
    const auto [type, subtype] = kTypes[static_cast<int>(detail_)];
    command.Declare(3, type, subtype);
  }

  DbxStatus SetDetail(DbxHandle command, const Row& row) const {
    const auto size = static_cast<int32_t>(row.Bytes.size());
    switch (detail_) {
      case Detail::kWideVarChar:
        return dbx_.DBXWritableRow_SetWideString(command, 3, row.WideText.data(), size);
      case Detail::kDateTime:
        return dbx_.DBXWritableRow_SetTimeStamp(command, 3, &row.Moment);
      case Detail::kBlob:
        return dbx_.DBXWritableRow_SetBytes(command, 3, 0, reinterpret_cast<const uint8_t*>(row.Bytes.data()), size, 0,
                                            size);
      default:
        return dbx_.DBXWritableRow_SetString(command, 3, row.Bytes.data(), size);
    }
  }

  // A command and its reader share their message.
  void ExecuteAndRead(const host::Command& command, Answer& answer) {
    DbxHandle reader = nullptr;
    Check(command, dbx_.DBXCommand_Execute(command, &reader));
    while (dbx_.DBXReader_Next(reader) == dsOk) {
      ReadNumbers(command, reader, answer);
      ReadDetail(command, reader, answer);
    }
    Check(command, dbx_.DBXBase_Close(reader));
  }

  void ReadNumbers(const host::Command& command, DbxHandle reader, Answer& answer) {
    int32_t id = 0;
    int64_t amount = 0;
    double price = 0;
    Check(command, dbx_.DBXRow_GetInt32(reader, 0, &id, &is_null_));
    if (amount_is_bcd_) {
      DbxBcd decimal{};
      Check(command, dbx_.DBXRow_GetBcd(reader, 1, &decimal, &is_null_));
      amount = WholeNumberOf(decimal);
    } else {
      Check(command, dbx_.DBXRow_GetInt64(reader, 1, &amount, &is_null_));
    }
    Check(command, dbx_.DBXRow_GetDouble(reader, 2, &price, &is_null_));
    answer.AddNumbers(id, amount, price);
  }

  void ReadDetail(const host::Command& command, DbxHandle reader, Answer& answer) {
    if (detail_ == Detail::kVarChar) {
      Check(command, dbx_.DBXRow_GetString(reader, 3, text_, &is_null_));
      answer.AddBytes(text_, std::strlen(text_));
    } else if (detail_ == Detail::kWideVarChar) {
      Check(command, dbx_.DBXRow_GetWideString(reader, 3, wide_text_, &is_null_));
      answer.AddBytes(wide_text_, 2 * std::u16string_view(wide_text_).size());
    } else if (detail_ == Detail::kDateTime) {
      DbxTimeStamp moment{};
      Check(command, dbx_.DBXRow_GetTimeStamp(reader, 3, &moment, &is_null_));
      answer.AddMoment(moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second);
    } else {
      int64_t size = 0;
      Check(command, dbx_.DBXRow_GetByteLength(reader, 3, &size, &is_null_));
      Check(command, dbx_.DBXRow_GetBytes(reader, 3, 0, bytes_, 0, 0, size, &size, &is_null_));
      answer.AddBytes(bytes_, size);
    }
  }

  const host::Library& dbx_;
  host::Connection connection_;
  Detail detail_;
  bool amount_is_bcd_ = false;
  DbxBool is_null_ = 0;
  char text_[kDetailCapacity]{};
  DbxChar wide_text_[kDetailCapacity]{};
  uint8_t bytes_[kDetailCapacity]{};
};

}  // namespace

std::unique_ptr<Contender> OpenWithQuillon(const std::string& file, Detail detail, const host::Driver& driver,
                                           host::Parameters options) {
  options.insert(options.end(), {{"Database", file}, {"ForceCreateDatabase", "True"}});
  return std::make_unique<QuillonContender>(driver, options, detail);
}

}  // namespace quillon::bench
