/*
 * Takes a command through preparing, executing and fetching, and keeps the store's fields and the
 * command's cursor in step with it. Preparing describes the columns of a statement that returns
 * rows; opening executes it, describes the result where that is still needed, and fetches one
 * block or everything. Reopening executes again and normally keeps the fields. On failure the
 * cursor is rewound and the exception goes on to the caller. The properties set at the end decide
 * block size and fetch-all for later fetches.
 */
#include "common/access/qx_record_set.h"

#include <algorithm>
#include <utility>

#include "common/access/failures.h"
#include "common/access/qx_connection.h"
#include "platform/scope_exit.h"

namespace quillon {

// Members are initialized in the order of their declaration, and `tables_info_` comes before
// `command_`, so `command` has not been moved from when it is asked for its class.
TQxRecordSet::TQxRecordSet(std::unique_ptr<TQxCommand> command)
    : tables_info_(command->TableInfoClass()), command_(std::move(command)) {}

TQxRecordSet::~TQxRecordSet() {
  // An exception must not leave a destructor. The derived part is already gone, so virtual calls
  // made by Close() end in this class or its bases.
  IgnoringFailure([this] { Close(); });
}

// Fields that outlast a close were described from the text before, and Unprepare() forgets their tables.
void TQxRecordSet::SetSQL(std::u16string_view text) {
  Close();
  Unprepare();
  if (AutoDescribe) DropFields();
  command_->ResultKind = rkUnknown;
  command_->SetSQL(text);
}

void TQxRecordSet::Prepare() {
  if (IsPrepared()) return;
  if (IsOpen()) Close();  // its rows are laid out by the fields that are about to be replaced
  TMemData::Prepare();
  if (!IsSelectStatement()) return;
  try {
    BuildFields();
  } catch (...) {
    // Without this the set would count as prepared but have no proper fields, and the next
    // Prepare() would return at once.
    UnprepareData();
    throw;
  }
}

void TQxRecordSet::Unprepare() {
  if (IsPrepared() && IsOpen()) Close();
  TMemData::Unprepare();

  ResetUpdatingTable();
  // The fields can outlive the statement, so their pointers into `tables_info_` are cleared before
  // its items go.
  for (const auto& field : Fields()) {
    if (auto* column = dynamic_cast<TQxFieldDesc*>(field.get())) column->TableInfo = nullptr;
  }
  tables_info_.Clear();
}

void TQxRecordSet::UnprepareData() {
  is_prepared_ = false;
  DoUnprepare();
}

void TQxRecordSet::ResetCommand() {
  command_->CloseCursor();
  command_->SetCursorState(cusInactive);
  command_->ResultKind = rkUnknown;
}

// Unlike ResetCommand(), this keeps a prepared statement prepared, so that it can be executed
// again. A cursor at cusPrepared or below has nothing to close.
void TQxRecordSet::RewindCommand() {
  if (command_->GetCursorState() <= cusPrepared) return;
  command_->CloseCursor();
  command_->SetCursorState(command_->IsPrepared() ? cusPrepared : cusInactive);
}

void TQxRecordSet::DoOpen(bool reopening) {
  cancel_requested_.store(false, std::memory_order_relaxed);
  all_fetched_ = false;
  at_eof_ = false;
  try {
    ExecuteAndFetch(reopening);
  } catch (...) {
    // A set that was not prepared beforehand gives up the statement; a prepared one keeps it and
    // only has its cursor rewound.
    if (!IsPrepared()) DoUnprepare();
    RewindCommand();
    throw;
  }
}

void TQxRecordSet::DoClose() {
  all_fetched_ = false;
  FreeFetchBuffer();
}

void TQxRecordSet::Reopen() {
  if (!IsOpen()) return Open();
  // Until Dismiss(), any exception closes the set on the way out. A failure of that Close() is
  // swallowed, so the caller sees the first error.
  ScopeExit close([this] { IgnoringFailure([this] { Close(); }); });
  RewindCommand();
  ClearStore();
  if (BeforeReopen) BeforeReopen();
  DoOpen(/*reopening=*/true);
  if (IsFiltered()) Refilter();
  close.Dismiss();
}

void TQxRecordSet::ExecuteCommand(int32_t iterations, int32_t offset) {
  const TParamDescs& params = command_->Params();
  // The first parameter's array size stands for all. With 10 values ExecuteAndFetch() asks for 10
  // iterations, which run as a batch; even a single iteration does so if that parameter is an
  // array.
  if (iterations == 1 && offset == 0 && (params.empty() || params.front()->GetArraySize() <= 1)) {
    command_->SetBatchRange(1, 0);
    command_->Execute();
  } else {
    command_->ExecuteBatch(iterations, offset);
  }
  // A cancel that arrived while the command ran is forgotten; only a later one stops the fetch.
  cancel_requested_.store(false, std::memory_order_relaxed);
}

void TQxRecordSet::ExecuteAndFetch(bool reopening) {
  const TParamDescs& params = command_->Params();
  ExecuteCommand(params.empty() ? 1 : params.front()->GetArraySize(), 0);
  // A first opening describes the result unless existing fields are to be kept; a reopening does
  // so only if RedescribeOnReopen() asks for it.
  if ((!reopening || RedescribeOnReopen()) && (!KeepsFields() || HasNoFields())) DescribeResult();
  try {
    if (fetch_all_on_open_) {
      FetchAll();
    } else {
      FetchRows(/*backwards=*/false);
    }
  } catch (...) {
    // Reports a failed fetch only. When executing or describing fails, the exception leaves before
    // this block and the hook is not called.
    if (AfterExecute) AfterExecute(false);
    throw;
  }
  if (AfterExecute) AfterExecute(true);
}

void TQxRecordSet::DropFields() {
  // Both pointers refer to fields about to be destroyed, so they are cleared first.
  identity_field_ = nullptr;
  ClearKeyField();
  TMemData::DropFields();
}

void TQxRecordSet::SetTrimFixedChar(bool trim) {
  TMemData::SetTrimFixedChar(trim);
  command_->TrimFixedChar = trim;
}

bool TQxRecordSet::ExpandsLineBreaks() const noexcept {
  const TQxConnection* connection = command_->GetConnection();
  return connection && connection->ExpandLineBreaks();
}

TLocatedValue TQxRecordSet::LocateFieldValue(const TFieldDesc& field, uint8_t* record) {
  TLocatedValue value = TMemData::LocateFieldValue(field, record);
  const bool holds_object = field.ComplexFlag() && !IsHeapType(field.GetDataType());
  if (value.IsNull && !holds_object) value.Address = nullptr;
  return value;
}

bool TQxRecordSet::Refilter() {
  const bool pending = HasPendingRows();
  // Rows still to be fetched may pass the filter, so the end is reached only when none are
  // pending.
  at_eof_ = TMemData::Refilter() && !pending;
  return at_eof_;
}

void TQxRecordSet::ApplySort() {
  if (!NeedsSorting()) return;
  if (IsWindow()) throw Exception(u"A record set that keeps only one block of rows cannot be sorted");
  // Rows fetched after the sort would not be in order, so all are read first. A window cannot hold
  // them all, hence the exception above.
  FetchAll();
  TMemData::ApplySort();
}

void TQxRecordSet::SetupSortColumn(TSortColumn& column) {
  TMemData::SetupSortColumn(column);
  if (const TQxConnection* connection = command_->GetConnection()) column.SortKind = connection->DefaultSortType();
}

void TQxRecordSet::SetPropValue(int id, const Variant& value) {
  switch (id) {
    case pidUnidirectional:
      unidirectional_ = value.ToBool();
      // Turning this on also clears fetch-all, even a locked one; turning it off does not bring it
      // back.
      if (unidirectional_) fetch_all_on_open_ = false;
      break;
    case pidFetchRows:
      // 0 becomes 1 and 100000 becomes 65535. The buffer is dropped only when the capacity really
      // changes, as it may have been sized for the old one.
      if (const auto rows = std::clamp<int64_t>(value.ToInt64(), 1, UINT16_MAX); rows != block_capacity_) {
        FreeFetchBuffer();
        block_capacity_ = static_cast<uint16_t>(rows);
      }
      break;
    case pidFetchAll:
      // While locked, a new value is ignored without an error.
      if (!fetch_all_locked_) fetch_all_on_open_ = value.ToBool() && !unidirectional_;
      break;
    case pidFetchAllLocked:
      fetch_all_locked_ = value.ToBool();
      break;
    case pidLongStrings:
      long_strings_ = value.ToBool();
      break;
    case pidInlineStrings:
      inline_strings_ = value.ToBool();
      break;
    case pidIndexFieldNames:
      SetIndexFieldNames(value.ToText());
      break;
    case pidExtendedFieldsInfo:
      extended_fields_info_ = value.ToBool();
      break;
    case pidKeyFields:
      key_field_names_ = value.ToText();
      break;
    case pidUpdatingTable:
      updating_table_ = value.ToText();
      ResetUpdatingTable();
      // An open set looks up the new table at once, and then the identity field.
      if (IsOpen()) {
        ResolveUpdatingTable();
        FindIdentityField();
      }
      break;
    case pidReserved30:
      reserved30_ = value.ToBool();
      break;
    case pidReserved38:
      reserved38_ = value.ToBool();
      break;
    case pidReserved39:
      reserved39_ = static_cast<uint8_t>(value.ToInt32());
      break;
    case pidReserved81:
      reserved81_ = value.ToBool();
      break;
    case pidReserved82:
      reserved82_ = value.ToBool();
      break;
    case pidReserved41:
      break;
    default:
      FailUnknownProperty(id);
  }
}

// Answers fewer ids than SetPropValue() takes: pidFetchRows, for one, can be set but ends in
// FailUnknownProperty() here.
Variant TQxRecordSet::GetPropValue(int id) const {
  switch (id) {
    case pidFetchAll:
      return fetch_all_on_open_;
    case pidExtendedFieldsInfo:
      return extended_fields_info_;
    case pidKeyFields:
      return key_field_names_;
    case pidReserved30:
      return reserved30_;
    case pidReserved38:
      return reserved38_;
    case pidReserved39:
      return reserved39_;
    case pidReserved81:
      return reserved81_;
    case pidReserved82:
      return reserved82_;
    default:
      FailUnknownProperty(id);
  }
}

}  // namespace quillon
