#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/store/data.h"
#include "dbx/dbx_types.h"
#include "dbx/qx_sql_object.h"

namespace quillon {

enum TCursorOptionId : int32_t { cuoObjectTypeName = 1 };

// A column as the host is told about it.
struct TColumnMetadata {
  std::u16string_view Name = {};  // lasts as long as the field
  TDbxType Type;
  int32_t Length = 0;
  int32_t Precision = 0;
  int32_t Scale = 0;
  int32_t Flags = 0;  // of TDbxColumnFlag
};

// The outcome of reading bytes, or of asking how many there are.
struct TByteCount {
  TDbxStatus Status = dsOk;
  int64_t Count = 0;
  bool IsNull = false;
};

// What a reader handle stands for. It presents the rows of a record store to the host, one at a time and in the host's
// types. The store is a provider's record set, or one that the cursor's owner fills by hand.
//
// Columns count from 0, and one that does not exist raises EListError.
class TMemSQLCursor : public TQxSQLObject {
 public:
  // Over an empty store in memory.
  explicit TMemSQLCursor(int32_t host_version);
  TMemSQLCursor(int32_t host_version, std::unique_ptr<TData> data);
  ~TMemSQLCursor() override;

  static constexpr bool Serves(TDbxHandleKind kind) { return kind == hkReader; }

  TData& GetData() const { return *data_; }

  // Reads another store from now on, which must be open and must last until the next call or the cursor's end.
  void AssignData(TData& data);

  // Filling by hand: register the fields, open, then set the values of each row and append it, and rewind.
  void RegisterField(std::unique_ptr<TFieldDesc> field);
  void OpenData();
  void SetFieldValue(int column, const Variant& value);
  void AppendRecord();
  void RewindData();

  // dsOk or dsEndOfData.
  TDbxStatus Next();
  // Next(), where the store has the next row at hand, or knows that there is none: it then only moves and copies.
  // Otherwise nullopt, having done nothing.
  std::optional<TDbxStatus> NextAtHand() noexcept {
    if (state_ == State::kFilling || state_ == State::kAbandoned || !data_->IsOpen()) return std::nullopt;
    if (placed_for_ != data_->FieldsVersion()) return std::nullopt;
    switch (data_->ReadNextRecordAtHand(record_.data())) {
      case TData::TMoveAtHand::kOntoRecord:
        state_ = State::kOnRow;
        return dsOk;
      case TData::TMoveAtHand::kPastTheEnd:
        state_ = State::kNoRow;
        return dsEndOfData;
      default:
        return std::nullopt;
    }
  }

  // Whether Next(), a getter or the two that read bytes will only move and copy bits, and run no floating-point
  // instruction: then the call need not load the library's floating-point settings. A getter is named by the type that
  // its export hands out, and the two that read bytes by fdtBlob. The code that these answer true for must stay free
  // of floating point.
  bool HasNextAtHand() const;
  bool CopiesOnly(int column, TDataTypeCode getter) const {
    if (state_ != State::kOnRow) return true;  // each value is null, or the column does not exist
    return static_cast<size_t>(column) < places_.size() && (places_[column].CopyingGetters >> getter & 1) != 0;
  }
  bool CopiesBytesOnly(int column) const { return CopiesOnly(column, fdtBlob); }
  // The getter of `getter`'s type, where it hands out the column's stored value as it is: an integer or a double of
  // just that type, or a text that no limit cuts and that the store neither trims nor changes; or a BIGINT as a BCD.
  // Returns whether the value is null, having written it to `buffer` otherwise; nullopt where the getter has more to do
  // or would raise, which it then does itself. It runs no floating-point instruction, and raises nothing.
  template <typename Value>
  std::optional<bool> CopyStored(int column, TDataTypeCode getter, Value* buffer) const noexcept {
    static_assert(std::is_arithmetic_v<Value> && !std::is_same_v<Value, char>);
    const TColumnPlace* const place = VerbatimPlace(column, getter);
    if (!place) return std::nullopt;
    if (record_[place->NullOffset] == 1) return true;
    std::memcpy(buffer, record_.data() + place->ValueOffset, sizeof(Value));
    return false;
  }
  std::optional<bool> CopyStored(int column, TDataTypeCode getter, char* buffer) const noexcept;
  std::optional<bool> CopyStored(int column, TDataTypeCode getter, TBcdValue* buffer) const noexcept;
  void Close();

  // Closes the cursor because its connection goes. If it was open, Next() fails from now on, so that the host does not
  // take the rows that it has seen for all.
  void Abandon() noexcept;

  int GetColumnCount() const { return static_cast<int>(data_->Fields().size()); }
  std::u16string_view GetColumnName(int column) const;
  TDbxType GetColumnType(int column) const { return GetFieldDbxType(Field(column)); }
  int32_t GetColumnLength(int column) const { return GetFieldLength(Field(column)); }
  int16_t GetColumnPrecision(int column) const { return GetFieldPrecision(Field(column)); }
  int16_t GetColumnScale(int column) const { return GetFieldScale(Field(column)); }
  virtual bool IsNullable(int /*column*/) const { return true; }
  virtual bool IsAutoIncrement(int /*column*/) const { return false; }
  bool IsReadOnly(int /*column*/) const { return false; }
  bool IsSearchable(int /*column*/) const { return true; }

  // All of the above, adjusted to the host's version and its form of a BCD.
  TColumnMetadata GetColumnMetadata(int column) const;

  // A cursor has no option that can be set. One that is not known reads as empty.
  void SetOption(int32_t /*id*/, const Variant& /*value*/) {}
  std::u16string_view GetOption(int32_t id, int column) const;

  // These describe any field, also one that is not the store's.
  TColumnMetadata GetFieldMetadata(const TFieldDesc& field) const;  // without a name and flags
  TDbxType DataTypeToDbxType(TDataTypeCode type) const;
  TDbxType GetFieldDbxType(const TFieldDesc& field) const;
  int32_t GetFieldLength(const TFieldDesc& field) const;
  virtual int16_t GetFieldPrecision(const TFieldDesc& field) const;
  int16_t GetFieldScale(const TFieldDesc& field) const;

  // The getters return whether the value is null, as every value is without a current row. Otherwise they write it to
  // `buffer`, or raise when it would not fit there or would be read as another value. GetValue() writes any column but
  // a blob in the form of its host type.
  bool GetValue(int column, void* buffer);
  bool GetString(int column, void* buffer);
  bool GetWideString(int column, void* buffer);
  bool GetByte(int column, void* buffer);
  bool GetShort(int column, void* buffer);
  bool GetLong(int column, void* buffer);
  bool GetInt64(int column, void* buffer);
  bool GetSingle(int column, void* buffer);
  bool GetDouble(int column, void* buffer);
  bool GetBcd(int column, void* buffer);
  bool GetTimeStamp(int column, void* buffer);
  bool GetTime(int column, void* buffer);
  bool GetDate(int column, void* buffer);

  // The two give dsNotSupported for a column that holds no bytes. GetBytes() copies those from `offset` up to `end`.
  TByteCount GetByteLength(int column);
  TByteCount GetBytes(int column, int64_t offset, int64_t end, uint8_t* buffer, int64_t buffer_offset);
  // The two, where the value's blob holds it as fetched and the offsets are not negative: they then only copy, and
  // raise nothing. Nullopt otherwise, and the two above decide.
  std::optional<TByteCount> HeldByteLength(int column) const noexcept;
  std::optional<TByteCount> CopyHeldBytes(int column, int64_t offset, int64_t end, uint8_t* buffer,
                                          int64_t buffer_offset) const noexcept;

  bool LargeIntEnabled = false;  // 64-bit integers are announced as such, rather than as BCD

 protected:
  const TFieldDesc& Field(int column) const { return data_->Fields().DescAt(column); }

 private:
  enum class State : uint8_t { kNoRow, kOnRow, kFilling, kAbandoned };

  // Where a column's value lies in a row, worked out once for the store's fields, so that a getter asks them nothing.
  struct TColumnPlace {
    const TFieldDesc* Field;
    int32_t ValueOffset;
    int32_t NullOffset;       // of the null byte, or -1 where the store decides (a blob, a child or a calculated field)
    uint64_t CopyingGetters;  // the bits of the types of the getters that only copy its value, as CopiesOnly() asks
    TDataTypeCode Type;       // the field's data type
    TDataTypeCode VerbatimGetter;  // the type of the getter that CopyStored() serves, or fdtUnknown
  };

  void StartFilling();
  void LeaveRow();
  [[gnu::noinline]] void PlaceColumns();  // seldom run, and kept out of Next()
  static uint64_t CopyingGettersOf(const TFieldDesc& field);
  TDataTypeCode VerbatimGetterOf(const TFieldDesc& field) const;
  // For CopyStored(): the column's place on the current row, where its VerbatimGetter is `getter`; otherwise null.
  const TColumnPlace* VerbatimPlace(int column, TDataTypeCode getter) const noexcept {
    if (state_ != State::kOnRow || static_cast<size_t>(column) >= places_.size()) return nullptr;
    const TColumnPlace& place = places_[column];
    return place.VerbatimGetter == getter ? &place : nullptr;
  }
  // On a row; raises EListError for a column that does not exist.
  const TColumnPlace& PlaceOf(int column) const;

  // Where the current row has the field's value, in stored form; null for a null value.
  const uint8_t* StoredValue(const TFieldDesc& field);
  const uint8_t* StoredValue(const TColumnPlace& place);

  // Writes the value with `write`, unless it is null or the column's type is not among `types`.
  template <typename Write>
  bool GetAs(int column, uint64_t types, Write write);

  template <typename Integer>
  bool GetInteger(int column, uint64_t types, void* buffer);
  template <typename Char>
  bool GetText(int column, uint64_t types, void* buffer);
  bool GetExported(int column, uint64_t types, void* buffer);  // in the store's buffer form
  TBcdValue BcdOf(const TFieldDesc& field, const uint8_t* stored) const;

  // The current row's blob in `field`, whose value is not null, and its size in the form of the field's host type.
  TBlob& BlobOf(const TFieldDesc& field);
  static uint32_t BlobSize(const TFieldDesc& field, TBlob& blob);
  // The current row's value of a stored blob column, where it is not null and its blob holds it in the form of the
  // column's type, as fetched: what the store would read, without asking it. Otherwise nullopt, and the store decides.
  std::optional<ByteView> HeldBlobValue(int column) const noexcept;
  // The two that read bytes, for any other value; kept out of the common case.
  [[gnu::noinline]] TByteCount StoredByteLength(int column);
  [[gnu::noinline]] TByteCount GetStoredBytes(int column, int64_t offset, int64_t end, uint8_t* buffer,
                                              int64_t buffer_offset);

  std::unique_ptr<TData> own_data_;  // null once another store is assigned
  TData* data_;
  TBytes record_;  // a copy of the current row, which borrows its blobs from the store; kept for the next opening
  TBytes long_text_;
  // Current whenever a getter can see the cursor on a row: the host call that rebuilds the store's fields also leaves
  // the row.
  std::vector<TColumnPlace> places_;
  std::optional<uint32_t> placed_for_;  // the version of the store's fields that they were made for
  State state_ = State::kNoRow;
};

}  // namespace quillon
