#pragma once

#include <string>
#include <string_view>

#include "common/sql_parser.h"

namespace quillon {

// Rewrites the bare '?' markers as :1, :2 and so on, passing over the numbers that the text already uses as names. The
// provider gives markers their ordinals by position, so those with a number or a name stay as they are.
std::u16string NumberParamMarkers(std::u16string_view sql, TSQLParserClass parser_class);

}  // namespace quillon
