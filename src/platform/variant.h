#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/bcd.h"
#include "platform/bytes.h"
#include "platform/date_time.h"
#include "platform/numbers.h"
#include "platform/object.h"

namespace quillon {

enum TVarType : uint16_t {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varSingle = 4,
  varDouble = 5,
  varCurrency = 6,
  varDate = 7,
  varOleStr = 8,  // UTF-16 text
  varBoolean = 11,
  varShortInt = 16,
  varByte = 17,
  varWord = 18,
  varLongWord = 19,
  varInt64 = 20,
  varUInt64 = 21,
  varString = 0x100,  // 8-bit text in the ANSI code page
  varFMTBcd = 0x10F,
  varSQLTimeStamp = 0x110,
  varFirstCustom = 0x111,
  varVariantArray = 0x200C,
  varByteArray = 0x2011,
  varObjectRef = 0x4000,
  varVariantRef = 0x400C,
};

// The payload of a Variant of a registered kind. It never changes, so copies of the Variant share it.
class TCustomVariantData {
 public:
  virtual ~TCustomVariantData() = default;
};

// A kind of Variant that a higher layer adds. Constructing one registers it under a type code of its own; it must
// outlive the Variants of its kind.
class TCustomVariantType {
 public:
  TCustomVariantType();
  TCustomVariantType(const TCustomVariantType&) = delete;
  TCustomVariantType& operator=(const TCustomVariantType&) = delete;
  virtual ~TCustomVariantType() = default;

  TVarType VarType() const { return type_; }
  virtual std::weak_ordering Compare(const TCustomVariantData& a, const TCustomVariantData& b) const = 0;

 private:
  TVarType type_;
};

// The name of a kind as the failures show it, such as "Int64".
std::u16string_view VarTypeName(TVarType type);

// One value of any kind that travels between the layers. Numbers, moments and BCD values never allocate.
// Text converts by the locale's format settings. A conversion that has no meaning for the kind held, or whose result
// does not fit, raises EVariantError. Empty converts to 0 and to the empty text; Null converts to the empty text only.
class Variant {
 public:
  Variant();  // Empty
  Variant(const Variant&);
  Variant(Variant&&) noexcept;
  Variant& operator=(const Variant&);
  Variant& operator=(Variant&&) noexcept;
  ~Variant();

  Variant(bool value);
  Variant(int8_t value);
  Variant(int16_t value);
  Variant(int32_t value);
  Variant(int64_t value);
  Variant(uint8_t value);
  Variant(uint16_t value);
  Variant(uint32_t value);
  Variant(uint64_t value);
  Variant(float value);
  Variant(double value);
  Variant(Currency value);
  Variant(const TBcdValue& value);
  Variant(const TSQLTimeStamp& value);
  Variant(std::string text);
  Variant(std::u16string text);
  Variant(std::u16string_view text);
  Variant(const char16_t* text);
  Variant(TBytes bytes);
  Variant(const void*) = delete;  // or any pointer would become a Boolean

  static Variant Null();
  static Variant Date(TDateTime value);
  static Variant Array(std::vector<Variant> elements);
  static Variant Object(Ref<TObject> object);
  static Variant Custom(const TCustomVariantType& type, std::shared_ptr<const TCustomVariantData> data);

  // Designates `target`, which must outlive the reference. All but Type() and assignment look through it.
  static Variant ByRef(Variant& target);

  // Like assigning the text, but the storage of a text of the same kind is used again.
  void AssignText(std::string_view text);
  void AssignText(std::u16string_view text);

  // Like assigning the number, but quicker when one of the same kind is held.
  template <typename Number>
  void AssignNumber(Number number) {
    if (auto* held = std::get_if<Number>(&value_)) {
      *held = number;
    } else {
      *this = number;
    }
  }

  TVarType Type() const;
  bool IsEmpty() const { return GetIf<std::monostate>() != nullptr; }
  bool IsNull() const { return GetIf<NullValue>() != nullptr; }
  bool HasValue() const;   // neither Empty nor Null
  bool IsText() const;     // varString or varOleStr
  bool IsInteger() const;  // one of the eight integer kinds
  bool IsReal() const;     // varSingle, varDouble or varCurrency

  // Reals round to the nearest integer, a half to the even one. True is -1.
  bool ToBool() const;
  int32_t ToInt32() const;
  int64_t ToInt64() const;
  uint64_t ToUInt64() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  TBcdValue ToBcd() const;
  TDateTime ToDateTime() const;
  TSQLTimeStamp ToSQLTimeStamp() const;

  // The bytes of a byte array count as 8-bit text.
  std::string ToAnsi() const;
  std::u16string ToText() const;

  // What is held, without a copy; null when the Variant is of another kind.
  const std::string* AnsiText() const { return GetIf<std::string>(); }
  const std::u16string* WideText() const { return GetIf<std::u16string>(); }
  const TBytes* Bytes() const { return GetIf<TBytes>(); }
  const std::vector<Variant>* Elements() const { return GetIf<std::vector<Variant>>(); }
  std::vector<Variant>* Elements() { return const_cast<std::vector<Variant>*>(std::as_const(*this).Elements()); }
  TObject* ObjectRef() const;
  const TCustomVariantData* CustomData(const TCustomVariantType& type) const;

  // Numbers compare by value and texts by code unit; a text beside another kind is first converted to that kind.
  // Null equals only Null and orders before every value. Kinds that cannot be compared raise EVariantError.
  friend std::partial_ordering operator<=>(const Variant& a, const Variant& b);
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  struct NullValue {};
  struct DateValue {
    TDateTime Value;
  };
  struct CustomValue {
    const TCustomVariantType* Type;
    std::shared_ptr<const TCustomVariantData> Data;
  };
  template <typename To>
  struct Conversion;
  struct Comparison;

  template <typename T>
  Variant(std::in_place_t, T value) : value_(std::in_place_type<T>, std::move(value)) {}

  // The Variant at the end of any references.
  const Variant& Target() const {
    const Variant* target = this;
    while (Variant* const* next = std::get_if<Variant*>(&target->value_)) target = *next;
    return *target;
  }

  template <typename T>
  const T* GetIf() const {
    return std::get_if<T>(&Target().value_);
  }

  bool OwnsVariants() const;

  std::variant<std::monostate, NullValue, bool, int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t, uint32_t,
               uint64_t, float, double, Currency, DateValue, TBcdValue, TSQLTimeStamp, std::string, std::u16string,
               TBytes, std::vector<Variant>, Variant*, Ref<TObject>, CustomValue>
      value_;
};

// It asks what IsEmpty() and IsNull() ask, with one look through the references.
inline bool Variant::HasValue() const {
  const auto& held = Target().value_;
  return !std::holds_alternative<std::monostate>(held) && !std::holds_alternative<NullValue>(held);
}

}  // namespace quillon
