#include "common/lexem_list.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace quillon {
namespace {

// The two have the same length, and `key` is in upper case already.
int CompareKey(std::u16string_view key, std::u16string_view text) {
  for (size_t i = 0; i < key.size(); ++i) {
    if (const int difference = key[i] - UpCase(text[i])) return difference;
  }
  return 0;
}

}  // namespace

TLexemList::TLexemList(std::initializer_list<TLexem> lexems) { Complete(lexems); }

TLexemList::TLexemList(const TLexemList& base, std::initializer_list<TLexem> additions) {
  AssignFrom(base);
  Complete(additions);
}

void TLexemList::Complete(std::initializer_list<TLexem> lexems) {
  SortPairs();
  for (const TLexem& lexem : lexems) {
    Ensure(lexem.Code > 0);
    AddPair(UpperCase(lexem.Text), lexem.Code);
  }
  BuildLengthIndex();
}

void TLexemList::BuildLengthIndex() const {
  std::vector<std::vector<int>> index(1);
  for (int item = 0; item < GetCount(); ++item) {
    const size_t length = GetKey(item).size();
    if (length >= index.size()) index.resize(length + 1);
    index[length].push_back(item);
  }
  length_index_ = std::move(index);
}

size_t TLexemList::MaxLength() const {
  if (length_index_.empty()) BuildLengthIndex();
  return length_index_.size() - 1;
}

std::span<const int> TLexemList::ItemsOfLength(size_t length) const {
  if (length > MaxLength()) return {};
  return length_index_[length];
}

int TLexemList::FindLexem(std::u16string_view text) const {
  std::span<const int> items = ItemsOfLength(text.size());
  while (!items.empty()) {
    const size_t middle = items.size() / 2;
    const int order = CompareKey(GetKey(items[middle]), text);
    if (order == 0) return items[middle];
    items = order < 0 ? items.subspan(middle + 1) : items.first(middle);
  }
  return -1;
}

}  // namespace quillon
