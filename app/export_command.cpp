// SPDX-License-Identifier: BSD-2-Clause
#include "app/export_command.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "app/output_check.h"
#include "core/fix_track.h"
#include "sources/atomic_file.h"
#include "sources/printable_text.h"
#include "sources/recording_read.h"

namespace gps::app {
namespace {

// Whether the output, after its links, is the input itself, which writing would destroy. Only
// a regular file can be destroyed so: /dev/null in and out is no harm.
bool OutputIsInput(const ExportJob& job, const RecordingReader& reader) {
  if (reader.IsStream()) return false;
  const FileIdentity input = reader.Identity();
  if (job.output != "-") {
    const auto output = IdentityOf(job.output);
    return output && *output == input;
  }
  return IdentityOfDescriptor(STDOUT_FILENO) == input;
}

class TemporaryFile {
 public:
  TemporaryFile() : file_(std::tmpfile()) {}
  ~TemporaryFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// The capture read piece by piece, each fix written as soon as its date is settled; the text
// waits in a temporary file until the whole capture is known to give one.
struct Export {
  int readError = 0;
  bool cut = false;  // a pipe or device had more than a load takes
  int64_t bytes = 0;
  std::size_t fixes = 0;
  int skipped = 0;
  bool undated = false;  // a fix without a date and no --date: nothing may be written
  bool textFailed = false;
};

Export WriteTrack(RecordingReader& reader, const ExportJob& job, std::FILE* text) {
  Export e;
  const auto writer = MakeExportWriter(job.format, [text](std::string_view piece) {
    return std::fwrite(piece.data(), 1, piece.size(), text) == piece.size();
  });
  std::optional<int32_t> firstMidnights;
  FixTrackOptions options;
  options.talker = job.talker;
  options.settled = [&](Fix&& fix) {
    // For a capture without a date of its own, --date dates its first fix; later ones follow
    // over midnight.
    if (!firstMidnights) firstMidnights = fix.midnightsBefore;
    ++e.fixes;
    if (!fix.day && job.firstDay) fix.day = *job.firstDay + fix.midnightsBefore - *firstMidnights;
    if (!fix.day) e.undated = true;
    if (!e.undated) writer->Add(fix);
  };
  FixTrackBuilder builder(std::move(options));
  for (auto piece = reader.Next(); !piece.empty() && !e.undated; piece = reader.Next()) {
    builder.Add({reinterpret_cast<const char*>(piece.data()), piece.size()});
  }
  e.readError = reader.Error();
  e.cut = reader.StreamCut();
  e.bytes = reader.BytesRead();
  e.skipped = builder.Finish().skipped;
  e.textFailed = !writer->Finish();
  return e;
}

// The text waiting in from, copied to the file being written.
bool CopyAllTo(std::FILE* from, int fd) {
  if (std::fflush(from) != 0 || std::fseek(from, 0, SEEK_SET) != 0) return false;
  std::array<uint8_t, 64 * 1024> block;
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), from);
    if (got == 0) return std::ferror(from) == 0;
    if (!WriteAllTo(fd, std::span(block.data(), got))) return false;
  }
}

// The text waiting in from, copied to out.
bool CopyAll(std::FILE* from, std::FILE* out) {
  if (std::fflush(from) != 0 || std::fseek(from, 0, SEEK_SET) != 0) return false;
  std::array<char, 64 * 1024> block;
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), from);
    if (got == 0) return std::ferror(from) == 0;
    if (std::fwrite(block.data(), 1, got, out) != got) return false;
  }
}

}  // namespace

int RunExport(const ExportJob& job, std::FILE* out, std::FILE* err) {
  const std::string input = QuotedPrintable(job.input);
  RecordingReader reader;
  if (const int failure = reader.Open(job.input)) {
    std::fprintf(err, "gps-capture: cannot read %s: %s\n", input.c_str(), std::strerror(failure));
    return kExportRefused;
  }
  if (OutputIsInput(job, reader)) {
    std::fprintf(err,
                 "gps-capture: %s is the input %s itself; writing it would destroy the "
                 "recording: choose another output file; nothing written\n",
                 job.output == "-" ? "standard output" : QuotedPrintable(job.output).c_str(),
                 input.c_str());
    return kExportRefused;
  }
  const TemporaryFile text;
  if (text.get() == nullptr) {
    std::fprintf(err, "gps-capture: cannot make a temporary file for the export: %s\n",
                 std::strerror(errno));
    return kExportRefused;
  }
  const Export e = WriteTrack(reader, job, text.get());
  if (e.readError != 0) {
    std::fprintf(err, "gps-capture: cannot read %s: %s\n", input.c_str(),
                 std::strerror(e.readError));
    return kExportRefused;
  }
  if (e.cut) {
    std::fprintf(err,
                 "gps-capture: %s is a pipe or device: took its first %lld bytes, as many as a "
                 "load takes; the rest was left out\n",
                 input.c_str(), static_cast<long long>(e.bytes));
  }
  const std::string talker = job.talker.empty() ? "" : job.talker + " ";
  if (e.fixes == 0) {
    std::fprintf(err,
                 "gps-capture: no %sfix in %s (%d skipped: no valid position, time or "
                 "checksum); nothing written\n",
                 talker.c_str(), input.c_str(), e.skipped);
    return kNoFixFound;
  }
  if (e.undated) {
    std::fprintf(err,
                 "gps-capture: %s has no date (no valid %sRMC or ZDA sentence with one); "
                 "give the UTC date of its first fix with --date YYYY-MM-DD\n",
                 input.c_str(), talker.c_str());
    return kExportRefused;
  }
  if (e.textFailed) {
    std::fprintf(err, "gps-capture: cannot write the export to a temporary file: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return kExportRefused;
  }

  std::string where = "standard output";
  if (job.output == "-") {
    if (!CopyAll(text.get(), out) || !Flushed(out)) return OutputFailed(err);
  } else {
    where = QuotedPrintable(job.output);
    const FileWriteResult written =
        WriteFileAtomically(job.output, [&text](int fd) { return CopyAllTo(text.get(), fd); });
    if (!written.ok()) {
      std::fprintf(
          err, "gps-capture: cannot write %s: %s; any file of that name is left as it was\n",
          where.c_str(),
          written.TargetNotRegular() ? "not a regular file" : std::strerror(written.errnum));
      return kExportRefused;
    }
  }
  std::fprintf(err, "gps-capture: %zu %s written to %s, %d skipped\n", e.fixes,
               e.fixes == 1 ? "fix" : "fixes", where.c_str(), e.skipped);
  return 0;
}

}  // namespace gps::app
