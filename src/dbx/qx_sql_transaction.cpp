/*
 * Describes a new transaction by a process-wide id and an isolation level, where one out of range
 * becomes the custom level.
 */
#include "dbx/qx_sql_transaction.h"

#include <atomic>

#include "common/access/qx_transaction.h"

namespace quillon {
namespace {

constinit std::atomic<uint32_t> TransactionCounter = 1;

// Returns the value before the increment, so the first id is 1.
uint32_t NextTransactionId() { return TransactionCounter++; }

}  // namespace

TDbxTransactionInfo NewTransactionInfo(int32_t isolation) {
  const bool custom = isolation < ilcReadCommitted || isolation > ilcSnapshot;
  return {.TransactionId = NextTransactionId(),
          .IsolationLevel = static_cast<uint8_t>(custom ? int32_t{ilcCustom} : isolation),
          .CustomIsolation = custom};
}

}  // namespace quillon
