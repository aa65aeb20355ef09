// SPDX-License-Identifier: BSD-2-Clause
#include "core/sentence_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "corpus.h"

namespace gps::nmea {
namespace {

// What a reader keeps of each sentence it is given: its text, checksum and fields.
std::string Seen(const Sentence& s) {
  std::string seen(s.text);
  seen += s.checksum == ChecksumState::Good  ? " good"
          : s.checksum == ChecksumState::Bad ? " bad"
                                             : " missing";
  for (const std::string_view f : s.fields) {
    seen += '|';
    seen += f;
  }
  return seen;
}

std::vector<std::string> InOneWalk(std::span<const uint8_t> bytes) {
  std::vector<std::string> seen;
  Sentence scratch;
  ForEachParsedSentenceFrom(bytes, {}, true, Split::Fields, scratch,
                            [&](const SentenceSpan&, const Sentence* s) {
                              if (s != nullptr) seen.push_back(Seen(*s));
                              return true;
                            });
  return seen;
}

std::vector<std::string> InPieces(std::span<const uint8_t> bytes, std::size_t piece) {
  std::vector<std::string> seen;
  const SentenceFeed::Visit keep = [&](const Sentence& s) { seen.push_back(Seen(s)); };
  SentenceFeed feed;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    feed.Add(bytes.subspan(at, std::min(piece, bytes.size() - at)), keep);
  }
  feed.Finish(keep);
  return seen;
}

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(SentenceFeed, PiecesOfAnySizeGiveTheOneWalksSentences) {
  // Lines cut anywhere: glued sentences, leads without a sentence, CR alone, a line without
  // its end, a last sentence without a line end.
  const std::string text =
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
      "$GPRMC,123519,A,4807.038,N*00$GPGSA,A,3,04,05,,*6E\r\n"
      "$$!AIVDM,1,1,,A,13aG?P,0*1C\r$ $X,1\n"
      "garbage without a lead\r\n"
      "$PGRME,15.0,M,45.0,M,25.0,M*1C\r\n"
      "$GPGLL,4916.45,N,12311.12,W,225444,A";
  const std::vector<std::string> whole = InOneWalk(Bytes(text));
  ASSERT_GE(whole.size(), 6u);
  for (const std::size_t piece : {1, 2, 3, 7, 29, 64, 65536}) {
    EXPECT_EQ(InPieces(Bytes(text), piece), whole) << "pieces of " << piece;
  }
}

TEST(SentenceFeed, CorpusInPiecesIsTheWholeWalk) {
  for (const char* name : {"telit-he910.gps", "bu353-glonass.gps"}) {
    const auto bytes = test::ReadBytes(test::CorpusDir() / name);
    const std::vector<std::string> whole = InOneWalk(bytes);
    for (const std::size_t piece : {13, 4096}) {
      EXPECT_EQ(InPieces(bytes, piece), whole) << name << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace gps::nmea
