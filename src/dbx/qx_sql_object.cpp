#include "dbx/qx_sql_object.h"

#include <new>

#include "common/qx_functions.h"

namespace quillon {
namespace {

// The exception that is being handled, as one of the driver's own. It lets std::bad_alloc through.
Exception CurrentFailure() {
  try {
    throw;
  } catch (const Exception& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& failure) {
    return Exception(Utf8ToWide(failure.what()));
  } catch (...) {
    return Exception(u"Unknown failure");
  }
}

}  // namespace

void TQxSQLObject::HandleException() noexcept {
  try {
    failure_ = CurrentFailure();
    error_message_ = failure_->Message();
  } catch (const std::bad_alloc&) {
    error_message_ = kOutOfMemory;
  }
}

}  // namespace quillon
