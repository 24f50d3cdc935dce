#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace quillon {

// A new, empty folder that is removed with everything in it on destruction.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  // The full name of a file in the folder.
  std::u16string File(std::u16string_view name) const;

 private:
  std::filesystem::path path_;
};

TBytes ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, ByteView bytes);

}  // namespace quillon
