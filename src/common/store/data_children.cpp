// The child fields of TData, whose values lie in the object of their top-level field.

#include "common/qx_functions.h"
#include "common/store/data.h"
#include "common/store/object_value.h"
#include "platform/text.h"

namespace quillon {
namespace {

// Where a child field's value is kept.
struct Attribute {
  const TFieldDesc* TopField;
  TObjectValue* Object;  // null when the record holds none
  std::u16string Path;
};

Attribute AttributeOf(const TFieldDesc& field, const uint8_t* record) {
  Ensure(field.ParentDesc != nullptr);
  std::u16string path = field.FieldName;
  const TFieldDesc* ancestor = field.ParentDesc;
  for (; ancestor->ParentDesc; ancestor = ancestor->ParentDesc) {
    path = Concat(ancestor->FieldName, ancestor->GetDataType() == fdtArray ? u"" : u".", path);
  }
  TSharedObject* const object = ancestor->ObjectFlag() ? TData::ObjectOfSlot(record + ancestor->ValueOffset) : nullptr;
  if (object && !IsClassOf(object, TObjectValue::kClass)) throw EInvalidCast();
  return {ancestor, static_cast<TObjectValue*>(object), std::move(path)};
}

bool IsNull(const Attribute& attribute) {
  return !attribute.Object || attribute.Object->IsAttributeNull(attribute.Path);
}

}  // namespace

TRecordBuffer TData::AllocChildValue(const TFieldDesc& field) {
  Ensure(!field.ComplexFlag());
  return std::make_unique<uint8_t[]>(field.ValueSize);
}

bool TData::IsChildFieldNull(const TFieldDesc& field, uint8_t* record) { return IsNull(AttributeOf(field, record)); }

TRecordBuffer TData::ReadChildField(const TFieldDesc& field, uint8_t* record) {
  const Attribute attribute = AttributeOf(field, record);
  if (IsNull(attribute)) return nullptr;
  TRecordBuffer stored = AllocChildValue(field);
  attribute.Object->ReadAttribute(attribute.Path, ByteSpan(stored.get(), field.ValueSize));
  return stored;
}

void TData::WriteChildField(const TFieldDesc& field, uint8_t* record, const uint8_t* stored) {
  const Attribute attribute = AttributeOf(field, record);
  if (stored) {
    if (!attribute.Object) FailMissingObject(*attribute.TopField);
    attribute.Object->WriteAttribute(attribute.Path, ByteView(stored, field.ValueSize));
  } else if (attribute.Object) {
    attribute.Object->SetAttributeNull(attribute.Path);
  }
}

}  // namespace quillon
