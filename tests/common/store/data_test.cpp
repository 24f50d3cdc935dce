/*
 * Tests how a store lays out records, manages its fields when opened and closed, and owns the
 * values that records merely refer to. OneRecord supplies a store with a single record, built from
 * a list of field types and lengths; DescribedStore adds observable opening and closing. Blobs,
 * variants and long strings live outside the record in slots, which CreateComplexFields fills and
 * FreeComplexFields releases, so code that handles raw record bytes must pair the two. Fields have
 * offsets only after they are built.
 */
#include "common/store/data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/store/object_value.h"
#include "common/store/one_record.h"
#include "support/failure.h"
#include "support/scoped_locale.h"

namespace quillon {
namespace {

TEST(RecordLayout, EachTypeHasItsSize) {
  // Values kept outside the record take the room of an address, so the table holds for 32-bit and
  // 64-bit builds.
  constexpr int32_t kAddress = sizeof(void*);
  // Indexed by type code, for a length of 10. A string takes 11 bytes with its terminator, a wide
  // one 22.
  constexpr int32_t kSizes[] = {
      4,  11,       kAddress, 22,       kAddress, 4,        4,        2,        2,        4,        8,  2,       2, 4,
      8,  4,        8,        10,       8,        8,        34,       8,        8,        8,        16, 20,      2, 11,
      12, kAddress, kAddress, kAddress, kAddress, kAddress, kAddress, kAddress, kAddress, kAddress, 39, kAddress};
  for (uint16_t type = 0; type <= fdtCursor; ++type) {
    EXPECT_EQ(TData::FieldBufferSize(TDataTypeCode{type}, 10), kSizes[type]) << type;
  }
}

TEST(RecordLayout, ValuesArePackedAndFollowedByNullBytes) {
  OneRecord data{{fdtString, 2}, {fdtWideString, 3}, {fdtInt32}};
  // The string takes 3 bytes, and the wide text starts at the next multiple of four. Its 8 bytes
  // end at 12, and the integer ends at 16. Three null bytes make 19, rounded up to 20.
  EXPECT_EQ(data.Field(1).ValueOffset, 4);
  EXPECT_EQ(data.Field(2).ValueOffset, 12);
  EXPECT_EQ(data.DataSize(), 16);
  EXPECT_EQ(data.RecordSize(), 20);
  data.Set(u"abc", 1);
  // One byte per field, 1 meaning null: just the middle field was set.
  EXPECT_EQ(TBytes(data.Record() + 16, data.Record() + 19), (TBytes{1, 0, 1}));
}

TEST(RecordLayout, CalculatedFieldsLieAfterTheRecord) {
  OneRecord data;
  AddFieldTo(data, {fdtString, 2}).Kind = fknCalculated;
  AddFieldTo(data, {fdtInt32});
  AddFieldTo(data, {fdtWideString, 1}).Kind = fknCalculated;
  data.Build();
  EXPECT_EQ(data.RecordSize(), 8);
  // The plain record of 8 bytes holds the integer and its null flag. Behind it come the calculated
  // values at 8 and 12, then their own two null bytes at 16 and 17, which makes 10 bytes in all.
  EXPECT_EQ(data.Field(0).ValueOffset, 8);
  EXPECT_EQ(data.Field(2).ValueOffset, 12);
  EXPECT_EQ(data.CalcDataSize(), 8);
  EXPECT_EQ(data.CalcRecordSize(), 10);

  // A plain record buffer ends before the calculated part.
  data.ResetRecordBuffer(data.Record());
  // Byte 16 is the null flag of the first calculated field, so the reset must leave it as it was.
  EXPECT_EQ(data.Record()[16], 0);
  data.Set(Variant::Null(), 0);
  data.Set(u"x", 2);
  EXPECT_EQ(TBytes(data.Record() + 16, data.Record() + 18), (TBytes{1, 0}));
  EXPECT_EQ(data.Get(2), u"x");
}

// Describes two fields of one name whenever it opens.
class DescribedStore : public TMemData {
 public:
  int closes = 0;
  bool fails_to_close = false;

 protected:
  void DescribeFields() override {
    AddFieldTo(*this, {fdtInt32}, u"A");
    AddFieldTo(*this, {fdtBlob}, u"A");
  }
  void DoOpen(bool) override { BuildFields(); }
  void DoClose() override {
    // Counted before the exception, so a close that fails is counted as well.
    ++closes;
    if (fails_to_close) throw Exception(u"cannot close");
  }
};

TEST(DataLifeCycle, FieldsLiveWhileTheStoreIsOpenOrPrepared) {
  DescribedStore data;
  int changes = 0;
  data.FieldsChangedHook = [&] { ++changes; };
  data.Open();
  EXPECT_EQ(changes, 1);
  // The second field of the same name is given a suffix to keep names unique.
  EXPECT_EQ(data.Fields().DescAt(1).FieldName, u"A_1");
  data.Close();
  EXPECT_TRUE(data.Fields().empty());

  // Preparing first makes the fields outlive Close; they go with Unprepare.
  data.Prepare();
  data.Open();
  data.Close();
  EXPECT_EQ(data.Fields().size(), 2u);
  data.Unprepare();
  EXPECT_TRUE(data.Fields().empty());
  // The hook refers to `changes`, which is destroyed before `data`. Left in place, a call made
  // while the store is torn down would reach a dead variable.
  data.FieldsChangedHook = {};
}

TEST(DataLifeCycle, UnpreparingAnOpenStoreLeaksNoBlob) {
  DescribedStore data;
  data.Prepare();
  data.Open();
  const TRecordBuffer record = data.AllocRecordBuffer();
  data.ResetRecordBuffer(record.get());
  data.CreateComplexFields(record.get(), Blobs::kInclude);
  // An extra reference, which lets the test look at the count after the store has let go.
  const Ref blob(&data.GetBlobOfField(data.Fields().DescAt(1), record.get()));
  data.AddRecordAtEnd(record.get());
  // The field descriptions are needed to find the blobs inside the stored records, so they have to
  // last until the records are freed in Close.
  data.Unprepare();
  data.Close();
  EXPECT_EQ(blob->RefCount(), 1);
  EXPECT_TRUE(data.Fields().empty());
}

TEST(DataLifeCycle, AFailedOpenOrCloseLeavesTheStoreClosed) {
  DescribedStore data;
  // No field has this name, so opening fails once the filter meets the fields. What DoOpen began
  // must then be undone by one DoClose.
  data.SetFilterExpression(u"Missing = 1");
  EXPECT_THROW(data.Open(), Exception);
  EXPECT_FALSE(data.IsOpen());
  EXPECT_EQ(data.closes, 1);

  data.SetFilterExpression(u"");
  data.Open();
  data.fails_to_close = true;
  // The error reaches the caller, but the store still ends up closed and without fields.
  EXPECT_EQ(FailureOf([&] { data.Close(); }), u"cannot close");
  EXPECT_FALSE(data.IsOpen());
  EXPECT_TRUE(data.Fields().empty());
}

TEST(DataLifeCycle, AFilterFollowsRebuiltFields) {
  DescribedStore data;
  data.SetFilterExpression(u"A = 1");
  data.Open();
  // Replaces the field descriptions, so the filter has to find A again among the new ones. Of the
  // values 1 and 2 it then lets one through.
  data.RebuildFields();
  const TRecordBuffer record = data.AllocRecordBuffer();
  for (const int32_t value : {1, 2}) {
    data.ResetRecordBuffer(record.get());
    data.WriteField(data.Fields().DescAt(0), record.get(), &value);
    data.AddRecordAtEnd(record.get());
  }
  data.Refilter();
  EXPECT_EQ(data.GetRecordCount(), 1);
}

TEST(ComplexFields, AFailedCreationLeavesEverySlotEmpty) {
  struct FailingStore : OneRecord {
    using OneRecord::OneRecord;
    void CreateComplexField(uint8_t* record, const TFieldDesc& field) override {
      // Fails when earlier fields already have their objects, which the store then has to release.
      if (field.Position == 3) throw std::bad_alloc();
      OneRecord::CreateComplexField(record, field);
    }
  } data{{fdtBlob}, {fdtVariant}, {fdtMemo}, {fdtExtString, 40}};
  // A filler other than zero makes untouched bytes stand out.
  TBytes record(data.RecordSize(), 0xAB);
  EXPECT_THROW(data.CreateComplexFields(record.data(), Blobs::kInclude), std::bad_alloc);
  // As many zeros as there are data bytes: the value area is cleared, while the null bytes behind
  // it keep the filler. Empty slots can then be freed without harm.
  EXPECT_EQ(std::ranges::count(record, 0), data.DataSize());
  data.FreeComplexFields(record.data(), Blobs::kInclude);
}

TEST(ComplexFields, ACopyWithItsOwnReferencesOutlivesTheRecord) {
  OneRecord data{{fdtExtString, 40}, {fdtMemo}, {fdtVariant}};
  for (int i = 0; i < 3; ++i) data.Set(u"kept", i);
  // Copies the slots but not what they refer to. Without the next call both records would share
  // the same references, and freeing one would leave the other dangling.
  TBytes copy(data.Record(), data.Record() + data.RecordSize());
  data.AddRefComplexFields(copy.data(), false);

  data.FreeComplexFields(data.Record(), Blobs::kInclude);
  data.ResetRecordBuffer(data.Record());
  data.AddRefComplexFields(data.Record(), true);
  for (int i = 0; i < 3; ++i) {
    // Writing to the record anew must not reach the values kept by the copy.
    data.Set(u"else", i);
    EXPECT_EQ(data.ReadFieldAsVariant(data.Field(i), copy.data()), u"kept");
  }
  data.FreeComplexFields(copy.data(), Blobs::kInclude);
}

TEST(RecordEdits, APostKeepsAndACancelUndoesEveryKindOfValue) {
  for (const bool post : {true, false}) {
    OneRecord data{{fdtExtString, 40}, {fdtExtWideString, 40}, {fdtExtVarBytes, 40}, {fdtVariant}, {fdtBlob}};
    const auto fill = [&](uint8_t* record, const TBytes& value) {
      for (const auto& field : data.Fields()) data.WriteFieldAsVariant(*field, record, value);
    };
    data.Open();
    TBytes edit(data.RecordSize());
    data.CreateComplexFields(edit.data(), Blobs::kInclude);
    fill(edit.data(), {'o', 'l', 'd'});
    // Filling the blob left a rollback behind. Dropping it makes "old" the value a cancel returns
    // to, instead of the empty blob.
    data.GetBlobOfField(data.Field(4), edit.data()).DropRollback();
    data.AddRecordAtEnd(edit.data());

    data.StartRecordEdit(edit.data());
    fill(edit.data(), {'n', 'e', 'w'});
    post ? data.PostRecordEdit(edit.data()) : data.CancelRecordEdit(edit.data());

    data.ReadRecord(edit.data());
    for (const auto& field : data.Fields()) {
      // The old version is asked for on purpose: after a post no rollback may remain, so it too
      // must read "new".
      EXPECT_EQ(data.ReadFieldAsVariant(*field, edit.data(), BlobVersion::kOld).ToAnsi(), post ? "new" : "old");
    }
  }
}

TEST(BlobFields, TheNullFlagFollowsTheBlob) {
  OneRecord data{{fdtBlob}};
  TBlob* handle = nullptr;
  // Read returns true for null, yet it hands out the blob's handle all the same.
  EXPECT_TRUE(data.Read(&handle));
  ASSERT_EQ(handle, &data.Blob());
  // Writes past the store, straight to the blob. The null flag has to follow anyway, so it cannot
  // be a copy kept in the record.
  handle->WriteAnsiText("abc");
  EXPECT_FALSE(data.Read(nullptr));
  data.Write(nullptr);
  EXPECT_TRUE(handle->IsNull());
  EXPECT_TRUE(data.Get().IsNull());
}

TEST(BlobFields, AreReadInEitherFormAndVersion) {
  const ScopedCodePage code_page(936);
  // Position, count and size are in bytes of the form asked for: 中 takes two in code page 936, so
  // "a中z" is 4 bytes in ANSI and 6 in wide form. A count of 0 reads to the end.
  const struct {
    TextForm form;
    BlobVersion version;
    uint32_t position, count, size;
    ByteView expected;
  } cases[] = {
      {TextForm::kAnsi, BlobVersion::kCurrent, 0, 0, 4, AsBytes("a\xD6\xD0z")},
      {TextForm::kAnsi, BlobVersion::kCurrent, 1, 2, 4, AsBytes("\xD6\xD0")},
      {TextForm::kAnsi, BlobVersion::kCurrent, 3, 9, 4, AsBytes("z")},
      {TextForm::kAnsi, BlobVersion::kCurrent, 4, 0, 4, {}},
      {TextForm::kWide, BlobVersion::kCurrent, 2, 0, 6, AsBytes(u"中z")},
      {TextForm::kWide, BlobVersion::kCurrent, 0, 4, 6, AsBytes(u"a中")},
      {TextForm::kAnsi, BlobVersion::kOld, 0, 0, 2, AsBytes("xy")},
      {TextForm::kWide, BlobVersion::kOld, 2, 9, 4, AsBytes(u"y")},
  };
  for (const TDataTypeCode type : {fdtMemo, fdtWideMemo}) {
    OneRecord data{{type}};
    data.Set(u"xy");
    // Makes "xy" the committed value, which then becomes the old version when the next text is
    // written.
    data.Blob().DropRollback();
    data.Set(u"a中z");
    for (const auto& c : cases) {
      // With a count of 0 the whole rest is written, so the buffer must be large enough for it.
      TBytes buffer(c.count != 0 ? c.count : c.expected.size());
      buffer.resize(
          data.ReadBlobFieldBytes(data.Field(), data.Record(), c.position, c.count, buffer.data(), c.form, c.version));
      EXPECT_EQ(AsChars(buffer), AsChars(c.expected));
      EXPECT_EQ(data.BlobFieldSize(data.Field(), data.Record(), c.form, c.version), c.size);
      // Reading the old version must leave the blob showing its current one.
      EXPECT_EQ(data.Get(), u"a中z");
    }
  }
}

TEST(BlobFields, AConvertedReadEndsAtAWholeCharacter) {
  const ScopedCodePage code_page(936);
  OneRecord data{{fdtWideMemo}};
  data.Set(u"a中");
  data.Blob().DropRollback();
  data.Set(u"changed");
  std::string buffer = "...";
  const auto read = [&](uint32_t position, uint32_t count) {
    return TData::ReadBlobBytes(data.Blob(), position, count, buffer.data(), TextForm::kAnsi, BlobVersion::kOld);
  };
  // Two bytes hold "a" and half of 中, so just "a" is returned. From position 1 a single byte has
  // no room for the character, giving 0 and leaving the buffer alone.
  EXPECT_EQ(read(0, 2), 1u);
  EXPECT_EQ(read(1, 1), 0u);
  EXPECT_EQ(buffer, "a..");
  EXPECT_EQ(FailureOf([&] { read(2, 1); }), u"Invalid BLOB position");
  // Holds even after the failed read, so the switch to the old version is undone when an exception
  // passes through.
  EXPECT_FALSE(data.Blob().ShowsOldValue());
}

TEST(BlobFields, AFieldWithoutABlobIsRefused) {
  OneRecord data{{fdtInt32}, {fdtBlob}};
  EXPECT_EQ(FailureOf([&] { data.Blob(0); }), u"Field is not BLOB");
  // Empties the slot. Asking for the blob is then an error that names the field, whereas its size
  // is simply 0.
  data.FreeComplexFields(data.Record(), Blobs::kInclude);
  EXPECT_EQ(FailureOf([&] { data.Blob(1); }), u"Object for field F (1) = nil");
  EXPECT_EQ(data.BlobFieldSize(data.Field(1), data.Record(), TextForm::kWide), 0u);
}

// Keeps stored bytes by attribute path, and a missing path stands for null. Reading such a path
// throws, so callers need to check for null first.
class MapObject : public TObjectValue {
 public:
  bool IsAttributeNull(std::u16string_view path) const override { return !values.contains(std::u16string(path)); }
  void SetAttributeNull(std::u16string_view path) override { values.erase(std::u16string(path)); }
  void ReadAttribute(std::u16string_view path, ByteSpan stored) const override {
    std::ranges::copy(values.at(std::u16string(path)), stored.begin());
  }
  void WriteAttribute(std::u16string_view path, ByteView stored) override {
    values[std::u16string(path)].assign(stored.begin(), stored.end());
  }

  std::map<std::u16string, TBytes> values;
};

TEST(ChildFields, AreReachedByTheirPathInTheTopLevelObject) {
  struct ObjectStore : OneRecord {
    bool IsObjectType(TDataTypeCode type) const override { return type == fdtObject || type == fdtArray; }
  } data;
  TFieldDesc* parent = &AddFieldTo(data, {fdtObject}, u"Person");
  for (const auto& [type, name] : {std::pair(fdtObject, u"Home"), {fdtArray, u"Floors"}, {fdtInt32, u"[0]"}}) {
    TFieldDesc& child = AddFieldTo(data, {type}, name);
    child.IsChild = true;
    // Makes each new field the child of the one before: Person, Home, Floors and then [0].
    child.ParentDesc = std::exchange(parent, &child);
  }
  data.Build();
  // Child fields take no room in the record; just the object's address is stored.
  EXPECT_EQ(data.DataSize(), int32_t{sizeof(void*)});
  // Without an object a child reads as null, but writing to it fails, and the message names the
  // top-level field.
  EXPECT_TRUE(data.Get(3).IsNull());
  EXPECT_EQ(FailureOf([&] { data.Set(1, 3); }), u"Object for field Person (0) = nil");

  const auto person = MakeRef<MapObject>();
  // The slot gets a reference of its own, while `person` keeps the other.
  Store(data.Slot(0), Ref(person).Detach()->GetHandle());
  data.Set(7, 3);
  // The top-level name is left out, since the object is where the path starts. Names are joined by
  // a dot, but an index follows directly.
  EXPECT_TRUE(person->values.contains(u"Home.Floors[0]"));
  int32_t value = 0;
  EXPECT_FALSE(data.Read(&value, 3));
  // Writes 8, one more than the 7 just read back.
  data.Write(&++value, 3);
  EXPECT_EQ(data.Get(3), 8);
  data.Write(nullptr, 3);
  EXPECT_TRUE(data.Read(&value, 3));
}

}  // namespace
}  // namespace quillon
