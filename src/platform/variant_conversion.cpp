#include <concepts>
#include <optional>

#include "platform/code_page.h"
#include "platform/date_time_text.h"
#include "platform/decimal.h"
#include "platform/exceptions.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace quillon {
namespace {

// The numeric targets. Each takes a number as a 64-bit integer, a double or a Decimal, and answers nothing when it does
// not fit.

template <std::integral Integer, TVarType kTargetType>
struct IntegerTarget {
  using Value = Integer;
  static constexpr TVarType kType = kTargetType;

  static std::optional<Value> From(std::integral auto value) {
    if (!std::in_range<Value>(value)) return std::nullopt;
    return static_cast<Value>(value);
  }
  static std::optional<Value> From(double value) {
    if (const auto rounded = TryRoundToInt64(value)) return From(*rounded);
    if (value > 0 && value < 0x1p64) return From(static_cast<uint64_t>(value));
    return std::nullopt;
  }
  static std::optional<Value> From(const Decimal& value) {
    if (const auto rounded = value.ToInt64()) return From(*rounded);
    if (const auto rounded = value.ToUInt64()) return From(*rounded);
    return std::nullopt;
  }
};

struct BooleanTarget {
  using Value = bool;
  static constexpr TVarType kType = varBoolean;

  static std::optional<Value> From(auto value) { return value != 0; }
  static std::optional<Value> From(const Decimal& value) { return !value.IsZero(); }
};

struct DoubleTarget {
  using Value = double;
  static constexpr TVarType kType = varDouble;

  static std::optional<Value> From(auto value) { return static_cast<double>(value); }
  static std::optional<Value> From(const Decimal& value) { return value.ToDouble(); }
};

struct DateTarget : DoubleTarget {
  static constexpr TVarType kType = varDate;
};

struct CurrencyTarget {
  using Value = Currency;
  static constexpr TVarType kType = varCurrency;

  static std::optional<Value> From(std::integral auto value) { return From(Decimal::Of(value)); }
  static std::optional<Value> From(double value) { return TryToCurrency(value); }
  static std::optional<Value> From(const Decimal& value) { return value.ToCurrency(); }
};

struct BcdTarget {
  using Value = TBcdValue;
  static constexpr TVarType kType = varFMTBcd;

  static std::optional<Value> From(std::integral auto value) { return From(Decimal::Of(value)); }
  static std::optional<Value> From(double value) {
    const auto number = Decimal::Of(value);
    return number ? From(*number) : std::nullopt;
  }
  static std::optional<Value> From(const Decimal& value) { return value.ToBcd(); }
};

[[noreturn]] void Fail(std::u16string_view start, TVarType from, TVarType to) {
  throw EVariantError(Concat(start, u" variant of type (", VarTypeName(from), u") into type (", VarTypeName(to), u")"));
}

[[noreturn]] void FailCast(TVarType from, TVarType to) { Fail(u"Could not convert", from, to); }

[[noreturn]] void FailOverflow(TVarType from, TVarType to) { Fail(u"Overflow while converting", from, to); }

// A text counts as a number in decimal or hexadecimal form, or as the name of a Boolean.
std::optional<Decimal> NumberOfText(std::u16string_view text) {
  if (const auto number = Decimal::Parse(text, LocaleFormatSettings().DecimalSeparator)) return number;
  if (const auto integer = TryStrToInt64(text)) return Decimal::Of(*integer);
  if (const auto boolean = TryStrToBool(text)) return Decimal::Of(int64_t{*boolean ? -1 : 0});
  return std::nullopt;
}

}  // namespace

// Brings whatever `source` holds into one of the forms that a numeric target takes.
template <typename To>
struct Variant::Conversion {
  using Value = typename To::Value;

  static Value Of(const Variant& variant) {
    const Variant& source = variant.Target();
    return std::visit(Conversion{source}, source.value_);
  }

  Value operator()(std::monostate) const { return From(int64_t{0}); }
  Value operator()(bool value) const { return From(int64_t{value ? -1 : 0}); }
  Value operator()(uint64_t value) const { return From(value); }
  Value operator()(Currency value) const { return From(Decimal::Of(value)); }
  Value operator()(DateValue date) const { return From(date.Value); }
  Value operator()(const TBcdValue& value) const { return From(Decimal::Of(value)); }
  Value operator()(const TSQLTimeStamp& stamp) const { return From(SQLTimeStampToDateTime(stamp)); }
  Value operator()(const std::string& text) const { return (*this)(AnsiToWide(text)); }
  Value operator()(const std::u16string& text) const {
    if (const auto number = NumberOfText(text)) return From(*number);
    FailCast(source.Type(), To::kType);
  }
  template <typename Other>
  Value operator()(const Other& value) const {
    if constexpr (std::integral<Other>) {
      return From(int64_t{value});
    } else if constexpr (std::floating_point<Other>) {
      return From(double{value});
    } else {
      FailCast(source.Type(), To::kType);
    }
  }

  Value From(const auto& number) const {
    if (const auto value = To::From(number)) return *value;
    FailOverflow(source.Type(), To::kType);
  }

  const Variant& source;
};

bool Variant::ToBool() const { return Conversion<BooleanTarget>::Of(*this); }

int32_t Variant::ToInt32() const { return Conversion<IntegerTarget<int32_t, varInteger>>::Of(*this); }

int64_t Variant::ToInt64() const {
  const auto* value = GetIf<int64_t>();
  return value ? *value : Conversion<IntegerTarget<int64_t, varInt64>>::Of(*this);
}

uint64_t Variant::ToUInt64() const { return Conversion<IntegerTarget<uint64_t, varUInt64>>::Of(*this); }

double Variant::ToDouble() const {
  const auto* value = GetIf<double>();
  return value ? *value : Conversion<DoubleTarget>::Of(*this);
}

Currency Variant::ToCurrency() const { return Conversion<CurrencyTarget>::Of(*this); }

TBcdValue Variant::ToBcd() const {
  const auto* value = GetIf<TBcdValue>();
  return value ? *value : Conversion<BcdTarget>::Of(*this);
}

TDateTime Variant::ToDateTime() const {
  if (IsText()) {
    if (const auto moment = TryStrToDateTime(ToText(), LocaleFormatSettings())) return *moment;
  }
  return Conversion<DateTarget>::Of(*this);
}

TSQLTimeStamp Variant::ToSQLTimeStamp() const {
  if (const auto* stamp = GetIf<TSQLTimeStamp>()) return *stamp;
  try {
    return DateTimeToSQLTimeStamp(ToDateTime());
  } catch (const EVariantError&) {
    FailCast(Target().Type(), varSQLTimeStamp);
  } catch (const EConvertError&) {
    FailOverflow(Target().Type(), varSQLTimeStamp);
  }
}

std::string Variant::ToAnsi() const {
  if (const auto* text = AnsiText()) return *text;
  if (const auto* text = WideText()) return WideToAnsi(*text);
  if (const auto* bytes = Bytes()) return std::string(AsChars(*bytes));
  return WideToAnsi(ToText());
}

std::u16string Variant::ToText() const {
  if (const auto* text = WideText()) return *text;
  if (const auto* text = AnsiText()) return AnsiToWide(*text);
  const TFormatSettings& settings = LocaleFormatSettings();
  switch (const TVarType type = Target().Type()) {
    case varEmpty:
    case varNull:
      return {};
    case varBoolean:
      return std::u16string(BoolToStr(ToBool()));
    case varUInt64:
      return UIntToStr(ToUInt64());
    case varSingle:
    case varDouble:
      return FloatToStr(ToDouble(), settings.DecimalSeparator);
    case varCurrency:
      return CurrToStr(ToCurrency(), settings.DecimalSeparator);
    case varFMTBcd:
      return BcdToStr(ToBcd(), settings.DecimalSeparator);
    case varDate:
    case varSQLTimeStamp:
      return FormatDateTime(u"c", ToSQLTimeStamp(), settings);
    case varByteArray:
      return AnsiToWide(AsChars(*Bytes()));
    default:
      if (!IsInteger()) FailCast(type, varOleStr);
      return IntToStr(ToInt64());
  }
}

}  // namespace quillon
