// SPDX-License-Identifier: BSD-2-Clause
#include "app/export_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "core/fix_track.h"
#include "sources/whole_file_write.h"

namespace gps::app {
namespace {

constexpr char kEndOfText = 0x1A;

// The capture's fixes, or the errno of a failed open or read.
struct Reading {
  FixTrack track;
  int err = 0;
};

Reading ReadTrack(const ExportJob& job) {
  Reading reading;
  const int fd = ::open(job.input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reading.err = errno;
    return reading;
  }
  FixTrackBuilder builder({job.talker});
  std::array<char, 65536> block;
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) reading.err = errno;
    if (got <= 0) break;
    const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
    const auto end = bytes.find(kEndOfText);
    builder.Add(bytes.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  ::close(fd);
  reading.track = builder.Finish();
  return reading;
}

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

}  // namespace

int RunExport(const ExportJob& job, std::FILE* out, std::FILE* err) {
  Reading reading = ReadTrack(job);
  FixTrack& track = reading.track;
  const std::string input = Quoted(job.input);
  if (reading.err != 0) {
    std::fprintf(err, "gps-capture: cannot read %s: %s\n", input.c_str(),
                 std::strerror(reading.err));
    return kExportRefused;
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
      std::fprintf(err,
                   "gps-capture: %s has no date (no valid %sRMC or ZDA sentence with one); "
                   "give the UTC date of its first fix with --date YYYY-MM-DD\n",
                   input.c_str(), talker.c_str());
      return kExportRefused;
    }
    DateUndatedFixes(track, *job.firstDay);
  }

  const std::string text = ExportText(job.format, track);
  std::string where = "standard output";
  if (job.output == "-") {
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
      std::fprintf(err, "gps-capture: cannot write to standard output: %s\n", std::strerror(errno));
      return kExportRefused;
    }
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
