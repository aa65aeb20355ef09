// SPDX-License-Identifier: BSD-2-Clause
#include "app/recording_pieces.h"

#include <QFile>
#include <vector>

namespace gps::app {

bool ReadRecordingPieces(const QString& name, const PieceUse& use, QString& error) {
  constexpr qint64 kPiece = 64 * 1024;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  std::vector<uint8_t> piece(kPiece);
  for (;;) {
    const qint64 n = file.read(reinterpret_cast<char*>(piece.data()), kPiece);
    if (n < 0) {
      error = file.errorString();
      return false;
    }
    if (n == 0) return true;
    use(std::span(piece.data(), static_cast<std::size_t>(n)));
  }
}

}  // namespace gps::app
