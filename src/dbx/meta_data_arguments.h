#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/parser.h"

namespace quillon {

// How the dotted name of a metadata command ends.
enum class NameEnding {
  kObject,  // catalog.schema.name
  kMember,  // catalog.schema.name.second_name
};

// What follows the word of a metadata command. The names have lost their quotes; an empty one filters nothing.
struct TMetaDataArguments {
  std::optional<std::u16string> Catalog;
  std::optional<std::u16string> Schema;
  std::u16string Name;
  std::u16string SecondName;
  std::vector<std::u16string> TypeWords;
};

// Reads a dotted name and the words after it, and ignores all beyond four parts and four words.
TMetaDataArguments SplitMetaDataArguments(TParser& parser, std::u16string_view text, NameEnding ending);

}  // namespace quillon
