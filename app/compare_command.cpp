// SPDX-License-Identifier: BSD-2-Clause
#include "app/compare_command.h"

#include <QFile>
#include <optional>
#include <string>
#include <vector>

#include "app/recording_pieces.h"
#include "core/capture_compare.h"

namespace gps::app {
namespace {

std::optional<std::vector<CompareEpoch>> EpochsOf(const QString& name, const QString& program,
                                                  std::FILE* err) {
  CompareEpochReader reader;
  QString error;
  if (!ReadRecordingPieces(
          name,
          [&](std::span<const uint8_t> piece) {
            reader.AddBytes({reinterpret_cast<const char*>(piece.data()), piece.size()});
          },
          error)) {
    std::fputs((program + QStringLiteral(": cannot read '%1': %2\n").arg(name, error))
                   .toLocal8Bit()
                   .constData(),
               err);
    return std::nullopt;
  }
  return reader.Finish();
}

}  // namespace

int RunCompare(const QString& a, const QString& b, bool json, const QString& program,
               std::FILE* out, std::FILE* err) {
  const auto epochsA = EpochsOf(a, program, err);
  const auto epochsB = EpochsOf(b, program, err);
  if (!epochsA || !epochsB) return 2;
  const CaptureComparison c = CompareCaptures(*epochsA, *epochsB);
  const std::string text =
      json ? ComparisonJson(c, a.toUtf8().toStdString(), b.toUtf8().toStdString())
           : ComparisonText(c, QFile::encodeName(a).toStdString(),
                            QFile::encodeName(b).toStdString());
  std::fputs(text.c_str(), out);
  return c.commonEpochs == 0 ? 1 : 0;
}

}  // namespace gps::app
