#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/store/data.h"
#include "sqlite/sqlite_connection.h"

namespace quillon {

// Reads the row on which a statement stands into a record, converting each value to the type of its field.
// It is good for as long as the store keeps the fields and the layout that it was made for.
class RowReader {
 public:
  // With `literal_values` every field is a wide memo, and is given the SQL literal of its value.
  RowReader(TData& store, bool literal_values);

  // For a column whose type is only a guess from its first row: if that is an integer type, a later value that no
  // integer equals fails its row and is not cut.
  void RequireWholeNumbers(int index);

  // Chooses the statement that the next rows come from.
  void SetSource(TSQLiteConnection& connection, sqlite3_stmt* statement);

  // The record's complex slots must be null. What has been put into them stays there when a value fails, and those of
  // the columns after it stay null.
  void ReadRow(uint8_t* record);

 private:
  struct Column;

  // Stores the column's value and returns true, or returns false for NULL.
  using ValueReader = bool (*)(RowReader& reader, const Column& column, uint8_t* slot);

  struct Column {
    ValueReader Read;
    int Index;
    int32_t ValueOffset;
    int32_t NullOffset;
    uint16_t Length;
    const TFieldDesc* Field;
  };

  template <bool (RowReader::*Method)(const Column&, uint8_t*)>
  static bool Call(RowReader& reader, const Column& column, uint8_t* slot) {
    return (reader.*Method)(column, slot);
  }
  static ValueReader ReaderOf(TDataTypeCode type);
  [[gnu::noinline]] void ReadRowLiteral(uint8_t* record);  // seldom used, and kept out of the loop of ReadRow()

  // The engine's values. Each answers nothing for NULL.
  int StorageClass(const Column& column) const { return api_->sqlite3_column_type(statement_, column.Index); }
  std::optional<int64_t> Integer(const Column& column) const;
  std::optional<double> Real(const Column& column) const;
  std::optional<ByteView> Bytes(const Column& column) const;
  std::optional<std::string_view> Text(const Column& column) const;
  std::optional<TDateTime> Moment(const Column& column);
  std::u16string Literal(const Column& column);
  bool IsWholeNumber(const Column& column);
  void CheckMemory() const;

  TDateTime MomentOfText(std::string_view text);

  // The views last until the next conversion.
  std::string_view ToAnsi(std::string_view text);
  std::u16string_view ToWide(std::string_view text, size_t limit);

  template <typename T>
  bool ReadInteger(const Column& column, uint8_t* slot);
  template <typename T>
  bool ReadWholeNumber(const Column& column, uint8_t* slot);
  template <typename T>
  bool ReadReal(const Column& column, uint8_t* slot);
  bool ReadBoolean(const Column& column, uint8_t* slot);
  bool ReadExtended(const Column& column, uint8_t* slot);
  bool ReadBcd(const Column& column, uint8_t* slot);
  bool ReadFmtBcd(const Column& column, uint8_t* slot);
  bool ReadString(const Column& column, uint8_t* slot);
  bool ReadExtString(const Column& column, uint8_t* slot);
  bool ReadWideString(const Column& column, uint8_t* slot);
  bool ReadExtWideString(const Column& column, uint8_t* slot);
  bool ReadGuid(const Column& column, uint8_t* slot);
  bool ReadDate(const Column& column, uint8_t* slot);
  bool ReadTime(const Column& column, uint8_t* slot);
  bool ReadDateTime(const Column& column, uint8_t* slot);
  bool ReadTimeStamp(const Column& column, uint8_t* slot);
  bool ReadTimeStampOffset(const Column& column, uint8_t* slot);
  bool ReadBytes(const Column& column, uint8_t* slot);
  bool ReadVarBytes(const Column& column, uint8_t* slot);
  bool ReadExtVarBytes(const Column& column, uint8_t* slot);
  // Blobs are made as they are read. The first stores the value, or NULL for nullopt, and returns whether it was one.
  bool PutBlob(const Column& column, uint8_t* slot, std::optional<ByteView> value);
  bool ReadNoBlob(const Column& column, uint8_t* slot);
  bool ReadBlob(const Column& column, uint8_t* slot);
  bool ReadMemo(const Column& column, uint8_t* slot);
  bool ReadWideMemo(const Column& column, uint8_t* slot);

  TData& store_;
  bool literal_values_;
  std::vector<Column> columns_;
  TSQLiteConnection* connection_ = nullptr;
  const TSQLite3API* api_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  bool engine_text_is_ansi_ = false;
  std::string ansi_;
  std::u16string wide_;
};

}  // namespace quillon
