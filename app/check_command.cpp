// SPDX-License-Identifier: BSD-2-Clause
#include "app/check_command.h"

#include <QFile>
#include <string>

#include "app/recording_pieces.h"
#include "core/sentence_checks.h"

namespace gps::app {

int RunCheck(const QStringList& files, bool json, const QString& program, std::FILE* out,
             std::FILE* err) {
  bool unreadable = false;
  bool found = false;
  bool first = true;
  if (json) std::fputs("[", out);
  for (const QString& name : files) {
    // The name as the system gave it for the text, as Unicode text for JSON.
    const std::string shown =
        json ? name.toUtf8().toStdString() : QFile::encodeName(name).toStdString();
    nmea::SentenceChecker checker([&](const nmea::Finding& f) {
      found = true;
      if (json) {
        std::fputs(first ? "\n  " : ",\n  ", out);
        std::fputs(nmea::FindingJson(shown, f).c_str(), out);
      } else {
        std::fputs((nmea::FindingLine(shown, f) + '\n').c_str(), out);
      }
      first = false;
    });
    QString error;
    if (!ReadRecordingPieces(
            name, [&](std::span<const uint8_t> piece) { checker.Add(piece); }, error)) {
      unreadable = true;
      std::fputs((program + QStringLiteral(": cannot read '%1': %2\n").arg(name, error))
                     .toLocal8Bit()
                     .constData(),
                 err);
      continue;
    }
    checker.Finish();
  }
  if (json) std::fputs(first ? "]\n" : "\n]\n", out);
  return unreadable ? 2 : found ? 1 : 0;
}

}  // namespace gps::app
