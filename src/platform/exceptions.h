#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// The base of every failure that the driver raises. Copying one never throws.
class Exception : public std::exception {
 public:
  explicit Exception(std::u16string_view message);
  // There is no move, which would leave its source without a message.
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;

  const std::u16string& Message() const noexcept;
  const char* what() const noexcept override;  // the message in UTF-8

 private:
  struct Texts;
  std::shared_ptr<const Texts> texts_;
};

// A broken rule of the program itself. It is checked in every build and reported like any other failure.
class EAssertionFailed : public Exception {
 public:
  using Exception::Exception;
};

// A text or a value that has no form in the type asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A Variant of a kind that cannot be converted or compared as asked.
class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// "List index out of bounds (<index>)".
class EListError : public Exception {
 public:
  explicit EListError(int index);
};

// "Invalid class typecast".
class EInvalidCast : public Exception {
 public:
  EInvalidCast();
};

// Unwinds an operation whose failure a handler has already dealt with. It has no message.
class EAbort : public Exception {
 public:
  EAbort();
};

// A failed call of the operating system, with the system's code and text.
class EOSError : public Exception {
 public:
  explicit EOSError(int code);

  int Code() const noexcept { return code_; }

 private:
  int code_;
};

[[noreturn]] void FailAssertion(std::u16string_view message = u"Assertion failure");

// The message is no view, because its length would be counted on every call.
inline void Ensure(bool condition, const char16_t* message = u"Assertion failure") {
  if (!condition) [[unlikely]] {
    FailAssertion(message);
  }
}

// For a step whose failure nobody can act on, such as tidying up in a destructor or after another failure.
template <typename Action>
void IgnoringFailure(Action&& action) noexcept {
  try {
    action();
  } catch (const std::exception&) {
    return;
  }
}

[[noreturn]] void FailListIndex(int index);

// The element at `index`, or EListError.
template <typename List>
auto& ItemAt(List& list, int index) {
  if (static_cast<size_t>(index) >= list.size()) [[unlikely]] {
    FailListIndex(index);
  }
  return list[index];
}

}  // namespace quillon
