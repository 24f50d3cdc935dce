#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dbx/lite_dbx_meta_data.h"
#include "dbx/qx_sql_meta_data.h"

namespace quillon {

// The metadata command for SQLite. It turns each request into restrictions for the provider's catalogue, which has no
// use for a schema or a catalog.
class TLiteMetaData final : public TQxSQLMetaData {
 public:
  explicit TLiteMetaData(TQxSQLConnection& connection) : TQxSQLMetaData(connection), dbx_meta_data_(connection) {}

  std::u16string_view GetErrorMessage() const override;
  int32_t GetErrorMessageLen() const override { return static_cast<int32_t>(GetErrorMessage().size()); }
  Variant GetOption(int32_t id) const override;
  static std::u16string_view GetSchemaName() { return {}; }  // SQLite has no schemas

  TData& GetObjectList(TMetaObjectKind kind) override;
  TData& GetTables(std::u16string_view name, uint32_t table_types) override;
  TData& GetProcedures(std::u16string_view name, uint32_t procedure_types) override;
  TData& GetColumns(std::u16string_view table, std::u16string_view column) override;
  TData& GetProcedureParams(std::u16string_view procedure, std::u16string_view parameter) override;
  TData& GetIndices(std::u16string_view table, uint32_t index_types) override;

 protected:
  std::unique_ptr<TParser> CreateParser() const override;

 private:
  TLiteDbxMetaData dbx_meta_data_;
};

}  // namespace quillon
