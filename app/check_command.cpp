// SPDX-License-Identifier: BSD-2-Clause
#include "app/check_command.h"

#include <string>

#include "app/recording_pieces.h"
#include "core/sentence_checks.h"
#include "sources/printable_text.h"

namespace gps::app {

int RunCheck(const std::vector<std::string>& files, bool json, std::FILE* out, std::FILE* err) {
  bool unreadable = false;
  bool found = false;
  bool first = true;
  if (json) std::fputs("[", out);
  for (const std::string& name : files) {
    // Escaped, so that a name cannot forge a line or reach the terminal raw; valid UTF-8 for
    // JSON either way.
    const std::string shown = Printable(name);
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
    std::string error;
    if (!ReadRecordingPieces(
            name, [&](std::span<const uint8_t> piece) { checker.Add(piece); }, error, err)) {
      unreadable = true;
      std::fprintf(err, "gps-capture: cannot read '%s': %s\n", shown.c_str(), error.c_str());
      continue;
    }
    checker.Finish();
  }
  if (json) std::fputs(first ? "]\n" : "\n]\n", out);
  return unreadable ? 2 : found ? 1 : 0;
}

}  // namespace gps::app
