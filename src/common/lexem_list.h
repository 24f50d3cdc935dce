#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "common/int_value_string_list.h"

namespace quillon {

struct TLexem {
  int Code;
  std::u16string_view Text;
};

// The symbols or the keywords of a dialect, in upper case, with their codes. It is sorted and indexed on construction,
// so threads may share one that is not changed afterwards.
class TLexemList : public TIntValueStringList {
 public:
  explicit TLexemList(std::initializer_list<TLexem> lexems);
  TLexemList(const TLexemList& base, std::initializer_list<TLexem> additions);

  // The index of `text`, whose ASCII letters may be in either case, or -1.
  int FindLexem(std::u16string_view text) const;

  size_t MaxLength() const;

  // The indexes of the keys that have `length` characters, in list order.
  std::span<const int> ItemsOfLength(size_t length) const;

 protected:
  void ListChanged() override { DropLengthIndex(); }

 private:
  void Complete(std::initializer_list<TLexem> lexems);
  void BuildLengthIndex() const;
  void DropLengthIndex() { length_index_.clear(); }

  mutable std::vector<std::vector<int>> length_index_;  // empty until built
};

// The codes of the keywords that begin a clause.
using TClauseList = std::vector<int>;

}  // namespace quillon
