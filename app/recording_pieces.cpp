// SPDX-License-Identifier: BSD-2-Clause
#include "app/recording_pieces.h"

#include <cstdio>
#include <cstring>

#include "sources/printable_text.h"
#include "sources/recording_read.h"

namespace gps::app {

bool ReadRecordingPieces(const std::string& name, const PieceUse& use, std::string& error,
                         std::FILE* err) {
  RecordingReader reader;
  int failure = reader.Open(name);
  if (failure == 0) {
    for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) use(piece);
    failure = reader.Error();
  }
  if (failure != 0) {
    error = std::strerror(failure);
    return false;
  }
  if (reader.StreamCut() && err != nullptr) {
    std::fprintf(err,
                 "gps-capture: '%s' is a pipe or device: took its first %lld bytes, as many as "
                 "a load takes; the rest was left out\n",
                 Printable(name).c_str(), static_cast<long long>(reader.BytesRead()));
  }
  return true;
}

}  // namespace gps::app
