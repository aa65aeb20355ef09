// SPDX-License-Identifier: BSD-2-Clause
// A capture that keeps its newest bytes drops old ones from the front: what the index and the
// pictures' feed keep after a drop is what they would make of the bytes left, read afresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/picture_feed.h"
#include "core/sentence_index.h"
#include "corpus.h"

namespace gps {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Everything an index tells, kinds by name: their order is that of their first sight in the
// whole capture, which a fresh index of the bytes left need not share.
std::vector<std::string> Told(const nmea::SentenceIndex& index) {
  std::vector<std::string> out;
  for (const nmea::IndexedSentence& s : index.Sentences()) {
    out.push_back(std::to_string(s.offset) + " " + std::to_string(s.length) + " line " +
                  std::to_string(s.line) + " " +
                  index.Kinds()[static_cast<std::size_t>(s.kind)].kind + " " +
                  std::to_string(static_cast<int>(s.checksum)) + " " + std::to_string(s.expected));
  }
  std::map<std::string, std::tuple<int, int, int>> kinds;
  for (const nmea::KindCount& k : index.Kinds()) kinds[k.kind] = {k.count, k.bad, k.missing};
  for (const auto& [kind, counts] : kinds) {
    out.push_back("kind " + kind + " " + std::to_string(std::get<0>(counts)) + " " +
                  std::to_string(std::get<1>(counts)) + " " + std::to_string(std::get<2>(counts)));
  }
  out.push_back("unrecognized " + std::to_string(index.Unrecognized()));
  return out;
}

// A receiver's one-time greeting with a wrong sum, a "$" that starts no sentence, a recording,
// and a sentence still arriving.
std::vector<uint8_t> Capture() {
  return Joined(Joined(Bytes("$PGRMT,GPS 15x-W software ver. 3.70,,,,,,,*00\r\n$*\r\n"),
                       test::ReadBytes(test::CorpusDir() / "hemi.gps")),
                Bytes("$GPGGA,1235"));
}

std::size_t After(const std::vector<uint8_t>& bytes, std::string_view what, std::size_t from) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text.find(what, from) + what.size();
}

TEST(SentenceIndex, AfterAFrontDropIsWhatTheBytesLeftGiveAfresh) {
  const std::vector<uint8_t> bytes = Capture();
  const std::vector<uint8_t> more =
      Bytes("519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,*47\r\n");
  const struct {
    const char* name;
    std::size_t cut;
  } cases[] = {
      {"one byte", 1},
      {"the greeting and the stray start: their kind goes", After(bytes, "$*\r\n", 0)},
      {"at a line end", After(bytes, "\n", 3000)},
      {"inside a sentence", After(bytes, "$GPGGA,", 3000)},
      {"into the sentence still arriving", bytes.size() - 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nmea::SentenceIndex index;
    index.Update(bytes, false);
    const std::vector<uint8_t> left(bytes.begin() + static_cast<std::ptrdiff_t>(c.cut),
                                    bytes.end());
    nmea::SentenceIndex fresh;
    fresh.Update(left, false);

    const nmea::SentenceIndex::FrontDrop drop = index.WhatDropFrontTakes(c.cut);
    EXPECT_EQ(drop.sentences, index.Sentences().size() - fresh.Sentences().size());
    EXPECT_EQ(drop.kindsGo, fresh.Kinds().size() < index.Kinds().size());
    index.DropFront(std::span(bytes).first(c.cut));
    EXPECT_EQ(Told(index), Told(fresh));

    // Both read on alike.
    const std::vector<uint8_t> grown = Joined(left, more);
    index.Update(grown, false);
    fresh.Update(grown, false);
    EXPECT_EQ(Told(index), Told(fresh));
  }
}

TEST(PictureFeed, AfterAFrontDropIsWhatTheBytesLeftGiveAfresh) {
  for (const char* file : {"telit-he910.gps", "nmea-rtk.gps", "haicom-305N.gps"}) {
    const std::vector<uint8_t> bytes = test::ReadBytes(test::CorpusDir() / file);
    const std::size_t half = bytes.size() / 2;
    for (const std::size_t cut : {After(bytes, "\n", bytes.size() / 3), bytes.size() / 4 + 5}) {
      SCOPED_TRACE(std::string(file) + " " + std::to_string(cut));
      PictureFeed feed;
      feed.Follow(std::span(bytes).first(half), false);
      const std::span<const uint8_t> left = std::span(bytes).subspan(cut);
      feed.DropFront(cut);
      PictureFeed fresh;
      fresh.Follow(left.first(half - cut), false);
      EXPECT_EQ(feed.Fixes(), fresh.Fixes());
      PictureFeed kept;
      kept.Follow(std::span(bytes).first(half), false);
      EXPECT_LT(feed.Fixes().fixes.size(), kept.Fixes().fixes.size());
      feed.Follow(left, true);
      fresh.Follow(left, true);
      EXPECT_EQ(feed.Fixes(), fresh.Fixes());
      EXPECT_FALSE(feed.Fixes().fixes.empty());
      EXPECT_EQ(feed.Sky(), fresh.Sky());
    }
  }
}

}  // namespace
}  // namespace gps
