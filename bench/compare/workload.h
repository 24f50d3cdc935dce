#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quillon/dbx.h"

// The work that every contender is given.
namespace quillon::bench {

inline constexpr int32_t kRows = 300'000;

inline constexpr const char* kInsertText = "INSERT INTO t VALUES (?, ?, ?, ?)";
inline constexpr const char* kScanText = "SELECT id, amount, price, detail FROM t";
inline constexpr const char* kLookUpText = "SELECT id, amount, price, detail FROM t WHERE id = ?";
inline constexpr const char* kLookUpTextBefore = "SELECT id, amount, price, detail FROM t WHERE id = ";  // and a key

// What the last column holds. kWideVarChar is kVarChar for a program whose own text is UTF-16.
enum class Detail { kVarChar, kWideVarChar, kText, kDateTime, kBlob };

// Room for any value of the last column.
inline constexpr int kDetailCapacity = 256;

struct Row {
  int32_t Id = 0;
  int64_t Amount = 0;
  double Price = 0;
  std::string Bytes;  // the last column, as it is stored
  std::u16string WideText;
  DbxTimeStamp Moment{};
};

// Made beforehand, so that no contender's time includes making them.
std::vector<Row> MakeRows(Detail detail);

std::string CreateTableText(Detail detail);

// A checksum of the values that were read. Time spent here would be added to every contender's and bring the ratios
// closer to 1, so only a thorough one, which is not timed, looks at more of a text or blob than its size and last byte.
class Answer {
 public:
  explicit Answer(bool thorough) : thorough_(thorough) {}

  bool operator==(const Answer&) const = default;

  void AddNumbers(int32_t id, int64_t amount, double price) {
    Add(id + amount + static_cast<int64_t>(price * 100));
    ++rows_;
  }

  void AddBytes(const void* value, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(value);
    Add(size + (size ? bytes[size - 1] : 0));
    for (size_t i = 0; thorough_ && i < size; ++i) Add(bytes[i]);
  }

  void AddMoment(int year, int month, int day, int hour, int minute, int second) {
    Add((year * 13 + month) * 32 + day);
    Add((hour * 60 + minute) * 60 + second);
  }

  int32_t Rows() const { return rows_; }

 private:
  void Add(uint64_t value) { sum_ = sum_ * 33 + value; }

  uint64_t sum_ = 0;
  int32_t rows_ = 0;
  bool thorough_;
};

}  // namespace quillon::bench
