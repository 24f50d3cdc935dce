#include "platform/variant.h"

#include <algorithm>
#include <atomic>

namespace quillon {
namespace {

struct Kind {
  TVarType type;
  std::u16string_view name;
};

// In the order of the alternatives of Variant::value_.
constexpr Kind kKinds[] = {
    {varEmpty, u"Empty"},
    {varNull, u"Null"},
    {varBoolean, u"Boolean"},
    {varShortInt, u"ShortInt"},
    {varSmallint, u"Smallint"},
    {varInteger, u"Integer"},
    {varInt64, u"Int64"},
    {varByte, u"Byte"},
    {varWord, u"Word"},
    {varLongWord, u"LongWord"},
    {varUInt64, u"UInt64"},
    {varSingle, u"Single"},
    {varDouble, u"Double"},
    {varCurrency, u"Currency"},
    {varDate, u"Date"},
    {varFMTBcd, u"FMTBcd"},
    {varSQLTimeStamp, u"SQLTimeStamp"},
    {varString, u"String"},
    {varOleStr, u"OleStr"},
    {varByteArray, u"Array Byte"},
    {varVariantArray, u"Array Variant"},
    {varVariantRef, u"ByRef Variant"},
    {varObjectRef, u"Object"},
    {varFirstCustom, u"Custom"},
};

std::atomic<uint16_t> next_custom_type = varFirstCustom;

}  // namespace

std::u16string_view VarTypeName(TVarType type) {
  const Kind* kind = std::ranges::find(kKinds, type, &Kind::type);
  return kind != std::end(kKinds) ? kind->name : VarTypeName(varFirstCustom);
}

TCustomVariantType::TCustomVariantType() : type_(static_cast<TVarType>(next_custom_type++)) {}

Variant::Variant() = default;
Variant::Variant(const Variant&) = default;
Variant::Variant(Variant&&) noexcept = default;
Variant::~Variant() = default;

// `other` may be a part of the value that it replaces, and must then be saved first.
Variant& Variant::operator=(const Variant& other) {
  if (OwnsVariants()) {
    value_ = Variant(other).value_;
  } else {
    value_ = other.value_;
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (OwnsVariants()) {
    value_ = Variant(std::move(other)).value_;
  } else if (this != &other) {
    value_ = std::move(other.value_);
  }
  return *this;
}

Variant::Variant(bool value) : value_(value) {}
Variant::Variant(int8_t value) : value_(value) {}
Variant::Variant(int16_t value) : value_(value) {}
Variant::Variant(int32_t value) : value_(value) {}
Variant::Variant(int64_t value) : value_(value) {}
Variant::Variant(uint8_t value) : value_(value) {}
Variant::Variant(uint16_t value) : value_(value) {}
Variant::Variant(uint32_t value) : value_(value) {}
Variant::Variant(uint64_t value) : value_(value) {}
Variant::Variant(float value) : value_(value) {}
Variant::Variant(double value) : value_(value) {}
Variant::Variant(Currency value) : value_(value) {}
Variant::Variant(const TBcdValue& value) : value_(value) {}
Variant::Variant(const TSQLTimeStamp& value) : value_(value) {}
Variant::Variant(std::string text) : value_(std::move(text)) {}
Variant::Variant(std::u16string text) : value_(std::move(text)) {}
Variant::Variant(std::u16string_view text) : value_(std::in_place_type<std::u16string>, text) {}
Variant::Variant(const char16_t* text) : Variant(std::u16string_view(text ? text : u"")) {}
Variant::Variant(TBytes bytes) : value_(std::move(bytes)) {}

Variant Variant::Null() { return {std::in_place, NullValue()}; }

Variant Variant::Date(TDateTime value) { return {std::in_place, DateValue{value}}; }

Variant Variant::Array(std::vector<Variant> elements) { return {std::in_place, std::move(elements)}; }

Variant Variant::Object(Ref<TObject> object) { return {std::in_place, std::move(object)}; }

Variant Variant::Custom(const TCustomVariantType& type, std::shared_ptr<const TCustomVariantData> data) {
  return {std::in_place, CustomValue{&type, std::move(data)}};
}

Variant Variant::ByRef(Variant& target) { return {std::in_place, &target}; }

TVarType Variant::Type() const {
  static_assert(std::size(kKinds) == std::variant_size_v<decltype(value_)>);
  const auto* custom = std::get_if<CustomValue>(&value_);
  return custom ? custom->Type->VarType() : kKinds[value_.index()].type;
}

void Variant::AssignText(std::string_view text) {
  if (auto* held = std::get_if<std::string>(&value_)) {
    *held = text;
  } else {
    *this = std::string(text);
  }
}

void Variant::AssignText(std::u16string_view text) {
  if (auto* held = std::get_if<std::u16string>(&value_)) {
    *held = text;
  } else {
    *this = text;
  }
}

bool Variant::IsText() const { return AnsiText() || WideText(); }

bool Variant::IsInteger() const {
  const TVarType type = Target().Type();
  return type == varSmallint || type == varInteger || (type >= varShortInt && type <= varUInt64);
}

bool Variant::IsReal() const { return GetIf<double>() || GetIf<float>() || GetIf<Currency>(); }

TObject* Variant::ObjectRef() const {
  const auto* object = GetIf<Ref<TObject>>();
  return object ? object->get() : nullptr;
}

const TCustomVariantData* Variant::CustomData(const TCustomVariantType& type) const {
  const auto* custom = GetIf<CustomValue>();
  return custom && custom->Type == &type ? custom->Data.get() : nullptr;
}

bool Variant::OwnsVariants() const {
  return std::holds_alternative<std::vector<Variant>>(value_) || std::holds_alternative<Ref<TObject>>(value_);
}

}  // namespace quillon
