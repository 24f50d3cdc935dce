#pragma once

#include <string_view>

#include "common/access/qx_transaction.h"

namespace quillon {

class TSQLiteConnection;

// A transaction on the first of its connections, run by plain SQL statements.
class TSQLiteTransaction : public TQxTransaction {
 public:
  void StartTransaction() override;

  // After a failure the transaction is still active, unless the engine has ended it.
  void Commit() override { End(u"COMMIT"); }
  void Rollback() override { End(u"ROLLBACK"); }

  // `name` goes into the statement as it is, and so must be an identifier that the caller made.
  void Savepoint(std::u16string_view name) override { RunInside(u"SAVEPOINT ", name); }
  void ReleaseSavepoint(std::u16string_view name) override { RunInside(u"RELEASE SAVEPOINT ", name); }
  void RollbackToSavepoint(std::u16string_view name) override { RunInside(u"ROLLBACK TO SAVEPOINT ", name); }

 private:
  TSQLiteConnection& FirstConnection() const;
  void End(std::u16string_view sql);
  void RunInside(std::u16string_view verb, std::u16string_view name);
};

}  // namespace quillon
