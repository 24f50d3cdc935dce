#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"

namespace quillon {

struct TIntValueItem {
  std::u16string Key;
  int32_t Value = 0;
};

int CompareItemKeys(const TIntValueItem& a, const TIntValueItem& b);

// Pairs of a text and an integer. Keys compare without regard to the case of ASCII letters. Once sorted, the list stays
// so and refuses a key that it already has. An index out of range raises EListError.
class TIntValueStringList {
 public:
  struct KeySearch {
    bool Found;
    int Index;  // of a missing key: where it belongs in a sorted list, -1 in an unsorted one
  };

  TIntValueStringList() = default;
  TIntValueStringList(const TIntValueStringList&) = delete;
  TIntValueStringList& operator=(const TIntValueStringList&) = delete;
  virtual ~TIntValueStringList() = default;

  int GetCount() const { return static_cast<int>(items_.size()); }
  const std::u16string& GetKey(int index) const { return ItemAt(items_, index).Key; }
  int32_t GetValue(int index) const { return ItemAt(items_, index).Value; }
  bool Sorted() const { return sorted_; }

  KeySearch FindKey(std::u16string_view key) const;

  // Returns the index of the new pair.
  int AddPair(std::u16string_view key, int32_t value);

  // Checks neither the order nor for a duplicate.
  void InsertPair(int index, std::u16string_view key, int32_t value);

  void DeleteAt(int index);
  void ClearPairs();
  void SortPairs();
  void AssignFrom(const TIntValueStringList& other);

 protected:
  // Runs after every change.
  virtual void ListChanged() {}

 private:
  std::vector<TIntValueItem> items_;
  bool sorted_ = false;
};

}  // namespace quillon
