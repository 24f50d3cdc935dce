#pragma once

#include <memory>
#include <span>
#include <string>

#include "host/host.h"
#include "workload.h"

namespace quillon::bench {

// One way to a database file. Each piece of work prepares its statement once, reads every column of every row that it
// is given, and releases the statement. A failure raises std::runtime_error.
class Contender {
 public:
  virtual ~Contender() = default;

  virtual void Execute(const std::string& sql) = 0;
  virtual void Insert(std::span<const Row> rows) = 0;
  virtual void Scan(Answer& answer) = 0;
  virtual void LookUp(std::span<const int32_t> keys, Answer& answer) = 0;

  // Each text is a look-up of its own, compiled afresh.
  virtual void LookUpEach(std::span<const std::string> texts, Answer& answer) = 0;
};

std::unique_ptr<Contender> OpenWithSQLite(const std::string& file, Detail detail);
std::unique_ptr<Contender> OpenWithOdbc(const std::string& file, Detail detail, bool fetch_all);
std::unique_ptr<Contender> OpenWithQuillon(const std::string& file, Detail detail, const host::Driver& driver,
                                           host::Parameters options);

}  // namespace quillon::bench
