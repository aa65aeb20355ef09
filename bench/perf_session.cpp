// SPDX-License-Identifier: BSD-2-Clause
// The session statistics over a long session, and --report against --summary:
//   day:    a 24-hour session at 115200 baud (11520 B/s, about 1 GB of NMEA), made of the
//           corpus recordings' epochs one after another with their times and dates rewritten
//           to run on, fed through the statistics flat out, an hour at a time (the hour's bytes
//           are made before its feed and not timed). Targets: resident memory at the end at most
//           16 MB above that after the first hour; time per sentence over the last hour within
//           1.2x of the first hour's.
//   report: --report and --summary of the same 100 MB recording, taking turns; target: the
//           median --report at most 1.5x the median --summary. Then the same walks inside this
//           process beside a walk that splits every field.
// Usage: perf_session day [hours]   |   perf_session report --app PATH [--runs N]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/nmea_sentence.h"
#include "core/nmea_values.h"
#include "core/receiver_passport.h"
#include "core/sentence_feed.h"
#include "core/session_stats.h"
#include "corpus.h"
#include "inprocess_walk.h"
#include "perf_verdict.h"
#include "spawned_run.h"

namespace {

using gps::bench::Fixed;
using gps::bench::Median;
using gps::bench::Verdict;

constexpr double kBytesPerSecond = 11520;  // 115200 baud, 8N1

// One line of a recording: its text without the line end, and which field holds its time
// and where its date lies, so it can be rewritten for any moment.
struct Line {
  std::vector<std::string> fields;  // between "$" and "*"
  int timeField = -1;               // -1: none
  int dateField = -1;               // RMC: ddmmyy in one field
  bool zda = false;                 // ZDA: day, month, year in fields 2 to 4
};

struct Epoch {
  std::vector<Line> lines;
  std::size_t bytes = 0;
};

std::vector<std::string> Split(std::string_view body) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = body.find(',', start);
    fields.emplace_back(body.substr(start, comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// The epochs of every corpus recording: good sentences only, a new epoch at each new time.
std::vector<Epoch> CorpusEpochs() {
  std::vector<Epoch> epochs;
  for (const auto& path : gps::test::CorpusFiles()) {
    const auto bytes = gps::test::ReadBytes(path);
    std::string lastTime;
    gps::nmea::Sentence scratch;
    gps::nmea::ForEachParsedSentenceFrom(
        bytes, {}, true, gps::nmea::Split::Head, scratch,
        [&](const gps::nmea::SentenceSpan& span, const gps::nmea::Sentence* s) {
          if (!s || s->checksum != gps::nmea::ChecksumState::Good || s->lead != '$') return true;
          Line line;
          const std::string_view text = span.text.substr(1, span.text.find('*') - 1);
          line.fields = Split(text);
          const std::string_view type = s->type;
          if (type == "GGA" || type == "RMC" || type == "GNS" || type == "ZDA") line.timeField = 1;
          if (type == "GLL") line.timeField = 5;
          if (type == "RMC") line.dateField = 9;
          line.zda = type == "ZDA";
          if (line.timeField > 0 && static_cast<std::size_t>(line.timeField) < line.fields.size()) {
            const std::string& time = line.fields[static_cast<std::size_t>(line.timeField)];
            if (!gps::nmea::ParseTime(time)) return true;
            if (time != lastTime || epochs.empty()) epochs.emplace_back();
            lastTime = time;
          } else {
            line.timeField = -1;
            if (epochs.empty()) return true;
          }
          epochs.back().bytes += span.text.size() + 2;
          epochs.back().lines.push_back(std::move(line));
          return true;
        });
  }
  return epochs;
}

void Append(std::string& out, const Line& line, double sessionS) {
  const auto ms = static_cast<int64_t>(sessionS * 1000);
  const int64_t dayMs = 86400000;
  const int64_t ofDay = ms % dayMs;
  const int day = 1 + static_cast<int>(ms / dayMs);  // 1 to 31 of January 2026
  char time[64];
  std::snprintf(time, sizeof time, "%02d%02d%02d.%02d", static_cast<int>(ofDay / 3600000),
                static_cast<int>(ofDay / 60000 % 60), static_cast<int>(ofDay / 1000 % 60),
                static_cast<int>(ofDay / 10 % 100));
  char date[32];
  std::snprintf(date, sizeof date, "%02d0126", day);
  std::string body;
  for (std::size_t i = 0; i < line.fields.size(); ++i) {
    if (i > 0) body += ',';
    if (static_cast<int>(i) == line.timeField) {
      body += time;
    } else if (static_cast<int>(i) == line.dateField && !line.fields[i].empty()) {
      body += date;
    } else if (line.zda && i == 2) {
      body += std::to_string(day);
    } else if (line.zda && i == 3) {
      body += "01";
    } else if (line.zda && i == 4) {
      body += "2026";
    } else {
      body += line.fields[i];
    }
  }
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  out += '$';
  out += body;
  out += '*';
  out += gps::nmea::HexByte(sum);
  out += "\r\n";
}

long ResidentKb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int Day(int hours) {
  const std::vector<Epoch> epochs = CorpusEpochs();
  if (epochs.empty()) return 2;
  gps::SessionStatsBuilder builder;
  std::string hour;
  std::size_t next = 0;
  double sessionS = 0;
  double firstHourNs = 0, lastHourNs = 0;
  long firstHourKb = 0;
  uint64_t sentencesBefore = 0;
  double totalBytes = 0;
  for (int h = 0; h < hours; ++h) {
    hour.clear();
    const double end = (h + 1) * 3600.0;
    while (sessionS < end) {
      const Epoch& e = epochs[next];
      next = (next + 1) % epochs.size();
      for (const Line& line : e.lines) Append(hour, line, sessionS);
      sessionS += static_cast<double>(e.bytes) / kBytesPerSecond;
    }
    totalBytes += static_cast<double>(hour.size());
    const auto start = std::chrono::steady_clock::now();
    builder.AddBytes(hour);
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // What a window showing the figures would ask for once in a while.
    const auto asked = std::chrono::steady_clock::now();
    const gps::SessionStats stats = builder.Stats();
    const double statsMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
    if (h == 0 || h + 1 == hours) std::fprintf(stderr, "Stats() took %.2f ms\n", statsMs);
    const uint64_t sentences = stats.sentences - sentencesBefore;
    sentencesBefore = stats.sentences;
    const double perSentence = ns / static_cast<double>(std::max<uint64_t>(1, sentences));
    std::fprintf(stderr, "hour %2d: %zu bytes, %llu sentences, %.0f ns each, %ld kB resident\n",
                 h + 1, hour.size(), static_cast<unsigned long long>(sentences), perSentence,
                 ResidentKb());
    if (h == 0) {
      firstHourNs = perSentence;
      firstHourKb = ResidentKb();
    }
    lastHourNs = perSentence;
  }
  const long endKb = ResidentKb();
  gps::bench::Figure("session: hours fed at 115200 baud", std::to_string(hours));
  gps::bench::Figure("session: NMEA fed, MB", Fixed(totalBytes / 1e6, 0));
  const double growthMb = static_cast<double>(endKb - firstHourKb) / 1024.0;
  bool ok = Verdict("session: memory growth after the first hour, MB", Fixed(growthMb, 1), "<= 16",
                    growthMb <= 16);
  const double ratio = lastHourNs / firstHourNs;
  ok &= Verdict("session: last hour's time per sentence / first hour's", Fixed(ratio, 2), "<= 1.2",
                ratio <= 1.2);
  return ok ? 0 : 1;
}

int Report(const std::string& app, int runs) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("perf_session_" + std::to_string(::getpid()) + ".gps");
  {
    std::string corpus;
    for (const auto& p : gps::test::CorpusFiles()) {
      const auto bytes = gps::test::ReadBytes(p);
      // The whole recording: up to a 0x1A the programs stop at.
      corpus.append(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0x1A}));
    }
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < 100'000'000; written += corpus.size()) out << corpus;
  }
  std::vector<double> report, summary;
  bool ok = true;
  for (int i = 0; i < runs; ++i) {
    // --summary says 1 for a bad checksum, which the corpus has.
    const gps::bench::SpawnedRun reportRun =
        gps::bench::SpawnAndWait({app, "--report", path.string()}, 1);
    const gps::bench::SpawnedRun summaryRun =
        gps::bench::SpawnAndWait({app, "--summary", path.string()}, 1);
    const double r = reportRun.ok ? reportRun.wallMs : -1;
    const double s = summaryRun.ok ? summaryRun.wallMs : -1;
    if (r < 0 || s < 0) ok = false;
    report.push_back(r);
    summary.push_back(s);
  }
  if (!ok) {
    std::filesystem::remove(path);
    std::fprintf(stderr, "a run failed\n");
    return 2;
  }
  gps::bench::Figure("--report of 100 MB, median ms", Fixed(Median(report), 0));
  gps::bench::Figure("--summary of 100 MB, median ms", Fixed(Median(summary), 0));
  const double ratio = Median(report) / Median(summary);
  const bool holds =
      Verdict("--report / --summary, 100 MB", Fixed(ratio, 2), "<= 1.5", ratio <= 1.5);
  // The same walk inside this process, as --report makes it: one walk for both readers.
  gps::bench::InProcessFigures(path.string(), runs, "the statistics and the passport", [&path] {
    gps::SessionStatsBuilder stats;
    gps::ReceiverPassportBuilder passport;
    gps::nmea::SentenceFeed feed;
    const gps::nmea::SentenceFeed::Visit both = [&](const gps::nmea::Sentence& s) {
      stats.Add(s);
      passport.Add(s);
    };
    return gps::bench::TimedPieces(
        path.string(),
        [&](std::span<const uint8_t> piece) {
          passport.CountBytes(piece.size());
          feed.Add(piece, both);
        },
        [&] {
          feed.Finish(both);
          const gps::SessionStats figures = stats.Stats();
          const gps::ReceiverPassport made = passport.Passport();
          if (figures.sentences != made.sentences) std::fprintf(stderr, "walks disagree\n");
        });
  });
  std::filesystem::remove(path);
  return holds ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "day") return Day(argc > 2 ? std::max(2, std::atoi(argv[2])) : 24);
  if (mode == "report") {
    std::string app;
    int runs = 5;
    for (int i = 2; i + 1 < argc; i += 2) {
      if (std::string(argv[i]) == "--app") app = argv[i + 1];
      if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (!app.empty()) return Report(app, runs);
  }
  std::fprintf(stderr,
               "usage: perf_session day [hours] | perf_session report --app PATH [--runs N]\n");
  return 2;
}
