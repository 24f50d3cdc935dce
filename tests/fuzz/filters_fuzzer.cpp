// Filter and sort texts, over a store with a field of each kind that they can compare.

#include <optional>

#include "common/store/one_record.h"
#include "fuzz/fuzz.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr int32_t kRows = 4;

// They are named by the letters from b on.
constexpr FieldDef kFields[] = {
    {fdtString, 8},      {fdtExtWideString, 8}, {fdtWideMemo},      {fdtInt64},    {fdtUInt64},
    {fdtFloat},          {fdtBCD, 18, 4},       {fdtFMTBCD, 20, 5}, {fdtDateTime}, {fdtTime},
    {fdtBoolean},        {fdtVariant},          {fdtVarBytes, 8},   {fdtBlob},     {fdtSQLTimeStamp},
    {fdtTimeStampOffset}};

// Field a numbers the rows. Every other has its row's value; where it cannot hold that, some bytes or NULL.
class MixedStore : public TMemData {
 public:
  explicit MixedStore(const Variant& last_value) {
    AutoDescribe = false;
    AddFieldTo(*this, {fdtInt32}, u"a");
    for (char16_t name = u'b'; const FieldDef& def : kFields) AddFieldTo(*this, def, std::u16string(1, name++));
    BuildFields();
    Open();
    const Variant values[kRows] = {Variant::Null(), 1, Variant::Date(43796.5), last_value};
    for (int32_t id = 0; id < kRows; ++id) Append(id, values[id]);
  }

  // The ids of the visible rows as a set of bits, or nothing when the filter is refused.
  std::optional<int> Filtered(std::u16string_view text) {
    const auto filter = [&] {
      SetFilterExpression(text);
      Refilter();
    };
    return Accepts(filter) ? std::optional(VisibleRows()) : std::nullopt;
  }

  int VisibleRows() {
    int rows = 0;
    int32_t count = 0;
    const TRecordBuffer record = AllocRecordBuffer();
    MoveToStart();
    for (ReadNextRecord(record.get()); !IsEof(); ReadNextRecord(record.get())) {
      rows |= 1 << ReadFieldAsVariant(Fields().DescAt(0), record.get()).ToInt32();
      Require(GetRecordNo() == ++count, "the rows are numbered in order");
    }
    Require(GetRecordCount() == count, "the rows are counted");
    return rows;
  }

 private:
  void Append(int32_t id, const Variant& value) {
    const TRecordBuffer record = AllocRecordBuffer();
    ResetRecordBuffer(record.get());
    CreateComplexFields(record.get(), Blobs::kInclude);
    for (const auto& field : Fields()) {
      if (Accepts([&] { WriteFieldAsVariant(*field, record.get(), value); })) continue;
      Accepts([&] { WriteFieldAsVariant(*field, record.get(), TBytes(id, 'x')); });
    }
    WriteFieldAsVariant(Fields().DescAt(0), record.get(), id);
    AddRecordAtEnd(record.get());
  }
};

}  // namespace

void Fuzz(FuzzInput& input) {
  input.ChooseLocale();
  const std::u16string filter = input.Text();
  const std::u16string order = input.Text();
  MixedStore store(input.Text());

  if (const auto rows = store.Filtered(filter); rows && !Trim(filter).empty()) {
    // The parenthesis may fall into an open string or comment, or nest too deeply.
    const auto others = store.Filtered(Concat(u"NOT (", filter, u")"));
    Require(!others || (*rows ^ *others) == (1 << kRows) - 1, "a filter and its negation share out the rows");
  }
  if (!store.Filtered(filter)) store.Filtered(u"");

  const int rows = store.VisibleRows();
  Accepts([&] { store.SetIndexFieldNames(order); });
  Require(store.VisibleRows() == rows, "sorting keeps the rows");
}

}  // namespace quillon
