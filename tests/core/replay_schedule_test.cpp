// SPDX-License-Identifier: BSD-2-Clause
#include "core/replay_schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/nmea_sentence.h"
#include "core/nmea_values.h"
#include "core/replay_pace.h"
#include "corpus.h"

namespace gps {
namespace {

// Plays recordings through ReplaySchedule and checks that the bytes come out unchanged and that
// each is due at the right microsecond. Play feeds the pieces and notes where each run starts,
// DueUs turns those runs into a due time for a single byte, and TimedLines reads the times of day
// straight from the text, so the expected values do not come from the schedule itself. ReplayPace,
// which maps recording time to wall time and back, is tested on its own at the end and also sets
// the tolerance for the corpus check.
std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The checksum is the XOR of the characters between the dollar sign and the asterisk, so the body
// is passed without either.
std::string Line(std::string_view body) {
  uint8_t sum = 0;
  for (const char c : body) sum ^= static_cast<uint8_t>(c);
  return "$" + std::string(body) + "*" + nmea::HexByte(sum) + "\r\n";
}

// Where a run begins in the bytes played so far, and when its first byte is due. The bytes after
// it follow at line speed until the next run.
struct Scheduled {
  std::size_t offset = 0;
  int64_t startUs = 0;
};

struct Played {
  std::vector<uint8_t> bytes;
  std::vector<Scheduled> runs;
  unsigned notices = 0;
};

// The whole recording through the schedule, given in pieces of pieceSize bytes.
Played Play(std::span<const uint8_t> recording, int baud, std::size_t pieceSize) {
  ReplaySchedule schedule(baud);
  Played played;
  // Empties the schedule after each piece, so that runs are taken as soon as they are ready. The
  // offset is noted before the bytes are appended, which makes it the position of the run's first
  // byte.
  auto drain = [&] {
    while (const auto run = schedule.Next()) {
      EXPECT_FALSE(run->bytes.empty());
      played.runs.push_back({played.bytes.size(), run->startUs});
      played.bytes.insert(played.bytes.end(), run->bytes.begin(), run->bytes.end());
    }
  };
  for (std::size_t at = 0; at < recording.size(); at += pieceSize) {
    schedule.Add(recording.subspan(at, std::min(pieceSize, recording.size() - at)));
    drain();
  }
  // Finish comes before the last drain, because a sentence without its line end may still be held
  // back until then.
  schedule.Finish();
  drain();
  played.notices = schedule.Notices();
  return played;
}

// When the byte at offset is due: its run's start and the line time of the bytes before it.
int64_t DueUs(const Played& p, std::size_t offset, int baud) {
  // Finds the first run that starts after the offset and steps back one, so an offset exactly at a
  // run's start belongs to that run. A byte takes ten bits on the line: at 9600 baud, the byte 96
  // places into a run is due 96 · 1000000 / 960 = 100000 µs after the run's start.
  auto it = std::upper_bound(p.runs.begin(), p.runs.end(), offset,
                             [](std::size_t o, const Scheduled& s) { return o < s.offset; });
  EXPECT_NE(it, p.runs.begin());
  --it;
  return it->startUs + static_cast<int64_t>((offset - it->offset) * 1'000'000 / (baud / 10));
}

// The lines of a recording that carry a time: where each starts and its time of day.
struct TimedLine {
  std::size_t offset;
  int64_t timeUs;
};

std::vector<TimedLine> TimedLines(const std::vector<uint8_t>& bytes) {
  std::vector<TimedLine> lines;
  const std::string text(bytes.begin(), bytes.end());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a line end still counts.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto s = nmea::ParseSentence(line);
    // A second $ or ! means that two sentences ran into each other, so the time in such a line is
    // not used. Nor is one from a proprietary sentence or one with a wrong checksum.
    if (s && line.find_first_of("$!", 1) == std::string_view::npos && !s->Proprietary() &&
        s->checksum != nmea::ChecksumState::Bad) {
      const int field =
          s->type == "GLL"                                                                 ? 5
          : (s->type == "GGA" || s->type == "RMC" || s->type == "GNS" || s->type == "ZDA") ? 1
                                                                                           : 0;
      if (const auto t = field ? nmea::ParseTime(s->Field(field)) : std::nullopt) {
        // Half a microsecond is added before the cast cuts off the fraction, so a time such as 0.1
        // s, inexact in binary, still lands on the nearest microsecond.
        lines.push_back({at, static_cast<int64_t>(t->SecondsOfDay() * 1e6 + 0.5)});
      }
    }
    at = end + 1;
  }
  return lines;
}

TEST(ReplaySchedule, CorpusRecordingsPlayAtTheirOwnTimes) {
  constexpr int kBaud = 115200;  // a line fast enough for every recording's epochs
  for (const auto& path : test::CorpusFiles()) {
    SCOPED_TRACE(path.filename().string());
    const auto recording = test::ReadBytes(path);
    // Pieces of 37 bytes cut sentences in the middle, so the schedule has to join them again.
    const Played played = Play(recording, kBaud, 37);
    EXPECT_EQ(played.bytes, recording);
    const auto timed = TimedLines(recording);
    if (timed.empty()) {
      // Without times: every byte at the line speed from the start.
      for (const auto& run : played.runs) {
        EXPECT_EQ(run.startUs, static_cast<int64_t>(run.offset * 1'000'000 / (kBaud / 10)));
      }
      continue;
    }
    // Each new time is due that much after the first, at x1 and x10, within 1 ms, unless the
    // bytes before it take longer on the line: then right after them. Where the times cannot
    // be followed, the line speed, and the times count from there.
    constexpr int64_t kDay = int64_t{86400} * 1'000'000;
    // The base pairs a moment of the replay with a time of day; later times are measured from it
    // and not from the line before, so small errors do not add up.
    int64_t baseUs = DueUs(played, timed[0].offset, kBaud);
    int64_t baseTimeUs = timed[0].timeUs;
    int64_t timeUs = timed[0].timeUs;  // midnights unwrapped
    for (std::size_t i = 1; i < timed.size(); ++i) {
      // Brings the difference into half a day either way. From 23:59:59 to 00:00:01 it is -86398
      // s, plus a day 2 s; ten seconds back first becomes 86390 s, more than half a day, and so
      // -10 s again.
      int64_t step = (timed[i].timeUs - timed[i - 1].timeUs + kDay) % kDay;
      if (step > kDay / 2) step -= kDay;
      timeUs += step;
      const int64_t due = DueUs(played, timed[i].offset, kBaud);
      // The earliest moment the line is free: the byte before is due, plus the time that one byte
      // takes.
      const int64_t line = DueUs(played, timed[i].offset - 1, kBaud) + 1'000'000 / (kBaud / 10);
      int64_t expected = line;
      // A step back or too long a silence cannot be followed, so the base moves here and later
      // times count from this line.
      if (step < 0 || step > ReplaySchedule::kLongestSilenceUs) {
        baseUs = line;
        baseTimeUs = timeUs;
      } else if (step > 0) {
        // A repeated time has step 0 and stays at the line's own pace; only a new time can make
        // the replay wait.
        expected = std::max(line, baseUs + timeUs - baseTimeUs);
      }
      for (const int speed : {1, 10}) {
        const ReplayPace pace(0, speed);
        EXPECT_LE(std::llabs(pace.WallAt(due) - pace.WallAt(expected)), 1000)
            << "offset " << timed[i].offset << " x" << speed;
      }
    }
  }
}

TEST(ReplaySchedule, RecordingsWithoutTimesPlayAtTheLineSpeed) {
  std::string binary;
  // Since 7 and 256 share no factor, the 5000 bytes run through all 256 values, among them $ and
  // line feed.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>(i * 7 % 256);
  // This one does hold a time, but its sentence never ends, so the time must not be used.
  const std::string noLineEnds =
      "$GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9" + std::string(3000, 'x');
  const std::string untimed = Line("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
                              Line("GPGGA,,,,,,0,,,,,,,,") + Line("PGRME,1.7,M,2.4,M,3.0,M");
  for (const std::string& recording : {std::string(), binary, noLineEnds, untimed}) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{100}, std::size_t{65536}}) {
      const Played played = Play(Bytes(recording), 9600, piece);
      EXPECT_EQ(std::string(played.bytes.begin(), played.bytes.end()), recording);
      for (const auto& run : played.runs) {
        EXPECT_EQ(run.startUs, static_cast<int64_t>(run.offset * 1'000'000 / 960));
      }
      EXPECT_EQ(played.notices, 0u);
    }
  }
}

TEST(ReplaySchedule, TimesThatCannotBeFollowedPlayAtTheLineSpeedAndSaySo) {
  const std::string gsa = Line("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
  auto gga = [](std::string_view time) {
    return Line("GPGGA," + std::string(time) + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,");
  };
  // One recording given by the times of its GGA sentences, with the notice bits it should raise.
  // There is one gap fewer than there are times.
  struct Case {
    std::vector<std::string> times;
    unsigned notice;
    // from each timed sentence to the next; 0: right after the bytes before it
    std::vector<int64_t> gapsUs;
  };
  const std::vector<Case> cases = {
      {{"120000", "120001", "120002"}, 0, {1'000'000, 1'000'000}},
      {{"235959.50", "000000.50"}, 0, {1'000'000}},  // midnight
      {{"120000", "120001", "115950", "115951"},
       unsigned(ReplayNotice::TimeWentBack),
       {1'000'000, 0, 1'000'000}},
      {{"120000", "120100", "120101"}, unsigned(ReplayNotice::LongSilence), {0, 1'000'000}},
  };
  for (const auto& c : cases) {
    std::string recording;
    std::vector<std::size_t> offsets;
    for (const auto& t : c.times) {
      offsets.push_back(recording.size());
      recording += gga(t) + gsa;
    }
    const Played played = Play(Bytes(recording), 9600, 10);
    EXPECT_EQ(std::string(played.bytes.begin(), played.bytes.end()), recording);
    EXPECT_EQ(played.notices, c.notice);
    for (std::size_t i = 1; i < offsets.size(); ++i) {
      const int64_t due = DueUs(played, offsets[i], 9600);
      const int64_t before = DueUs(played, offsets[i - 1], 9600);
      // A GGA with a six-digit time and its GSA make 63 + 49 = 112 bytes, about 0.117 s at 960
      // bytes a second, so a gap of one second is longer than the line needs.
      const int64_t line = static_cast<int64_t>((offsets[i] - offsets[i - 1]) * 1'000'000 / 960);
      if (c.gapsUs[i - 1] == 0) {
        EXPECT_EQ(due, DueUs(played, offsets[i] - 1, 9600) + 1'000'000 / 960);
      } else {
        EXPECT_EQ(due - before, std::max(c.gapsUs[i - 1], line)) << c.times[i];
      }
    }
  }
  // The same time again and again: the line speed, said once it outlasts a few seconds.
  std::string standing;
  // 200 sentences of 63 bytes last about 13 s on the line, long enough for the notice.
  for (int i = 0; i < 200; ++i) standing += gga("120000");
  const Played stood = Play(Bytes(standing), 9600, 512);
  EXPECT_EQ(stood.notices, unsigned(ReplayNotice::TimeStands));
  EXPECT_EQ(DueUs(stood, standing.size() - 1, 9600),
            static_cast<int64_t>((standing.size() - 1) * 1'000'000 / 960));
}

TEST(ReplaySchedule, HoldsNoMoreThanAnUnfinishedSentence) {
  // A timed sentence split over pieces waits for its end; a run of bytes without one does not.
  ReplaySchedule schedule(9600);
  const std::string gga = Line("GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,");
  // The three bytes before the $ cannot belong to a sentence and come out at once, while the ten
  // from the $ on are held.
  schedule.Add(Bytes("abc" + gga.substr(0, 10)));
  auto run = schedule.Next();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->bytes.size(), 3u);
  EXPECT_FALSE(schedule.Next());
  schedule.Add(Bytes(gga.substr(10)));
  run = schedule.Next();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->bytes.size(), gga.size());
  // One byte more than may be held: the schedule gives up waiting for a line end and releases the
  // $ together with the zeros.
  const std::string zeros(ReplaySchedule::kLongestHeld + 1, '\0');
  schedule.Add(Bytes("$" + zeros));
  run = schedule.Next();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->bytes.size(), zeros.size() + 1);
}

// Arguments are in microseconds. One pace object goes through the whole test, so each step starts
// from the state the one before left.
TEST(ReplayPace, SpeedPauseStepAndLoop) {
  ReplayPace pace(1'000, 1);
  EXPECT_EQ(pace.RecordingAt(1'000), 0);
  EXPECT_EQ(pace.RecordingAt(501'000), 500'000);
  EXPECT_EQ(pace.WallAt(2'000'000), 2'001'000);
  pace.SetSpeed(1'001'000, 10, 0);  // 1 s played, then ten times as fast
  EXPECT_EQ(pace.RecordingAt(1'101'000), 2'000'000);
  // The change was at wall 1001000 and recording 1000000; the remaining 2000000 µs take 200000 at
  // ten times the speed.
  EXPECT_EQ(pace.WallAt(3'000'000), 1'201'000);
  pace.Pause(1'101'000, 0);
  EXPECT_TRUE(pace.Paused());
  EXPECT_EQ(pace.RecordingAt(9'000'000), 2'000'000);
  // While paused, a byte past the standing position has no wall time at which it falls due.
  EXPECT_EQ(pace.WallAt(2'000'001), ReplayPace::kEverything);
  pace.Step(9'000'000, 1'990'000);
  EXPECT_TRUE(pace.Paused());
  // The step leads from 2000000 to just short of 3000000, and the pace then stands there however
  // late it is asked.
  EXPECT_EQ(pace.RecordingAt(10'000'000), 2'999'999);
  pace.Resume(20'000'000);
  // The time spent paused is not made up: 100000 µs after resuming, the position is 1000000
  // further on.
  EXPECT_EQ(pace.RecordingAt(20'100'000), 3'999'999);
  pace.SetSpeed(20'100'000, kReplayAsFast, 0);
  EXPECT_EQ(pace.RecordingAt(20'100'000), ReplayPace::kEverything);
  pace.SetSpeed(30'000'000, 2, 7'000'000);  // from max: where the delivered bytes stand
  EXPECT_EQ(pace.RecordingAt(30'500'000), 8'000'000);
  pace.Restart(40'000'000);
  // Restart goes back to the beginning but keeps the speed of 2.
  EXPECT_EQ(pace.RecordingAt(40'500'000), 1'000'000);
  pace.Hold(41'000'000, 45'000'000);  // the reader away for 4 s
  // Position 2000000 was reached at 41 s and kept until 45 s; half a second at double speed adds
  // 1000000.
  EXPECT_EQ(pace.RecordingAt(45'500'000), 3'000'000);
}

TEST(ReplaySpeed, Parse) {
  EXPECT_EQ(ParseReplaySpeed("1"), 1);
  EXPECT_EQ(ParseReplaySpeed("20"), 20);
  EXPECT_EQ(ParseReplaySpeed("max"), kReplayAsFast);
  // The whole text must match exactly, and a plain number such as 3 is refused if it is not one of
  // the offered speeds.
  for (const char* bad : {"", "0", "3", "x10", "10x", "MAX", "-1"}) {
    EXPECT_FALSE(ParseReplaySpeed(bad)) << bad;
  }
}

}  // namespace
}  // namespace gps
