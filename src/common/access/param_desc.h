#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/object_list.h"
#include "common/store/data_type.h"
#include "common/store/shared_object.h"
#include "platform/exceptions.h"
#include "platform/variant.h"

namespace quillon {

class TBlob;
class TQxCommand;
class TQxConnection;

enum TParamDirectionCode : uint8_t { pdrUnknown = 0, pdrInput = 1, pdrOutput = 2, pdrInputOutput = 3, pdrResult = 4 };

// One parameter of a command: its type and its value, or, for a batch, an array of values. A value may be a reference
// to a shared object, usually a blob, and then keeps that object alive.
class TParamDesc {
 public:
  TParamDesc() = default;
  TParamDesc(const TParamDesc&) = delete;
  TParamDesc& operator=(const TParamDesc&) = delete;
  virtual ~TParamDesc() = default;

  // Copies the description and the null flag, but no value.
  virtual void AssignFrom(const TParamDesc& other);

  const std::u16string& GetName() const { return name_; }
  TDataTypeCode GetDataType() const { return data_type_; }
  uint16_t GetSubDataType() const { return sub_data_type_; }
  TParamDirectionCode GetDirection() const { return direction_; }
  int32_t GetSize() const { return size_; }
  int32_t GetScale() const { return 0; }
  int32_t GetArraySize() const { return array_size_; }
  virtual bool HoldsBlob() const;

  // Those that every value passes through, when it is set and when it is bound, are not virtual: they keep what they
  // are given, and a change of type or size drops the values of a batch.
  void SetName(std::u16string_view name) { name_ = name; }
  void SetDataType(TDataTypeCode type) {
    if (type != data_type_ && array_size_ > 1) FreeBuffers();
    data_type_ = type;
  }
  virtual void SetSubDataType(uint16_t subtype) { sub_data_type_ = subtype; }
  void SetDirection(TParamDirectionCode direction) { direction_ = direction; }
  void SetSize(int32_t size) {
    if (size != size_ && array_size_ > 1) FreeBuffers();
    size_ = size;
  }
  virtual void SetArraySize(int32_t count);

  // An array of Variants sets the array size. Pass Variant::ByRef() to lend the caller's array instead of copying it.
  void SetValue(Variant value);
  const Variant& GetValue() const { return value_; }
  virtual void ResetValue();

  // SetValue() for a text, without allocating when the previous text was as long.
  template <typename Char>
  void SetText(std::basic_string_view<Char> text) {
    value_.AssignText(text);
    is_null_flag_ = false;
  }

  // SetValue() for a number, without a Variant in between.
  template <typename Number>
  void SetNumber(Number number) {
    value_.AssignNumber(number);
    is_null_flag_ = false;
  }

  // SetNull() also drops a single value that is no object.
  bool IsNull() const { return is_null_flag_; }
  virtual void SetNull(bool null);

  // SetObject() leaves the null flag alone; a null `object` leaves no value.
  virtual TSharedObject* GetObject() const { return VariantToSharedObject(value_); }
  virtual void SetObject(Ref<TSharedObject> object);

  // The values of a batch; item 0 of a single value is that value. A bad index raises ERangeError.
  const Variant& GetItemValue(int index) { return *GetItemValueAddress(index); }
  Variant* GetItemValueAddress(int index) {
    if (index == 0 && array_size_ < 2 && !value_.Elements()) return &value_;
    return ElementAddress(index);
  }
  virtual void SetItemValue(int index, Variant value);
  virtual bool IsItemNull(int index);
  virtual void SetItemNull(int index, bool null);
  virtual TSharedObject* GetItemObject(int index) { return VariantToSharedObject(GetItemValue(index)); }
  virtual void SetItemObject(int index, Ref<TSharedObject> object);

  virtual void SetParamFlagA(bool flag) { param_flag_a_ = flag; }
  virtual bool GetParamFlagC() const { return param_flag_c_; }
  virtual void SetParamFlagC(bool flag) { param_flag_c_ = flag; }
  virtual int32_t ReadConnectionReserved(const TQxConnection& connection) const;
  virtual int ReservedParamQueryA() const { return 0; }
  virtual int ReservedParamQueryB() const { return 0; }
  virtual void ReservedParamHook() {}

  TQxCommand* Owner = nullptr;
  TBlob* ValueObject = nullptr;  // borrowed; ResetValue() clears its content

 protected:
  // Lets a provider release what it keeps for the present type and sizes, before they change.
  virtual void FreeBuffers() {}

 private:
  void CheckItemIndex(int index) const;
  Variant* ElementAddress(int index);

  std::u16string name_;
  Variant value_;
  int32_t size_ = 0;
  int32_t array_size_ = 1;
  TDataTypeCode data_type_ = fdtUnknown;
  uint16_t sub_data_type_ = 0;
  TParamDirectionCode direction_ = pdrUnknown;
  bool is_null_flag_ = true;
  bool param_flag_a_ = true;
  bool param_flag_b_ = false;
  bool param_flag_c_ = false;
};

// The parameters of a command. Names compare without regard to the case of ASCII letters.
class TParamDescs : public TQxObjectList<TParamDesc> {
 public:
  TParamDesc& GetItem(int index) const { return *ItemAt(*this, index); }

  // The first of that name, or null.
  TParamDesc* FindByName(std::u16string_view name) const;
  TParamDesc& GetByName(std::u16string_view name) const;
};

// One occurrence of a parameter marker.
struct TVdParamInfo {
  std::u16string Name;
  TParamDesc* ParamDesc = nullptr;
  int32_t StartPosition = 0;  // from 1, in the rewritten text
  int32_t EndPosition = 0;    // just after the marker
  int32_t ReservedValue = 0;
  int32_t ReservedIndex = 0;
  uint8_t ReservedFlag = 0;
  uint8_t ReservedKind = 0;

  void AssignTo(TVdParamInfo& target) const { target = *this; }
};

using TVdParamsInfo = std::vector<TVdParamInfo>;

}  // namespace quillon
