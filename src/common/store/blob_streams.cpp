// Copying a TBlob from and to streams.

#include <sstream>

#include "common/store/blob.h"
#include "platform/exceptions.h"

namespace quillon {

void TBlob::FillFromStream(std::istream& stream) {
  // An earlier read to the end may have left the fail state set, which would make seekg() fail.
  stream.clear();
  if (!stream.seekg(0)) throw Exception(u"Stream read error");
  Clear();
  std::string chunk(PieceSize(), '\0');
  // The last chunk is usually short and sets the fail state, so the loop goes by the bytes read
  // instead.
  while (stream.read(chunk.data(), std::ssize(chunk)).gcount() > 0) {
    WriteAt(GetSize(), AsBytes(chunk).first(static_cast<size_t>(stream.gcount())));
  }
  if (stream.bad()) throw Exception(u"Stream read error");
}

void TBlob::CopyToStream(std::stringstream& stream) const {
  stream = {};
  for (auto* piece = DataToRead().FirstPiece(); piece; piece = piece->NextPiece) stream << AsChars(piece->Content());
  if (!stream) throw Exception(u"Stream write error");
}

}  // namespace quillon
