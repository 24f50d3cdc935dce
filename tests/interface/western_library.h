#pragma once

#include <memory>

#include "host/host.h"
#include "support/scoped_locale.h"
#include "support/temp_folder.h"

namespace quillon::host {

// The driver's library for tests of texts in an ANSI code page other than UTF-8, in which the tests read its ANSI texts
// for as long as this lives. On POSIX it is a copy in `folder`, loaded in a locale of ISO-8859-1 that is made there for
// it. Windows gives one library no code page of its own: there it is the library that the tests share, in the system's
// code page, which may yet be UTF-8.
class WesternLibrary {
 public:
  explicit WesternLibrary(const TempFolder& folder);
  WesternLibrary(const WesternLibrary&) = delete;
  WesternLibrary& operator=(const WesternLibrary&) = delete;
  ~WesternLibrary();

  operator const Library&() const { return library_; }

 private:
  ScopedCodePage tests_code_page_;
  std::unique_ptr<const Library> copy_;
  const Library& library_;
};

}  // namespace quillon::host
