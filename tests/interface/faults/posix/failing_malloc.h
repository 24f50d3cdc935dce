#pragma once

namespace quillon::host {

// While it lives, the use of malloc() or realloc() by this thread that follows `allowed` others fails, and with `lasts`
// all later ones too. The program has these two replaced, which reaches every library that it loads.
class FailingMalloc {
 public:
  FailingMalloc(int allowed, bool lasts);
  FailingMalloc(const FailingMalloc&) = delete;
  FailingMalloc& operator=(const FailingMalloc&) = delete;
  ~FailingMalloc();

  bool HasFailed() const;
  bool NextFails();

 private:
  int allowed_;
  const bool lasts_;
};

}  // namespace quillon::host
