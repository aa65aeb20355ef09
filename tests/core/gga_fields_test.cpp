// SPDX-License-Identifier: BSD-2-Clause
#include "core/gga_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gps {
namespace {

using Fields = std::vector<std::string>;

TEST(SplitFields, CommasAndLineEnds) {
  const std::pair<std::string, Fields> cases[] = {
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a\r\n", {"a"}},
      {"a,\r\n", {"a", ""}},
      {"a,", {"a"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\r\n", {"a", ""}},
      {"a\r,b", {"a", "", "b"}},
      {"\n", {""}},
      {"", {}},
      {",", {""}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(SplitFields(text), expected) << text;
}

TEST(SplitGgaRows, FifteenFieldsWithEmptyAgeAndStation) {
  const GgaFields g =
      SplitGgaRows("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
  EXPECT_EQ(g.missingRow, -1);
  const Fields expected = {"GPGGA", "123519", "4807.038", "N",    "01131.000", "E", "1",  "08",
                           "0.9",   "545.4",  "M",        "46.9", "M",         "",  "*47"};
  EXPECT_EQ(g.fields, expected);
}

TEST(SplitGgaRows, FieldsBeyondTheFifteenthAreDropped) {
  const GgaFields g = SplitGgaRows("GPGGA,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n");
  EXPECT_EQ(g.missingRow, -1);
  ASSERT_EQ(g.fields.size(), 15u);
  EXPECT_EQ(g.fields[14], "14");
}

TEST(SplitGgaRows, ShortSentenceNamesItsFirstMissingRow) {
  const std::pair<std::string, int> cases[] = {{"GPGGA,123519,4807.0", 3},
                                               {"GPGGA\r\n", 1},
                                               {"", 0},
                                               {"GPGGA,1,2,3,4,5,6,7,8,9,10,11,12,13\r\n", 14}};
  for (const auto& [item, missing] : cases) {
    const GgaFields g = SplitGgaRows(item);
    EXPECT_EQ(g.missingRow, missing) << item;
    EXPECT_EQ(g.fields.size(), static_cast<std::size_t>(missing));
  }
  EXPECT_EQ(ListIndexErrorText(3), "List index out of bounds (3)");
}

TEST(GgaRowLabels, RussianLabelsOfTheFifteenRows) {
  EXPECT_EQ(GgaRowLabels[0], "Команда");
  EXPECT_EQ(GgaRowLabels[3], "N-север, S-юг");
  EXPECT_EQ(GgaRowLabels[5], "E-восток, W-запад");
  EXPECT_EQ(GgaRowLabels[11],
            "Геоидальное различие - различие между земным эллипсоидом WGS-84 и уровнем "
            "моря(геоидом).");
  EXPECT_EQ(GgaRowLabels[14], "контрольная сумма строки");
}

}  // namespace
}  // namespace gps
