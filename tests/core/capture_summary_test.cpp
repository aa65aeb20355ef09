// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_summary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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
    const auto bytes = test::ReadBytes(path);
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
