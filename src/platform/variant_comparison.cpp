#include <algorithm>
#include <limits>

#include "platform/exceptions.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace quillon {
namespace {

// Two Variants are compared in the later of their two domains.
enum class Domain { kEmpty, kText, kBytes, kBoolean, kInteger, kDecimal, kReal, kMoment, kNone };

Domain DomainOf(const Variant& value) {
  switch (value.Type()) {
    case varEmpty:
      return Domain::kEmpty;
    case varString:
    case varOleStr:
      return Domain::kText;
    case varByteArray:
      return Domain::kBytes;
    case varBoolean:
      return Domain::kBoolean;
    case varCurrency:
    case varFMTBcd:
      return Domain::kDecimal;
    case varSingle:
    case varDouble:
      return Domain::kReal;
    case varDate:
    case varSQLTimeStamp:
      return Domain::kMoment;
    default:
      return value.IsInteger() ? Domain::kInteger : Domain::kNone;
  }
}

// Unlike a double, this holds every 64-bit integer exactly.
long double ExactNumber(const Variant& value) {
  static_assert(std::numeric_limits<long double>::digits >= 64);
  if (value.Type() == varUInt64) return value.ToUInt64();
  if (value.IsInteger()) return value.ToInt64();
  return value.ToDouble();
}

std::partial_ordering CompareTexts(const Variant& a, const Variant& b) {
  if (a.WideText() && b.WideText()) return *a.WideText() <=> *b.WideText();
  if (a.AnsiText() && b.AnsiText()) return *a.AnsiText() <=> *b.AnsiText();
  return a.ToText() <=> b.ToText();
}

}  // namespace

struct Variant::Comparison {
  static std::partial_ordering Of(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return b.IsNull() <=> a.IsNull();
    const Domain of_a = DomainOf(a);
    const Domain of_b = DomainOf(b);
    const auto [earlier, later] = std::minmax(of_a, of_b);
    switch (later) {
      case Domain::kEmpty:
      case Domain::kText:
        return CompareTexts(a, b);
      case Domain::kBytes:
        return a.ToAnsi() <=> b.ToAnsi();
      case Domain::kBoolean:
        return a.ToBool() <=> b.ToBool();
      case Domain::kInteger:
        // A text keeps its fraction: "1.5" is not equal to 2.
        if (earlier != Domain::kText) return ExactNumber(a) <=> ExactNumber(b);
        [[fallthrough]];
      case Domain::kDecimal:
        return CompareBcd(a.ToBcd(), b.ToBcd()) <=> 0;
      case Domain::kReal:
        return ExactNumber(a) <=> ExactNumber(b);
      case Domain::kMoment:
        return a.ToSQLTimeStamp() <=> b.ToSQLTimeStamp();
      case Domain::kNone:
        break;
    }
    return OfCustom(a, b);
  }

  static std::partial_ordering OfCustom(const Variant& a, const Variant& b) {
    const auto* custom_a = a.GetIf<CustomValue>();
    const auto* custom_b = b.GetIf<CustomValue>();
    if (!custom_a || !custom_b || custom_a->Type != custom_b->Type) {
      throw EVariantError(Concat(u"Could not compare variant of type (", VarTypeName(a.Type()),
                                 u") with variant of type (", VarTypeName(b.Type()), u")"));
    }
    return custom_a->Type->Compare(*custom_a->Data, *custom_b->Data);
  }
};

std::partial_ordering operator<=>(const Variant& a, const Variant& b) {
  return Variant::Comparison::Of(a.Target(), b.Target());
}

bool operator==(const Variant& a, const Variant& b) { return std::is_eq(a <=> b); }

}  // namespace quillon
