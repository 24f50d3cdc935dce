/*
 * Reads result sets and turns the values of the current row into UTF-8 text. Next moves to a row,
 * after which Text can be called for its columns. ReadText looks up the column's type, picks the
 * matching getter and formats what it gives, while ReadBytes serves the types without a case of
 * their own. The null flag is passed down by reference, and Text drops the formatted value when it
 * is set.
 */
#include <bit>
#include <charconv>
#include <cstring>

#include "host/host.h"
#include "platform/bcd.h"
#include "platform/code_page.h"
#include "platform/date_time_text.h"
#include "platform/numbers.h"

namespace quillon::host {
namespace {

// The shortest text that reads back as the same number.
std::string RealText(double value) {
  char text[32];
  // to_chars writes no terminator, so the string is built from both ends. The longest result, such
  // as -1.7976931348623157e+308, has 24 characters and fits.
  return {text, std::to_chars(text, std::end(text), value).ptr};
}

// With milliseconds only where there are any.
std::string MomentText(std::u16string pattern, const TSQLTimeStamp& stamp) {
  if (stamp.Fractions != 0) pattern += u".zzz";
  return ToUtf8(FormatDateTime(pattern, stamp, {}));
}

std::string MomentText(std::u16string pattern, TTimeStamp stamp) {
  return MomentText(std::move(pattern), DateTimeToSQLTimeStamp(TimeStampToDateTime(stamp)));
}

// Memos are decoded as ANSI text and wide ones as UTF-16; any other subtype becomes a hexadecimal
// literal, so the bytes 1 and 32 give x'0120'.
std::string BytesText(int32_t subtype, std::string_view bytes) {
  if (subtype == xsMemo) return ToUtf8(AnsiToWide(bytes));
  if (subtype == xsWide) {
    // Rounds down to whole units: of 5 bytes, 4 are copied and the last is dropped. Copying also
    // avoids reading UTF-16 from an address that may not be aligned for it.
    std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    return ToUtf8(text);
  }
  std::u16string digits;
  // Without the cast, a byte above 127 would be negative wherever char is signed.
  for (const char byte : bytes) digits += IntToHex(static_cast<uint8_t>(byte), 2);
  return "x'" + ToUtf8(digits) + "'";
}

}  // namespace

std::vector<Column> Reader::Columns() const {
  int32_t count = 0;
  Check(dbx.DBXReader_GetColumnCount(handle_, &count));
  std::vector<Column> columns;
  columns.reserve(count);
  for (int32_t ordinal = 0; ordinal < count; ++ordinal) columns.push_back(ColumnAt(ordinal));
  return columns;
}

Column Reader::ColumnAt(int32_t ordinal) const {
  DbxChar name[DBX_NAME_CAPACITY];
  Column column;
  Check(dbx.DBXReader_GetColumnMetadata(handle_, ordinal, name, &column.Type, &column.SubType, &column.Length,
                                        &column.Precision, &column.Scale, &column.Flags));
  column.Name = ToUtf8(name);
  return column;
}

bool Reader::Next() const {
  const DbxStatus status = dbx.DBXReader_Next(handle_);
  // The end of the data is an ordinary outcome and returns false; any other status but dsOk raises
  // Failure.
  if (status != dsEndOfData) Check(status);
  return status == dsOk;
}

std::optional<std::string> Reader::Text(int32_t ordinal) const {
  DbxBool is_null = 0;
  // Has to come before the test below, since reading the value is what sets the flag.
  std::string text = ReadText(ordinal, is_null);
  if (is_null) return std::nullopt;
  return text;
}

std::string Reader::ReadText(int32_t ordinal, DbxBool& is_null) const {
  // A NULL leaves the value as it is given.
  const auto get = [&](auto getter, auto value) {
    // The type of `value` decides how much room the getter has, so each call below must pass the
    // type that its getter writes.
    Check(getter(handle_, ordinal, &value, &is_null));
    return value;
  };
  const auto get_text = [&](auto getter, auto buffer) {
    Check(getter(handle_, ordinal, buffer.data(), &is_null));
    // Reads up to the terminator, so the column's Length has to leave room for one.
    return std::basic_string(buffer.data());
  };

  switch (const Column column = ColumnAt(ordinal); column.Type) {
    case xtZString:
      return ToUtf8(AnsiToWide(get_text(dbx.DBXRow_GetString, std::vector<char>(column.Length))));
    case xtWideString:
      return ToUtf8(get_text(dbx.DBXRow_GetWideString, std::vector<DbxChar>(column.Length)));
    case xtBoolean:
      return get(dbx.DBXRow_GetBoolean, int16_t{}) ? "True" : "False";
    case xtInt16:
      return std::to_string(get(dbx.DBXRow_GetInt16, int16_t{}));
    case xtInt32:
      return std::to_string(get(dbx.DBXRow_GetInt32, int32_t{}));
    case xtInt64:
      return std::to_string(get(dbx.DBXRow_GetInt64, int64_t{}));
    case xtFloat:
      return RealText(get(dbx.DBXRow_GetDouble, double{}));
    case xtBcd:
    case xtFmtBcd:
      // bit_cast compiles only while both types have the same size. The decimal separator is fixed
      // as a point.
      return ToUtf8(BcdToStr(std::bit_cast<TBcdValue>(get(dbx.DBXRow_GetBcd, DbxBcd{})), u'.'));
    case xtDate:
      return MomentText(u"yyyy-mm-dd", TTimeStamp{.Date = get(dbx.DBXRow_GetDate, kDateDelta)});
    case xtTime:
      // A time alone still needs a day for the conversion; the pattern does not show it.
      return MomentText(u"hh:nn:ss", TTimeStamp{.Time = get(dbx.DBXRow_GetTime, int32_t{}), .Date = kDateDelta});
    case xtDateTime:
      // Starts from the first of January of year 1, because a NULL is formatted too before it is
      // dropped, and zeros would give no valid month or day.
      return MomentText(u"yyyy-mm-dd hh:nn:ss",
                        std::bit_cast<TSQLTimeStamp>(get(dbx.DBXRow_GetTimeStamp, DbxTimeStamp{1, 1, 1, 0, 0, 0, 0})));
    default:
      return BytesText(column.SubType, ReadBytes(ordinal, is_null));
  }
}

std::string Reader::ReadBytes(int32_t ordinal, DbxBool& is_null) const {
  // The getter puts a 16-bit count before the data of xtVarBytes, which the length does not
  // include. Three bytes of data thus need a buffer of five, and the first two are cut off on
  // return.
  const size_t prefix = ColumnAt(ordinal).Type == xtVarBytes ? sizeof(uint16_t) : 0;
  int64_t length = 0;
  Check(dbx.DBXRow_GetByteLength(handle_, ordinal, &length, &is_null));
  std::vector<uint8_t> bytes(prefix + static_cast<size_t>(length));
  Check(dbx.DBXRow_GetBytes(handle_, ordinal, 0, bytes.data(), 0, 0, length, &length, &is_null));
  // The second call sets `length` again, so the buffer is cut to what was really delivered.
  bytes.resize(prefix + static_cast<size_t>(length));
  return {bytes.begin() + prefix, bytes.end()};
}

}  // namespace quillon::host
