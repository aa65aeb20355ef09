// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/sentence_index.h"
#include "corpus.h"

namespace gps::nmea {
namespace {

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(CaptureSummary, CountsKindsAndListsEveryFaultyChecksum) {
  const std::string_view capture =
      "$GPGGA,,,,,,0,00,,,M,,M,,*66\r\n"
      "$GPRMC,,,,,,,,,,,,*4C\r\n"
      "junk $\r\n"
      "$PGRME,15.0,M,45.0,M,25.0,M*1c\r\n"
      "$GPGGA,,,,,,0,00,,,M,,M,,\r\n"
      "$GPRMC,,,,,,,,,,,,*\x01\r\n";
  std::string out;
  const SummaryCounts counts = AppendSummary(out, "a.gps", Bytes(capture));
  EXPECT_EQ(out,
            "file a.gps\n"
            "bytes 142\n"
            "sentences 5\n"
            "unrecognized 1\n"
            "kind GPGGA count 2 bad 0 missing 1\n"
            "kind GPRMC count 2 bad 2 missing 0\n"
            "kind PGRME count 1 bad 0 missing 0\n"
            "bad offset 30 line 2 kind GPRMC expected 4B found 4C\n"
            "missing offset 93 line 5 kind GPGGA expected 66\n"
            "bad offset 120 line 6 kind GPRMC expected 4B found \\x01\n");
  EXPECT_EQ(counts.sentences, 5);
  EXPECT_EQ(counts.bad, 2);
  EXPECT_EQ(counts.missing, 1);
}

// The recorded corpus against its golden summaries (scripts/update_summaries.sh writes them).
TEST(CaptureSummary, CorpusMatchesGoldenFiles) {
  for (const auto& path : test::CorpusFiles()) {
    SCOPED_TRACE(path.string());
    auto bytes = test::ReadBytes(path);
    // As --summary reads a recording (and scripts/update_summaries.sh writes the golden file):
    // up to its first 0x1A.
    bytes.erase(std::find(bytes.begin(), bytes.end(), uint8_t{0x1A}), bytes.end());
    std::string out;
    AppendSummary(out, path.filename().string(), bytes);
    auto golden = path;
    golden.replace_extension(".summary");
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << golden;
    const std::string expected{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(out, expected);
  }
}

// Taken in pieces of any size, the summary is the summary of the whole, up to the byte.
TEST(CaptureSummary, PiecesGiveTheSummaryOfTheWhole) {
  for (const auto& path : test::CorpusFiles()) {
    const auto bytes = test::ReadBytes(path);
    std::string whole;
    AppendSummary(whole, "f", bytes);
    for (std::size_t piece : {1u, 7u, 100u, 65536u}) {
      SCOPED_TRACE(path.string() + " " + std::to_string(piece));
      CaptureSummary summary;
      for (std::size_t at = 0; at < bytes.size(); at += piece) {
        summary.Add(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
      }
      std::string parts;
      EXPECT_TRUE(summary.Write("f", [&](std::string_view t) {
        parts += t;
        return true;
      }));
      EXPECT_EQ(parts, whole);
    }
  }
}

// Offsets and the byte count past 2^31, as in a recording of several gigabytes.
TEST(CaptureSummary, OffsetsPastTwoGigabytesAreTrue) {
  const std::vector<uint8_t> nothing(1 << 20, 0);  // no sentence in it
  CaptureSummary summary;
  const uint64_t before = (uint64_t{1} << 31) + 3 * nothing.size();
  for (uint64_t at = 0; at < before; at += nothing.size()) summary.Add(nothing);
  summary.Add(Bytes("\n$GPHDT,274.07,T*04\r\n$GPHDT,274.07,T"));
  std::string out;
  summary.Write("big", [&](std::string_view t) {
    out += t;
    return true;
  });
  const uint64_t offset = before + 1;
  EXPECT_EQ(out, "file big\nbytes " + std::to_string(offset + 35) +
                     "\nsentences 2\nunrecognized 0\n"
                     "kind GPHDT count 2 bad 1 missing 1\n"
                     "bad offset " +
                     std::to_string(offset) +
                     " line 2 kind GPHDT expected 03 found 04\n"
                     "missing offset " +
                     std::to_string(offset + 20) + " line 3 kind GPHDT expected 03\n");
}

// A sentence that runs on without end costs no more than the longest one kept: it is taken as
// ended there, and what follows its real end is read as ever.
TEST(CaptureSummary, ASentenceWithoutEndIsCutAtTheLongest) {
  const std::vector<uint8_t> letters(4096, 'A');
  CaptureSummary summary;
  summary.Add(Bytes("$GPTXT,"));
  for (std::size_t n = 0; n < 2 * kLongestSummarySentence; n += letters.size())
    summary.Add(letters);
  summary.Add(Bytes("*00\r\n$GPHDT,274.07,T*03\r\n"));
  std::string out;
  summary.Write("long", [&](std::string_view t) {
    out += t;
    return true;
  });
  EXPECT_NE(out.find("kind GPHDT count 1 bad 0 missing 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("kind GPTXT count 1 bad 0 missing 1\nmissing offset 0 line 1"),
            std::string::npos)
      << out.substr(0, 300);
}

// A capture full of faulty sentences (their list goes to disk past 256 KiB) comes back whole,
// in order.
TEST(CaptureSummary, AListOfManyFaultsComesBackWhole) {
  constexpr int kSentences = 20000;
  std::string capture;
  std::string expected =
      "file many\nbytes 400000\nsentences 20000\nunrecognized 0\n"
      "kind GPHDT count 20000 bad 20000 missing 0\n";
  for (int i = 0; i < kSentences; ++i) {
    capture += "$GPHDT,274.07,T*04\r\n";
    expected += "bad offset " + std::to_string(20 * i) + " line " + std::to_string(i + 1) +
                " kind GPHDT expected 03 found 04\n";
  }
  std::string whole;
  AppendSummary(whole, "many", Bytes(capture));
  EXPECT_EQ(whole, expected);
}

// Taken in pieces of any size, the index ends as taken whole.
TEST(SentenceIndex, PiecesGiveTheSameIndexAsTheWhole) {
  for (const auto& path : test::CorpusFiles()) {
    const auto bytes = test::ReadBytes(path);
    SentenceIndex whole;
    whole.Update(bytes, true);
    for (std::size_t piece : {1u, 7u, 100u}) {
      SentenceIndex parts;
      for (std::size_t end = 0; end < bytes.size();) {
        end = std::min(bytes.size(), end + piece);
        parts.Update(std::span(bytes).first(end), false);
      }
      parts.Update(bytes, true);
      SCOPED_TRACE(path.string() + " " + std::to_string(piece));
      ASSERT_EQ(parts.Sentences().size(), whole.Sentences().size());
      for (std::size_t i = 0; i < whole.Sentences().size(); ++i) {
        EXPECT_EQ(parts.Sentences()[i].offset, whole.Sentences()[i].offset);
        EXPECT_EQ(parts.Sentences()[i].length, whole.Sentences()[i].length);
        EXPECT_EQ(parts.Sentences()[i].line, whole.Sentences()[i].line);
        EXPECT_EQ(parts.Sentences()[i].checksum, whole.Sentences()[i].checksum);
      }
      EXPECT_EQ(parts.Kinds().size(), whole.Kinds().size());
      EXPECT_EQ(parts.Unrecognized(), whole.Unrecognized());
    }
  }
}

}  // namespace
}  // namespace gps::nmea
