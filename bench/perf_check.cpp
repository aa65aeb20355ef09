// SPDX-License-Identifier: BSD-2-Clause
// The checks over a 100 MB recording (telit-he910 repeated), against --summary over the same
// file:
//   wall time:   median of the runs, spawn to exit; target at most 1.5x --summary's, and the
//                same walks inside this process beside a walk that splits every field;
//   peak memory: median peak resident set (wait4's ru_maxrss); target at most 1.5x --summary's,
//                as the checks keep only one second and the latest GSV sets.
// And --compare of two one-hour recordings at 1 Hz (GGA, RMC, GSA and three GSV a second,
// twelve satellites): median wall time, target under a second.
// The commands take turns, so a busy moment of the machine falls on all of them.
// Usage: perf_check --app PATH [--runs N]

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

#include "core/sentence_checks.h"
#include "corpus.h"
#include "inprocess_walk.h"
#include "perf_verdict.h"
#include "repeated_recording.h"
#include "spawned_run.h"

namespace {

using gps::bench::Median;

// One hour of a receiver at 1 Hz, its C/N0 moved by rise.
class HourRecording {
 public:
  HourRecording(const std::string& name, int rise)
      : path_(std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    for (int s = 0; s < 3600; ++s) {
      char time[16];
      std::snprintf(time, sizeof time, "%02d%02d%02d.00", 10 + s / 3600, s / 60 % 60, s % 60);
      Line(out, std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
      Line(out, std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E,0.0,0.0,170524,,,A");
      Line(out, "GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.5");
      for (int m = 0; m < 3; ++m) {
        char gsv[128];
        const int p = m * 4;
        std::snprintf(gsv, sizeof gsv,
                      "GPGSV,3,%d,12,%d,45,120,%d,%d,45,120,%d,%d,45,120,%d,%d,45,120,%d", m + 1,
                      p + 1, 31 + p + rise, p + 2, 32 + p + rise, p + 3, 33 + p + rise, p + 4,
                      34 + p + rise);
        Line(out, gsv);
      }
    }
  }
  ~HourRecording() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  HourRecording(const HourRecording&) = delete;
  HourRecording& operator=(const HourRecording&) = delete;
  std::string Path() const { return path_.string(); }

 private:
  static void Line(std::ofstream& out, const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    out << '$' << body << '*' << hex << "\r\n";
  }
  std::filesystem::path path_;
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
    std::fprintf(stderr, "usage: perf_check --app PATH [--runs N]\n");
    return 2;
  }
  const gps::bench::RepeatedRecording input("perf_check_in.gps", 100 * 1000 * 1000);
  const std::string in = input.Path();

  std::vector<double> checkMs, summaryMs, checkMb, summaryMb;
  bool ok = true;
  for (int i = 0; i < runs; ++i) {
    const gps::bench::SpawnedRun c = gps::bench::SpawnAndWait({app, "--check", in}, 1);
    const gps::bench::SpawnedRun s = gps::bench::SpawnAndWait({app, "--summary", in}, 1);
    ok = ok && c.ok && s.ok;
    checkMs.push_back(c.wallMs);
    summaryMs.push_back(s.wallMs);
    checkMb.push_back(c.maxRssMb);
    summaryMb.push_back(s.maxRssMb);
  }
  const HourRecording hourA("perf_compare_a.gps", 0), hourB("perf_compare_b.gps", 3);
  std::vector<double> compareMs;
  for (int i = 0; i < runs; ++i) {
    const gps::bench::SpawnedRun c =
        gps::bench::SpawnAndWait({app, "--compare", hourA.Path(), hourB.Path()}, 1);
    ok = ok && c.ok;
    compareMs.push_back(c.wallMs);
  }
  if (!ok) return 1;

  using gps::bench::Fixed;
  const double check = Median(checkMs), summary = Median(summaryMs);
  const double memory = Median(checkMb), summaryMemory = Median(summaryMb);
  gps::bench::Figure("--check 100 MB: wall time", Fixed(check, 0) + " ms");
  gps::bench::Figure("--summary 100 MB: wall time", Fixed(summary, 0) + " ms");
  const bool quickChecks =
      gps::bench::Verdict("--check / --summary 100 MB: wall time", Fixed(check / summary, 2) + "x",
                          "<= 1.5x", check <= 1.5 * summary);
  // The same walks inside this process: the rules' own cost beside the split they need.
  gps::bench::InProcessFigures(in, runs, "the checks", [&in] {
    gps::nmea::SentenceChecker checker([](const gps::nmea::Finding&) {});
    return gps::bench::TimedPieces(
        in, [&](std::span<const uint8_t> piece) { checker.Add(piece); }, [&] { checker.Finish(); });
  });
  gps::bench::Figure("--summary 100 MB: peak memory", Fixed(summaryMemory, 1) + " MB");
  const bool light = gps::bench::Verdict("--check 100 MB: peak memory", Fixed(memory, 1) + " MB",
                                         "<= " + Fixed(1.5 * summaryMemory, 1) + " MB",
                                         memory <= 1.5 * summaryMemory);
  const double compare = Median(compareMs);
  const bool quick = gps::bench::Verdict("--compare of two one-hour recordings: wall time",
                                         Fixed(compare, 0) + " ms", "< 1000 ms", compare < 1000);
  return light && quick && quickChecks ? 0 : 1;
}
