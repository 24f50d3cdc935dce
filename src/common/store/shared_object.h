#pragma once

#include <cstdint>

#include "platform/object.h"
#include "platform/variant.h"

namespace quillon {

// A value that records, parameters and Variants share. The count is plain: one thread uses the object at a time.
class TSharedObject : public TObject {
 public:
  static constexpr TClass kClass{u"TSharedObject", &TObject::kClass};
  const TClass& ClassType() const override { return kClass; }

  void AddRef() final { ++ref_count_; }
  void Release() final { Free(); }

  // Drops one reference; the last one destroys the object.
  void Free();

  int32_t RefCount() const { return ref_count_; }

  // What a record stores in place of the object.
  void* GetHandle() { return this; }

  virtual void SharedHook() {}

 protected:
  TSharedObject() = default;

 private:
  int32_t ref_count_ = 1;
};

// The value of an fdtVariant field.
class TVariantObject final : public TSharedObject {
 public:
  static constexpr TClass kClass{u"TVariantObject", &TSharedObject::kClass};
  const TClass& ClassType() const override { return kClass; }

  Variant Value;
};

// The Variant holds a reference of its own.
Variant SharedObjectToVariant(TSharedObject& object);

// Null for Empty and Null.
TSharedObject* VariantToSharedObject(const Variant& value);

}  // namespace quillon
