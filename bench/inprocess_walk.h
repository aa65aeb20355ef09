// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What the windowless commands' walks over a recording cost inside the bench's own process,
// without the program's start-up and output: the file read in 64 KiB pieces, as the commands
// read it (from the page cache after the runs before), never held whole. The summary's count
// (a walk that reads each sentence's kind and checksum) and a walk that splits every field
// with no reader are the yardsticks the commands that read fields are measured against.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/capture_summary.h"
#include "core/sentence_feed.h"
#include "perf_verdict.h"

namespace gps::bench {

using Pieces = std::function<void(std::span<const uint8_t>)>;

// Wall time of reading path in pieces into use and then calling finish, in ms; -1 when the
// file cannot be read.
inline double TimedPieces(const std::string& path, const Pieces& use,
                          const std::function<void()>& finish) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::vector<uint8_t> piece(64 * 1024);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n <= 0) break;
    use(std::span<const uint8_t>(piece.data(), static_cast<std::size_t>(n)));
  }
  finish();
  const auto end = std::chrono::steady_clock::now();
  ::close(fd);
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// The summary's count of the file, in ms.
inline double SummaryCountMs(const std::string& path) {
  nmea::CaptureSummary summary;
  return TimedPieces(
      path, [&](std::span<const uint8_t> p) { summary.Add(p); }, [] {});
}

// A walk that splits every field of every sentence and reads none, in ms.
inline double SplitWalkMs(const std::string& path) {
  nmea::SentenceFeed feed(nmea::Split::Fields);
  std::size_t fields = 0;
  const nmea::SentenceFeed::Visit count = [&](const nmea::Sentence& s) {
    fields += s.fields.size();
  };
  const double ms = TimedPieces(
      path, [&](std::span<const uint8_t> p) { feed.Add(p, count); }, [&] { feed.Finish(count); });
  return fields == 0 ? -1 : ms;
}

// The medians of runs of the two yardsticks and of command (which makes its own readers each
// run), printed as figures named for what, with command's ratio to each.
inline void InProcessFigures(const std::string& path, int runs, const std::string& what,
                             const std::function<double()>& command) {
  std::vector<double> summary, split, own;
  for (int i = 0; i < runs; ++i) {
    summary.push_back(SummaryCountMs(path));
    split.push_back(SplitWalkMs(path));
    own.push_back(command());
  }
  const double s = Median(summary), w = Median(split), c = Median(own);
  Figure("in process: the summary's count, ms", Fixed(s, 1));
  Figure("in process: a walk splitting every field, ms", Fixed(w, 1));
  Figure("in process: " + what + ", ms", Fixed(c, 1));
  Figure("in process: " + what + " / the split walk", Fixed(c / w, 2) + "x");
  Figure("in process: " + what + " / the summary's count", Fixed(c / s, 2) + "x");
}

}  // namespace gps::bench
