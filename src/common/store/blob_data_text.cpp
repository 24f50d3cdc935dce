// The content of a TQxBlobData as text in its other form.

#include <algorithm>
#include <string>

#include "common/mem_utils.h"
#include "common/store/blob_data.h"
#include "platform/exceptions.h"
#include "platform/text.h"

namespace quillon {
namespace {

constexpr size_t kLongestRun = 16384;    // bytes that are converted at a time
constexpr size_t kLongestCharacter = 4;  // bytes, in either form

size_t WholePrefix(std::string_view text, size_t limit) { return WholeCharacterPrefix(AnsiCodePage(), text, limit); }
size_t WholePrefix(std::u16string_view text, size_t limit) { return WholeCharacterPrefix(text, limit); }

std::u16string OtherForm(std::string_view text) { return AnsiToWide(text); }
std::string OtherForm(std::u16string_view text) { return WideToAnsi(text); }

// The whole characters at `position` that take at most `limit` bytes, but at least one. Empty at the end.
template <typename Text>
Text ReadRun(const TQxBlobData& data, uint32_t position, size_t limit) {
  constexpr size_t kUnit = sizeof(typename Text::value_type);
  Text text(std::min<size_t>(limit + 2 * kLongestCharacter, data.GetSize() - position) / kUnit, 0);
  data.ReadAt(position, {reinterpret_cast<uint8_t*>(text.data()), text.size() * kUnit});

  size_t length = 0;
  for (size_t units = limit / kUnit; length == 0 && units < text.size(); ++units) length = WholePrefix(text, units);
  if (length != 0) text.resize(length);
  return text;
}

struct Progress {
  size_t Read = 0;
  size_t Written = 0;
};

// Converts the whole characters from `position` on whose other form fits in `limit` bytes. `output` may be null.
template <typename Text>
Progress ConvertText(const TQxBlobData& data, uint32_t position, size_t limit, uint8_t* output) {
  Progress progress;
  size_t run_limit = kLongestRun;
  while (progress.Written < limit) {
    // What a run becomes is known only afterwards, so one that is too long is tried again at half the length.
    const size_t room = limit - progress.Written;
    run_limit = std::min(run_limit, 2 * std::min(room, kLongestRun));
    const Text run = ReadRun<Text>(data, static_cast<uint32_t>(position + progress.Read), run_limit);
    const auto converted = OtherForm(run);
    const ByteView bytes = AsBytes(converted);
    if (run.empty() || (bytes.size() > room && run_limit == 0)) break;
    if (bytes.size() > room) {
      run_limit /= 2;
      continue;
    }
    if (output) MoveBytes(bytes.data(), output + progress.Written, bytes.size());
    progress.Read += AsBytes(run).size();
    progress.Written += bytes.size();
  }
  return progress;
}

}  // namespace

TQxBlobData::TextPlace TQxBlobData::Convert(TextForm form, TextPlace from, size_t limit, uint8_t* output) const {
  const auto convert = form == TextForm::kWide ? ConvertText<std::string> : ConvertText<std::u16string>;
  const Progress progress = convert(*this, from.Stored, limit, output);
  return {from.Stored + static_cast<uint32_t>(progress.Read), from.Converted + static_cast<uint32_t>(progress.Written)};
}

TQxBlobData::TextMemo& TQxBlobData::MemoFor(TextForm form) const {
  const CodePage page = AnsiCodePage();
  if (text_.Page != page || text_.Form != form) text_ = {page, form, {}, {}};
  return text_;
}

uint32_t TQxBlobData::ConvertedSize(TextForm form) const {
  TextMemo& memo = MemoFor(form);
  if (!memo.Size) memo.Size = Convert(form, {}, std::numeric_limits<uint32_t>::max(), nullptr).Converted;
  return *memo.Size;
}

TQxBlobData::TextPlace TQxBlobData::SeekText(TextForm form, uint32_t position) const {
  TextPlace& place = MemoFor(form).Place;
  if (position < place.Converted) place = {};
  place = Convert(form, place, position - place.Converted, nullptr);
  if (place.Converted != position) throw Exception(u"Invalid BLOB position");
  return place;
}

uint32_t TQxBlobData::ReadConverted(TextForm form, uint32_t position, ByteSpan buffer) const {
  const TextPlace end = Convert(form, SeekText(form, position), buffer.size(), buffer.data());
  MemoFor(form).Place = end;
  return end.Converted - position;
}

}  // namespace quillon
