// Metadata commands: any text, on a catalogue with any names and types. A table is found by its name in quotes.

#include "fuzz/exact_host.h"
#include "platform/text.h"

namespace quillon {

void Fuzz(FuzzInput& input) {
  input.ChooseLocale();
  const OwnedHandle connection = NewConnection();
  Connect(connection.get(), {{u"UseUnicode", input.Flag() ? u"True" : u"False"}});
  const OwnedHandle command = NewCommand(connection.get(), u"Dbx.MetaData");
  // Gives -1 when the command fails or has no reader, which keeps a failure apart from a result
  // without rows.
  const auto count_rows = [&](const std::u16string& text) {
    DbxHandle reader = nullptr;
    const DbxStatus status = DBXCommand_ExecuteImmediate(command.get(), text.c_str(), &reader);
    return Succeeded(connection.get(), status) && reader ? ReadRows(reader) : -1;
  };

  const std::u16string text = input.Text();
  // The leading letter keeps the name from being empty or starting with the engine's reserved
  // sqlite_ prefix. The one below also keeps the column from being a second id.
  const std::u16string table = QuotedStr(u't' + input.Text(), u'"');
  const std::u16string column = QuotedStr(u'c' + input.Text(), u'"');
  const std::u16string type = QuotedStr(input.Text());
  Require(Exec(connection.get(), Concat(u"CREATE TABLE ", table, u"(id INTEGER PRIMARY KEY, ", column, u" ", type,
                                        u" UNIQUE); CREATE INDEX i ON ", table, u"(", column,
                                        u" DESC, id + 1); CREATE VIEW v AS SELECT * FROM ", table)),
          "the catalogue is made");

  // The count is ignored, as arbitrary text may well be refused.
  count_rows(text);
  Require(count_rows(u"GetTables " + table) == 1, "the table is found");
  Require(count_rows(Concat(u"GetColumns ", table, u".", column)) == 1, "the column is found");
  // UNIQUE makes an index of one column, and i has two, the second an expression; the INTEGER
  // PRIMARY KEY makes none.
  Require(count_rows(u"GetIndexes " + table) == 3, "the columns of the indexes are found");
}

}  // namespace quillon
