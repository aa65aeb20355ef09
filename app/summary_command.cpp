// SPDX-License-Identifier: BSD-2-Clause
#include "app/summary_command.h"

#include <cerrno>
#include <cstring>

#include "app/output_check.h"
#include "core/capture_summary.h"
#include "sources/printable_text.h"
#include "sources/recording_read.h"

namespace gps::app {

int RunSummary(const std::vector<std::string>& files, std::FILE* out, std::FILE* err) {
  bool unreadable = false;
  bool faulty = false;
  bool first = true;
  const auto sink = [out](std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
  };
  for (const std::string& name : files) {
    const std::string shown = QuotedPrintable(name);
    RecordingReader reader;
    int failure = reader.Open(name);
    nmea::CaptureSummary summary;
    if (failure == 0) {
      for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) summary.Add(piece);
      failure = reader.Error();
    }
    if (failure != 0) {
      unreadable = true;
      std::fprintf(err, "gps-capture: cannot read %s: %s\n", shown.c_str(), std::strerror(failure));
      continue;
    }
    if (reader.StreamCut()) {
      std::fprintf(err,
                   "gps-capture: %s is a pipe or device: summarized the first %lld bytes, as "
                   "many as a load takes; the rest was left out\n",
                   shown.c_str(), static_cast<long long>(reader.BytesRead()));
    }
    if (!first && !sink("\n")) return OutputFailed(err);
    first = false;
    errno = 0;
    if (!summary.Write(Printable(name), sink)) {
      if (summary.SpillFailed()) {
        std::fprintf(err,
                     "gps-capture: cannot keep the list of faulty sentences of %s in a "
                     "temporary file: %s\n",
                     shown.c_str(), std::strerror(errno != 0 ? errno : EIO));
        return kOutputFailed;
      }
      return OutputFailed(err);
    }
    const nmea::SummaryCounts counts = summary.Counts();
    if (counts.bad > 0 || counts.missing > 0) faulty = true;
  }
  if (!Flushed(out)) return OutputFailed(err);
  return unreadable ? 2 : faulty ? 1 : 0;
}

}  // namespace gps::app
