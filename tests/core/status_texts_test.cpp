// SPDX-License-Identifier: BSD-2-Clause
// The fixed texts through which the window reports the store and the selection.

#include "core/status_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace gps {
namespace {

TEST(StatusTexts, PrefixAndPlainDecimal) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {StoreSizeText(0), "Размер: 1"},
      {StoreSizeText(500), "Размер: 501"},
      {SelectionSizeText(0), "Размер: 0"},
      {SelectionSizeText(72), "Размер: 72"},
      {SelectionSizeText(-3), "Размер: -3"},
      {LineCountText(0), "Количество строк:  0"},
      {LineCountText(1234), "Количество строк:  1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace gps
