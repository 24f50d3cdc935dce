#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbx/command_handle.h"
#include "dbx/mem_sql_cursor.h"
#include "dbx/meta_data_arguments.h"

namespace quillon {

class TQxSQLConnection;

enum TMetaDataOptionId : int32_t {
  mdoCatalogName = 0,
  mdoSchemaName = 1,
  mdoSupportsTransaction = 5,
  mdoQuoteChar = 11,
  mdoProcSupportsCursor = 13,
  mdoProcSupportsCursors = 14,
  mdoSupportsTransactions = 15,
  mdoPackageName = 16,
};

enum TMetaObjectKind : uint8_t {
  okDatabase = 0,
  okDataType = 1,
  okTable = 2,
  okView = 3,
  okSynonym = 4,
  okProcedure = 5,
  okUser = 6,
  okRole = 7,
  okUserType = 8,
  okPackage = 9,
};

enum TTableTypeFlags : uint32_t { tfTable = 1, tfView = 2, tfSystemTable = 4, tfSynonym = 8 };
enum TIndexTypeFlags : uint32_t { ixNonUnique = 1, ixUnique = 2, ixPrimaryKey = 4 };

// What the handle of a "Dbx.MetaData" command stands for. It runs texts such as "GetTables % Table View", and hands out
// each answer, which is wholly in memory, through its one cursor.
//
// The message of a failure is kept on the connection. The object may outlive that, and then keeps the message itself.
class TQxSQLMetaData : public TCommandHandle {
 public:
  explicit TQxSQLMetaData(TQxSQLConnection& connection);

  void Prepare(std::u16string_view text) override { SetCommandText(text); }
  TExecution Execute() override { return ExecuteMetaDataCommand(GetCommandText()); }
  TExecution ExecuteImmediate(std::u16string_view text) override { return ExecuteMetaDataCommand(text); }
  void HandleException() noexcept override;

  const std::u16string& GetCommandText() const { return command_text_; }
  void SetCommandText(std::u16string_view text) { command_text_ = text; }

  // Of the last request that failed. The message lasts until the connection's next failure.
  virtual std::u16string_view GetErrorMessage() const = 0;
  virtual int32_t GetErrorMessageLen() const = 0;

  // An option that is not known is ignored, and reads as Empty.
  virtual void SetOption(int32_t id, std::u16string_view text);
  virtual Variant GetOption(int32_t id) const;
  virtual bool SupportsNestedTransactions() const { return false; }

  // Each returns an open store that lasts until the next request. An empty name filters nothing.
  virtual TData& GetObjectList(TMetaObjectKind kind) = 0;
  virtual TData& GetTables(std::u16string_view name, uint32_t table_types) = 0;
  virtual TData& GetProcedures(std::u16string_view name, uint32_t procedure_types) = 0;
  virtual TData& GetColumns(std::u16string_view table, std::u16string_view column) = 0;
  virtual TData& GetProcedureParams(std::u16string_view procedure, std::u16string_view parameter) = 0;
  virtual TData& GetIndices(std::u16string_view table, uint32_t index_types) = 0;

 protected:
  virtual std::unique_ptr<TParser> CreateParser() const = 0;

  // Raises when it has been closed.
  TQxSQLConnection& Connection() const;

 private:
  // One word of the command language. Its request takes the text after the word.
  struct Request {
    std::u16string_view Word;
    TData& (*Run)(TQxSQLMetaData& self, std::u16string_view arguments);
  };

  static const Request* FindRequest(std::u16string_view word);
  TExecution ExecuteMetaDataCommand(std::u16string_view text);

  // These also set the options that the text names.
  TMetaDataArguments ReadArguments(std::u16string_view text, NameEnding ending);
  TMetaDataArguments ReadArgumentsWithPackage(std::u16string_view text, NameEnding ending);

  TParser& GetParser();
  TData& GetDatabaseInfo();
  void AddInfoField(std::u16string_view name, TDataTypeCode type, uint16_t length = 0);

  std::weak_ptr<TQxSQLConnection> connection_;
  std::unique_ptr<TParser> parser_;
  std::u16string command_text_;
  TMemSQLCursor cursor_;
  std::u16string schema_;
  std::u16string catalog_;
  std::u16string package_;
};

}  // namespace quillon
