#pragma once

#include "platform/exceptions.h"
#include "platform/numbers.h"

// The failures that all of the abstract classes share.
namespace quillon {

[[noreturn]] inline void FailUnknownProperty(int id) { FailAssertion(IntToStr(id)); }
[[noreturn]] inline void FailNotOverridden() { FailAssertion(u"Must be overrided"); }
[[noreturn]] inline void FailNotSupported() { throw Exception(u"Operation is not supported by the database"); }

}  // namespace quillon
