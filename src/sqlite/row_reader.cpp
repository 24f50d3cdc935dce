/*
 * Copies the current row of a statement into a record of the store, where each column has a value
 * at one offset and a null flag at another. The constructor chooses one reader for each stored
 * field, so a row costs an indirect call per column and no choice by field type. SetSource must
 * come before the first ReadRow. The readers build on Integer, Real, Text and Bytes, which tell
 * NULL from zero and empty values. Converted text lies in the shared buffers ansi_ and wide_, so a
 * view of it lasts only until the next conversion.
 */
#include "sqlite/row_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/mem_utils.h"
#include "common/store/extended.h"
#include "common/store/field_values.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr size_t kNoLimit = SIZE_MAX;
constexpr size_t kGuidLength = 38;
constexpr size_t kLongestLiteralShown = 40;

// The size is in bytes and the message in bits: a size of 2 is reported as a 16-bit field.
[[noreturn]] void FailOutOfRange(int64_t value, const TFieldDesc& field, size_t size) {
  throw ERangeError(Concat(u"The value ", IntToStr(value), u" of column \"", field.FieldName, u"\" does not fit a ",
                           IntToStr(static_cast<int64_t>(size) * 8), u"-bit field"));
}

// The literal is shortened because a column may hold a text or blob of great length.
[[noreturn]] void FailNotWhole(std::u16string_view literal, const TFieldDesc& field) {
  throw ERangeError(Concat(u"The value ", CutText(literal, kLongestLiteralShown), u" of column \"", field.FieldName,
                           u"\" does not fit the integer type of its first row"));
}

ByteView CutBytes(ByteView bytes, size_t limit) { return bytes.first(std::min(bytes.size(), limit)); }

std::u16string BlobLiteral(ByteView bytes) {
  // Each byte takes two digits, so the bytes 01 20 give X'0120' and an empty blob gives X''.
  std::u16string digits(2 * bytes.size(), u'0');
  BytesToWideHex(bytes, digits);
  return Concat(u"X'", digits, u"'");
}

}  // namespace

RowReader::RowReader(TData& store, bool literal_values) : store_(store), literal_values_(literal_values) {
  columns_.reserve(store.Fields().size());
  for (const auto& field : store.Fields()) {
    if (!field->IsStored()) continue;
    // The three choices override each other in this order. A field without a source column reads
    // as null; if it is a blob field, it still gets a blob object without a value; a field with a
    // source gets the reader of its type.
    ValueReader read = [](RowReader&, const Column&, uint8_t*) { return false; };
    if (field->BlobFlag()) read = Call<&RowReader::ReadNoBlob>;
    if (field->SourceIndex >= 0) read = ReaderOf(field->GetDataType());
    // The field is kept by address, so the store's fields must outlive this reader.
    columns_.push_back({.Read = read,
                        .Index = field->SourceIndex,
                        .ValueOffset = field->ValueOffset,
                        .NullOffset = store.NullFlagOffset(*field),
                        .Length = field->TypeLength,
                        .Field = field.get()});
  }
}

RowReader::ValueReader RowReader::ReaderOf(TDataTypeCode type) {
  // The search is linear, but it runs only while the columns are set up, not for each row.
  // fdtCurrency is stored as a double, whereas fdtBCD is stored as a currency value.
  static constexpr std::pair<TDataTypeCode, ValueReader> kReaders[] = {
      {fdtInt8, Call<&RowReader::ReadInteger<int8_t>>},
      {fdtInt16, Call<&RowReader::ReadInteger<int16_t>>},
      {fdtInt32, Call<&RowReader::ReadInteger<int32_t>>},
      {fdtInt64, Call<&RowReader::ReadInteger<int64_t>>},
      {fdtUInt8, Call<&RowReader::ReadInteger<uint8_t>>},
      {fdtUInt16, Call<&RowReader::ReadInteger<uint16_t>>},
      {fdtUInt32, Call<&RowReader::ReadInteger<uint32_t>>},
      {fdtSingle, Call<&RowReader::ReadReal<float>>},
      {fdtFloat, Call<&RowReader::ReadReal<double>>},
      {fdtCurrency, Call<&RowReader::ReadReal<double>>},
      {fdtBoolean, Call<&RowReader::ReadBoolean>},
      {fdtExtended, Call<&RowReader::ReadExtended>},
      {fdtBCD, Call<&RowReader::ReadBcd>},
      {fdtFMTBCD, Call<&RowReader::ReadFmtBcd>},
      {fdtString, Call<&RowReader::ReadString>},
      {fdtExtString, Call<&RowReader::ReadExtString>},
      {fdtWideString, Call<&RowReader::ReadWideString>},
      {fdtExtWideString, Call<&RowReader::ReadExtWideString>},
      {fdtGuid, Call<&RowReader::ReadGuid>},
      {fdtDate, Call<&RowReader::ReadDate>},
      {fdtTime, Call<&RowReader::ReadTime>},
      {fdtDateTime, Call<&RowReader::ReadDateTime>},
      {fdtSQLTimeStamp, Call<&RowReader::ReadTimeStamp>},
      {fdtTimeStampOffset, Call<&RowReader::ReadTimeStampOffset>},
      {fdtBytes, Call<&RowReader::ReadBytes>},
      {fdtVarBytes, Call<&RowReader::ReadVarBytes>},
      {fdtExtVarBytes, Call<&RowReader::ReadExtVarBytes>},
      {fdtBlob, Call<&RowReader::ReadBlob>},
      {fdtMemo, Call<&RowReader::ReadMemo>},
      {fdtWideMemo, Call<&RowReader::ReadWideMemo>},
  };
  for (const auto& [read_type, read] : kReaders) {
    if (read_type == type) return read;
  }
  // A type without a reader is thus found on construction, before any row is read.
  FailAssertion();
}

// Replaces the reader of one column, given by its index in the statement, with one that refuses
// values an integer cannot hold without loss. An index that no column has, or a field of another
// type, changes nothing.
void RowReader::RequireWholeNumbers(int index) {
  const auto column = std::ranges::find(columns_, index, &Column::Index);
  if (column == columns_.end()) return;
  if (column->Field->GetDataType() == fdtInt32) column->Read = Call<&RowReader::ReadWholeNumber<int32_t>>;
  if (column->Field->GetDataType() == fdtInt64) column->Read = Call<&RowReader::ReadWholeNumber<int64_t>>;
}

// Both objects are kept by address and must stay alive while rows are read. The comparison of code
// pages is made once here, as ToAnsi would otherwise repeat it for each text.
void RowReader::SetSource(TSQLiteConnection& connection, sqlite3_stmt* statement) {
  connection_ = &connection;
  api_ = &connection.API();
  statement_ = statement;
  engine_text_is_ansi_ = connection.EngineCodePage() == AnsiCodePage();
}

// The blobs are made as their values are read, each with its value after it.
void RowReader::ReadRow(uint8_t* record) {
  if (literal_values_) return ReadRowLiteral(record);
  for (const Column& column : columns_) {
    // A reader answers true when it stored a value, while the flag is 1 for null. On false, the
    // value bytes of a field that is no blob are left as they were, so the flag must be looked at
    // first.
    record[column.NullOffset] = column.Read(*this, column, record + column.ValueOffset) ? 0 : 1;
  }
}

// Here every column is a blob field holding the value as an SQL literal. A NULL of the database
// becomes the text NULL with a flag of 0; only a column without a source is flagged null.
void RowReader::ReadRowLiteral(uint8_t* record) {
  for (const Column& column : columns_) {
    std::optional<std::u16string> literal;
    if (column.Index >= 0) literal = Literal(column);
    record[column.NullOffset] = literal ? 0 : 1;
    store_.CreateBlob(*column.Field, record, literal ? std::optional(AsBytes(*literal)) : std::nullopt);
  }
}

// Every call of the engine takes its mutex. NULL reads as 0 or as no address, so only those need a second call.
// These are inlined into each reader, as a call of their own would cost about as much as they do.
[[gnu::always_inline]] inline std::optional<int64_t> RowReader::Integer(const Column& column) const {
  // A value such as 7 costs one call. Only a 0 needs the storage class to tell a real zero from
  // NULL.
  const int64_t value = api_->sqlite3_column_int64(statement_, column.Index);
  if (value == 0 && StorageClass(column) == SQLITE_NULL) return std::nullopt;
  return value;
}

[[gnu::always_inline]] inline std::optional<double> RowReader::Real(const Column& column) const {
  const double value = api_->sqlite3_column_double(statement_, column.Index);
  if (value == 0 && StorageClass(column) == SQLITE_NULL) return std::nullopt;
  return value;
}

[[gnu::always_inline]] inline std::optional<std::string_view> RowReader::Text(const Column& column) const {
  // The text is fetched before its size, because fetching may convert the value, and the size must
  // be that of the converted form. An empty text still has an address, so no address means NULL or
  // a lack of memory.
  const auto* text = reinterpret_cast<const char*>(api_->sqlite3_column_text(statement_, column.Index));
  if (text) return std::string_view(text, api_->sqlite3_column_bytes(statement_, column.Index));
  CheckMemory();
  return std::nullopt;
}

// The size comes first, because asking for it converts a text of a UTF-16 database, and moves it.
std::optional<ByteView> RowReader::Bytes(const Column& column) const {
  const int size = api_->sqlite3_column_bytes(statement_, column.Index);
  const auto* bytes = static_cast<const uint8_t*>(api_->sqlite3_column_blob(statement_, column.Index));
  if (bytes) return ByteView(bytes, size);
  CheckMemory();
  // An empty blob has no address either, so the storage class decides between null and an empty
  // view.
  if (StorageClass(column) == SQLITE_NULL) return std::nullopt;
  return ByteView();
}

// The engine also answers no address for a value that it had no memory to convert.
void RowReader::CheckMemory() const {
  if (api_->GetExtendedErrorCode() == SQLITE_NOMEM) connection_->CheckResult(SQLITE_NOMEM);
}

std::optional<TDateTime> RowReader::Moment(const Column& column) {
  const bool numeric_dates = connection_->NumericDates();
  // The class is asked before any getter, since a getter may convert the value in place.
  switch (StorageClass(column)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      // The optional cannot be empty here: Integer answers nothing only for the class NULL, which
      // is handled above. The same holds for Real below.
      return NumberToDateTime(Integer(column).value(), numeric_dates);
    case SQLITE_FLOAT:
      return NumberToDateTime(Real(column).value(), numeric_dates);
    // Texts and blobs both arrive here and are parsed as text.
    default:
      return MomentOfText(Text(column).value_or(""));
  }
}

TDateTime RowReader::MomentOfText(std::string_view text) {
  const DateTimeFormats& formats = connection_->Formats();
  // The plain parser works on the engine's bytes without widening them. The general one takes over
  // when the formats are not plain or the plain parser finds no moment.
  if (const auto moment = formats.ArePlain() ? PlainTextToDateTime(text) : std::nullopt) return *moment;
  return formats.TextToDateTime(ToWide(text, kNoLimit), connection_->NumericDates());
}

// Gives the value as SQL would write it: numbers as digits with a point, texts in quotes, blobs in
// hexadecimal.
std::u16string RowReader::Literal(const Column& column) {
  switch (StorageClass(column)) {
    case SQLITE_INTEGER:
      return IntToStr(Integer(column).value());
    case SQLITE_FLOAT:
      return FloatToStr(Real(column).value(), u'.');
    case SQLITE_TEXT:
      return QuotedStr(ToWide(Text(column).value_or(""), kNoLimit));
    case SQLITE_BLOB:
      return BlobLiteral(Bytes(column).value_or(ByteView()));
    default:
      return u"NULL";
  }
}

// The answer is a view either of the engine's own memory or of ansi_, so it must be stored before
// the next text is read.
std::string_view RowReader::ToAnsi(std::string_view text) {
  if (engine_text_is_ansi_ || IsAscii(text)) return text;
  ansi_ = connection_->EngineTextToAnsi(text);
  return ansi_;
}

std::u16string_view RowReader::ToWide(std::string_view text, size_t limit) {
  if (!connection_->UsesUtf8() && !IsAscii(text)) {
    // This path converts the whole text and cuts it afterwards, while the path below decodes no
    // more than the limit.
    wide_ = AnsiToWide(text);
    return CutText(wide_, limit);
  }
  // UTF-8 never decodes to more UTF-16 units than it has bytes, so the text's size is always
  // enough. A text of 5 bytes with a limit of 3 gets room for 3 units. The buffer only grows, so
  // the length of the view comes from the decoder.
  const size_t room = std::min(text.size(), limit);
  if (wide_.size() < room) wide_.resize(room);
  return {wide_.data(), DecodeUtf8(text, {wide_.data(), room})};
}

template <typename T>
bool RowReader::ReadInteger(const Column& column, uint8_t* slot) {
  const auto value = Integer(column);
  if (!value) return false;
  // Without this check the cast would wrap: 300 would be stored in an int8_t field as 44. For
  // int64_t it always holds.
  if (!std::in_range<T>(*value)) [[unlikely]] {
    FailOutOfRange(*value, *column.Field, sizeof(T));
  }
  Store(slot, static_cast<T>(*value));
  return true;
}

// Whether reading the value as an integer loses nothing.
bool RowReader::IsWholeNumber(const Column& column) {
  switch (StorageClass(column)) {
    case SQLITE_FLOAT: {
      const double value = Real(column).value();
      // 2.0 passes and 2.5 does not. The bound keeps out infinities and 2 to the 63rd, which
      // int64_t cannot hold; it also turns away the negative value of that size.
      return value == std::trunc(value) && std::abs(value) < 0x1p63;
    }
    case SQLITE_TEXT: {
      // The text must be just what the integer prints as. "12" passes, while "012", "12.0" and
      // "abc", which reads as 0, do not.
      const std::string digits = std::to_string(Integer(column).value());
      return Text(column) == digits;
    }
    case SQLITE_BLOB:
      return false;
    // Integers lose nothing, and NULL is left for ReadInteger to report.
    default:
      return true;
  }
}

template <typename T>
bool RowReader::ReadWholeNumber(const Column& column, uint8_t* slot) {
  // This check concerns only loss of content; ReadInteger still checks the range of T.
  if (!IsWholeNumber(column)) FailNotWhole(Literal(column), *column.Field);
  return ReadInteger<T>(column, slot);
}

template <typename T>
bool RowReader::ReadReal(const Column& column, uint8_t* slot) {
  const auto value = Real(column);
  if (value) Store(slot, static_cast<T>(*value));
  return value.has_value();
}

bool RowReader::ReadBoolean(const Column& column, uint8_t* slot) {
  const auto value = Integer(column);
  // The slot is 16 bits wide and gets 1 for any value but zero.
  if (value) Store<uint16_t>(slot, *value != 0);
  return value.has_value();
}

bool RowReader::ReadExtended(const Column& column, uint8_t* slot) {
  const int storage_class = StorageClass(column);
  if (storage_class == SQLITE_NULL) return false;
  // An integer is not read through a double, which would round some values beyond 2 to the 53rd.
  // ReadBcd and ReadFmtBcd make the same distinction.
  Store(slot, storage_class == SQLITE_INTEGER ? TExtended(Integer(column).value()) : TExtended(Real(column).value()));
  return true;
}

bool RowReader::ReadBcd(const Column& column, uint8_t* slot) {
  const int storage_class = StorageClass(column);
  if (storage_class == SQLITE_NULL) return false;
  Store(slot, storage_class == SQLITE_INTEGER ? ToCurrency(Integer(column).value()) : ToCurrency(Real(column).value()));
  return true;
}

bool RowReader::ReadFmtBcd(const Column& column, uint8_t* slot) {
  switch (StorageClass(column)) {
    case SQLITE_NULL:
      return false;
    case SQLITE_INTEGER:
      Store(slot, IntToBcd(Integer(column).value()));
      return true;
    case SQLITE_TEXT:
      // A decimal text is parsed from its digits, so a fraction such as 0.1 never passes through a
      // binary double.
      Store(slot, StrToBcd(ToWide(Text(column).value_or(""), kNoLimit), u'.'));
      return true;
    default:
      Store(slot, FloatToBcd(Real(column).value()));
      return true;
  }
}

bool RowReader::ReadString(const Column& column, uint8_t* slot) {
  const auto text = Text(column);
  if (text) StoreText(slot, ToAnsi(*text), column.Length);
  return text.has_value();
}

bool RowReader::ReadExtString(const Column& column, uint8_t* slot) {
  const auto text = Text(column);
  // The slot holds only the address of a text in the store's string heap. The text is cut to the
  // field's length first, so the heap keeps no more than the field may show.
  if (text) Store(slot, store_.StringHeap().AllocAnsiStr(CutText(ToAnsi(*text), column.Length)));
  return text.has_value();
}

bool RowReader::ReadWideString(const Column& column, uint8_t* slot) {
  const auto text = Text(column);
  // Passing the length as the limit saves decoding the part of a long text that would be dropped.
  if (text) StoreText(slot, ToWide(*text, column.Length), column.Length);
  return text.has_value();
}

bool RowReader::ReadExtWideString(const Column& column, uint8_t* slot) {
  const auto text = Text(column);
  if (text) Store(slot, store_.StringHeap().AllocWideStr(ToWide(*text, column.Length)));
  return text.has_value();
}

// Only a text is a GUID; any other value reads as an empty one.
bool RowReader::ReadGuid(const Column& column, uint8_t* slot) {
  const int storage_class = StorageClass(column);
  if (storage_class == SQLITE_NULL) return false;
  StoreText(slot, storage_class == SQLITE_TEXT ? Text(column).value_or("") : "", kGuidLength);
  return true;
}

bool RowReader::ReadDate(const Column& column, uint8_t* slot) {
  const auto moment = Moment(column);
  // The whole part of a TDateTime is the day: 45000.75 becomes 45000.
  if (moment) Store<TDateTime>(slot, std::trunc(*moment));
  return moment.has_value();
}

bool RowReader::ReadTime(const Column& column, uint8_t* slot) {
  const auto moment = Moment(column);
  // Before day 0 the whole part is negative but the fraction still counts forward from midnight.
  // So -1.25 gives 0.25, which is 06:00, and not -0.25.
  if (moment) Store<TDateTime>(slot, std::abs(*moment - std::trunc(*moment)));
  return moment.has_value();
}

bool RowReader::ReadDateTime(const Column& column, uint8_t* slot) {
  const auto moment = Moment(column);
  if (moment) Store(slot, *moment);
  return moment.has_value();
}

bool RowReader::ReadTimeStamp(const Column& column, uint8_t* slot) {
  const auto moment = Moment(column);
  if (moment) Store(slot, DateTimeToSQLTimeStamp(*moment));
  return moment.has_value();
}

bool RowReader::ReadTimeStampOffset(const Column& column, uint8_t* slot) {
  // The value is read as text whatever its storage class, so a number is parsed from its digits
  // rather than taken as a date number.
  const auto text = Text(column);
  if (text) Store(slot, connection_->Formats().ReadTimeStampOffset(ToWide(*text, kNoLimit)));
  return text.has_value();
}

bool RowReader::ReadBytes(const Column& column, uint8_t* slot) {
  const auto bytes = Bytes(column);
  if (!bytes) return false;
  const size_t size = column.Field->ValueSize;
  // The rest of the field is cleared, as the record may hold bytes of an earlier value. Three
  // bytes in a field of 8 are followed by 5 zeros.
  std::fill(std::ranges::copy(CutBytes(*bytes, size), slot).out, slot + size, uint8_t{0});
  return true;
}

bool RowReader::ReadVarBytes(const Column& column, uint8_t* slot) {
  const auto bytes = Bytes(column);
  if (bytes) StoreVarBytes(slot, CutBytes(*bytes, column.Length), column.Length);
  return bytes.has_value();
}

bool RowReader::ReadExtVarBytes(const Column& column, uint8_t* slot) {
  const auto bytes = Bytes(column);
  if (!bytes) return false;
  const ByteView kept = CutBytes(*bytes, column.Length);
  // The buffer holds a 16-bit length and then the bytes, so 10 kept bytes take 12. Cutting comes
  // first because the size allocated depends on it.
  uint8_t* buffer = store_.StringHeap().AllocBuf(static_cast<int32_t>(sizeof(uint16_t) + kept.size()));
  Store(slot, buffer);
  StoreVarBytes(buffer, kept, column.Length);
  return true;
}

bool RowReader::PutBlob(const Column& column, uint8_t* slot, std::optional<ByteView> value) {
  // ReadRow passes the address of the value, so taking the offset away gives back the start of the
  // record, which CreateBlob needs.
  store_.CreateBlob(*column.Field, slot - column.ValueOffset, value);
  return value.has_value();
}

// The blob object is made even though the answer is false and the column is flagged null.
bool RowReader::ReadNoBlob(const Column& column, uint8_t* slot) { return PutBlob(column, slot, std::nullopt); }

bool RowReader::ReadBlob(const Column& column, uint8_t* slot) { return PutBlob(column, slot, Bytes(column)); }

bool RowReader::ReadMemo(const Column& column, uint8_t* slot) {
  const auto text = Text(column);
  // Memos are stored without a length limit. A null text still goes to PutBlob, so the record gets
  // its blob object in either case.
  return PutBlob(column, slot, text ? std::optional(AsBytes(ToAnsi(*text))) : std::nullopt);
}

bool RowReader::ReadWideMemo(const Column& column, uint8_t* slot) {
  const auto text = Text(column);
  return PutBlob(column, slot, text ? std::optional(AsBytes(ToWide(*text, kNoLimit))) : std::nullopt);
}

}  // namespace quillon
