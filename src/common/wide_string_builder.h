#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace quillon {

// Collects a text piece by piece, in time linear in its length.
class WideStringBuilder {
 public:
  explicit WideStringBuilder(size_t capacity = 0) { text_.reserve(capacity); }

  void AppendText(std::u16string_view text) { text_ += text; }
  void AppendChar(char16_t c) { text_ += c; }

  size_t Length() const { return text_.size(); }
  const std::u16string& ToString() const& { return text_; }
  std::u16string ToString() && { return std::move(text_); }

 private:
  std::u16string text_;
};

}  // namespace quillon
