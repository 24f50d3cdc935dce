/*
 * Makes the table's definition and the rows that go into it. One generator, started from its fixed
 * default seed, is handed by reference through the helpers, so each run gives the same rows for
 * the same detail. Adding, dropping or reordering a draw changes the values that follow it.
 */
#include "workload.h"

#include <cstdio>
#include <random>

namespace quillon::bench {
namespace {

using Random = std::mt19937_64;

// Both ends are included: for 1 and 12 the remainder is 0 to 11, and the result 1 to 12. The range
// must fit in 16 bits without a sign.
uint16_t Between(Random& random, int lowest, int highest) {
  return static_cast<uint16_t>(lowest + random() % (highest - lowest + 1));
}

std::string RandomBytes(Random& random, size_t size, int lowest, int highest) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(Between(random, lowest, highest));
  return bytes;
}

void SetMoment(Random& random, Row& row) {
  // Braces fix the order of the draws from left to right. Days stop at 28, so that each is valid
  // in every month.
  const DbxTimeStamp moment{static_cast<int16_t>(Between(random, 1990, 2030)),
                            Between(random, 1, 12),
                            Between(random, 1, 28),
                            Between(random, 0, 23),
                            Between(random, 0, 59),
                            Between(random, 1, 59),
                            0};
  char text[kDetailCapacity];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", moment.year, moment.month, moment.day, moment.hour,
                moment.minute, moment.second);
  row.Moment = moment;
  row.Bytes = text;
}

void SetDetail(Random& random, Detail detail, Row& row) {
  if (detail == Detail::kDateTime) return SetMoment(random, row);
  if (detail == Detail::kBlob) {
    row.Bytes = RandomBytes(random, Between(random, 50, 150), 0, 255);
  } else {
    row.Bytes =
        RandomBytes(random, detail == Detail::kText ? Between(random, 50, 150) : Between(random, 10, 40), 'a', 'z');
  }
  // The letters are ASCII, so widening each byte gives correct UTF-16 of the same length.
  if (detail == Detail::kWideVarChar) row.WideText.assign(row.Bytes.begin(), row.Bytes.end());
}

}  // namespace

std::vector<Row> MakeRows(Detail detail) {
  Random random;
  std::vector<Row> rows(kRows);
  // Ids run from 1 to kRows without a gap.
  for (int32_t id = 0; Row & row : rows) {
    row.Id = ++id;
    row.Amount = static_cast<int64_t>(random() % 1'000'000'000'000);
    row.Price = Between(random, 1, 60'000) / 100.0;
    SetDetail(random, detail, row);
  }
  return rows;
}

std::string CreateTableText(Detail detail) {
  // Indexed by the value of Detail, so the order must follow that enumeration.
  static constexpr const char* kTypes[] = {"VARCHAR(40)", "VARCHAR(40)", "TEXT", "DATETIME", "BLOB"};
  return std::string("CREATE TABLE t (id INTEGER PRIMARY KEY, amount BIGINT, price REAL, detail ") +
         kTypes[static_cast<int>(detail)] + ")";
}

}  // namespace quillon::bench
