/*
 * Gives a prepared statement its parameter values. The constructor pairs the engine's parameter
 * numbers with the markers and decides once whether the caller's bytes must be copied. BindParams
 * then finds the descriptor of each slot, and BindValue picks a conversion by data type. Texts and
 * bytes end in BindEngineText or BindBytes, which check the length and note whether the engine was
 * told to copy. Converted values lie in their slot and are bound by address, so the binder must
 * outlive their use by the statement.
 */
#include "sqlite/param_binder.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/qx_functions.h"
#include "common/store/blob.h"
#include "platform/text.h"
#include "sqlite/sqlite_connection.h"

namespace quillon {
namespace {

// A UTF-16 code unit takes at most three bytes in UTF-8. A character of four bytes comes from two
// units, so three for each unit leaves enough room.
constexpr size_t kUtf8BytesPerCodeUnit = 3;
constexpr size_t kLongestShortText = 4096;

[[noreturn]] void FailIncorrectParameter() { throw Exception(u"Incorrect parameter."); }

[[noreturn]] void FailCannotConvert() { throw Exception(u"Cannot convert type"); }

// Null for a value that is no object.
TBlob* BlobOf(const Variant& value) {
  TObject* object = value.ObjectRef();
  // The cast below relies on this check, as any other class would be read as a blob.
  if (object && !IsClassOf(object, TBlob::kClass)) FailCannotConvert();
  return static_cast<TBlob*>(object);
}

// The first descriptor decides for the whole list: if it has no name, all markers are matched by
// ordinal.
bool HaveNames(const TParamDescs& params) {
  return !params.empty() && params.front() && !params.front()->GetName().empty();
}

TParamDesc* ParamAt(const TParamDescs& params, int32_t ordinal) {
  // Ordinals count from 1. An ordinal of 0 gives -1, which becomes the largest size_t, so the
  // single comparison turns away both too small and too large ones.
  const auto index = static_cast<size_t>(ordinal - 1);
  return index < params.size() ? params[index].get() : nullptr;
}

TParamDesc& ParamOfOrdinal(const TParamDescs& params, int32_t ordinal) {
  TParamDesc* param = ParamAt(params, ordinal);
  if (!param) FailIncorrectParameter();
  return *param;
}

}  // namespace

TParamDesc& ParamOfMarker(const TParamDescs& params, const ParamMarker& marker) {
  if (!HaveNames(params)) return ParamOfOrdinal(params, marker.Ordinal);
  TParamDesc* param = ParamAt(params, marker.Ordinal);
  // The descriptor in the marker's own place is tried first, which spares the search where both
  // lists run in the same order. A marker without a name keeps that descriptor.
  if (!marker.Name.empty() && !(param && SameText(param->GetName(), marker.Name)))
    param = params.FindByName(marker.Name);
  if (!param) FailIncorrectParameter();
  return *param;
}

ParamBinder::ParamBinder(TSQLiteConnection& connection, sqlite3_stmt* statement, std::span<const EngineParam> params,
                         bool has_rows)
    : connection_(connection),
      api_(connection.API()),
      statement_(statement),
      value_lifetime_(has_rows ? SQLITE_TRANSIENT : SQLITE_STATIC) {
  // The engine reports its highest parameter number, not how many markers there are: a statement
  // with only ?5 reports 5. With no parameters both sides are 0.
  int highest = 0;
  slots_.reserve(params.size());
  for (const auto& [number, marker] : params) {
    // Only the marker's address is kept, so the markers must live as long as BindParams may be
    // called.
    slots_.push_back({number, marker->Ordinal, marker, {}});
    highest = std::max(highest, number);
  }
  // An engine that counted otherwise would leave a parameter null, or give it another's value.
  if (highest != api_.sqlite3_bind_parameter_count(statement)) FailIncorrectParameter();
}

int ParamBinder::BindParams(const TParamDescs& params, int32_t item) {
  const bool by_ordinal = !HaveNames(params);
  for (Slot& slot : slots_) {
    TParamDesc& param = by_ordinal ? ParamOfOrdinal(params, slot.Ordinal) : ParamOfMarker(params, *slot.Marker);
    const int code = BindValue(slot, param.GetDataType(), param.GetItemValue(item));
    // The slots before the failing one keep the values just bound.
    if (code != SQLITE_OK) return code;
  }
  return SQLITE_OK;
}

void ParamBinder::DropCopies() {
  if (!holds_copies_) return;
  api_.ClearBindings(statement_);
  holds_copies_ = false;
}

int ParamBinder::BindValue(Slot& slot, TDataTypeCode type, const Variant& value) {
  // A missing value is NULL whatever the data type, so the conversions below can count on having
  // one.
  if (!value.HasValue()) return api_.sqlite3_bind_null(statement_, slot.Number);
  const DateTimeFormats& formats = connection_.Formats();
  switch (type) {
    case fdtInt8:
    case fdtInt16:
    case fdtInt32:
    case fdtInt64:
    case fdtUInt8:
    case fdtUInt16:
    case fdtUInt32:
      return api_.sqlite3_bind_int64(statement_, slot.Number, value.ToInt64());
    case fdtBoolean:
      return api_.sqlite3_bind_int64(statement_, slot.Number, value.ToBool() ? 1 : 0);
    case fdtSingle:
    case fdtFloat:
    case fdtCurrency:
      return api_.sqlite3_bind_double(statement_, slot.Number, value.ToDouble());
    case fdtBCD:
    case fdtFMTBCD:
      return BindDecimal(slot, value);
    case fdtExtended:
      // A real is sent as text with a point as its decimal separator; other values take the
      // ordinary text path.
      return value.IsReal() ? BindWideText(slot, FloatToStr(value.ToDouble(), u'.')) : BindText(slot, value);
    case fdtDate:
    case fdtDateTime:
      return BindMoment(slot, type, value.ToDateTime());
    case fdtTime:
      return BindWideText(slot, formats.TimeText(value.ToDateTime()));
    case fdtSQLTimeStamp:
      return BindWideText(slot, formats.TimeStampText(value.ToSQLTimeStamp()));
    case fdtTimeStampOffset:
      return BindWideText(slot, formats.TimeStampOffsetText(VariantToTimeStampOffset(value)));
    case fdtBytes:
    case fdtVarBytes:
    case fdtExtVarBytes:
    case fdtBlob:
      return BindBlob(slot, value);
    default:
      return BindText(slot, value);
  }
}

// From 2 to the 53rd on, a double no longer holds every integer.
int ParamBinder::BindDecimal(Slot& slot, const Variant& value) {
  const double real = value.ToDouble();
  // The integer 9007199254740993 would become 9007199254740992 as a double, so values of this size
  // are tried as exact integers first. The upper bound is inclusive because the largest int64
  // rounds up to 2 to the 63rd.
  if (std::abs(real) >= 0x1p53 && std::abs(real) <= 0x1p63) {
    if (const auto integer = TryBcdToInt64(value.ToBcd()))
      return api_.sqlite3_bind_int64(statement_, slot.Number, *integer);
  }
  return api_.sqlite3_bind_double(statement_, slot.Number, real);
}

int ParamBinder::BindMoment(Slot& slot, TDataTypeCode type, TDateTime value) {
  const DateTimeFormats& formats = connection_.Formats();
  if (!formats.ArePlain())
    return BindWideText(slot, type == fdtDate ? formats.DateText(value) : formats.DateTimeText(value));
  WritePlainDateTime(value, slot.Converted);
  // The plain form starts with the date, so cutting it drops the time.
  if (type == fdtDate) slot.Converted.resize(kPlainDateLength);
  return BindEngineText(slot, slot.Converted, SQLITE_STATIC);
}

int ParamBinder::BindBlob(Slot& slot, const Variant& value) {
  // Bytes and blobs are bound where they lie, under the caller's lifetime rule. Whatever else can
  // be converted goes through ANSI text, which the slot must own because the engine gets its
  // address.
  if (const TBytes* bytes = value.Bytes()) return BindBytes(slot, *bytes, value_lifetime_);
  if (TBlob* blob = BlobOf(value)) {
    if (blob->IsNull()) return api_.sqlite3_bind_null(statement_, slot.Number);
    return BindBytes(slot, blob->ContiguousBytes(), value_lifetime_);
  }
  if (value.Elements()) FailCannotConvert();
  slot.Converted = value.ToAnsi();
  return BindBytes(slot, AsBytes(slot.Converted), SQLITE_STATIC);
}

int ParamBinder::BindText(Slot& slot, const Variant& value) {
  if (const std::string* text = value.AnsiText()) return BindAnsiText(slot, *text);
  if (const std::u16string* text = value.WideText()) return BindWideText(slot, *text);
  TBlob* blob = BlobOf(value);
  if (!blob) return BindWideText(slot, value.ToText());
  if (blob->IsNull()) return api_.sqlite3_bind_null(statement_, slot.Number);
  return blob->IsUnicode() ? BindWideText(slot, blob->ReadWideText())
                           : BindAnsiText(slot, AsChars(blob->ContiguousBytes()));
}

int ParamBinder::BindAnsiText(Slot& slot, std::string_view text) {
  // ASCII has the same bytes in both code pages, so such text needs no conversion even where the
  // pages differ. Other text goes through UTF-16 to reach the engine's encoding.
  if (connection_.EngineCodePage() == AnsiCodePage() || IsAscii(text))
    return BindEngineText(slot, text, value_lifetime_);
  return BindWideText(slot, AnsiToWide(text));
}

int ParamBinder::BindWideText(Slot& slot, std::u16string_view text) {
  std::string& converted = slot.Converted;
  // Longer texts get a string of their own encoded size, so the slot is not grown to three bytes
  // for each unit. Short ASCII text may use the UTF-8 path below for any engine.
  if (text.size() > kLongestShortText || !(connection_.UsesUtf8() || IsAscii(text))) {
    converted = connection_.EncodeEngineText(text);
    return BindEngineText(slot, converted, SQLITE_STATIC);
  }
  // The buffer only grows. After a shorter text its tail still holds old bytes, so the bound
  // length is the encoder's result and never the buffer's size.
  if (const size_t room = text.size() * kUtf8BytesPerCodeUnit; converted.size() < room) converted.resize(room);
  return BindEngineText(slot, {converted.data(), EncodeUtf8(text, converted)}, SQLITE_STATIC);
}

// To the engine a null address is NULL, and an empty view may have one.
int ParamBinder::BindEngineText(Slot& slot, std::string_view text, sqlite3_destructor_type lifetime) {
  // The engine takes the length as an int, and the cast below would change a larger one. The
  // answer looks like the engine's own, so callers handle both alike.
  if (text.size() > INT_MAX) return SQLITE_TOOBIG;
  const char* start = text.empty() ? "" : text.data();
  holds_copies_ = holds_copies_ || lifetime == SQLITE_TRANSIENT;
  return api_.sqlite3_bind_text(statement_, slot.Number, start, static_cast<int>(text.size()), lifetime);
}

int ParamBinder::BindBytes(Slot& slot, ByteView bytes, sqlite3_destructor_type lifetime) {
  if (bytes.size() > INT_MAX) return SQLITE_TOOBIG;
  // An empty view may have a null address, which would bind NULL. A zeroblob of length 0 keeps an
  // empty value distinct from a missing one.
  if (bytes.empty()) return api_.sqlite3_bind_zeroblob(statement_, slot.Number, 0);
  holds_copies_ = holds_copies_ || lifetime == SQLITE_TRANSIENT;
  return api_.sqlite3_bind_blob(statement_, slot.Number, bytes.data(), static_cast<int>(bytes.size()), lifetime);
}

}  // namespace quillon
