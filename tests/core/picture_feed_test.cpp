// SPDX-License-Identifier: BSD-2-Clause
#include "core/picture_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/capture_store.h"
#include "corpus.h"

namespace gps {
namespace {

std::vector<std::string> Summary(const PictureFeed& feed) {
  std::vector<std::string> out;
  for (const SkySatellite& s : feed.Sky().satellites) {
    out.push_back(std::to_string(s.prn) + (s.used ? "u" : ""));
  }
  out.push_back("fixes " + std::to_string(feed.Fixes().fixes.size()) + " without " +
                std::to_string(feed.Fixes().withoutPosition));
  return out;
}

// A live capture arrives in pieces cut anywhere, sentences included; what the pictures get is
// the same as from the whole recording at once.
TEST(PictureFeed, PiecesGiveWhatTheWholeGives) {
  for (const char* file : {"skytraq-dgps.gps", "sl869.gps", "gp-320fw-2019-04-06-overflow.gps"}) {
    const std::vector<uint8_t> bytes = test::ReadBytes(test::CorpusDir() / file);
    PictureFeed whole;
    whole.Follow(bytes, true);
    PictureFeed pieces;
    for (std::size_t end = 0; end < bytes.size(); end += 1 + end % 97) {
      pieces.Follow(std::span(bytes).first(end), false);
    }
    pieces.Follow(bytes, true);
    EXPECT_EQ(Summary(pieces), Summary(whole)) << file;
    EXPECT_FALSE(whole.Sky().Empty()) << file;
  }
}

// A store that fills stops at 100000 bytes, perhaps inside a sentence; a reset starts over.
TEST(PictureFeed, FullStoreAndReset) {
  const std::vector<uint8_t> bytes = test::ReadBytes(test::CorpusDir() / "bundg_zeus_9.gps");
  ASSERT_GT(bytes.size(), static_cast<std::size_t>(kStoreSize));
  CaptureStore store;
  store.Append(bytes, '\n');
  ASSERT_TRUE(store.Full());
  const std::span<const uint8_t> stored = store.Bytes();
  PictureFeed feed;
  EXPECT_TRUE(feed.Follow(stored, false));
  const std::size_t fixes = feed.Fixes().fixes.size();
  EXPECT_GT(fixes, 50u);
  EXPECT_FALSE(feed.Follow(stored, false));  // nothing new in a full store
  EXPECT_EQ(feed.Fixes().fixes.size(), fixes);

  // A fresh capture: the pictures start over with its sentences.
  feed.Restart();
  EXPECT_TRUE(feed.Fixes().fixes.empty());
  const std::string fresh = "$GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*49\r\n";
  EXPECT_TRUE(
      feed.Follow(std::span(reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size()), false));
  EXPECT_TRUE(feed.Sky().Empty());
  EXPECT_EQ(feed.Fixes().fixes.size(), 1u);
}

TEST(PictureFeed, EmptyStore) {
  PictureFeed feed;
  EXPECT_FALSE(feed.Follow({}, true));
  EXPECT_TRUE(feed.Sky().Empty());
  EXPECT_TRUE(feed.Fixes().fixes.empty());
}

}  // namespace
}  // namespace gps
