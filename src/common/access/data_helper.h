#pragma once

#include "common/store/data.h"

namespace quillon {

// One record buffer over a store, to build the store's rows or to read them. Fields count from 1.
class TDataHelper {
 public:
  // `data` must outlive the helper.
  explicit TDataHelper(TData& data) : data_(data) {}

  // Needed whenever the store has laid out its record anew.
  void AllocBuffer() { record_ = data_.AllocRecordBuffer(); }
  void FreeBuffer() { TData::FreeRecordBuffer(record_); }

  // Starts a row whose fields are all null. AppendRecord() hands its complex values to the store.
  void InitRecord();
  void AppendRecord() { data_.AddRecordAtEnd(record_.get()); }

  // Returns whether there was another row.
  bool NextRecord();

  Variant GetFieldValue(int number) const;
  void SetFieldValue(int number, const Variant& value);

 private:
  TData& data_;
  TRecordBuffer record_;
};

}  // namespace quillon
