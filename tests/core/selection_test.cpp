// SPDX-License-Identifier: BSD-2-Clause
#include "core/selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "corpus.h"

namespace gps {
namespace {

std::unique_ptr<CaptureStore> StoreWith(std::string_view bytes) {
  auto store = std::make_unique<CaptureStore>();
  store->Append({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, '\n');
  return store;
}

const std::string kGga70 = "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*47";

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> items;
  int32_t count;
};

class SelectionCases : public ::testing::TestWithParam<Case> {};

TEST_P(SelectionCases, ItemsAndByteCount) {
  const Case& c = GetParam();
  auto store = StoreWith(c.bytes);
  const SelectionResult r = SelectSentences(*store, test::kGpggaKey);
  EXPECT_EQ(r.items, c.items);
  EXPECT_EQ(r.byteCount, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Selection, SelectionCases,
    ::testing::Values(
        Case{"seventy_characters", kGga70 + "\r\n", {kGga70.substr(1) + "\r\n"}, 72},
        Case{"only_gga_in_order",
             "$GPRMC,1*00\r\n$GPGGA,a*01\r\n$GPGSV,2*02\r\n$GPGSA,3\r\n$GPGGA,b*03\r\n",
             {"GPGGA,a*01\r\n", "GPGGA,b*03\r\n"},
             26},
        Case{"longer_address", "$GPGGAX,1*00\r\n", {"GPGGAX,1*00\r\n"}, 14},
        Case{"case_and_talker_matter", "$gpgga,1\r\n$GNGGA,2\r\n$GPGGa,3\r\n", {}, 0},
        Case{"zero_byte_ends_item_text", std::string("$GPGGA,1\0,2*00\r\n", 16), {"GPGGA,1"}, 16},
        Case{"unterminated_last_sentence",
             "$GPGGA,1\r\n$GPGGA,2,3",
             {"GPGGA,1\r\n", "GPGGA,2,3"},
             20},
        Case{"dollar_inside_skipped_stretch",
             "$$GPGGA,1\n$GPRMC,$GPGGA,2\n",
             {"GPGGA,1\n", "GPGGA,2\n"},
             18},
        Case{"match_swallows_to_its_lf", "$GPGGA,a$GPGGA,b\r\n", {"GPGGA,a$GPGGA,b\r\n"}, 18},
        Case{"key_cut_at_end", "$GPGG", {}, 0},
        Case{"lf_only_line_ends", "$GPGGA,x\n$GPGGA,y\n", {"GPGGA,x\n", "GPGGA,y\n"}, 18},
        Case{"cyrillic_bytes_become_text", "$GPGGA,\xCF\xF0\r\n", {"GPGGA,Пр\r\n"}, 11},
        Case{"empty_store", "", {}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Selection, RunningTwiceGivesTheSameResult) {
  auto store = StoreWith("$GPGGA,1\r\n$GPRMC\r\n$GPGGA,2\r\n");
  const SelectionResult first = SelectSentences(*store, test::kGpggaKey);
  const SelectionResult second = SelectSentences(*store, test::kGpggaKey);
  EXPECT_EQ(first.items, second.items);
  EXPECT_EQ(first.byteCount, second.byteCount);
  EXPECT_EQ(first.items.size(), 2u);
}

TEST(Selection, BytesOfAnOlderCaptureAreNeverListed) {
  auto store = StoreWith("$GPGGA,old,sentence*00\r\n$GPGGA,second\r\n");
  store->StartFresh();
  EXPECT_TRUE(SelectSentences(*store, test::kGpggaKey).items.empty());
  // A new capture overwrites the front; the item stops at its end, not at the old LF.
  store->Append({reinterpret_cast<const uint8_t*>("$GPGGA,new"), 10}, '\n');
  const SelectionResult r = SelectSentences(*store, test::kGpggaKey);
  EXPECT_EQ(r.items, std::vector<std::string>{"GPGGA,new"});
  EXPECT_EQ(r.byteCount, 10);
}

TEST(Selection, UnterminatedSentenceAtTheEndOfAFullStore) {
  auto store = std::make_unique<CaptureStore>();
  const std::string filler(kStoreSize - 12, 'x');
  store->Append({reinterpret_cast<const uint8_t*>(filler.data()), filler.size()}, '\n');
  store->Append({reinterpret_cast<const uint8_t*>("$GPGGA,12345678"), 15}, '\n');
  ASSERT_TRUE(store->Full());
  const SelectionResult r = SelectSentences(*store, test::kGpggaKey);
  EXPECT_EQ(r.items, std::vector<std::string>{"GPGGA,12345"});
  EXPECT_EQ(r.byteCount, 12);
}

TEST(Selection, KeyDecidesWhatIsListed) {
  auto store = StoreWith("$GPGGA,1\r\n$GPRMC,2\r\n");
  EXPECT_EQ(SelectSentences(*store, "$GPRMC").items, std::vector<std::string>{"GPRMC,2\r\n"});
  EXPECT_TRUE(SelectSentences(*store, "$GPGG").items.empty());
  EXPECT_TRUE(SelectSentences(*store, "").items.empty());
}

}  // namespace
}  // namespace gps
