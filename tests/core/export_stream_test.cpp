// SPDX-License-Identifier: BSD-2-Clause
// The export as a stream: fixes handed over as their dates settle, written fix by fix, give
// the same text as the whole track written at once, whatever the pieces the capture comes in;
// the waiting fixes of a long stretch without a date go to disk and come back whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/export_format.h"
#include "core/fix_track.h"
#include "core/nmea_sentence.h"
#include "core/spill_text.h"
#include "corpus.h"

namespace gps {
namespace {

// The capture in pieces of piece bytes through a builder that hands its fixes over.
FixTrack Streamed(std::string_view capture, std::size_t piece, std::string talker = {}) {
  FixTrack track;
  FixTrackOptions options;
  options.talker = std::move(talker);
  options.settled = [&track](Fix&& fix) { track.fixes.push_back(std::move(fix)); };
  FixTrackBuilder builder(std::move(options));
  for (std::size_t at = 0; at < capture.size(); at += piece) builder.Add(capture.substr(at, piece));
  const FixTrack rest = builder.Finish();
  EXPECT_TRUE(rest.fixes.empty());
  track.skipped = rest.skipped;
  track.dated = rest.dated;
  return track;
}

std::string Written(ExportFormat format, const FixTrack& track) {
  std::string out;
  const auto writer = MakeExportWriter(format, [&out](std::string_view text) {
    out += text;
    return true;
  });
  for (const Fix& fix : track.fixes) writer->Add(fix);
  EXPECT_TRUE(writer->Finish());
  return out;
}

TEST(ExportStream, TheCorpusStreamedGivesTheTextOfTheWholeTrack) {
  for (const auto& path : test::CorpusFiles()) {
    const auto bytes = test::ReadBytes(path);
    const std::string capture(bytes.begin(), bytes.end());
    FixTrack whole = BuildFixTrack(capture);
    for (const std::size_t piece : {1u, 7u, 65536u}) {
      SCOPED_TRACE(path.filename().string() + " " + std::to_string(piece));
      FixTrack streamed = Streamed(capture, piece);
      EXPECT_EQ(streamed.skipped, whole.skipped);
      EXPECT_EQ(streamed.dated, whole.dated);
      for (const ExportFormat format :
           {ExportFormat::kGpx, ExportFormat::kKml, ExportFormat::kCsv}) {
        EXPECT_EQ(Written(format, streamed), ExportText(format, whole));
      }
    }
  }
}

// "$" + body + "*" + its checksum + CR LF.
std::string Line(const std::string& body) {
  uint8_t sum = 0;
  for (const char c : body) sum ^= static_cast<uint8_t>(c);
  return "$" + body + "*" + nmea::HexByte(sum) + "\r\n";
}

std::string Clock(int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", second / 3600 % 24, second / 60 % 60,
                second % 60);
  return text;
}

// Six hours of GGA without a date, over midnight, then one RMC that dates them all: the
// fixes wait on disk for it and come back in order with their values and midnights.
TEST(ExportStream, ALongStretchWithoutDateWaitsOnDiskAndComesBackWhole) {
  std::string capture;
  const int start = 22 * 3600;
  for (int i = 0; i < 6 * 3600; ++i) {
    capture += Line("GPGGA," + Clock(start + i) + ",4807." + std::to_string(100 + i % 900) +
                    ",N,01131.000,E," + std::to_string(1 + i % 2) + ",08,0." +
                    std::to_string(i % 10) + "," + std::to_string(i % 500) + ".5,M,46.9,M,,");
  }
  capture += Line("GPRMC," + Clock(start + 6 * 3600) +
                  ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  capture += Line("GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");  // a break
  const FixTrack whole = BuildFixTrack(capture);
  ASSERT_EQ(whole.fixes.size(), 6u * 3600 + 1);
  const FixTrack streamed = Streamed(capture, 4096);
  EXPECT_EQ(streamed.dated, whole.dated);
  EXPECT_FALSE(whole.dated);  // the last fix's stretch has no date
  EXPECT_EQ(Written(ExportFormat::kCsv, streamed), ExportText(ExportFormat::kCsv, whole));
  EXPECT_EQ(Written(ExportFormat::kGpx, streamed), ExportText(ExportFormat::kGpx, whole));
}

TEST(SpillText, GivesBackWhatWasKeptInAnyRange) {
  SpillText spill(10);  // to disk after 10 bytes
  std::string all;
  for (int i = 0; i < 2000; ++i) {
    const std::string piece = std::to_string(i * 7919) + ",";
    spill.Append(piece);
    all += piece;
  }
  ASSERT_EQ(spill.Size(), all.size());
  for (const auto& [from, to] : {std::pair<uint64_t, uint64_t>{0, all.size()},
                                 {3, 17},
                                 {all.size() - 5, all.size()},
                                 {100, 100}}) {
    std::string back;
    EXPECT_TRUE(spill.CopyTo(
        [&back](std::string_view t) {
          back += t;
          return true;
        },
        from, to));
    EXPECT_EQ(back, all.substr(from, to - from)) << from << " " << to;
  }
  spill.Append("end");
  const SpillText copy = spill;
  std::string back;
  copy.CopyTo([&back](std::string_view t) {
    back += t;
    return true;
  });
  EXPECT_EQ(back, all + "end");
  EXPECT_FALSE(spill.Failed());
}

}  // namespace
}  // namespace gps
