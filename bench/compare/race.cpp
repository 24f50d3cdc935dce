#include "race.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>

namespace quillon::bench {
namespace {

constexpr int kTimedRounds = 5;

class Course {
 public:
  Course(Detail detail, Work work) : detail_(detail), work_(work), rows_(MakeRows(detail)), keys_(kRows) {
    std::iota(keys_.begin(), keys_.end(), 1);
    if (work != Work::kOrderedLookUps) std::ranges::shuffle(keys_, std::mt19937());
    if (work != Work::kNewTextLookUps) return;
    texts_.reserve(keys_.size());
    for (const int32_t key : keys_) texts_.push_back(kLookUpTextBefore + std::to_string(key));
  }

  // Waiting for the disk would be the same for all, and would hide their differences.
  void SetUp(Contender& contender) const {
    contender.Execute("PRAGMA synchronous = OFF");
    EmptyTable(contender);
    if (work_ != Work::kInserts) Fill(contender);
  }

  // Returns the nanoseconds per row. The answer to inserts is what they have left in the table.
  double Run(Contender& contender, Answer& answer) const {
    if (work_ == Work::kInserts) EmptyTable(contender);
    const std::clock_t start = std::clock();
    DoWork(contender, answer);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (work_ == Work::kInserts) contender.Scan(answer);
    return seconds * 1e9 / kRows;
  }

 private:
  void EmptyTable(Contender& contender) const {
    contender.Execute("DROP TABLE IF EXISTS t");
    contender.Execute(CreateTableText(detail_));
  }

  void Fill(Contender& contender) const {
    contender.Execute("BEGIN");
    contender.Insert(rows_);
    contender.Execute("COMMIT");
  }

  void DoWork(Contender& contender, Answer& answer) const {
    if (work_ == Work::kInserts) return Fill(contender);
    if (work_ == Work::kScan) return contender.Scan(answer);
    contender.Execute("BEGIN");
    if (work_ == Work::kNewTextLookUps) {
      contender.LookUpEach(texts_, answer);
    } else {
      contender.LookUp(keys_, answer);
    }
    contender.Execute("COMMIT");
  }

  Detail detail_;
  Work work_;
  std::vector<Row> rows_;
  std::vector<int32_t> keys_;
  std::vector<std::string> texts_;
};

std::vector<double> RunRound(const Course& course, const std::vector<std::unique_ptr<Contender>>& contenders,
                             bool thorough) {
  std::vector<double> times;
  std::vector<Answer> answers;
  for (const auto& contender : contenders) {
    Answer& answer = answers.emplace_back(thorough);
    times.push_back(course.Run(*contender, answer));
    if (answer.Rows() != kRows || answer != answers.front()) throw std::runtime_error("The answers differ");
  }
  return times;
}

}  // namespace

std::vector<double> Race(const std::vector<std::unique_ptr<Contender>>& contenders, Detail detail, Work work) {
  const Course course(detail, work);
  for (const auto& contender : contenders) course.SetUp(*contender);
  RunRound(course, contenders, /*thorough=*/true);

  std::vector<double> best(contenders.size(), std::numeric_limits<double>::infinity());
  for (int round = 0; round < kTimedRounds; ++round) {
    std::ranges::transform(RunRound(course, contenders, /*thorough=*/false), best, best.begin(), std::ranges::min);
  }
  return best;
}

}  // namespace quillon::bench
