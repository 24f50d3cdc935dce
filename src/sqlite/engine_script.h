#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"

namespace quillon {

// One occurrence of a parameter in a script.
struct ParamMarker {
  size_t Start = 0;
  size_t Length = 0;
  int32_t Ordinal = 0;  // from 1
  std::u16string Name;  // without its first character; empty for ? and ?N
};

// One parameter of one statement: the number by which the engine knows it, and its first marker.
struct EngineParam {
  int Number = 0;
  const ParamMarker* Marker = nullptr;
};

// An SQL text as the engine is given it, with its parameter markers. Positions count bytes.
//
// The engine numbers parameters afresh in every statement. Ordinals follow its rule, but run through the whole text:
// ?N has the ordinal N, a name that came before keeps the one it has, and every other marker takes the next after the
// highest so far.
class EngineScript {
 public:
  EngineScript(std::u16string_view sql, CodePage code_page);

  CodePage TextCodePage() const { return code_page_; }
  const std::string& Text() const { return text_; }
  std::span<const ParamMarker> Markers() const { return markers_; }

  // Passes blanks, comments and semicolons. At the end of the text, no statement is left.
  size_t StatementStart(size_t position) const;

  // The keyword at `position`, in upper case.
  std::string WordAt(size_t position) const;

  // The parameters of the statement that runs from `start` to `end`. The answer lasts until another statement is
  // asked for: a command that is not kept prepared asks for the same one at every execution.
  std::span<const EngineParam> ParamsBetween(size_t start, size_t end) const;

 private:
  std::string_view TextOf(const ParamMarker& marker) const;
  void FindMarkers();
  void AssignOrdinals();
  void NumberAllMarkers();
  std::vector<EngineParam> FindParams(size_t start, size_t end) const;

  CodePage code_page_;
  std::string text_;
  std::vector<ParamMarker> markers_;
  mutable std::pair<size_t, size_t> asked_range_;
  mutable std::vector<EngineParam> asked_params_;
};

}  // namespace quillon
