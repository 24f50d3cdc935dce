/*
 * Answers metadata commands, short texts made of a request word and its arguments.
 * ExecuteMetaDataCommand() looks the word up in a table, whose entry parses the arguments and
 * calls the matching method; the store that this returns is handed to the one cursor that the host
 * reads. Parsing also writes the catalogue, schema and package options, which stay set for later
 * requests. The connection is held weakly, and a known request made after it has gone raises.
 */
#include "dbx/qx_sql_meta_data.h"

#include <algorithm>
#include <utility>

#include "common/store/value_arena.h"
#include "dbx/qx_sql_connection.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace quillon {
namespace {

struct TTableTypeWord {
  std::u16string_view Word;
  TTableTypeFlags Flag;
};

constexpr TTableTypeWord kTableTypeWords[] = {
    {u"Table", tfTable}, {u"View", tfView}, {u"SystemTable", tfSystemTable}, {u"Synonym", tfSynonym}};

// No words at all means tables. Otherwise the flags of the known words are joined, without regard
// to case: "Table View" gives 1 | 2 = 3. Unknown words add nothing, so a list of only those gives
// 0.
uint32_t TableTypesOf(const std::vector<std::u16string>& words) {
  uint32_t types = words.empty() ? uint32_t{tfTable} : 0;
  for (const std::u16string& word : words) {
    for (const TTableTypeWord& known : kTableTypeWords) {
      if (SameText(word, known.Word)) types |= known.Flag;
    }
  }
  return types;
}

std::u16string QuoteOf(const TQxSQLConnection& connection, std::u16string_view when_unused) {
  return connection.GetUseQuoteChar() ? std::u16string{connection.GetQuoteChar()} : std::u16string(when_unused);
}

}  // namespace

TQxSQLMetaData::TQxSQLMetaData(TQxSQLConnection& connection)
    : TCommandHandle(hkMetaData, connection.HostVersion()),
      connection_(connection.WeakReference()),
      cursor_(connection.HostVersion()) {}

// The locked pointer is gone before the return, so the reference keeps nothing alive: the
// connection's owner must hold it for as long as the caller uses it.
TQxSQLConnection& TQxSQLMetaData::Connection() const {
  TQxSQLConnection* connection = connection_.lock().get();
  if (!connection) throw Exception(u"The connection of the command has been closed");
  return *connection;
}

void TQxSQLMetaData::HandleException() noexcept {
  if (const auto connection = connection_.lock()) return connection->HandleException();
  TCommandHandle::HandleException();
}

// Names are kept in upper case, so "main" reads back as "MAIN". An empty text clears the option.
void TQxSQLMetaData::SetOption(int32_t id, std::u16string_view text) {
  if (id == mdoCatalogName) catalog_ = UpperCase(text);
  if (id == mdoSchemaName) schema_ = UpperCase(text);
  if (id == mdoPackageName) package_ = UpperCase(text);
}

Variant TQxSQLMetaData::GetOption(int32_t id) const {
  switch (id) {
    case mdoCatalogName:
      return catalog_;
    case mdoSchemaName:
      return schema_;
    case mdoPackageName:
      return package_;
    case mdoQuoteChar:
      // Unlike the names above, this asks the connection, and so raises once that has been closed.
      return QuoteOf(Connection(), u" ");
    default:
      return {};
  }
}

// The table is static, so the returned pointer stays valid. Null means that the word is not known;
// case does not matter.
const TQxSQLMetaData::Request* TQxSQLMetaData::FindRequest(std::u16string_view word) {
  using Self = TQxSQLMetaData;
  using Text = std::u16string_view;
  static constexpr Request kRequests[] = {
      {u"GetDatabase", [](Self& self, Text) -> TData& { return self.GetDatabaseInfo(); }},
      {u"GetDataTypes", [](Self& self, Text) -> TData& { return self.GetObjectList(okDataType); }},
      {u"GetUsers", [](Self& self, Text) -> TData& { return self.GetObjectList(okUser); }},
      {u"GetTables",
       [](Self& self, Text text) -> TData& {
         const TMetaDataArguments arguments = self.ReadArguments(text, NameEnding::kObject);
         return self.GetTables(arguments.Name, TableTypesOf(arguments.TypeWords));
       }},
      {u"GetColumns",
       [](Self& self, Text text) -> TData& {
         const TMetaDataArguments arguments = self.ReadArguments(text, NameEnding::kMember);
         return self.GetColumns(arguments.Name, arguments.SecondName);
       }},
      {u"GetIndexes",
       [](Self& self, Text text) -> TData& {
         return self.GetIndices(self.ReadArguments(text, NameEnding::kObject).Name, 0);
       }},
      {u"GetProcedures",
       [](Self& self, Text text) -> TData& {
         return self.GetProcedures(self.ReadArgumentsWithPackage(text, NameEnding::kObject).Name, 0);
       }},
      {u"GetProcedureParameters",
       [](Self& self, Text text) -> TData& {
         const TMetaDataArguments arguments = self.ReadArgumentsWithPackage(text, NameEnding::kMember);
         return self.GetProcedureParams(arguments.Name, arguments.SecondName);
       }},
      {u"GetPackages",
       [](Self& self, Text text) -> TData& {
         // Called for the schema and catalogue options that it sets; the arguments themselves are
         // not used.
         self.ReadArguments(text, NameEnding::kObject);
         return self.GetObjectList(okPackage);
       }},
  };
  const auto found =
      std::ranges::find_if(kRequests, [word](const Request& known) { return SameText(known.Word, word); });
  return found == std::end(kRequests) ? nullptr : found;
}

TExecution TQxSQLMetaData::ExecuteMetaDataCommand(std::u16string_view text) {
  // Without a space, find() gives npos and the whole text is the word. "GetTables % View" splits
  // into "GetTables" and " % View", the space staying with the arguments.
  const std::u16string_view word = text.substr(0, text.find(u' '));
  const Request* request = FindRequest(word);
  // Returns before the guard below is set up, so an unknown word leaves the previous reader as it
  // was.
  if (!request) return {.Status = dsNotSupported};
  // Reading the catalogue gives back the chunks that closed results left for memos and blobs, which no store that goes
  // does here: the answers stay in the same stores.
  TValueArena::ReleaseReserve();

  // The host may still hold the previous reader, which must not show an answer that was left half built.
  ScopeExit close_reader([this] { IgnoringFailure([this] { cursor_.Close(); }); });
  Connection();  // raises if the connection has been closed, as every answer needs it
  cursor_.AssignData(request->Run(*this, text.substr(word.size())));
  // Reached only once the cursor has the whole answer. If anything since the guard was made
  // raises, a closed connection included, the cursor is closed on the way out.
  close_reader.Dismiss();
  // The reader belongs to this object, and the next known request reuses it.
  return {.Reader = &cursor_};
}

TParser& TQxSQLMetaData::GetParser() {
  // Made at first use, since CreateParser() is pure virtual and could not be called from the
  // constructor.
  if (!parser_) parser_ = CreateParser();
  return *parser_;
}

TMetaDataArguments TQxSQLMetaData::ReadArguments(std::u16string_view text, NameEnding ending) {
  TMetaDataArguments arguments = SplitMetaDataArguments(GetParser(), text, ending);
  // A part that the text leaves out keeps the option's earlier value.
  if (arguments.Schema) SetOption(mdoSchemaName, *arguments.Schema);
  if (arguments.Catalog) SetOption(mdoCatalogName, *arguments.Catalog);
  return arguments;
}

TMetaDataArguments TQxSQLMetaData::ReadArgumentsWithPackage(std::u16string_view text, NameEnding ending) {
  TMetaDataArguments arguments = ReadArguments(text, ending);
  // The package comes as the first type word. Unlike the schema and catalogue, it is cleared when
  // the text names none, so that an earlier package does not narrow this request.
  SetOption(mdoPackageName, arguments.TypeWords.empty() ? u"" : arguments.TypeWords.front());
  return arguments;
}

void TQxSQLMetaData::AddInfoField(std::u16string_view name, TDataTypeCode type, uint16_t length) {
  std::unique_ptr<TFieldDesc> field = cursor_.GetData().NewFieldDesc();
  field->FieldName = field->ActualName = name;
  field->SetDataType(type);
  field->TypeLength = length;
  cursor_.RegisterField(std::move(field));
}

// The row is built in whichever store the cursor read last.
TData& TQxSQLMetaData::GetDatabaseInfo() {
  TData& data = cursor_.GetData();
  // The host may have left the cursor open on this store, so it is closed before the fields are
  // dropped and declared anew.
  cursor_.Close();
  data.DropFields();
  AddInfoField(u"QuoteChar", fdtWideString, 1);
  AddInfoField(u"ProcedureQuoteChar", fdtWideString, 1);
  AddInfoField(u"MaxCommands", fdtInt32);
  AddInfoField(u"SupportsTransactions", fdtBoolean);
  AddInfoField(u"SupportsNestedTransactions", fdtBoolean);
  AddInfoField(u"SupportsRowSetSize", fdtBoolean);
  data.BuildFields();
  cursor_.OpenData();

  // Empty when quoting is off, where the mdoQuoteChar option gives a space.
  const Variant quote = QuoteOf(Connection(), u"");
  // Values meet their fields by position alone, so this list must keep the order of the
  // AddInfoField() calls above.
  const Variant row[] = {quote, quote, INT32_MAX, true, SupportsNestedTransactions(), true};
  int column = 0;
  for (const Variant& value : row) cursor_.SetFieldValue(column++, value);
  cursor_.AppendRecord();
  // Back to the start, so that the reader comes upon the row just appended.
  cursor_.RewindData();
  // This is the cursor's own store, so the caller's AssignData() is handed the one that the cursor
  // already has.
  return data;
}

}  // namespace quillon
