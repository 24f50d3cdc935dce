#include "dbx/qx_sql_transaction.h"

#include <atomic>

#include "common/access/qx_transaction.h"

namespace quillon {
namespace {

uint32_t NextTransactionId() {
  static std::atomic<uint32_t> counter = 1;
  return counter++;
}

}  // namespace

TDbxTransactionInfo NewTransactionInfo(int32_t isolation) {
  const bool custom = isolation < ilcReadCommitted || isolation > ilcSnapshot;
  return {.TransactionId = NextTransactionId(),
          .IsolationLevel = static_cast<uint8_t>(custom ? int32_t{ilcCustom} : isolation),
          .CustomIsolation = custom};
}

}  // namespace quillon
