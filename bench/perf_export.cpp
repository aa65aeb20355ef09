// SPDX-License-Identifier: BSD-2-Clause
// The command-line export of the suite's 100000-byte recording to GPX, against gpsbabel's same
// conversion, and its peak memory against the program's --version:
//   wall time: median of the runs, spawn to exit; target at most gpsbabel's median;
//   memory:    median peak resident set (wait4's ru_maxrss); target at most 1.2x --version's.
// The three commands take turns, so a busy moment of the machine falls on all of them.
// Usage: perf_export --app PATH [--gpsbabel PATH] [--runs N]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "perf_recording.h"
#include "perf_verdict.h"
#include "spawned_run.h"

namespace {

using gps::bench::Median;

}  // namespace

int main(int argc, char** argv) {
  std::string app, gpsbabel = "gpsbabel";
  int runs = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--app") app = argv[i + 1];
    if (option == "--gpsbabel") gpsbabel = argv[i + 1];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  if (app.empty()) {
    std::fprintf(stderr, "usage: perf_export --app PATH [--gpsbabel PATH] [--runs N]\n");
    return 2;
  }
  const gps::bench::TempFile input("perf_export_in.gps", gps::bench::Recording());
  const std::string in = input.path().string();
  const std::string ours = in + ".ours.gpx", theirs = in + ".gpsbabel.gpx";

  std::vector<double> oursMs, theirsMs, oursMb, versionMb;
  bool ok = true;
  for (int i = 0; i < runs; ++i) {
    const gps::bench::SpawnedRun b =
        gps::bench::SpawnAndWait({gpsbabel, "-i", "nmea", "-f", in, "-o", "gpx", "-F", theirs});
    const gps::bench::SpawnedRun e = gps::bench::SpawnAndWait({app, "--export", "gpx", in, ours});
    const gps::bench::SpawnedRun v = gps::bench::SpawnAndWait({app, "--version"});
    ok = ok && b.ok && e.ok && v.ok;
    theirsMs.push_back(b.wallMs);
    oursMs.push_back(e.wallMs);
    oursMb.push_back(e.maxRssMb);
    versionMb.push_back(v.maxRssMb);
  }
  std::remove(ours.c_str());
  std::remove(theirs.c_str());
  if (!ok) return 1;

  using gps::bench::Fixed;
  const double wall = Median(oursMs), babel = Median(theirsMs);
  const double memory = Median(oursMb), version = Median(versionMb);
  gps::bench::Figure("export 100000 B to GPX: gpsbabel's wall time", Fixed(babel, 1) + " ms");
  gps::bench::Figure("export: --version peak memory", Fixed(version, 1) + " MB");
  const bool fast = gps::bench::Verdict("export 100000 B to GPX: wall time", Fixed(wall, 1) + " ms",
                                        "<= " + Fixed(babel, 1) + " ms", wall <= babel);
  const bool light =
      gps::bench::Verdict("export 100000 B to GPX: peak memory", Fixed(memory, 1) + " MB",
                          "<= " + Fixed(1.2 * version, 1) + " MB", memory <= 1.2 * version);
  return fast && light ? 0 : 1;
}
