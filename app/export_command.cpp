// SPDX-License-Identifier: BSD-2-Clause
#include "app/export_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/output_check.h"
#include "core/fix_track.h"
#include "sources/printable_text.h"
#include "sources/recording_read.h"
#include "sources/whole_file_write.h"

namespace gps::app {
namespace {

// The capture's fixes, or the errno of a failed open or read.
struct Reading {
  FixTrack track;
  int err = 0;
  bool cut = false;  // a pipe or device had more than a load takes
  int64_t bytes = 0;
};

Reading ReadTrack(RecordingReader& reader, const ExportJob& job) {
  Reading reading;
  FixTrackBuilder builder({job.talker});
  for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
    builder.Add({reinterpret_cast<const char*>(piece.data()), piece.size()});
  }
  reading.err = reader.Error();
  reading.cut = reader.StreamCut();
  reading.bytes = reader.BytesRead();
  reading.track = builder.Finish();
  return reading;
}

std::string Quoted(const std::string& name) {
  return "'" + Printable(name) + "'";
}

// Whether the output, after its links, is the input itself, which writing would destroy.
bool OutputIsInput(const ExportJob& job, const FileIdentity& input) {
  if (job.output != "-") {
    const auto output = IdentityOf(job.output);
    return output && *output == input;
  }
  return IdentityOfDescriptor(STDOUT_FILENO) == input;
}

}  // namespace

int RunExport(const ExportJob& job, std::FILE* out, std::FILE* err) {
  const std::string input = Quoted(job.input);
  RecordingReader reader;
  if (const int failure = reader.Open(job.input)) {
    std::fprintf(err, "gps-capture: cannot read %s: %s\n", input.c_str(), std::strerror(failure));
    return kExportRefused;
  }
  if (OutputIsInput(job, reader.Identity())) {
    std::fprintf(err,
                 "gps-capture: %s is the input %s itself; writing it would destroy the "
                 "recording: choose another output file; nothing written\n",
                 job.output == "-" ? "standard output" : Quoted(job.output).c_str(), input.c_str());
    return kExportRefused;
  }
  Reading reading = ReadTrack(reader, job);
  FixTrack& track = reading.track;
  if (reading.err != 0) {
    std::fprintf(err, "gps-capture: cannot read %s: %s\n", input.c_str(),
                 std::strerror(reading.err));
    return kExportRefused;
  }
  if (reading.cut) {
    std::fprintf(err,
                 "gps-capture: %s is a pipe or device: took its first %lld bytes, as many as a "
                 "load takes; the rest was left out\n",
                 input.c_str(), static_cast<long long>(reading.bytes));
  }
  const std::string talker = job.talker.empty() ? "" : job.talker + " ";
  if (track.fixes.empty()) {
    std::fprintf(err,
                 "gps-capture: no %sfix in %s (%d skipped: no valid position, time or "
                 "checksum); nothing written\n",
                 talker.c_str(), input.c_str(), track.skipped);
    return kNoFixFound;
  }
  if (!track.dated) {
    if (!job.firstDay) {
      // A date is carried only across continuous time: part of a recording may have one.
      const bool partly = std::any_of(track.fixes.begin(), track.fixes.end(),
                                      [](const Fix& fix) { return fix.day.has_value(); });
      if (partly) {
        std::fprintf(err,
                     "gps-capture: %s has fixes without a date (where its time jumps back or "
                     "stops for more than 5 minutes, no valid %sRMC or ZDA sentence dates what "
                     "follows); give the UTC date of its first fix with --date YYYY-MM-DD "
                     "(dated fixes keep their date)\n",
                     input.c_str(), talker.c_str());
      } else {
        std::fprintf(err,
                     "gps-capture: %s has no date (no valid %sRMC or ZDA sentence with one); "
                     "give the UTC date of its first fix with --date YYYY-MM-DD\n",
                     input.c_str(), talker.c_str());
      }
      return kExportRefused;
    }
    DateUndatedFixes(track, *job.firstDay);
  }

  const std::string text = ExportText(job.format, track);
  std::string where = "standard output";
  if (job.output == "-") {
    if (!WriteAll(out, text)) return OutputFailed(err);
  } else {
    where = Quoted(job.output);
    if (const auto failure = WriteWholeFile(job.output, text)) {
      std::fprintf(err,
                   "gps-capture: cannot write %s: %s; any file of that name is left as it "
                   "was\n",
                   where.c_str(), WriteFailureText(*failure).c_str());
      return kExportRefused;
    }
  }
  std::fprintf(err, "gps-capture: %zu %s written to %s, %d skipped\n", track.fixes.size(),
               track.fixes.size() == 1 ? "fix" : "fixes", where.c_str(), track.skipped);
  return 0;
}

}  // namespace gps::app
