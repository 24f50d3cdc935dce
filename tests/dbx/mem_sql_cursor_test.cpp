#include "dbx/mem_sql_cursor.h"

#include <gtest/gtest.h>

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
