/*
 * Moves the rows of a record store through one buffer, record_, while state_ tells who owns the
 * values in it. A row being filled by hand owns its complex values until it is appended; a fetched
 * row only borrows them from the store. Hence whatever changes the row, the store or its opening
 * calls LeaveRow() first. Next() also brings places_ up to date before it declares the cursor on a
 * row, because the getters rely on it.
 */
#include "dbx/mem_sql_cursor.h"

#include <utility>

#include "common/store/mem_data.h"
#include "platform/scope_exit.h"

namespace quillon {

TMemSQLCursor::TMemSQLCursor(int32_t host_version) : TMemSQLCursor(host_version, std::make_unique<TMemData>()) {
  // The fields are the ones that the owner registers, so OpenData() has to build them itself.
  data_->AutoDescribe = false;
}

TMemSQLCursor::TMemSQLCursor(int32_t host_version, std::unique_ptr<TData> data)
    : TQxSQLObject(hkReader, host_version), own_data_(std::move(data)), data_(own_data_.get()) {}

TMemSQLCursor::~TMemSQLCursor() { LeaveRow(); }

// A row that was being filled, and was not appended, still owns its values.
void TMemSQLCursor::LeaveRow() {
  if (state_ == State::kFilling) data_->FreeComplexFields(record_.data(), Blobs::kInclude);
  state_ = State::kNoRow;
}

void TMemSQLCursor::AssignData(TData& data) {
  // This must come before data_ changes, since the values of a half-filled row are freed through
  // the store that made them.
  LeaveRow();
  record_.resize(data.RecordSize());
  // Versions of two stores may coincide, so the old number says nothing about the new store.
  placed_for_.reset();
  // Going on with the same store would destroy it below if the cursor owns it.
  if (&data == data_) return;
  data_ = &data;
  own_data_.reset();
}

void TMemSQLCursor::PlaceColumns() {
  placed_for_ = data_->FieldsVersion();
  places_.clear();
  for (const auto& field : data_->Fields()) {
    const bool plain = field->IsStored() && !field->BlobFlag();
    places_.push_back({.Field = field.get(),
                       .ValueOffset = field->ValueOffset,
                       .NullOffset = plain ? data_->NullFlagOffset(*field) : -1,
                       .CopyingGetters = CopyingGettersOf(*field),
                       .Type = field->GetDataType(),
                       .VerbatimGetter = plain ? VerbatimGetterOf(*field) : fdtUnknown});
  }
}

void TMemSQLCursor::RegisterField(std::unique_ptr<TFieldDesc> field) {
  // Positions count from 1, while columns count from 0: the first field registered gets 1.
  field->Position = static_cast<int16_t>(GetColumnCount() + 1);
  field->ValueSize = TData::FieldBufferSize(field->GetDataType(), field->TypeLength);
  data_->Fields().push_back(std::move(field));
}

void TMemSQLCursor::OpenData() {
  LeaveRow();
  if (!data_->AutoDescribe) data_->BuildFields();
  data_->Open();
  // If the buffer cannot be resized, the store is closed again, and a failure of that closing does
  // not hide the first one.
  ScopeExit close([this] { IgnoringFailure([this] { Close(); }); });
  record_.resize(data_->RecordSize());
  close.Dismiss();
}

void TMemSQLCursor::StartFilling() {
  if (state_ == State::kFilling) return;
  data_->ResetRecordBuffer(record_.data());
  // Set between the two calls: the buffer is reset by now, and if creating the values fails
  // halfway, LeaveRow() still frees those that exist.
  state_ = State::kFilling;
  data_->CreateComplexFields(record_.data(), Blobs::kInclude);
}

void TMemSQLCursor::SetFieldValue(int column, const Variant& value) {
  StartFilling();
  data_->WriteFieldAsVariant(Field(column), record_.data(), value);
}

void TMemSQLCursor::AppendRecord() {
  StartFilling();
  data_->AddRecordAtEnd(record_.data());
  // The store has the values now, so LeaveRow() must not free them. If appending raises, the state
  // stays kFilling and they are freed later.
  state_ = State::kNoRow;
}

void TMemSQLCursor::RewindData() {
  LeaveRow();
  data_->MoveToStart();
}

TDbxStatus TMemSQLCursor::Next() {
  if (state_ == State::kAbandoned) throw Exception(u"The reader has lost its connection");
  // Moving may release the values of the current row, also when it fails.
  LeaveRow();
  if (!data_->IsOpen()) return dsEndOfData;
  data_->ReadNextRecord(record_.data());
  if (data_->IsEof()) return dsEndOfData;
  if (placed_for_ != data_->FieldsVersion()) PlaceColumns();
  state_ = State::kOnRow;
  return dsOk;
}

bool TMemSQLCursor::HasNextAtHand() const {
  // While a row is being filled, Next() would first have to free its values, and on an abandoned
  // cursor it raises; neither is a mere move.
  return (state_ == State::kNoRow || state_ == State::kOnRow) && data_->IsOpen() && data_->HasNextRecordAtHand();
}

void TMemSQLCursor::Close() {
  LeaveRow();
  if (data_->IsOpen()) data_->Close();
}

void TMemSQLCursor::Abandon() noexcept {
  if (!data_->IsOpen()) return;
  IgnoringFailure([this] { Close(); });
  // Set after Close(), whose LeaveRow() would overwrite it with kNoRow.
  state_ = State::kAbandoned;
}

}  // namespace quillon
