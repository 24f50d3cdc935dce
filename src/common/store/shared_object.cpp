/*
 * Ends the life of counted objects when their last reference goes, and carries such objects into
 * Variants and out again, with a class check on the way out.
 */
#include "common/store/shared_object.h"

#include "common/qx_functions.h"
#include "platform/exceptions.h"
#include "platform/text.h"

namespace quillon {

void TSharedObject::Free() {
  if (ref_count_ <= 0) [[unlikely]] {
    FailAssertion(Concat(ClassType().Name, u".Free RefCount = ", IntToStr(ref_count_)));
  }
  if (--ref_count_ == 0) delete this;
}

Variant SharedObjectToVariant(TSharedObject& object) { return Variant::Object(Ref<TObject>(&object)); }

TSharedObject* VariantToSharedObject(const Variant& value) {
  if (!value.HasValue()) return nullptr;
  TObject* const object = value.ObjectRef();
  // Only a Variant of the object kind may hold a null object.
  Ensure(object != nullptr || value.Type() == varObjectRef);
  if (object && !IsClassOf(object, TSharedObject::kClass)) throw EInvalidCast();
  return static_cast<TSharedObject*>(object);
}

}  // namespace quillon
