#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/store/mem_data.h"
#include "common/store/one_record.h"

namespace quillon {

inline constexpr TStoreItemStatuses kAllStatuses = 15;
inline constexpr TStoreItemStatuses kAllButDeleted = 7;

struct Person {
  int32_t id = 0;
  std::optional<int32_t> age{};
  std::u16string name{};
  std::u16string notes{};

  bool operator==(const Person&) const = default;
  friend void PrintTo(const Person& person, std::ostream* out) {
    *out << "{" << person.id << ", " << person.age.value_or(-1) << ", "
         << testing::PrintToString(person.name.substr(0, 8)) << ", " << testing::PrintToString(person.notes) << "}";
  }
};

using People = std::vector<Person>;
using Ids = std::vector<int32_t>;

// An open store of Persons, whose "Full Name" is a heap string and whose Notes are a blob.
class PeopleStore : public TMemData {
 public:
  // The rows have these ids, and their ids for ages.
  explicit PeopleStore(const Ids& ids = {}) {
    AutoDescribe = false;
    AddField(u"Id", fdtInt32);
    AddField(u"Age", fdtInt32);
    AddField(u"Full Name", fdtExtWideString);
    AddField(u"Notes", fdtWideMemo);
    BuildFields();
    Open();
    for (int32_t id : ids) Append({id, id});
  }

  TFieldDesc& AddField(std::u16string_view name, TDataTypeCode type) { return AddFieldTo(*this, {type}, name); }

  // Switches cached updates on, with a hook that applies everything.
  void StartCaching(TStoreItemStatuses visible = kAllButDeleted) {
    CachedUpdates = true;
    SetVisibleStatuses(visible);
    new_values = AllocRecordBuffer();
    old_values = AllocRecordBuffer();
    SetCacheBuffers(new_values.get(), old_values.get());
    ApplyRecordHook = [](TStoreUpdateKind, TStoreUpdateResult& result, bool) { result = uprApplied; };
  }

  Person Read(uint8_t* record) {
    const auto value = [&](int index) { return ReadFieldAsVariant(Fields().DescAt(index), record); };
    return {value(0).ToInt32(), value(1).IsNull() ? std::nullopt : std::optional(value(1).ToInt32()), value(2).ToText(),
            value(3).ToText()};
  }

  // Unchanged notes are not written, so that the blob stays shared with the earlier images of the row.
  void Write(const Person& person, uint8_t* record) {
    const auto write = [&](int index, const Variant& value) {
      WriteFieldAsVariant(Fields().DescAt(index), record, value);
    };
    write(0, person.id);
    write(1, person.age ? Variant(*person.age) : Variant::Null());
    write(2, person.name);
    if (Read(record).notes != person.notes) write(3, person.notes);
  }

  void Insert(const Person& person) {
    const TRecordBuffer record = AllocRecordBuffer();
    ResetRecordBuffer(record.get());
    CreateComplexFields(record.get(), Blobs::kInclude);
    try {
      Write(person, record.get());
      AddRecord(record.get());
    } catch (...) {
      FreeComplexFields(record.get(), Blobs::kInclude);
      throw;
    }
  }

  void Append(const Person& person) {
    MoveToEnd();
    Insert(person);
  }

  void Edit(int32_t number, const Person& person) {
    SetRecordNo(number);
    const TRecordBuffer record = CurrentRecord();
    StartRecordEdit(record.get());
    try {
      Write(person, record.get());
      PostRecordEdit(record.get());
    } catch (...) {
      CancelRecordEdit(record.get());
      throw;
    }
  }

  void Remove(int32_t number) {
    SetRecordNo(number);
    RemoveRecord();
  }

  TRecordBuffer CurrentRecord() {
    TRecordBuffer record = AllocRecordBuffer();
    ReadRecord(record.get());
    return record;
  }

  Person Current() { return Read(CurrentRecord().get()); }

  Person Old() {
    const TRecordBuffer record = AllocRecordBuffer();
    ReadOldRecord(record.get());
    return Read(record.get());
  }

  // The visible rows. On the way it checks their numbers, the count and the links in both directions.
  People Rows() {
    People rows;
    MoveToStart();
    for (ReadNextRecord(nullptr); !IsEof(); ReadNextRecord(nullptr)) {
      rows.push_back(Current());
      EXPECT_EQ(GetRecordNo(), std::ssize(rows));
    }
    EXPECT_EQ(GetRecordCount(), std::ssize(rows));
    auto left = std::ssize(rows);
    for (ReadPriorRecord(nullptr); !IsBof(); ReadPriorRecord(nullptr)) EXPECT_EQ(GetRecordNo(), left--);
    EXPECT_EQ(left, 0);
    return rows;
  }

  Ids RowIds() {
    Ids ids;
    for (const Person& person : Rows()) ids.push_back(person.id);
    return ids;
  }

  void Filter(std::u16string_view text) {
    SetFilterExpression(text);
    Refilter();
  }

  bool HasBlocks() const { return blocks_.BlockList() != nullptr; }

  TRecordBuffer new_values;
  TRecordBuffer old_values;
};

}  // namespace quillon
