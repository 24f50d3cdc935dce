#include "dbx/mem_sql_cursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {
namespace {

void AddField(TMemSQLCursor& cursor, TDataTypeCode type, uint16_t length = 0, int16_t scale = 0) {
  std::unique_ptr<TFieldDesc> field = cursor.GetData().NewFieldDesc();
  field->FieldName = u"f" + IntToStr(cursor.GetColumnCount());
  field->SetDataType(type);
  field->TypeLength = length;
  field->TypeScale = scale;
  cursor.RegisterField(std::move(field));
}

// Leaves the cursor on its one row.
void FillWith(TMemSQLCursor& cursor, std::initializer_list<Variant> values) {
  cursor.OpenData();
  for (int column = 0; const Variant& value : values) cursor.SetFieldValue(column++, value);
  cursor.AppendRecord();
  cursor.RewindData();
  ASSERT_EQ(cursor.Next(), dsOk);
}

template <typename Value>
Value ValueOf(TMemSQLCursor& cursor, int column) {
  Value value{};
  EXPECT_FALSE(cursor.GetValue(column, &value));
  return value;
}

TEST(MemSQLCursor, EachRowThatIsFilledByHandStartsOutNull) {
  TMemSQLCursor cursor(150);
  AddField(cursor, fdtBoolean);
  AddField(cursor, fdtMemo);
  cursor.OpenData();
  cursor.SetFieldValue(1, u"memo");
  cursor.AppendRecord();
  cursor.SetFieldValue(0, true);
  cursor.AppendRecord();
  cursor.SetFieldValue(1, u"never appended");
  cursor.RewindData();

  int16_t flag = 0;
  ASSERT_EQ(cursor.Next(), dsOk);
  EXPECT_TRUE(cursor.GetShort(0, &flag));
  EXPECT_EQ(cursor.GetByteLength(1).Count, 4);
  ASSERT_EQ(cursor.Next(), dsOk);
  EXPECT_EQ(ValueOf<int16_t>(cursor, 0), 1);
  EXPECT_TRUE(cursor.GetByteLength(1).IsNull);
  EXPECT_EQ(cursor.Next(), dsEndOfData);
}

// ASCII text as bytes of either form.
std::string InForm(std::string_view text, bool wide) {
  if (!wide) return std::string(text);
  std::string bytes;
  for (const char c : text) bytes += {c, '\0'};
  return bytes;
}

// A memo, a wide memo and a blob read alike whether the blob still holds what was fetched or has changed since, in
// whichever form it holds it, and also where the row's null flag does not know of the blob's value.
TEST(MemSQLCursor, AMemoOrBlobReadsAsItsBlobHasItNow) {
  const struct {
    std::optional<std::string_view> fetched;
    bool flagged_null;                        // the row's null flag is set nonetheless
    bool other_form;                          // the blob holds the value in the form that its column does not have
    std::optional<std::string_view> written;  // into the blob, once the row is read
    std::optional<std::string_view> read;
  } rows[] = {
      {"abcdef", false, false, {}, "abcdef"},
      {"abcdef", true, false, {}, "abcdef"},
      {{}, true, false, {}, {}},
      {"", false, false, {}, ""},
      {"abcdef", false, true, {}, "abcdef"},
      {"abcdef", false, false, "xyz", "xyz"},
  };
  constexpr TDataTypeCode kTypes[] = {fdtMemo, fdtWideMemo, fdtBlob};
  TMemSQLCursor cursor(150);
  for (const TDataTypeCode type : kTypes) AddField(cursor, type);
  cursor.OpenData();
  TData& data = cursor.GetData();
  std::vector<TBlob*> blobs;  // of each row and column
  for (const auto& row : rows) {
    const TRecordBuffer record = data.AllocRecordBuffer();
    data.ResetRecordBuffer(record.get());
    for (int column = 0; column < std::ssize(kTypes); ++column) {
      const TFieldDesc& field = data.Fields().DescAt(column);
      const bool unicode = (kTypes[column] == fdtWideMemo) != row.other_form;
      const std::string fetched = InForm(row.fetched.value_or(""), unicode);
      // As a fetch makes it, but in either form.
      Ref<TBlob> blob =
          TBlob::MakeFetched(data.ValueArena(), unicode, row.fetched ? std::optional(AsBytes(fetched)) : std::nullopt);
      blob->EnableCachedMode();
      blobs.push_back(blob.get());
      data.SetBlobOfField(field, record.get(), std::move(blob));
      if (!row.flagged_null) data.SetFieldNull(field, record.get(), false);
    }
    data.AddRecordAtEnd(record.get());
  }
  cursor.RewindData();

  for (size_t i = 0; i < blobs.size(); ++i) {
    const auto& row = rows[i / std::size(kTypes)];
    const int column = static_cast<int>(i % std::size(kTypes));
    SCOPED_TRACE(testing::Message() << "row " << i / std::size(kTypes) << ", column " << column);
    if (column == 0) {
      ASSERT_EQ(cursor.Next(), dsOk);
    }
    if (row.written) blobs[i]->WriteAllBytes(AsBytes(InForm(*row.written, blobs[i]->IsUnicode())));
    // Another getter sees the same null, and no other value. Asking the store may settle the null flag.
    char16_t text[8];
    if (row.read) {
      EXPECT_THROW(cursor.GetWideString(column, text), Exception);
    } else {
      EXPECT_TRUE(cursor.GetWideString(column, text));
    }

    const std::string value = InForm(row.read.value_or(""), kTypes[column] == fdtWideMemo);
    const TByteCount length = cursor.GetByteLength(column);
    EXPECT_EQ(length.IsNull, !row.read);
    EXPECT_EQ(length.Count, std::ssize(value));

    // From the second character of a wide memo, into the buffer from its third byte.
    std::string buffer(value.size() + 2, '.');
    std::string expected = buffer;
    const size_t count = value.size() > 2 ? value.size() - 2 : 0;
    if (count > 0) expected.replace(2, count, value, 2, count);
    const TByteCount read = cursor.GetBytes(column, 2, INT64_MAX, reinterpret_cast<uint8_t*>(buffer.data()), 2);
    EXPECT_EQ(read.IsNull, !row.read);
    EXPECT_EQ(read.Count, static_cast<int64_t>(count));
    EXPECT_EQ(buffer, expected);
  }
}

// A host's move takes the quick way where the next row is at hand, and the full one otherwise.
TDbxStatus Move(TMemSQLCursor& cursor) {
  const std::optional<TDbxStatus> at_hand = cursor.NextAtHand();
  return at_hand ? *at_hand : cursor.Next();
}

TEST(MemSQLCursor, AMoveSkipsTheRowsThatTheStoreHides) {
  TMemSQLCursor cursor(150);
  AddField(cursor, fdtInt32);
  cursor.OpenData();
  for (const int32_t id : {1, 2, 3, 4, 5}) {
    cursor.SetFieldValue(0, id);
    cursor.AppendRecord();
  }
  for (const auto& [filter, ids] : {std::pair{u"f0 <> 2 and f0 <> 3", "145"}, {u"f0 > 4", "5"}, {u"f0 < 0", ""}}) {
    cursor.GetData().SetFilterExpression(filter);
    cursor.GetData().Refilter();
    cursor.RewindData();
    std::string read;
    while (Move(cursor) == dsOk) read += std::to_string(ValueOf<int32_t>(cursor, 0));
    EXPECT_EQ(read, ids);
    int32_t id = 0;
    EXPECT_TRUE(cursor.GetLong(0, &id));
    EXPECT_EQ(Move(cursor), dsEndOfData);
  }
}

TEST(MemSQLCursor, ReadsAStoreThatItDoesNotOwn) {
  TMemSQLCursor owner(150);
  AddField(owner, fdtInt32);
  FillWith(owner, {7});
  owner.RewindData();
  {
    TMemSQLCursor cursor(150);
    cursor.AssignData(owner.GetData());
    ASSERT_EQ(cursor.Next(), dsOk);
    EXPECT_EQ(ValueOf<int32_t>(cursor, 0), 7);
  }
  EXPECT_EQ(owner.GetData().GetRecordCount(), 1);
}

TEST(MemSQLCursor, OldHostsGetBytesAsWordsAndSinglesAsDoubles) {
  for (const int32_t version : {110, 120, 150, 0}) {
    const bool old = version == 110 || version == 120;
    TMemSQLCursor cursor(version);
    AddField(cursor, fdtInt8);
    AddField(cursor, fdtSingle);
    FillWith(cursor, {-1, 1.5});
    EXPECT_EQ(cursor.GetColumnMetadata(0).Type.Type, old ? xtInt16 : xtInt8);
    EXPECT_EQ(ValueOf<int16_t>(cursor, 0), 255);
    EXPECT_EQ(cursor.GetColumnMetadata(1).Type.Type, old ? xtFloat : xtSingle);
    EXPECT_EQ(cursor.GetColumnMetadata(1).Length, old ? 8 : 4);
    EXPECT_EQ(old ? ValueOf<double>(cursor, 1) : ValueOf<float>(cursor, 1), 1.5);
  }
}

TEST(MemSQLCursor, ADecimalTakesItsColumnsScaleUnlessThatLosesADigit) {
  TMemSQLCursor cursor(150);
  AddField(cursor, fdtFMTBCD, 6, 2);
  AddField(cursor, fdtFMTBCD, 6, 2);
  AddField(cursor, fdtBCD, 18, 4);
  FillWith(cursor, {StrToBcd(u"1.5", u'.'), StrToBcd(u"1.125", u'.'), Currency{-12345}});
  EXPECT_EQ(ValueOf<TBcdValue>(cursor, 0), (TBcdValue{6, 2, {0x00, 0x01, 0x50}}));
  EXPECT_EQ(BcdToStr(ValueOf<TBcdValue>(cursor, 1), u'.'), u"1.125");
  EXPECT_EQ(BcdToStr(ValueOf<TBcdValue>(cursor, 2), u'.'), u"-1.2345");
}

TEST(MemSQLCursor, FixedBytesAreReadInPiecesLikeABlob) {
  TMemSQLCursor cursor(150);
  AddField(cursor, fdtBytes, 3);
  FillWith(cursor, {TBytes{1, 2, 3}});
  TBytes bytes(3);
  EXPECT_EQ(cursor.GetBytes(0, 1, 10, bytes.data(), 1).Count, 2);
  EXPECT_EQ(bytes, (TBytes{0, 2, 3}));
}

}  // namespace
}  // namespace quillon
