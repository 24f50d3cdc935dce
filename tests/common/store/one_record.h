/*
 * Gives tests one record with fields of their choosing, to read and write without adding a row to
 * a store. AddFieldTo() describes the fields, Build() lays them out and allocates the record, and
 * the accessors then work on it by field index. With the default constructor the caller adds the
 * fields and calls Build() before touching the record.
 */
#pragma once

#include <initializer_list>

#include "common/store/mem_data.h"

namespace quillon {

struct FieldDef {
  TDataTypeCode type;
  uint16_t length = 0;
  int16_t scale = 0;
};

inline TFieldDesc& AddFieldTo(TData& data, const FieldDef& def, std::u16string_view name = u"F") {
  TFieldDesc& field = *data.Fields().emplace_back(data.NewFieldDesc());
  field.FieldName = name;
  field.SetDataType(def.type);
  field.TypeLength = def.length;
  field.TypeScale = def.scale;
  field.ValueSize = TData::FieldBufferSize(def.type, def.length);
  // Positions start at 1, as the new field is already in the list.
  field.Position = static_cast<int16_t>(data.Fields().size());
  return field;
}

// A store that is described by hand, with one record outside it that owns its values.
class OneRecord : public TMemData {
 public:
  OneRecord() { AutoDescribe = false; }
  OneRecord(std::initializer_list<FieldDef> defs) : OneRecord() {
    for (const FieldDef& def : defs) AddFieldTo(*this, def);
    Build();
  }
  ~OneRecord() override {
    // There is no record if Build() never ran. The values are freed here, while the buffer and the
    // fields that describe them still exist.
    if (record_) FreeComplexFields(Record(), Blobs::kInclude);
  }

  void Build() {
    BuildFields();
    record_ = std::make_unique<uint8_t[]>(RecordSize() + CalcRecordSize());
    ResetRecordBuffer(Record());
    CreateComplexFields(Record(), Blobs::kInclude);
  }

  uint8_t* Record() { return record_.get(); }
  TFieldDesc& Field(int index = 0) { return Fields().DescAt(index); }
  uint8_t* Slot(int index = 0) { return Record() + Field(index).ValueOffset; }
  TBlob& Blob(int index = 0) { return GetBlobOfField(Field(index), Record()); }

  Variant Get(int index = 0) { return ReadFieldAsVariant(Field(index), Record()); }
  void Set(const Variant& value, int index = 0) { WriteFieldAsVariant(Field(index), Record(), value); }
  bool Read(void* buffer, int index = 0) { return ReadField(Field(index), Record(), buffer); }
  void Write(const void* buffer, int index = 0) { WriteField(Field(index), Record(), buffer); }

  bool ExpandsLineBreaks() const noexcept override { return expands_line_breaks; }

  bool expands_line_breaks = false;

 private:
  TRecordBuffer record_;
};

}  // namespace quillon
