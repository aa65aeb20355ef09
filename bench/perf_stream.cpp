// SPDX-License-Identifier: BSD-2-Clause
// The windowless commands as streams: --summary and --export gpx over a 100 MB recording
// (telit-he910 repeated) against the same over its first 100 KB.
//   peak memory:  median peak resident set (wait4's ru_maxrss); target for each command at
//                 most 1.5x the same command's over 100 KB, since memory must not grow with
//                 the file;
//   time per MB:  (median wall time over 100 MB - over 100 KB) / 100, spawn to exit; target
//                 1.5 ms for --summary, 3.0 ms for --export (the figures before the streaming
//                 reader, measured on the suite's machine).
// The commands take turns, so a busy moment of the machine falls on all of them.
// Usage: perf_stream --app PATH [--runs N]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corpus.h"
#include "perf_verdict.h"
#include "repeated_recording.h"
#include "spawned_run.h"

namespace {

using gps::bench::Fixed;
using gps::bench::Median;

struct Measured {
  std::vector<double> ms, mb;
};

}  // namespace

int main(int argc, char** argv) {
  std::string app;
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--app") app = argv[i + 1];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  if (app.empty()) {
    std::fprintf(stderr, "usage: perf_stream --app PATH [--runs N]\n");
    return 2;
  }
  const gps::bench::RepeatedRecording small("perf_stream_100k.gps", 100 * 1000);
  const gps::bench::RepeatedRecording large("perf_stream_100m.gps", 100 * 1000 * 1000);
  const std::string s = small.Path(), l = large.Path();

  // summary small, summary large, export small, export large
  Measured m[4];
  bool ok = true;
  for (int i = 0; i < runs; ++i) {
    const gps::bench::SpawnedRun r[4] = {
        gps::bench::SpawnAndWait({app, "--summary", s}, 1),
        gps::bench::SpawnAndWait({app, "--summary", l}, 1),
        gps::bench::SpawnAndWait({app, "--export", "gpx", s, s + ".gpx"}, 1),
        gps::bench::SpawnAndWait({app, "--export", "gpx", l, l + ".gpx"}, 1)};
    for (int k = 0; k < 4; ++k) {
      ok = ok && r[k].ok;
      m[k].ms.push_back(r[k].wallMs);
      m[k].mb.push_back(r[k].maxRssMb);
    }
  }
  std::error_code ignored;
  std::filesystem::remove(s + ".gpx", ignored);
  std::filesystem::remove(l + ".gpx", ignored);
  if (!ok) return 1;

  bool holds = true;
  const struct {
    const char* name;
    int small, large;
    double msPerMb;
  } commands[] = {{"--summary", 0, 1, 1.5}, {"--export gpx", 2, 3, 3.0}};
  for (const auto& c : commands) {
    const std::string name = c.name;
    const double smallMb = Median(m[c.small].mb), largeMb = Median(m[c.large].mb);
    const double perMb = (Median(m[c.large].ms) - Median(m[c.small].ms)) / 100.0;
    gps::bench::Figure(name + " 100 KB: peak memory", Fixed(smallMb, 1) + " MB");
    gps::bench::Figure(name + " 100 MB: wall time", Fixed(Median(m[c.large].ms), 0) + " ms");
    holds &= gps::bench::Verdict(name + " 100 MB: peak memory", Fixed(largeMb, 1) + " MB",
                                 "<= " + Fixed(1.5 * smallMb, 1) + " MB", largeMb <= 1.5 * smallMb);
    holds &= gps::bench::Verdict(name + " 100 MB: time per MB", Fixed(perMb, 2) + " ms",
                                 "<= " + Fixed(c.msPerMb, 1) + " ms", perMb <= c.msPerMb);
  }
  return holds ? 0 : 1;
}
