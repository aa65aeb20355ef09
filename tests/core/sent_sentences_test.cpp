// SPDX-License-Identifier: BSD-2-Clause
#include "core/sent_sentences.h"

#include <gtest/gtest.h>

#include <string>

namespace gps {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint64_t> Places(const std::vector<SentSentence>& sent) {
  std::vector<uint64_t> at;
  for (const SentSentence& s : sent) at.push_back(s.at);
  return at;
}

TEST(SentSentences, KeepsPlaceTimeAndWireInOrder) {
  SentSentences sent;
  const Clock::time_point t = Clock::now();
  sent.Note(40, t, "$PMTK605*31\r\n");
  sent.Note(90, t, "$PMTK220,1000*1F\r\n");
  sent.Note(90, t, "$PMTK314,0,1*35\r\n");  // sent before anything more arrived
  const auto held = sent.Held(0);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].wire, "$PMTK605*31\r\n");
  EXPECT_EQ(held[0].when, t);
  EXPECT_EQ(held[2].wire, "$PMTK314,0,1*35\r\n");
  EXPECT_EQ(held[2].number, 3u);
  EXPECT_EQ(Places(sent.Held(41)), (std::vector<uint64_t>{90, 90}));

  const uint64_t before = sent.Changes();
  sent.DropBefore(40);  // nothing before it: no change
  EXPECT_EQ(sent.Changes(), before);
  sent.Clear();  // a fresh capture
  EXPECT_TRUE(sent.Held(0).empty());
  EXPECT_GT(sent.Changes(), before);
  sent.Note(0, t, "$PMTK605*31\r\n");
  EXPECT_EQ(sent.Held(0)[0].number, 4u);  // numbers go on across captures
}

TEST(SentSentences, StaysBoundedAndDropsWhatTheStoreDropped) {
  SentSentences sent;
  const std::string longWire(1000, 'A');
  for (uint64_t i = 0; i < SentSentences::kMaxKept + 10; ++i)
    sent.Note(i * 100, Clock::now(), longWire);
  const auto held = sent.Held(0);
  ASSERT_EQ(held.size(), SentSentences::kMaxKept);
  EXPECT_EQ(held.front().at, 1000u);  // the ten oldest went
  EXPECT_EQ(held.back().wire.size(), SentSentences::kMaxWireBytes);

  sent.DropBefore(held.back().at);
  EXPECT_EQ(Places(sent.Held(0)), (std::vector<uint64_t>{held.back().at}));
}

TEST(SentSentences, LineTextLeavesTheLineEndOut) {
  EXPECT_EQ(SentLineText("$PMTK605*31\r\n"), "$PMTK605*31");
  EXPECT_EQ(SentLineText("$PMTK605*31"), "$PMTK605*31");
  EXPECT_EQ(SentLineText("\r\n"), "");
}

}  // namespace
}  // namespace gps
