#pragma once

namespace quillon {

// While it lives, one use of operator new by this thread fails: the one after `allowed` others.
// A test program that uses it has its operator new and operator delete replaced.
class FailingAllocation {
 public:
  explicit FailingAllocation(int allowed);
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  ~FailingAllocation();

  bool HasFailed() const { return allowed_ < 0; }
  bool NextFails() { return allowed_-- == 0; }

 private:
  int allowed_;
};

}  // namespace quillon
