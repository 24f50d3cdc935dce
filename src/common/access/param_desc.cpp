/*
 * Keeps a parameter's description and its value, which is one variant or, for an array, a variant
 * with elements. The item methods reach a variant by index, and blobs sit in it as objects. A
 * single value's null state is also kept in a flag, while array elements are judged by their own
 * content.
 */
#include "common/access/param_desc.h"

#include <utility>

#include "common/access/qx_connection.h"
#include "common/store/blob.h"
#include "platform/text.h"

namespace quillon {
namespace {

// Null when the object is not a blob.
TBlob* BlobOf(const Variant& value) { return dynamic_cast<TBlob*>(value.ObjectRef()); }

Variant ToVariant(Ref<TSharedObject> object) { return object ? Variant::Object(std::move(object)) : Variant::Null(); }

}  // namespace

// The value and the array size are not copied, though the null flag is.
void TParamDesc::AssignFrom(const TParamDesc& other) {
  name_ = other.name_;
  data_type_ = other.data_type_;
  sub_data_type_ = other.sub_data_type_;
  direction_ = other.direction_;
  size_ = other.size_;
  is_null_flag_ = other.is_null_flag_;
  param_flag_a_ = other.param_flag_a_;
  param_flag_b_ = other.param_flag_b_;
  param_flag_c_ = other.param_flag_c_;
}

bool TParamDesc::HoldsBlob() const {
  return data_type_ == fdtBlob || data_type_ == fdtMemo || data_type_ == fdtWideMemo || data_type_ == fdtObject;
}

void TParamDesc::SetArraySize(int32_t count) {
  // Only a changed count frees the buffers; setting the same one again keeps them.
  if (count != array_size_) FreeBuffers();
  array_size_ = count;
}

void TParamDesc::SetValue(Variant value) {
  // An array of 3 elements makes the size 3. Size and null flag are read before the move below
  // takes the value.
  if (const auto* elements = value.Elements()) SetArraySize(static_cast<int32_t>(elements->size()));
  is_null_flag_ = !value.HasValue();
  value_ = std::move(value);
}

void TParamDesc::ResetValue() {
  if (array_size_ > 1) SetArraySize(1);
  if (ValueObject) ValueObject->Clear();
}

void TParamDesc::SetNull(bool null) {
  is_null_flag_ = null;
  // A single value that is no object is replaced either way, so passing false also drops the old
  // value. An object stays, and only the flag changes.
  if (array_size_ == 1 && !value_.ObjectRef()) value_ = null ? Variant::Null() : Variant();
}

void TParamDesc::SetObject(Ref<TSharedObject> object) { value_ = ToVariant(std::move(object)); }

void TParamDesc::CheckItemIndex(int index) const {
  // Index 0 passes whatever the size; with a size of 3, so do 1 and 2.
  if (index < 0 || (index > 0 && index >= array_size_)) throw ERangeError(u"Array index out of range");
}

// An element of an array, or a bad index.
Variant* TParamDesc::ElementAddress(int index) {
  CheckItemIndex(index);
  auto* elements = value_.Elements();
  // The variant may hold no array, or fewer elements than the array size says.
  if (!elements || index >= std::ssize(*elements)) throw ERangeError(u"Array index out of range");
  return &(*elements)[index];
}

void TParamDesc::SetItemValue(int index, Variant value) {
  Variant& item = *GetItemValueAddress(index);
  if (array_size_ == 1) is_null_flag_ = !value.HasValue();
  item = std::move(value);
}

bool TParamDesc::IsItemNull(int index) {
  if (array_size_ < 2) return IsNull();
  const Variant& item = GetItemValue(index);
  // A blob element tells its null state itself, since the variant around it still holds an object.
  TBlob* blob = HoldsBlob() ? BlobOf(item) : nullptr;
  return blob ? blob->IsNull() : !item.HasValue();
}

void TParamDesc::SetItemNull(int index, bool null) {
  if (!null) return;
  if (array_size_ < 2) return SetNull(true);
  Variant& item = *GetItemValueAddress(index);
  if (TBlob* blob = HoldsBlob() ? BlobOf(item) : nullptr) {
    // The blob is emptied in place and remains the element's object.
    blob->Clear();
  } else {
    item = Variant();
  }
}

void TParamDesc::SetItemObject(int index, Ref<TSharedObject> object) {
  *GetItemValueAddress(index) = ToVariant(std::move(object));
}

int32_t TParamDesc::ReadConnectionReserved(const TQxConnection& connection) const {
  return connection.GetPropValue(pidReserved26).ToInt32();
}

TParamDesc* TParamDescs::FindByName(std::u16string_view name) const {
  // Empty slots are skipped, and the first match wins.
  for (const auto& param : *this) {
    if (param && SameText(param->GetName(), name)) return param.get();
  }
  return nullptr;
}

TParamDesc& TParamDescs::GetByName(std::u16string_view name) const {
  TParamDesc* param = FindByName(name);
  Ensure(param != nullptr);
  return *param;
}

}  // namespace quillon
