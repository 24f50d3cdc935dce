#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/object_list.h"
#include "common/store/data_type.h"
#include "common/store/shared_object.h"
#include "platform/exceptions.h"

namespace quillon {

enum TFieldKind : uint8_t {
  fknData = 0,
  fknCalculated = 2,  // lies in the calculated part, after the record
};

// Describes the values of an object or array field.
class TObjectType final : public TSharedObject {
 public:
  std::u16string Name;
  std::vector<std::u16string> Attributes;
  int32_t ElementCount = 0;
};

int ObjectTypeAttrCount(const TObjectType& type);

// Describes one column, and where its value lies in a record.
class TFieldDesc {
 public:
  // `owner_class` decides the type flags, and must outlive the descriptor.
  explicit TFieldDesc(const TTypeClasses& owner_class) : owner_class_(owner_class) {}
  TFieldDesc(const TFieldDesc&) = delete;
  TFieldDesc& operator=(const TFieldDesc&) = delete;
  virtual ~TFieldDesc() = default;

  TDataTypeCode GetDataType() const { return type_code_; }
  void SetDataType(TDataTypeCode type);
  void SetSubDataType(int16_t subtype) { SubTypeCode = subtype; }

  // Copies the names, the type and the place in the record, but nothing that ties `other` to its source.
  virtual void AssignFrom(const TFieldDesc& other);

  bool BlobFlag() const { return blob_flag_; }
  bool ObjectFlag() const { return object_flag_; }
  bool SharedObjectFlag() const { return shared_object_flag_; }
  bool ComplexFlag() const { return complex_flag_; }

  // Whether the value lies in the record itself, rather than in a parent's object or in the calculated part.
  bool IsStored() const { return !IsChild && Kind == fknData; }

  std::u16string FieldName;
  std::u16string ActualName;  // the column's name in the data source
  int16_t SubTypeCode = 0;
  uint16_t ProviderTypeCode = 0;
  uint16_t TypeLength = 0;  // characters, bytes or digits, as the type has it
  int16_t TypeScale = 0;
  int16_t Position = 0;      // from 1; selects the field's null byte
  int32_t SourceIndex = -1;  // the provider's column from 0; for a calculated field its number among those, from 1
  int32_t ValueSize = 0;
  int32_t ValueOffset = 0;
  TFieldKind Kind = fknData;
  bool NotNull = false;
  bool FixedLength = false;
  bool AutoIncrement = false;
  bool CanUpdate = true;
  bool IsChild = false;
  TFieldDesc* ParentDesc = nullptr;
  Ref<TObjectType> ObjectTypeDesc;

 private:
  const TTypeClasses& owner_class_;
  TDataTypeCode type_code_ = fdtUnknown;
  bool blob_flag_ = false;
  bool object_flag_ = false;
  bool shared_object_flag_ = false;
  bool complex_flag_ = false;
};

// The fields of a record store. Names compare by the user's locale, without regard to case.
class TFieldDescs : public TQxObjectList<TFieldDesc> {
 public:
  TFieldDesc& DescAt(int index) const { return *ItemAt(*this, index); }

  // A top-level field's name wins over a child's name and over an actual name. Null when nothing matches.
  TFieldDesc* LookupField(std::u16string_view name) const;

  // The same, but raises "Field <name> not found".
  TFieldDesc& FieldByName(std::u16string_view name) const;
};

[[noreturn]] void FailFieldNotFound(std::u16string_view name);

// Appends _1, _2, ... to the second and later top-level fields of one name, and names the unnamed ones _0, _1, ...
void MakeUniqueFieldNames(TFieldDescs& fields);

}  // namespace quillon
