/*
 * Exercises the two ways in and out of a stored field: as a Variant through Set and Get, and as
 * raw memory through Write and Read. Each test builds a OneRecord with the fields it needs, stores
 * a value and compares what comes back, or the record's bytes when the value is refused. Code page
 * and format settings are scoped objects, so they must be alive while text is converted.
 */
#include "common/store/field_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/store/extended.h"
#include "common/store/one_record.h"
#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

using namespace std::string_literals;

constexpr TDateTime kMay6 = 43957;  // 2020-05-06

TEST(FieldVariants, AValueIsReadBackInTheKindOfItsField) {
  const ScopedCodePage code_page(kUtf8CodePage);
  const ScopedFormatSettings settings(ForeignFormatSettings());
  const TSQLTimeStamp stamp{2020, 5, 6, 18, 0, 0, 0};
  // Text is cut at whole characters: "a€" needs 1 + 3 bytes in UTF-8, so three bytes keep only
  // "a", and a surrogate pair that does not fit is dropped as a pair. A whole-number field turns
  // -2.5 into -2, while a scale rounds halves away from zero, -2.345 to -2.35. "1,46" relies on
  // the decimal comma of the foreign settings. Date and time fields each keep their own part of
  // kMay6 + 0.75, where 0.75 is 18:00.
  const struct {
    FieldDef field;
    Variant written, read;
  } cases[] = {
      {{fdtString, 3}, 12345, "123"s},
      {{fdtString, 3}, u"a€", "a"s},
      {{fdtExtString, 40}, u"é", "\xC3\xA9"s},
      {{fdtWideString, 2}, u"a😀", u"a"},
      {{fdtExtWideString, 40}, u"", u""},
      {{fdtInt8}, -2, int8_t{-2}},
      {{fdtUInt8}, u"200", uint8_t{200}},
      {{fdtInt16}, -2.5, int16_t{-2}},
      {{fdtUInt16}, 65535, uint16_t{65535}},
      {{fdtInt32}, u"-7", -7},
      {{fdtUInt32}, int64_t{4'000'000'000}, uint32_t{4'000'000'000}},
      {{fdtInt64}, INT64_MIN, INT64_MIN},
      {{fdtInt64}, u"-12", int64_t{-12}},
      {{fdtInt64}, u"5000000000", int64_t{5'000'000'000}},
      {{fdtUInt64}, UINT64_MAX, UINT64_MAX},
      {{fdtUInt64}, 5, uint64_t{5}},
      {{fdtUInt64}, u"18446744073709551615", UINT64_MAX},
      {{fdtSingle}, 1.5, 1.5},
      {{fdtFloat, 0, 2}, -2.345, -2.35},
      {{fdtCurrency, 0, 1}, u"1,46", 1.5},
      {{fdtExtended}, -3, -3.0},
      {{fdtBCD}, 1.25, Currency{12500}},
      {{fdtFMTBCD}, u"-1,5", StrToBcd(u"-1.5", u'.')},
      {{fdtDate}, kMay6 + 0.75, Variant::Date(kMay6)},
      {{fdtTime}, Variant::Date(kMay6 + 0.75), Variant::Date(0.75)},
      {{fdtDateTime}, Variant::Date(-1.25), Variant::Date(-1.25)},
      {{fdtSQLTimeStamp}, Variant::Date(kMay6 + 0.75), stamp},
      {{fdtTimeStampOffset}, stamp, stamp},
      {{fdtBoolean}, u"false", false},
      {{fdtBoolean}, true, true},
      {{fdtBoolean}, 65536, true},
      {{fdtVariant}, Currency{5}, Currency{5}},
      {{fdtMemo}, u"é", u"é"},
      {{fdtWideMemo}, u"", u""},
      {{fdtGuid}, u"", "{00000000-0000-0000-0000-000000000000}"s},
      {{fdtInt32}, Variant(), Variant::Null()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    OneRecord data{c.field};
    data.Set(c.written);
    // Values of different kinds can compare equal, for instance an fdtUInt8 value and the int
    // 0xAA, so the kind needs a check of its own.
    EXPECT_EQ(data.Get().Type(), c.read.Type());
    EXPECT_EQ(data.Get(), c.read);
    EXPECT_EQ(data.ReadFieldAsPlainVariant(data.Field(), data.Record(), BlobVersion::kCurrent, true), c.read);
  }
}

TEST(FieldVariants, AByteArrayKeepsItsBytes) {
  const ScopedCodePage code_page(kUtf8CodePage);
  // The bytes hold a zero and are not valid UTF-8, so a detour through text would change them.
  const TBytes bytes = {0xFF, 0, 0x80};
  for (const FieldDef& field : {FieldDef{fdtBytes, 3}, {fdtVarBytes, 4}, {fdtExtVarBytes, 40}, {fdtBlob}}) {
    OneRecord data{field};
    data.Set(bytes);
    const Variant read = data.Get();
    ASSERT_NE(read.Bytes(), nullptr);
    EXPECT_EQ(*read.Bytes(), bytes);
  }
}

TEST(FieldVariants, ARefusedValueLeavesTheRecordAsItWas) {
  // The limit of a byte field is its length, 40 for the field that refuses 41 bytes, or 65535
  // where no length is given. For fdtUInt64 the failure depends on the kind written: the text "-1"
  // is no valid integer, the number -1 overflows, and a double is not converted at all, even 2.0.
  const struct {
    FieldDef field;
    Variant kept, refused;
    std::u16string_view message;
  } cases[] = {
      {{fdtInt32}, 1, true, u"Cannot convert type"},
      {{fdtUInt32}, 1, u"4294967296", u"'4294967296' is not a valid integer value"},
      {{fdtInt64}, 1, u"9223372036854775808", u"'9223372036854775808' is not a valid integer value"},
      {{fdtUInt64}, u"1", u"-1", u"'-1' is not a valid integer value"},
      {{fdtUInt64}, u"1", -1, u"Overflow while converting variant of type (Integer) into type (UInt64)"},
      {{fdtUInt64}, u"1", 2.0, u"Cannot convert type"},
      {{fdtFloat}, 1, Variant::Date(2), u"Cannot convert type"},
      {{fdtBoolean}, 1, Variant::Date(2), u"Cannot convert type"},
      {{fdtObject}, Variant::Null(), 2, u"Cannot convert type"},
      {{fdtBytes, 2}, TBytes{1, 2}, TBytes{3}, u"Invalid data size"},
      {{fdtVarBytes, 2}, TBytes{1}, TBytes{3, 4, 5}, u"Invalid data size"},
      {{fdtExtVarBytes, 40}, TBytes{1}, TBytes(41), u"Invalid data size"},
      {{fdtExtVarBytes}, TBytes(65535), TBytes(65536), u"Invalid data size"},
      {{fdtExtVarBytes, 40}, TBytes{1}, u"text", u"Invalid VType"},
  };
  for (const auto& c : cases) {
    OneRecord data{c.field};
    data.Set(c.kept);
    // Taken after the first Set, so the comparison shows that a refused value changes neither the
    // stored value nor the null state kept in the record.
    const TBytes before(data.Record(), data.Record() + data.RecordSize());
    EXPECT_EQ(FailureOf([&] { data.Set(c.refused); }), c.message);
    EXPECT_TRUE(std::ranges::equal(before, ByteView(data.Record(), before.size()))) << &c - cases;
  }
}

TEST(FieldVariants, ATypeWithoutAVariantFormIsNamed) {
  OneRecord data{{fdtCursor}};
  // Marks the field as not null without giving it a value; a null field would read as Null and the
  // conversion by type would not be reached.
  data.SetFieldNull(data.Field(), data.Record(), false);
  EXPECT_EQ(FailureOf<EConvertError>([&] { data.Get(); }), u"Cannot convert type 39");
}

TEST(FieldValues, ABooleanInOneByteLeavesItsNeighbourAlone) {
  OneRecord data;
  // The sizes must be set before Build lays out the record. With one byte each, a boolean written
  // any wider would overwrite the 0xAA that follows it.
  AddFieldTo(data, {fdtBoolean}).ValueSize = 1;
  AddFieldTo(data, {fdtUInt8}).ValueSize = 1;
  data.Build();
  data.Set(0xAA, 1);
  // The low byte of 256 is zero, so this reads back as true only if the number is tested against
  // zero before it is narrowed to one byte.
  data.Set(256);
  EXPECT_EQ(data.Get(), true);

  // The second byte stands guard: Read must store a single byte and leave 0x55 in place.
  uint8_t buffer[] = {0, 0x55};
  data.Write(buffer);
  EXPECT_EQ(data.Get(), false);
  data.Read(buffer);
  EXPECT_EQ(buffer[1], 0x55);
  EXPECT_EQ(data.Get(1), 0xAA);
}

TEST(FieldBuffers, VarBytesAboveTheLengthAreRefused) {
  for (const TDataTypeCode type : {fdtVarBytes, fdtExtVarBytes}) {
    OneRecord data{{type, 2}};
    // The buffer starts with a two-byte length, low byte first: {2, 0, 7, 8} is the two bytes 7
    // and 8. A length of 3 exceeds the field's 2 and is refused, and the earlier content stays.
    const TBytes fitting = {2, 0, 7, 8};
    const TBytes too_long = {3, 0, 1, 2, 3};
    data.Write(fitting.data());
    EXPECT_EQ(FailureOf([&] { data.Write(too_long.data()); }), u"Invalid data size");
    TBytes read(4);
    data.Read(read.data());
    EXPECT_EQ(read, fitting);
  }
}

TEST(FieldBuffers, TextIsCutTrimmedAndExpandedAsTheStoreSays) {
  const ScopedCodePage code_page(kUtf8CodePage);
  enum Option { kNone, kTrimFixed, kTrimVar, kExpand };
  // Each field holds five units. Trimming takes trailing blanks only, and each trim option works
  // on its own sort of field, fixed or variable. Line breaks are expanded before the cut: "abcd\n"
  // grows to six units and loses its "\n", leaving "abcd\r", while an existing "\r\n" is not
  // doubled.
  const struct {
    Option option;
    bool fixed_length;
    std::u16string written, read;
  } cases[] = {
      {kNone, false, u"abcdefg", u"abcde"},   {kNone, false, u"abcd😀", u"abcd"},
      {kTrimFixed, true, u"ab ", u"ab"},      {kTrimFixed, false, u"ab ", u"ab "},
      {kTrimVar, true, u"ab ", u"ab "},       {kTrimVar, false, u" b ", u" b"},
      {kExpand, false, u"a\nb", u"a\r\nb"},   {kExpand, false, u"\n\r\n", u"\r\n\r\n"},
      {kExpand, false, u"abcd\n", u"abcd\r"}, {kExpand, false, u"\n\n😀", u"\r\n\r\n"},
  };
  for (const auto& c : cases) {
    OneRecord data{{fdtString, 5}, {fdtExtString, 5}, {fdtWideString, 5}, {fdtExtWideString, 5}};
    data.SetTrimFixedChar(c.option == kTrimFixed);
    data.SetTrimVarChar(c.option == kTrimVar);
    data.expands_line_breaks = c.option == kExpand;
    for (const auto& field : data.Fields()) field->FixedLength = c.fixed_length;

    for (const int index : {0, 1}) {
      std::vector<char> ansi(6, '#');
      // Five units and a terminator; the '#' filling would show up in the result if Read wrote no
      // terminator.
      std::vector<char16_t> wide(6, u'#');
      data.Write(WideToAnsi(c.written).c_str(), index);
      // Fields 0 and 1 hold narrow text and fields 2 and 3 wide text, so index + 2 is the wide
      // counterpart of the same storage form.
      data.Write(c.written.c_str(), index + 2);
      data.Read(ansi.data(), index);
      data.Read(wide.data(), index + 2);
      EXPECT_EQ(AnsiToWide(ansi.data()), c.read);
      EXPECT_EQ(std::u16string(wide.data()), c.read);
    }
    if (c.option == kTrimFixed || c.option == kTrimVar) {
      for (int index = 0; index < 4; ++index) EXPECT_EQ(data.Get(index), c.read);
    }
  }
}

TEST(FieldBuffers, ANullFieldCopiesNothing) {
  OneRecord data{{fdtExtString, 40}};
  char buffer[] = "kept";
  // Read returns true for a null field and leaves the buffer alone, so a caller must look at the
  // result before using the buffer.
  EXPECT_TRUE(data.Read(buffer));
  EXPECT_STREQ(buffer, "kept");
  data.SetFieldNull(data.Field(), data.Record(), false);
  EXPECT_THROW(data.Read(buffer), EAssertionFailed);
}

TEST(FieldBuffers, MomentsAreDayNumbersAndMilliseconds) {
  OneRecord data{{fdtDate}, {fdtTime}, {fdtDateTime}};
  for (int i = 0; i < 3; ++i) data.Set(kMay6 + 0.75, i);
  int32_t day = 0;
  int32_t time = 0;
  double moment = 0;
  data.Read(&day, 0);
  data.Read(&time, 1);
  data.Read(&moment, 2);
  // Day numbers in the buffer run 693594 ahead of TDateTime: 43957 + 693594 = 737551. The time is
  // 0.75 * 86,400,000 = 64,800,000 ms, and the moment is 737551 * 86,400,000 plus that time.
  EXPECT_EQ(day, 737551);
  EXPECT_EQ(time, 64'800'000);
  EXPECT_EQ(moment, 63'724'471'200'000.0);

  data.Write(&day, 0);
  data.Write(&time, 1);
  data.Write(&moment, 2);
  day = 0;
  // Day 0 is refused before anything is stored, so slot 0 still holds kMay6 from the write above.
  EXPECT_EQ(FailureOf([&] { data.Write(&day, 0); }), u"'0.0' is not a valid timestamp");
  EXPECT_EQ(Load<double>(data.Slot(0)), kMay6);
  EXPECT_EQ(Load<double>(data.Slot(1)), 0.75);
  EXPECT_EQ(Load<double>(data.Slot(2)), kMay6 + 0.75);
}

TEST(FieldValues, AFloatIsRoundedToItsScaleUnlessItIsToBeExact) {
  const struct {
    int16_t scale;
    double written, rounded;
  } cases[] = {{2, 2.345, 2.35}, {2, -0.125, -0.13}, {0, 2.5, 2.5}, {2, 1e20, 1e20}, {400, 0.1, 0.1}};
  for (const auto& c : cases) {
    OneRecord data{{fdtFloat, 0, c.scale}};
    data.Write(&c.written);
    EXPECT_EQ(data.Get().ToDouble(), c.rounded);
    data.WriteField(data.Field(), data.Record(), &c.written, Rounding::kExact);
    EXPECT_EQ(data.Get().ToDouble(), c.written);
    data.WriteFieldAsVariant(data.Field(), data.Record(), c.written, Rounding::kExact);
    EXPECT_EQ(data.Get().ToDouble(), c.written);
  }
}

TEST(FieldValues, AnExtendedIsTheTenByteRealOfTheX87) {
  const struct {
    Variant value;
    TBytes bytes;
  } cases[] = {
      {0.0, TBytes(10)},
      {-1.5, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xBF}},
      {INT64_MAX, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3D, 0x40}},
      {UINT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3E, 0x40}},
  };
  for (const auto& c : cases) {
    OneRecord data{{fdtExtended}};
    data.Set(c.value);
    TBytes read(10);
    data.Read(read.data());
    EXPECT_EQ(read, c.bytes);
  }
  using Limits = std::numeric_limits<double>;
  for (const double value : {0.1, Limits::max(), Limits::denorm_min(), -Limits::infinity()}) {
    EXPECT_EQ(TExtended(value).ToDouble(), value);
  }
  // NaN is unequal to itself, so it cannot join the loop above.
  EXPECT_TRUE(std::isnan(TExtended(Limits::quiet_NaN()).ToDouble()));
}

}  // namespace
}  // namespace quillon
