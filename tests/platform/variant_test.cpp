/*
 * Exercises the variant type through its life: construction from many kinds, conversion,
 * comparison, copying and release. The fixture fixes the code page and format settings, on which
 * the expected texts depend. Tables drive the conversions and comparisons, and small helper types
 * stand in for counted objects and custom kinds. Conversions that cannot be carried out are
 * expected to raise EVariantError, not to yield a default.
 */
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/failing_allocation.h"
#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

// Counts its owners instead of freeing itself, so it can live on the stack and be inspected after
// the last Release.
struct Counted : TObject {
  void AddRef() override { ++owners; }
  void Release() override { --owners; }

  int owners = 0;
};

struct Rank : TCustomVariantData {
  explicit Rank(int rank) : value(rank) {}

  int value;
};

// Compare casts without a check, so it relies on both operands holding a Rank. The variant must
// refuse operands of different custom types before it gets here, as the last test demands.
struct RankType : TCustomVariantType {
  std::weak_ordering Compare(const TCustomVariantData& a, const TCustomVariantData& b) const override {
    return static_cast<const Rank&>(a).value <=> static_cast<const Rank&>(b).value;
  }
  Variant Make(int rank) const { return Variant::Custom(*this, std::make_shared<Rank>(rank)); }
};

Variant Bcd(std::u16string_view text) { return StrToBcd(text, u'.'); }

// Both members are set up before a test body and undone after it. Code page 1252 makes byte 80 the
// euro sign, and the settings bring the decimal comma and dates such as 27.11.2019.
class Variants : public testing::Test {
  ScopedCodePage code_page_{1252};
  ScopedFormatSettings settings_{ForeignFormatSettings()};
};

TEST_F(Variants, EveryKindHasItsCodeAndItsText) {
  const struct {
    Variant value;
    TVarType type;
    std::u16string_view text;
  } cases[] = {
      {{}, varEmpty, u""},
      {Variant::Null(), varNull, u""},
      {true, varBoolean, u"True"},
      {int8_t{-8}, varShortInt, u"-8"},
      {int16_t{-16}, varSmallint, u"-16"},
      {int32_t{-32}, varInteger, u"-32"},
      {int64_t{INT64_MIN}, varInt64, u"-9223372036854775808"},
      {uint8_t{255}, varByte, u"255"},
      {uint16_t{65'535}, varWord, u"65535"},
      {uint32_t{UINT32_MAX}, varLongWord, u"4294967295"},
      {uint64_t{UINT64_MAX}, varUInt64, u"18446744073709551615"},
      {1.5F, varSingle, u"1,5"},
      {-0.1, varDouble, u"-0,1"},
      {Currency{INT64_MAX}, varCurrency, u"922337203685477,5807"},
      {Bcd(u"12345678901234567890.5"), varFMTBcd, u"12345678901234567890,5"},
      {Variant::Date(-1.25), varDate, u"29.12.1899 06.00.00"},
      {TSQLTimeStamp{2019, 11, 27}, varSQLTimeStamp, u"27.11.2019"},
      {std::string("\x80"), varString, u"€"},
      {u"é", varOleStr, u"é"},
      {TBytes{0x80}, varByteArray, u"€"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.Type(), c.type);
    EXPECT_EQ(c.value.ToText(), c.text);
    EXPECT_EQ(c.value.ToAnsi(), WideToAnsi(c.text));
    // This and the next two checks depend on the order of the rows: 0 and 1 have no value, 3 to 10
    // are integers, and 11 to 13 are reals. A row added in between moves these bounds. BCD and
    // date values count as neither integers nor reals.
    EXPECT_EQ(c.value.HasValue(), &c - cases >= 2) << c.type;
    EXPECT_EQ(c.value.IsInteger(), &c - cases >= 3 && &c - cases <= 10) << c.type;
    EXPECT_EQ(c.value.IsReal(), &c - cases >= 11 && &c - cases <= 13) << c.type;
  }
}

TEST_F(Variants, IntegersAreRoundedToEvenWithoutPassingThroughADouble) {
  const struct {
    Variant value;
    int64_t integer;
  } cases[] = {
      {{}, 0},
      {true, -1},
      {2.5, 2},
      {-3.5F, -4},
      {Currency{25'000}, 2},
      {Currency{25'001}, 3},
      {Bcd(u"9007199254740993.4"), 9'007'199'254'740'993},
      {u"-9223372036854775808", INT64_MIN},
      {std::string(" 1,5"), 2},
      {u"0,04", 0},
      {u"$10", 16},
      {u"true", -1},
  };
  // Currency 25000 is 2.5 and goes to the even 2, while 25001 is 2.5001 and goes to 3. The BCD
  // value is 2^53 + 1, which a double would turn into 9007199254740992.
  for (const auto& c : cases) EXPECT_EQ(c.value.ToInt64(), c.integer);
  // 1e19 lies above INT64_MAX but below UINT64_MAX, so the conversion cannot go through the signed
  // type.
  EXPECT_EQ(Variant(1e19).ToUInt64(), 10'000'000'000'000'000'000U);
  EXPECT_EQ(Variant(u"18446744073709551615").ToUInt64(), UINT64_MAX);
}

TEST_F(Variants, ConvertBetweenNumbersTextsAndMoments) {
  EXPECT_TRUE(Variant(0.25).ToBool());
  EXPECT_FALSE(Variant(u"False").ToBool());
  EXPECT_EQ(Variant(Currency{-199'900}).ToDouble(), -19.99);
  // The text must be read without a double: the nearest one ends in .625, which is already beyond
  // the largest amount.
  EXPECT_EQ(Variant(u"922337203685477,5807").ToCurrency().TenThousandths, INT64_MAX);
  EXPECT_EQ(Variant(-7).ToCurrency().TenThousandths, -70'000);
  EXPECT_EQ(Variant(Currency{12'500}).ToBcd(), StrToBcd(u"1.25", u'.'));
  EXPECT_EQ(Variant(uint64_t{UINT64_MAX}).ToBcd(), StrToBcd(u"18446744073709551615", u'.'));
  EXPECT_EQ(Variant(u"27.11.2019 18.00").ToDateTime(), 43'796.75);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(Variant(u"43796,75").ToSQLTimeStamp(), (TSQLTimeStamp{2019, 11, 27, 18}));
  EXPECT_EQ(Variant(TSQLTimeStamp{2019, 11, 27, 18}).ToDouble(), 43'796.75);
}

TEST_F(Variants, AValueThatDoesNotFitIsAnError) {
  // The values are out of range for the three targets below alike. The first, 2^63, exceeds
  // INT64_MAX by one, and NaN must be refused although it fails no simple comparison with a limit.
  const Variant too_large[] = {uint64_t{1} << 63, 0x1p63,       -1e19,   HUGE_VAL,
                               std::nan(""),      Bcd(u"1e19"), u"1e30", u"18446744073709551615,5"};
  for (const Variant& value : too_large) {
    EXPECT_THROW(value.ToInt64(), EVariantError) << &value - too_large;
    EXPECT_THROW(value.ToCurrency(), EVariantError) << &value - too_large;
    EXPECT_THROW(value.ToSQLTimeStamp(), EVariantError) << &value - too_large;
  }
  EXPECT_THROW(Variant(-1).ToUInt64(), EVariantError);
  EXPECT_THROW(Variant(1e64).ToBcd(), EVariantError);
  // 2^31 is one more than INT32_MAX. The message names the source type first and then the target.
  EXPECT_EQ(FailureOf<EVariantError>([] { Variant(int64_t{1} << 31).ToInt32(); }),
            u"Overflow while converting variant of type (Int64) into type (Integer)");
}

TEST_F(Variants, AConversionWithoutMeaningIsAnError) {
  EXPECT_EQ(FailureOf<EVariantError>([] { Variant::Null().ToBool(); }),
            u"Could not convert variant of type (Null) into type (Boolean)");
  EXPECT_EQ(FailureOf<EVariantError>([] { Variant(u"soon").ToDateTime(); }),
            u"Could not convert variant of type (OleStr) into type (Date)");
  // Empty text is an error here, although an empty variant converts to 0.
  EXPECT_THROW(Variant(u"").ToInt32(), EVariantError);
  EXPECT_THROW(Variant(TBytes{1}).ToDouble(), EVariantError);
  EXPECT_THROW(Variant::Array({}).ToText(), EVariantError);
}

TEST_F(Variants, CompareByValueAcrossKinds) {
  const struct {
    Variant a, b;
    int order;
  } cases[] = {
      {Variant::Null(), Variant::Null(), 0},
      {Variant::Null(), {}, -1},
      {Variant::Null(), -1, -1},
      {{}, 0, 0},
      {{}, u"", 0},
      {false, true, -1},
      {u"true", true, 0},
      {-1, uint64_t{UINT64_MAX}, -1},
      {0x1p53, (int64_t{1} << 53) + 1, -1},
      {Currency{1000}, 0.1, 0},
      {Currency{INT64_MAX - 1}, Bcd(u"922337203685477.5807"), -1},
      {u"1,5", 2, -1},
      {u"9", 10, -1},
      {u"10", u"9", -1},
      {u"B", u"a", -1},
      {std::string("z"), std::string("\xE9"), -1},
      {std::string("\x80"), u"€", 0},
      {TBytes{1}, TBytes{0x80}, -1},
      {Variant::Date(-1.25), Variant::Date(-1.5), -1},
      {Variant::Date(43'796.75), u"27.11.2019 18.00", 0},
      {Variant::Date(43'796), TSQLTimeStamp{2019, 11, 27, 0, 0, 0, 1}, -1},
  };
  for (const auto& c : cases) {
    // Both directions are checked, so an order that holds one way only is caught. 2^53 against
    // 2^53 + 1 would be equal if the integer became a double. Text against a number compares as a
    // number, so "9" comes before 10, but two texts compare as text, so "10" comes before "9".
    EXPECT_TRUE((c.a <=> c.b) == (c.order <=> 0)) << &c - cases;
    EXPECT_TRUE((c.b <=> c.a) == (0 <=> c.order)) << &c - cases;
    // Equality must agree with the order. Dates need care: -1.25 is 06:00 and -1.5 is 12:00 on
    // 29.12.1899, because the fraction counts forward from the day, so the numerically larger
    // value is the earlier moment.
    EXPECT_EQ(c.a == c.b, c.order == 0) << &c - cases;
  }
  EXPECT_TRUE((Variant(std::nan("")) <=> Variant(1)) == std::partial_ordering::unordered);
  // Text that is no number raises an error when compared with a number, instead of counting as
  // unequal.
  EXPECT_THROW(std::ignore = Variant(u"many") == Variant(1), EVariantError);
}

TEST_F(Variants, NumbersAreHeldConvertedAndComparedWithoutAllocating) {
  // The guard precedes the array, so building the variants is covered as well as copying,
  // converting and comparing them.
  const FailingAllocation failing(0);
  const Variant sevens[] = {uint8_t{7}, int64_t{7}, 7.0, Currency{70'000}, IntToBcd(7)};
  Variant copy;
  for (const Variant& seven : sevens) {
    copy = seven;
    EXPECT_EQ(copy.ToInt32(), 7);
    EXPECT_EQ(copy.ToDouble(), 7);
    EXPECT_TRUE(copy == sevens[0] && copy.ToCurrency() == seven && copy.ToBcd() == seven);
  }
  EXPECT_FALSE(failing.HasFailed());
}

TEST_F(Variants, AReferenceShowsWhatItsTargetHoldsNow) {
  Variant target = Variant::Null();
  // A reference sees later assignments to its target, so the target must outlive it. Type reports
  // the reference itself, while the other queries follow the chain through inner to target.
  Variant inner = Variant::ByRef(target);
  const Variant outer = Variant::ByRef(inner);
  EXPECT_EQ(outer.Type(), varVariantRef);
  EXPECT_TRUE(outer.IsNull());
  EXPECT_FALSE(outer.HasValue());
  target = Variant();
  EXPECT_FALSE(outer.HasValue());
  target = 5;
  EXPECT_TRUE(outer.HasValue());
  EXPECT_TRUE(outer.IsInteger());
  EXPECT_EQ(outer.ToText(), u"5");
  EXPECT_TRUE(outer == Variant(5.0));
}

TEST_F(Variants, AnArrayCanBeReplacedByItsOwnElement) {
  // A long text does not fit the string's internal buffer, so using it after its release is more
  // likely to show.
  const std::u16string text(100, u'x');
  Variant value = Variant::Array({Variant::Array({1, text}), 2});
  // The right side lives inside the array that value owns. The assignment must secure the new
  // content before letting go of the old array, or it would read freed memory.
  value = value.Elements()->front();
  EXPECT_EQ(value.Type(), varVariantArray);
  // The same holds for a move, whose source is destroyed along with the old array.
  value = std::move(value.Elements()->back());
  EXPECT_EQ(value.ToText(), text);
}

TEST_F(Variants, AnObjectIsOwnedByEachCopy) {
  Counted object;
  Variant first = Variant::Object(Ref<TObject>(&object));
  Variant second = first;
  EXPECT_EQ(second.Type(), varObjectRef);
  EXPECT_EQ(second.ObjectRef(), &object);
  // The temporary Ref has given up its share by now, which leaves one owner for each of the two
  // variants.
  EXPECT_EQ(object.owners, 2);
  first = 1;
  // Copying the number over second drops the last share in the object.
  second = first;
  EXPECT_EQ(object.owners, 0);
}

TEST_F(Variants, ACustomKindComparesWithItselfOnly) {
  // The two objects have the same class but get different type codes, so a custom kind is
  // identified by its instance.
  const RankType ranks, others;
  EXPECT_NE(ranks.VarType(), others.VarType());
  EXPECT_EQ(ranks.Make(1).Type(), ranks.VarType());
  EXPECT_NE(ranks.Make(1).CustomData(ranks), nullptr);
  EXPECT_EQ(ranks.Make(1).CustomData(others), nullptr);
  EXPECT_TRUE(ranks.Make(1) < ranks.Make(2));
  EXPECT_THROW(std::ignore = ranks.Make(1) == others.Make(1), EVariantError);
  // The comparison is returned from the lambda so that its result counts as used.
  EXPECT_EQ(FailureOf<EVariantError>([&] { return ranks.Make(1) == Variant(1); }),
            u"Could not compare variant of type (Custom) with variant of type (Integer)");
}

}  // namespace
}  // namespace quillon
