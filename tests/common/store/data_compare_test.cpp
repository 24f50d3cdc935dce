/*
 * Checks how CompareFieldWithKey orders a key against a field value, both given as the raw bytes a
 * record would store. Plain turns a C++ value into such bytes; OnHeap, Memo and Held store an
 * address or handle instead, and the fixture keeps the target alive for the test. Compare
 * describes the value's field and returns the order, while Expect runs a table of such
 * comparisons. The fixture pins code page and format settings, because text comparisons depend on
 * both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>

#include "common/store/blob.h"
#include "common/store/mem_data.h"
#include "common/store/timestamp_offset.h"
#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

// Date values count in days, so a millisecond is this fraction of one.
constexpr double kMillisecond = 1.0 / kMillisecondsPerDay;

// A value in stored form.
struct Stored {
  TDataTypeCode type;
  TBytes bytes;
};

// Copies the object's own bytes. A string literal is an array, so its terminator goes along: "abc"
// gives four bytes.
template <typename T>
Stored Plain(TDataTypeCode type, const T& value) {
  TBytes bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return {type, bytes};
}

// The decimal point is passed explicitly, so these values do not depend on the format settings in
// force.
Stored Decimal(std::u16string_view text) { return Plain(fdtFMTBCD, StrToBcd(text, u'.')); }

class Comparison : public testing::Test {
 protected:
  struct Case {
    Stored key, value;
    int order;
    TValueCompareOptions options = 0;
  };

  // `type` names the form that stores an address; the type of `value` itself is ignored. The
  // address stays valid because heap_ keeps the copy.
  Stored OnHeap(TDataTypeCode type, const Stored& value) { return Plain(type, heap_.emplace_back(value.bytes).data()); }

  // The field type decides whether the text is kept wide or in the code page. The bytes carry just
  // the handle, and objects_ holds the reference behind it.
  Stored Memo(TDataTypeCode type, std::u16string_view text) {
    auto blob = MakeRef<TBlob>(type == fdtWideMemo);
    blob->WriteWideText(text);
    return Plain(type, objects_.emplace_back(blob)->GetHandle());
  }

  Stored Held(const Variant& value) {
    auto object = MakeRef<TVariantObject>();
    object->Value = value;
    return Plain(fdtVariant, objects_.emplace_back(object)->GetHandle());
  }

  // The result is negative when the key comes first. Only the value's length is passed on, so a
  // key has to show its own end through a terminator or a leading count.
  int Compare(const Stored& key, const Stored& value, TValueCompareOptions options = 0, bool fixed = false) {
    const TValueShape shape{
        .Type = value.type, .Length = static_cast<uint16_t>(value.bytes.size()), .FixedLength = fixed};
    return data_.CompareFieldWithKey(key.bytes.data(), key.type, value.bytes.data(), shape, options);
  }

  void Expect(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Compare(c.key, c.value, c.options), c.order) << "case " << &c - cases.begin();
  }

  const ScopedCodePage code_page_{1252};
  const ScopedFormatSettings settings_;
  std::list<TBytes> heap_;
  std::vector<Ref<TSharedObject>> objects_;
  TMemData data_;
};

TEST_F(Comparison, EveryTypeOrdersByValue) {
  // Some pairs need care. INT32_MIN against 1 would overflow if subtracted. A negative date's
  // fraction still runs forward in the day, so -1.25 is 6:00 and comes before -1.5, noon. 9:00 at
  // offset +5 is 4:00 UTC, before 8:00. A null string address counts as empty text. Byte arrays in
  // variants order by length first, so {9} precedes {1, 1}. The text "10" precedes 9 because the
  // two meet as text.
  const std::pair<Stored, Stored> ascending[] = {
      {Plain(fdtInt8, int8_t{-1}), Plain(fdtInt8, int8_t{1})},
      {Plain(fdtInt16, int16_t{-1}), Plain(fdtInt16, int16_t{255})},
      {Plain(fdtInt32, INT32_MIN), Plain(fdtInt32, 1)},
      {Plain(fdtInt64, INT64_MIN), Plain(fdtInt64, int64_t{0})},
      {Plain(fdtUInt8, uint8_t{1}), Plain(fdtUInt8, uint8_t{255})},
      {Plain(fdtUInt16, uint16_t{255}), Plain(fdtUInt16, uint16_t{0xFF00})},
      {Plain(fdtUInt32, 1u), Plain(fdtUInt32, UINT32_MAX)},
      {Plain(fdtUInt64, uint64_t{1}), Plain(fdtUInt64, UINT64_MAX)},
      {Plain(fdtSingle, -2.0f), Plain(fdtSingle, -1.0f)},
      {Plain(fdtCurrency, -2.0), Plain(fdtCurrency, -1.0)},
      {Plain(fdtFloat, 1e300), Plain(fdtFloat, std::nan(""))},
      {Plain(fdtBCD, Currency{-2}), Plain(fdtBCD, Currency{-1})},
      {Decimal(u"0.25"), Decimal(u"0.5")},
      {Decimal(u"-0.5"), Decimal(u"-0.25")},
      {Plain(fdtDateTime, 5.0), Plain(fdtDateTime, 5 + 2 * kMillisecond)},
      {Plain(fdtDateTime, -1.25), Plain(fdtDateTime, -1.5)},
      {Plain(fdtSQLTimeStamp, TSQLTimeStamp{2019, 12, 31}), Plain(fdtSQLTimeStamp, TSQLTimeStamp{2020, 1, 1})},
      {Plain(fdtTimeStampOffset, TSQLTimeStampOffsetRec{2020, 1, 1, 9, 0, 0, 0, 5}),
       Plain(fdtTimeStampOffset, TSQLTimeStampOffsetRec{2020, 1, 1, 8})},
      {{fdtBoolean, {0}}, {fdtBoolean, {1}}},
      {{fdtBytes, {1, 2}}, {fdtBytes, {1, 0x80}}},
      {{fdtVarBytes, {2, 0, 1, 2}}, OnHeap(fdtExtVarBytes, {fdtVarBytes, {3, 0, 1, 2, 3}})},
      {Plain(fdtString, "a"), OnHeap(fdtExtString, Plain(fdtString, "B"))},
      {Plain(fdtExtWideString, static_cast<void*>(nullptr)), Plain(fdtWideString, u"a")},
      {Memo(fdtMemo, u""), Memo(fdtMemo, u"a")},
      {Memo(fdtWideMemo, u"а"), Memo(fdtWideMemo, u"б")},
      {Held(uint64_t{2}), Held(2.5)},
      {Held(Variant::Null()), Held(TBytes{})},
      {Held(TBytes{9}), Held(TBytes{1, 1})},
      {Held(TBytes{1}), Held(TBytes{2})},
      {Held(9), Held(true)},
      {Held(u"10"), Held(9)},
  };
  // Both directions are tried, so a comparison that ignores one side fails. The larger value must
  // also equal itself, which includes NaN, unlike with the == operator.
  for (const auto& pair : ascending) {
    SCOPED_TRACE(&pair - ascending);
    EXPECT_EQ(Compare(pair.first, pair.second), -1);
    EXPECT_EQ(Compare(pair.second, pair.first), 1);
    EXPECT_EQ(Compare(pair.second, pair.second), 0);
  }
  // Any nonzero byte counts as true. Times that differ by less than a millisecond are equal,
  // whereas the pair two milliseconds apart above is not.
  Expect({
      {{fdtBoolean, {1}}, {fdtBoolean, {0xFF}}, 0},
      {Plain(fdtTime, 0.5), Plain(fdtTime, 0.5 + 0.9 * kMillisecond), 0},
      {Plain(fdtFloat, 5.0), Plain(fdtDate, 5 + 0.9 * kMillisecond), 0},
  });
}

TEST_F(Comparison, OptionsChooseCaseOrderAndExtent) {
  const Stored ansi = Plain(fdtString, "abc");
  const Stored wide = Plain(fdtWideString, u"abc");
  const Stored bytes{fdtVarBytes, {3, 0, 1, 2, 3}};
  // Without options "B" sorts after "abc"; in binary order it sorts before, as 0x42 is less than
  // 0x61. A partial key matches the start of the value and comes out greater when it is longer. An
  // empty partial key matches wide text but precedes ANSI text. A key that is not contained gives
  // 1, so {1, 3} is not found in {1, 2, 3}: the bytes must be adjacent.
  Expect({
      {Plain(fdtString, "ABC"), ansi, 0, cmoIgnoreCase},
      {Plain(fdtString, "B"), ansi, -1, cmoBinary},
      {Plain(fdtString, "\xE9"), ansi, 1, cmoBinary},
      {Plain(fdtString, "ab"), wide, 0, cmoPartial},
      {Plain(fdtString, "aaaa"), ansi, 1, cmoPartial},
      {Plain(fdtString, ""), ansi, -1, cmoPartial},
      {Plain(fdtString, "B"), ansi, 1, cmoContains},
      {Plain(fdtString, "B"), ansi, 0, cmoContains | cmoIgnoreCase},
      {Plain(fdtWideString, u"B"), wide, 1},
      {Plain(fdtWideString, u"B"), wide, -1, cmoBinary},
      {Plain(fdtWideString, u"AB"), ansi, 0, cmoPartial | cmoIgnoreCase},
      {Plain(fdtWideString, u"aaaa"), wide, 1, cmoPartial},
      {Plain(fdtWideString, u""), wide, 0, cmoPartial},
      {Plain(fdtWideString, u"BC"), wide, 0, cmoContains | cmoIgnoreCase},
      {{fdtVarBytes, {2, 0, 1, 2}}, bytes, 0, cmoPartial},
      {{fdtVarBytes, {4, 0, 0, 0, 0, 0}}, bytes, 1, cmoPartial},
      {{fdtVarBytes, {2, 0, 2, 3}}, bytes, 0, cmoContains},
      {{fdtVarBytes, {2, 0, 1, 3}}, bytes, 1, cmoContains},
  });
}

TEST_F(Comparison, TrailingSpacesCountUnlessTheKindOfFieldIsTrimmed) {
  // Trimming is on throughout, yet it applies to fixed-length fields alone. Elsewhere "a " is a
  // shorter text than "a  " and comes first, even in binary order.
  data_.SetTrimFixedChar(true);
  for (const Stored& value : {Plain(fdtString, "a  "), Plain(fdtWideString, u"a  ")}) {
    EXPECT_EQ(Compare(Plain(fdtString, "a "), value, cmoBinary, /*fixed=*/true), 0);
    EXPECT_EQ(Compare(Plain(fdtString, "a "), value, cmoBinary, /*fixed=*/false), -1);
  }
}

TEST_F(Comparison, ATextKeyMeetsTheTextFormOfOtherTypes) {
  // Uses a decimal comma, and dots in dates and times. The date value 2.25 is 6:00 on 1 January
  // 1900, and it is written out as date, time or both depending on the field type. Numbers are
  // compared as text, so "10" comes before 9. Currency{12500} has four decimals and reads "1,25".
  const ScopedFormatSettings foreign(ForeignFormatSettings());
  Expect({
      {Plain(fdtString, "10"), Plain(fdtInt32, 9), -1},
      {Plain(fdtString, "18446744073709551615"), Plain(fdtUInt64, UINT64_MAX), 0},
      {Plain(fdtWideString, u"-1,5"), Plain(fdtFloat, -1.5), 0},
      {Plain(fdtString, "1,25"), Plain(fdtBCD, Currency{12500}), 0},
      {Plain(fdtString, "1,25"), Decimal(u"1.25"), 0},
      {Plain(fdtString, "01.01.1900"), Plain(fdtDate, 2.25), 0},
      {Plain(fdtString, "06.00.00"), Plain(fdtTime, 2.25), 0},
      {Plain(fdtString, "01.01.1900 06.00.00"), Plain(fdtDateTime, 2.25), 0},
      {Plain(fdtWideString, u"02.01.2020 03.04.05,006"), Plain(fdtSQLTimeStamp, TSQLTimeStamp{2020, 1, 2, 3, 4, 5, 6}),
       0},
      {Plain(fdtString, "{ab}"), Plain(fdtGuid, "{AB}"), 0},
      {Plain(fdtString, "\xE9"), Held(u"é"), 0},
      {Plain(fdtWideString, u"é"), Memo(fdtMemo, u"é"), 0},
  });
}

TEST_F(Comparison, TypesWithoutARuleFail) {
  // Has no rule even against its own type, which is an assertion rather than a conversion error.
  const Stored extended{fdtExtended, TBytes(10)};
  EXPECT_THROW(Compare(extended, extended), EAssertionFailed);
  EXPECT_EQ(FailureOf<EConvertError>([&] {
              Compare(Plain(fdtString, "a"), {fdtBoolean, {1}});
            }),
            u"Cannot convert type");
  // A wide key is refused for a GUID, although an ANSI key is accepted in the test above.
  EXPECT_THROW(Compare(Plain(fdtWideString, u"a"), Plain(fdtGuid, "{AB}")), EConvertError);
}

}  // namespace
}  // namespace quillon
