/*
 * Moves variants in and out of one record buffer, turning field numbers from 1 into descriptor
 * indexes from 0.
 */
#include "common/access/data_helper.h"

namespace quillon {

void TDataHelper::InitRecord() {
  data_.ResetRecordBuffer(record_.get());
  data_.CreateComplexFields(record_.get(), Blobs::kInclude);
}

bool TDataHelper::NextRecord() {
  // The end shows only once a read has been tried.
  data_.ReadNextRecord(record_.get());
  return !data_.IsEof();
}

Variant TDataHelper::GetFieldValue(int number) const {
  return data_.ReadFieldAsVariant(data_.Fields().DescAt(number - 1), record_.get());
}

void TDataHelper::SetFieldValue(int number, const Variant& value) {
  data_.WriteFieldAsVariant(data_.Fields().DescAt(number - 1), record_.get(), value);
}

}  // namespace quillon
