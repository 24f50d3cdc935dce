#include "support/temp_folder.h"

#include <fstream>
#include <random>

namespace quillon {

TempFolder::TempFolder() {
  std::random_device random;
  do {
    path_ = std::filesystem::temp_directory_path() / ("quillon-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::u16string TempFolder::File(std::u16string_view name) const { return (path_ / name).u16string(); }

TBytes ReadFileBytes(const std::filesystem::path& file) {
  TBytes bytes(std::filesystem::file_size(file));
  std::ifstream stream(file, std::ios::binary);
  stream.exceptions(std::ios::failbit);
  stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& file, ByteView bytes) {
  std::ofstream stream(file, std::ios::binary);
  stream.exceptions(std::ios::failbit | std::ios::badbit);
  stream.write(AsChars(bytes).data(), std::ssize(bytes));
  stream.close();
}

}  // namespace quillon
