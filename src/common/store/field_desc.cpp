#include "common/store/field_desc.h"

#include <algorithm>

#include "common/mem_utils.h"
#include "platform/text.h"

namespace quillon {
namespace {

bool SameName(std::u16string_view a, std::u16string_view b) { return a == b || CompareWideNoCase(a, b) == 0; }

bool OrdersBefore(const TFieldDesc* a, const TFieldDesc* b) {
  const int order = CompareWideNoCase(a->FieldName, b->FieldName);
  return order != 0 ? order < 0 : a->Position < b->Position;
}

// Appends the first free suffix from `number` on, and returns the number after it.
int AppendFreeSuffix(TFieldDesc& field, int number, const TFieldDescs& fields) {
  std::u16string name;
  do {
    name = Concat(field.FieldName, u"_", IntToStr(number++));
  } while (fields.LookupField(name));
  field.FieldName = std::move(name);
  return number;
}

}  // namespace

int ObjectTypeAttrCount(const TObjectType& type) { return static_cast<int>(type.Attributes.size()); }

void TFieldDesc::SetDataType(TDataTypeCode type) {
  type_code_ = type;
  blob_flag_ = owner_class_.IsBlobType(type);
  object_flag_ = owner_class_.IsObjectType(type);
  shared_object_flag_ = owner_class_.IsSharedObjectType(type);
  complex_flag_ = owner_class_.IsComplexType(type);
}

void TFieldDesc::AssignFrom(const TFieldDesc& other) {
  FieldName = other.FieldName;
  ActualName = other.ActualName;
  SetDataType(other.GetDataType());
  SetSubDataType(other.SubTypeCode);
  TypeLength = other.TypeLength;
  TypeScale = other.TypeScale;
  ValueSize = other.ValueSize;
  ValueOffset = other.ValueOffset;
  NotNull = other.NotNull;
  Position = other.Position;
}

TFieldDesc* TFieldDescs::LookupField(std::u16string_view name) const {
  for (const auto& field : *this) {
    if (field && !field->IsChild && SameName(field->FieldName, name)) return field.get();
  }
  for (const auto& field : *this) {
    if (field && ((field->IsChild && SameName(field->FieldName, name)) || SameName(field->ActualName, name))) {
      return field.get();
    }
  }
  return nullptr;
}

void FailFieldNotFound(std::u16string_view name) { throw Exception(Concat(u"Field ", name, u" not found")); }

TFieldDesc& TFieldDescs::FieldByName(std::u16string_view name) const {
  TFieldDesc* const field = LookupField(name);
  if (!field) FailFieldNotFound(name);
  return *field;
}

void MakeUniqueFieldNames(TFieldDescs& fields) {
  std::vector<TFieldDesc*> sorted;
  sorted.reserve(fields.size());
  for (const auto& field : fields) {
    if (field && !field->ParentDesc) sorted.push_back(field.get());
  }
  std::sort(sorted.begin(), sorted.end(), OrdersBefore);

  for (auto group = sorted.begin(); group != sorted.end();) {
    const std::u16string& name = (*group)->FieldName;
    const auto end = std::find_if(group + 1, sorted.end(), [&](auto* f) { return !SameName(f->FieldName, name); });
    int number = name.empty() ? 0 : 1;
    for (auto field = group + number; field != end; ++field) number = AppendFreeSuffix(**field, number, fields);
    group = end;
  }
}

}  // namespace quillon
