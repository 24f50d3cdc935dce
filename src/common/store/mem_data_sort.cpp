// The sort order of TMemData.

#include <algorithm>
#include <optional>
#include <utility>

#include "common/store/bool_parser.h"
#include "common/store/item_sort.h"
#include "common/store/mem_data.h"
#include "platform/scope_exit.h"
#include "platform/text.h"

namespace quillon {
namespace {

[[noreturn]] void FailSortText() { throw Exception(u"Invalid IndexFieldNames format!"); }

bool AtSeparator(const TParser& lexer) {
  return lexer.Code() == lxkSymbol && (lexer.Text() == u";" || lexer.Text() == u",");
}

// Leaves the lexer on the last token of the name, so that the first ReadCode() in
// ReadColumnOptions() yields the word after it.
std::u16string ReadFieldName(TBoolParser& lexer) {
  if (lexer.Code() == flxLeftBracket) {
    std::u16string name = lexer.ReadBracketedName();
    if (lexer.Code() != flxRightBracket) FailSortText();
    return name;
  }
  if (lexer.Code() != lxkIdent && lexer.Code() != lxkNumber && lexer.Code() != lxkString) FailSortText();
  return std::u16string(lexer.Text());
}

const TFieldDesc& FindSortField(const TFieldDescs& fields, std::u16string_view name) {
  // The name is tried as written first, so a field whose own name includes the quotes is found
  // before they are stripped.
  if (const TFieldDesc* field = fields.LookupField(name)) return *field;
  const bool quoted = name.size() > 2 && name.front() == name.back() && (name[0] == u'\'' || name[0] == u'"');
  return fields.FieldByName(quoted ? name.substr(1, name.size() - 2) : name);
}

std::optional<TSortKind> SortKindNamed(std::u16string_view word) {
  constexpr std::pair<std::u16string_view, TSortKind> kSortKinds[] = {
      {u"CS", sctCaseSensitive}, {u"CIS", sctCaseInsensitive}, {u"BIN", sctBinary}};
  for (const auto& [name, kind] : kSortKinds) {
    if (SameText(word, name)) return kind;
  }
  // No match is not an error yet, as the word may still be a direction.
  return std::nullopt;
}

// Reads the words after a field name, up to a separator or the end.
void ReadColumnOptions(TParser& lexer, TSortColumn& column) {
  // Direction and kind may come in either order, but each at most once: "DESC CIS" and "CIS DESC"
  // are accepted, "ASC DESC" fails at the second word.
  bool has_direction = false;
  bool has_kind = false;
  while (lexer.ReadCode() != lxkEnd && !AtSeparator(lexer)) {
    const std::u16string_view word = lexer.Text();
    if (lexer.Code() != lxkIdent) FailSortText();
    if (const auto kind = SortKindNamed(word)) {
      if (std::exchange(has_kind, true)) FailSortText();
      column.SortKind = *kind;
    } else {
      if (std::exchange(has_direction, true)) FailSortText();
      column.Descending = SameText(word, u"DESC");
      if (!column.Descending && !SameText(word, u"ASC")) FailSortText();
    }
  }
}

}  // namespace

void TMemData::SetIndexFieldNames(std::u16string_view text) {
  if (text == index_field_names_) return;
  std::u16string names(text);
  if (IsOpen() || IsPrepared()) {
    // If the text is invalid, BuildSortColumns() throws before the exchange and nothing has
    // changed. If the sort throws, the guard puts the former columns back. The text is stored
    // last, so it always matches the columns in use.
    std::vector<TSortColumn> former = std::exchange(sort_columns_, BuildSortColumns(names));
    ScopeExit keep_former([&] { sort_columns_ = std::move(former); });
    if (IsOpen()) ApplySort();
    keep_former.Dismiss();
  }
  index_field_names_ = std::move(names);
}

// Sets what holds for a column without options. It has to run before ReadColumnOptions(), which
// overwrites it with the words given.
void TMemData::SetupSortColumn(TSortColumn& column) {
  column.Descending = false;
  column.SortKind = sctCaseSensitive;
}

std::vector<TSortColumn> TMemData::BuildSortColumns(std::u16string_view text) {
  std::vector<TSortColumn> columns;
  if (Trim(text).empty()) return columns;

  TBoolParser lexer(text);
  lexer.QuotedStrings = true;
  while (lexer.ReadCode() != lxkEnd) {
    // Empty entries are skipped, so "A;;B" gives two columns.
    if (AtSeparator(lexer)) continue;
    TSortColumn column{&FindSortField(Fields(), ReadFieldName(lexer))};
    SetupSortColumn(column);
    ReadColumnOptions(lexer, column);
    columns.push_back(column);
  }
  return columns;
}

// WithCalcFields() allocates a buffer only if there is none, so one kept beyond a change of the
// record size would be reused with the old size.
void TMemData::ClearSortColumns() {
  sort_columns_.clear();
  sort_buf_a_.reset();
  sort_buf_b_.reset();
}

// The list is only relinked once everything that can throw has run.
void TMemData::ApplySort() {
  if (!NeedsSorting() || !head_item_) return;

  std::vector<TStoreItemHeader*> items;
  items.reserve(record_count_);
  for (TStoreItemHeader* item = head_item_; item; item = item->NextItem) {
    IsItemHidden(item);  // the numbering below goes by the answer that this leaves in the item
    items.push_back(item);
    // Taken only while the list is still in fetch order. A second sort would otherwise save the
    // positions of the first one, and the fetch order would be lost.
    if (!fetch_order_saved_) item->FetchOrderNo = static_cast<int32_t>(items.size());
  }

  // Without columns the saved numbers bring back the fetch order. fetch_order_saved_ is then
  // cleared below, so the next sort saves them afresh.
  if (sort_columns_.empty()) {
    QuickSortItems(items, CompareFetchOrder);
  } else {
    QuickSortItems(items, [this](TStoreItemHeader* a, TStoreItemHeader* b) {
      return CompareItems(TBlockManager::ItemRecord(a), TBlockManager::ItemRecord(b));
    });
  }

  head_item_ = tail_item_ = nullptr;
  for (TStoreItemHeader* item : items) LinkItem(item, nullptr);
  Renumber(nullptr, Renumbering::kWholeList);
  fetch_order_saved_ = !sort_columns_.empty();
}

int TMemData::CompareItems(uint8_t* a, uint8_t* b) {
  bool calculated = false;
  for (const TSortColumn& column : sort_columns_) {
    // Calculated fields are worked out at most once per comparison, and only if the earlier
    // columns are equal. Both records then stay in their scratch buffers for the remaining
    // columns. The buffers must differ, or the second record would overwrite the first.
    if (column.ColumnField->Kind == fknCalculated && !std::exchange(calculated, true)) {
      a = WithCalcFields(a, sort_buf_a_);
      b = WithCalcFields(b, sort_buf_b_);
    }
    if (const int order = CompareColumn(column, a, b)) return column.Descending ? -order : order;
  }
  return 0;
}

int TMemData::CompareColumn(const TSortColumn& column, uint8_t* a, uint8_t* b) {
  const TFieldDesc& field = *column.ColumnField;
  const TValueCompareOptions options = SortCompareOptions(column);
  const bool a_is_null = IsFieldNull(field, a);
  const bool b_is_null = IsFieldNull(field, b);
  // By default nulls come first: with only a null this is 0 - 1 = -1, with cmoNullsLast 1 - 0 = 1,
  // and 0 if both are null. CompareItems() negates the result for a descending column, nulls
  // included.
  if (a_is_null || b_is_null) return (options & cmoNullsLast) ? a_is_null - b_is_null : b_is_null - a_is_null;

  // The buffer owns the key of a child field and has to live until the comparison below is done.
  const TRecordBuffer child = field.IsChild ? ReadChildField(field, a) : nullptr;
  const uint8_t* key = child ? child.get() : a + field.ValueOffset;
  return CompareRecordFieldWithKey(key, field.GetDataType(), field, b, options, false);
}

// The item before which `record` belongs, searching outwards from between `prev` and `next`.
TStoreItemHeader* TMemData::SortedPlace(uint8_t* record, TStoreItemHeader* prev, TStoreItemHeader* next) {
  if (sort_columns_.empty()) return next;

  TStoreItemHeader* place = nullptr;
  // Stops at an equal row, so the record goes behind its equals here. For 15 between 20 and 30 in
  // the list 10, 20, 30, it passes 20, stops at 10 and returns 20.
  for (; prev && CompareItems(record, TBlockManager::ItemRecord(prev)) < 0; prev = prev->PrevItem) place = prev;
  if (place) return place;
  while (next && CompareItems(record, TBlockManager::ItemRecord(next)) > 0) next = next->NextItem;
  // Null means that the record belongs at the end, as for 35 in that list.
  return next;
}

}  // namespace quillon
