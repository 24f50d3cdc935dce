#pragma once

#include <cstdint>

namespace quillon {

class TQxSQLConnection;

struct TDbxTransactionInfo {
  uint32_t TransactionId = 0;
  uint32_t GlobalId = 0;
  uint8_t IsolationLevel = 0;  // a TIsolationLevelCode
  uint32_t CustomIsolation = 0;
};

// What a transaction handle stands for. It is only a receipt: the work is done by the connection's one transaction.
struct TQxSQLTransaction {
  TQxSQLConnection* Connection;
  TDbxTransactionInfo Info;
};

// With the process's next id. A level that the driver does not know becomes the custom one. Thread-safe.
TDbxTransactionInfo NewTransactionInfo(int32_t isolation);

}  // namespace quillon
