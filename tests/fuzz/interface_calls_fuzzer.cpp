// Calls of the C interface in any order, on valid handles, over tables whose values do not suit their declared types.
// Tracing stays off, because it connects to a monitor.

#include <array>
#include <map>

#include "fuzz/exact_host.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quillon {
namespace {

// A name's place is its bit in the number that ConnectWithOptions() draws: 5 switches on
// UseUnicode and FetchAll. Sixteen names use up its sixteen bits.
constexpr const char16_t* kSwitches[] = {
    u"UseUnicode",    u"ASCIIDataBase", u"FetchAll",           u"Prepared",
    u"LongStrings",   u"EnableBCD",     u"EnableLargeint",     u"Trim Char",
    u"TrimFixedChar", u"TrimVarChar",   u"ExtendedFieldsInfo", u"UnknownAsString",
    u"Reconnect",     u"UseQuoteChar",  u"ForeignKeys",        u"NullForZeroDelphiDate"};

constexpr const char16_t* kTypes[] = {
    u"",       u"TINYINT",   u"SMALLINT", u"INT",  u"INTEGER",  u"BIGINT",    u"INT8",       u"CHAR",    u"VARCHAR",
    u"TEXT",   u"CLOB",      u"BLOB",     u"REAL", u"NUMERIC",  u"DECIMAL",   u"MONEY",      u"BOOLEAN", u"BIT",
    u"BINARY", u"VARBINARY", u"DATE",     u"TIME", u"DATETIME", u"TIMESTAMP", u"TIMESTAMPTZ"};

constexpr int kLengths[] = {0, 1, 2, 3, 4, 10, 15, 19, 40, 64, 65, 255, 256, 4000, 8192, 32767, 65535, 65536, -1};

// Drawn whatever the type of the command, so a metadata phrase can reach an SQL command. After
// DROP TABLE, StoreValues() can make the table with other types.
constexpr const char16_t* kTexts[] = {u"SELECT * FROM t",
                                      u"SELECT rowid, x.b, a || b, -a FROM t x ORDER BY 2",
                                      u"SELECT ?, :a, ?3",
                                      u"INSERT INTO t VALUES (?, ?)",
                                      u"UPDATE t SET a = b, b = ?; SELECT * FROM t",
                                      u"INSERT INTO t SELECT * FROM t",
                                      u"DELETE FROM t",
                                      u"DROP TABLE t",
                                      u"ALTER TABLE t ADD c DATE DEFAULT 'c'",
                                      u"BEGIN",
                                      u"ROLLBACK",
                                      u"GetTables",
                                      u"GetColumns t.%",
                                      u"GetIndexes %"};

constexpr const char16_t* kCommandTypes[] = {u"Dbx.SQL", u"Dbx.MetaData", u"Dbx.StoredProcedure"};

// Holds one connection, at most one transaction and two commands, of which command_ takes the
// calls. State carries over between calls: Declare() and Set() shape what Execute() runs, and
// Executed() keeps the reader that Next(), Read() and ReadAll() use.
class Host {
 public:
  explicit Host(FuzzInput& input) : input_(input) {}

  void Run() {
    // The remainder of one byte picks the call: with 19 entries, 20 picks entry 1,
    // ExecuteImmediate(). Adding or moving an entry changes what saved inputs do.
    static constexpr void (Host::*kCalls[])() = {
        &Host::StoreValues,   &Host::ExecuteImmediate,  &Host::Prepare,        &Host::Execute,       &Host::Next,
        &Host::Read,          &Host::ReadAll,           &Host::Declare,        &Host::Set,           &Host::ReadBack,
        &Host::SetRowSetSize, &Host::CloseReader,       &Host::ReplaceCommand, &Host::SwitchCommand, &Host::Transact,
        &Host::Reconnect,     &Host::ReplaceConnection, &Host::Echo,           &Host::ReadProperty};
    ReplaceConnection();
    // Past the end each pick would be zero, which is StoreValues() again, so the loop stops with
    // the input.
    for (int calls = 0; calls < 64 && !input_.AtEnd(); ++calls) {
      // The handle is null at the start, and after SwitchCommand() has brought in a command not
      // used yet.
      if (!command_.Handle) command_.Handle = NewCommand(connection_.get(), kCommandTypes[0]);
      (this->*input_.OneOf(kCalls))();
    }
  }

 private:
  struct Command {
    OwnedHandle Handle{nullptr, DBXBase_Close};
    DbxHandle Reader = nullptr;
    std::map<int32_t, int64_t> DeclaredSizes;
  };

  DbxHandle Row() const { return command_.Handle.get(); }
  int32_t Ordinal() { return input_.OneOf({0, 1, 2, 3, -1}); }
  std::u16string CommandText() { return input_.Flag() ? input_.Text() : input_.OneOf(kTexts); }
  std::string_view Bytes() { return input_.Take(input_.Below(80)); }

  std::u16string DeclaredType() {
    const std::u16string name = input_.OneOf(kTypes);
    if (name.empty() || !input_.Flag()) return name;
    const std::u16string length = IntToStr(input_.OneOf(kLengths));
    return Concat(name, u"(", length, input_.Flag() ? u"," + IntToStr(input_.OneOf(kLengths)) : u"", u")");
  }

  std::u16string Literal() {
    const int kind = input_.Below(6);
    if (kind == 0) return u"NULL";
    if (kind == 1) return IntToStr(input_.Value<int64_t>());
    // The exponent runs from -384 to 381, so it passes the range of a double at both ends.
    if (kind == 2) return Concat(IntToStr(input_.Value<int32_t>()), u"e", IntToStr(3 * input_.Value<int8_t>()));
    std::u16string digits;
    for (const char byte : Bytes()) digits += IntToHex(static_cast<uint8_t>(byte), 2);
    if (kind == 3) return Concat(u"x'", digits, u"'");
    // Only kind 5 doubles, up to nine times: 79 bytes are 158 digits, and 158 * 512 makes 80896
    // digits, a text of 40448 bytes.
    for (int doublings = kind == 4 ? 0 : input_.Below(10); doublings > 0; --doublings) digits += digits;
    return Concat(u"CAST(x'", digits, u"' AS TEXT)");
  }

  DbxTimeStamp TimeStamp() {
    if (input_.Flag()) return input_.Value<DbxTimeStamp>();
    // From here on the fields are nearly valid: each limit admits zero and one past the last
    // month, day, hour, minute or second, such as month 13 and hour 24.
    const auto below = [this](int limit) { return static_cast<uint16_t>(input_.Below(limit)); };
    return {input_.OneOf<int16_t>({0, 1, 1899, 2020, 9999}),
            below(14),
            below(33),
            below(25),
            below(61),
            below(61),
            4u * below(252)};
  }

  void StoreValues() {
    // If the table is already there, it keeps its declared types and the two drawn here have no
    // effect, so literals of this call land under types of an earlier one.
    std::u16string sql = u"CREATE TABLE IF NOT EXISTS t(a " + DeclaredType();
    sql += u", b " + DeclaredType();
    sql += u"); INSERT INTO t(a, b) VALUES (" + Literal();
    Exec(connection_.get(), Concat(sql, u", ", Literal(), u")"));
  }

  void Executed(DbxStatus status, DbxHandle reader) {
    // A call that fails or gives no reader leaves the earlier reader in place for the calls that
    // read.
    if (Succeeded(Row(), status) && reader) command_.Reader = reader;
    Succeeded(connection_.get(), status);
    DBXCommand_GetRowsAffected(Row(), Room(sizeof(int64_t)));
  }

  void ExecuteImmediate() { ExecuteText(CommandText()); }

  void ExecuteText(const std::u16string& text) {
    DbxHandle reader = nullptr;
    const DbxStatus status = DBXCommand_ExecuteImmediate(Row(), text.c_str(), &reader);
    Executed(status, reader);
  }

  void Execute() {
    DbxHandle reader = nullptr;
    const DbxStatus status = DBXCommand_Execute(Row(), &reader);
    Executed(status, reader);
  }

  void Prepare() { Succeeded(Row(), DBXCommand_Prepare(Row(), CommandText().c_str(), 0)); }
  void Next() { Succeeded(command_.Reader, DBXReader_Next(command_.Reader)); }
  void Read() { ReadColumn(command_.Reader, Ordinal(), input_); }
  void ReadAll() { ReadRows(command_.Reader); }
  void CloseReader() { DBXBase_Close(command_.Reader); }
  void SetRowSetSize() { DBXCommand_SetRowSetSize(Row(), input_.OneOf<int64_t>({1, 2, 3, 100, -1, 0})); }
  // The reader and the declared sizes move along with their handle. The other command may still be
  // empty; Run() then makes one before the next call.
  void SwitchCommand() { std::swap(command_, other_command_); }

  void ReplaceCommand() {
    // Forgets the old command's reader and declared sizes as well, which assigning the handle
    // alone would leave behind.
    command_ = {};
    command_.Handle = NewCommand(connection_.get(), input_.OneOf(kCommandTypes));
  }

  // One step, or the fuzzer would seldom get a value as far as the engine.
  void Echo() {
    DeclareAt(0);
    Succeeded(Row(), SetValue(0));
    ExecuteText(u"SELECT ?");
    ReadAll();
  }

  void Declare() { DeclareAt(Ordinal()); }

  void DeclareAt(int32_t ordinal) {
    // A remainder keeps its sign, so a byte of -7 gives direction -1, and type and subtype run
    // from -39 to 39.
    const auto [direction, type, subtype, size, precision, scale] = input_.Value<std::array<int8_t, 6>>();
    const DbxStatus status = DBXParameterRow_SetParameterType(Row(), ordinal, nullptr, 0, direction % 6, type % 40,
                                                              subtype % 40, size, precision, scale);
    if (Succeeded(Row(), status)) command_.DeclaredSizes[ordinal] = size;
  }

  void Set() { Succeeded(Row(), SetValue(Ordinal())); }

  DbxStatus SetValue(int32_t ordinal) {
    switch (input_.Below(9)) {
      case 0:
        return DBXWritableRow_SetNull(Row(), ordinal);
      case 1: {
        // Copied at once, because OneOf() returns a reference into the braced list, which is gone
        // after this statement.
        const auto setter = input_.OneOf({DBXWritableRow_SetBoolean, DBXWritableRow_SetUInt8, DBXWritableRow_SetInt8,
                                          DBXWritableRow_SetInt16, DBXWritableRow_SetInt32, DBXWritableRow_SetTime,
                                          DBXWritableRow_SetDate});
        return setter(Row(), ordinal, input_.Value<int32_t>());
      }
      case 2:
        return DBXWritableRow_SetInt64(Row(), ordinal, input_.Value<int64_t>());
      case 3:
        return DBXWritableRow_SetSingle(Row(), ordinal, input_.Value<float>());
      case 4:
        return DBXWritableRow_SetDouble(Row(), ordinal, input_.Value<double>());
      case 5:
        return DBXWritableRow_SetBcd(Row(), ordinal, input_.Value<DbxBcd>());
      case 6: {
        const DbxTimeStamp stamp = TimeStamp();
        return DBXWritableRow_SetTimeStamp(Row(), ordinal, &stamp);
      }
      // Takes both 7 and 8, so arrays get two of the nine choices.
      default:
        return SetArray(ordinal);
    }
  }

  DbxStatus SetArray(int32_t ordinal) {
    const std::string_view bytes = Bytes();
    const auto size = static_cast<int32_t>(bytes.size());
    // Asks for just the size of the bytes and adds no terminator, so the setters have to go by the
    // length they are given.
    const Room array(size);
    std::ranges::copy(bytes, static_cast<char*>(array));
    const int form = input_.Below(3);
    if (form == 0) return DBXWritableRow_SetString(Row(), ordinal, array, size);
    // The length counts characters here: 7 bytes make 3, and the odd byte is left out.
    if (form == 1) return DBXWritableRow_SetWideString(Row(), ordinal, array, size / 2);
    return DBXWritableRow_SetBytes(Row(), ordinal, 0, array, size, input_.Value<int8_t>(), 0);
  }

  void ReadBack() {
    const int32_t ordinal = Ordinal();
    // For an ordinal never declared, the map adds and returns a size of 0.
    ReadParameter(Row(), ordinal, command_.DeclaredSizes[ordinal]);
  }

  void ReadProperty() {
    const DbxChar* name =
        input_.OneOf<const DbxChar*>({u"ProductVersion", u"Database", u"UseUnicode", u"UseQuoteChar"});
    const int32_t max_length = 1 + input_.Below(20);
    // One character more than max_length, for the terminator: a maximum of 5 gets room for 6.
    const Room value((max_length + 1) * sizeof(DbxChar));
    Succeeded(connection_.get(), DBXConnection_GetVendorProperty(connection_.get(), name, value, max_length));
  }

  // Begins a transaction when none is open, and otherwise ends it. If ending fails, transaction_
  // stays set and a later call tries again.
  void Transact() {
    DbxHandle connection = connection_.get();
    if (!transaction_) {
      Succeeded(connection, DBXConnection_BeginTransaction(connection, &transaction_, input_.Value<int8_t>()));
    } else if (Succeeded(connection,
                         input_.OneOf({DBXConnection_Commit, DBXConnection_Rollback})(connection, transaction_))) {
      transaction_ = nullptr;
    }
  }

  void Reconnect() {
    Succeeded(connection_.get(), DBXConnection_Disconnect(connection_.get()));
    if (input_.Flag()) ConnectWithOptions();
  }

  // The commands outlive their connection.
  void ReplaceConnection() {
    // The handle belongs to the connection about to be replaced; Transact() would otherwise pass
    // it to the new one.
    transaction_ = nullptr;
    connection_ = NewConnection();
    ConnectWithOptions();
  }

  void ConnectWithOptions() {
    ConnectParameters parameters;
    for (auto bits = input_.Value<uint16_t>(); const char16_t* name : kSwitches) {
      parameters.emplace_back(name, BoolToStr(bits & 1));
      bits >>= 1;
    }
    if (input_.Flag()) {
      for (const char16_t* name : {u"DateFormat", u"TimeFormat"}) parameters.emplace_back(name, input_.Text());
    }
    Connect(connection_.get(), parameters);
  }

  FuzzInput& input_;
  // Declared before the commands, so that at the end of a run it is destroyed after them;
  // ReplaceConnection() brings about the opposite order.
  OwnedHandle connection_{nullptr, DBXBase_Close};
  DbxHandle transaction_ = nullptr;
  Command command_;
  Command other_command_;
};

}  // namespace

void Fuzz(FuzzInput& input) {
  input.ChooseLocale();
  Host(input).Run();
}

}  // namespace quillon
