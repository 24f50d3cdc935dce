/*
 * Builds each exception's message once, in its constructor, as UTF-16 for Message and UTF-8 for
 * what(). The derived types just compose the text, and EOSError keeps its code as well.
 */
#include "platform/exceptions.h"

#include "platform/code_page.h"
#include "platform/numbers.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quillon {

// Both forms exist before the throw, so the noexcept accessors have nothing to convert or
// allocate.
struct Exception::Texts {
  std::u16string wide;
  std::string utf8;
};

Exception::Exception(std::u16string_view message)
    : texts_(std::make_shared<const Texts>(Texts{std::u16string(message), EncodeText(kUtf8CodePage, message)})) {}

const std::u16string& Exception::Message() const noexcept { return texts_->wide; }

const char* Exception::what() const noexcept { return texts_->utf8.c_str(); }

EListError::EListError(int index) : Exception(Concat(u"List index out of bounds (", IntToStr(index), u")")) {}

EInvalidCast::EInvalidCast() : Exception(u"Invalid class typecast") {}

EAbort::EAbort() : Exception(u"") {}

EOSError::EOSError(int code)
    : Exception(Concat(u"System error ", IntToStr(code), u": ", SystemErrorText(code))), code_(code) {}

void FailListIndex(int index) { throw EListError(index); }

void FailAssertion(std::u16string_view message) { throw EAssertionFailed(message); }

}  // namespace quillon
