/*
 * Runs a command's statement and hands its rows to the host in blocks, keeping the command's
 * cursor state in step with the engine's statement. After an execution the statement already
 * stands on its first row, so a fetch reads the current row before it steps. A step that fails
 * behind rows already read is parked in failed_step_ for the next fetch. A set that is not
 * prepared prepares itself for a single execution, and gives the statement up when that fails, has
 * no rows or is closed.
 */
#include "sqlite/sqlite_record_set.h"

#include <exception>
#include <utility>

#include "common/store/timestamp_offset.h"
#include "platform/exceptions.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "sqlite/engine_statement.h"
#include "sqlite/row_reader.h"

namespace quillon {
namespace {

constexpr uint16_t kDefaultFetchRows = 25;

std::unique_ptr<TQxCommand> NewCommand() { return std::make_unique<TSQLiteCommand>(); }

}  // namespace

TSQLiteRecordSet::TSQLiteRecordSet() : TQxRecordSet(NewCommand()) { block_capacity_ = kDefaultFetchRows; }

TSQLiteRecordSet::~TSQLiteRecordSet() {
  // Virtual calls from the base destructor would no longer reach the overrides of this class, so
  // the set closes here. An exception that left the destructor would end the program.
  IgnoringFailure([this] { Close(); });
}

void TSQLiteRecordSet::Prepare() {
  if (!IsPrepared()) Command().CompileAfresh();
  TQxRecordSet::Prepare();
}

void TSQLiteRecordSet::DoPrepare() {
  TQxRecordSet::DoPrepare();
  // ExecuteCommand() and DescribeFields() read this kind right after preparing, to tell whether
  // there are rows at all.
  Command().SetResultKind();
}

void TSQLiteRecordSet::ExecuteCommand(int32_t iterations, int32_t offset) {
  TSQLiteCommand& command = Command();
  if (command.HoldsRows()) return;  // of an execution whose columns have been looked at
  failed_step_ = nullptr;
  command.RunAndReport([&] {
    // Covers each way out without rows to read, be it a failure or a statement that returns none.
    // With rows it is dismissed, and DoClose() unprepares instead.
    ScopeExit release([this] {
      if (!IsPrepared()) DoUnprepare();
    });
    if (!IsPrepared()) DoPrepare();
    TQxRecordSet::ExecuteCommand(iterations, offset);
    if (command.ResultKind != rkRows) return;

    // An empty result is at its end at once: there is no first row to stand on.
    command.SetCursorState(command.Statement().IsOnRow() ? cusExecuted : cusFetched);
    // Takes effect when ColumnsChanged() throws. Declared after `release`, it runs before it, so
    // the cursor is back at prepared when the statement is given up.
    ScopeExit abandon([&] { command.SetCursorState(cusPrepared); });
    if (!HasNoFields()) fields_outdated_ = ColumnsChanged();
    abandon.Dismiss();
    release.Dismiss();
  });
}

// A failure ends the rows, and the statement must not keep its lock until somebody closes the set.
bool TSQLiteRecordSet::FetchBlock(bool backwards) {
  try {
    return TQxRecordSet::FetchBlock(backwards);
  } catch (...) {
    Command().SetCursorState(cusFetched);
    throw;
  }
}

// A step that fails ends the block at the rows that the engine gave before it, and its failure waits for the next
// fetch: the host reads those rows first. A value that fails to convert takes its block with it.
int TSQLiteRecordSet::FetchBlockRows(TStoreBlockHeader* block, bool /*backwards*/) {
  // The exchange empties the member before the throw, so one failure is raised once.
  if (failed_step_) std::rethrow_exception(std::exchange(failed_step_, nullptr));
  TSQLiteCommand& command = Command();
  EngineStatement& statement = command.Statement();
  Ensure(reader_ && statement.IsOnRow());
  reader_->SetSource(command.Connection(), statement.Handle());

  const auto step = [&] {
    try {
      return statement.Step();
    } catch (...) {
      failed_step_ = std::current_exception();
      return false;
    }
  };
  int count = 0;
  // The step comes before the test of the count. With an ItemCount of 3 and five rows, the block
  // takes rows 1 to 3 and leaves the statement on row 4, where the next block begins. With exactly
  // three rows, the third step finds the end, and the cursor is marked as fetched along with this
  // block.
  do {
    reader_->ReadRow(FetchedRecord(block, count++));
  } while (step() && count < block->ItemCount);
  if (failed_step_) return count;  // the failure may have disconnected, and taken the statement with it
  if (!statement.IsOnRow()) command.SetCursorState(cusFetched);
  return count;
}

void TSQLiteRecordSet::DoClose() {
  failed_step_ = nullptr;
  TSQLiteCommand& command = Command();
  // Runs after the base has closed and the cursor is closed, and also when either throws.
  const ScopeExit release([&] {
    if (command.GetCursorState() > cusPrepared) command.SetCursorState(cusPrepared);
    if (!IsPrepared()) DoUnprepare();
  });
  TQxRecordSet::DoClose();
  command.CloseCursor();
}

void TSQLiteRecordSet::MoveToEnd() {
  FetchAll();
  TQxRecordSet::MoveToEnd();
}

bool TSQLiteRecordSet::SupportsFieldOrigins() const { return Command().Connection().API().SupportsColumnMetadata(); }

bool TSQLiteRecordSet::IsIdentityField(const TFieldDesc& field) const {
  return field.AutoIncrement || SameText(field.FieldName, u"rowid");
}

Variant TSQLiteRecordSet::ValueToVariant(const uint8_t* stored, const TValueShape& shape, BlobVersion version) {
  if (shape.Type == fdtTimeStampOffset) return TimeStampOffsetToVariant(Load<TSQLTimeStampOffsetRec>(stored));
  return TQxRecordSet::ValueToVariant(stored, shape, version);
}

void TSQLiteRecordSet::VariantToValue(uint8_t* stored, const TValueShape& shape, const Variant& value,
                                      Rounding rounding) {
  if (shape.Type == fdtTimeStampOffset) return Store(stored, VariantToTimeStampOffset(value));
  TQxRecordSet::VariantToValue(stored, shape, value, rounding);
}

void TSQLiteRecordSet::DateTimeToInternal(const uint8_t* stored, void* result, TDateTimeRepr repr) const {
  try {
    TQxRecordSet::DateTimeToInternal(stored, result, repr);
  } catch (const EConvertError&) {
    // A value that does not convert to this representation is delivered in the native one; for
    // other representations the failure goes to the caller.
    if (repr != dtrDateTimeMs) throw;
    TQxRecordSet::DateTimeToInternal(stored, result, dtrNative);
  }
}

void TSQLiteRecordSet::SetPropValue(int id, const Variant& value) {
  switch (id) {
    // These settings are only stored here. They count when columns are next read and fields built.
    case pidLiteralValues:
      literal_values_ = value.ToBool();
      break;
    case pidUnknownAsString:
      unknown_as_string_ = value.ToBool();
      break;
    case pidDetectUndeclaredTypes:
      detect_undeclared_types_ = value.ToBool();
      break;
    default:
      TQxRecordSet::SetPropValue(id, value);
  }
}

Variant TSQLiteRecordSet::GetPropValue(int id) const {
  switch (id) {
    case pidUnknownAsString:
      return unknown_as_string_;
    case pidDetectUndeclaredTypes:
      return detect_undeclared_types_;
    default:
      return TQxRecordSet::GetPropValue(id);
  }
}

}  // namespace quillon
