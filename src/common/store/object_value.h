#pragma once

#include <string_view>

#include "common/store/shared_object.h"
#include "platform/bytes.h"

namespace quillon {

// The value of an object or array field, which holds the values of the field's children. An attribute is named by its
// path below the field, such as "Address.Lines[0]", and is exchanged in stored form; its type is not a complex one.
class TObjectValue : public TSharedObject {
 public:
  static constexpr TClass kClass{u"TObjectValue", &TSharedObject::kClass};
  const TClass& ClassType() const override { return kClass; }

  virtual bool IsAttributeNull(std::u16string_view path) const = 0;
  virtual void SetAttributeNull(std::u16string_view path) = 0;
  virtual void ReadAttribute(std::u16string_view path, ByteSpan stored) const = 0;
  virtual void WriteAttribute(std::u16string_view path, ByteView stored) = 0;
};

}  // namespace quillon
