// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The GGA field table: fifteen labelled rows from one selected sentence.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gps {

inline constexpr int kGgaRows = 15;

extern const std::array<std::string_view, kGgaRows> GgaRowLabels;

// Splits text into lines after turning every "," into a line end. CR, LF and CR LF each end
// a line; a line end at the very end adds no empty line.
std::vector<std::string> SplitFields(std::string_view text);

struct GgaFields {
  std::vector<std::string> fields;  // rows 0 to 14, or fewer for a short sentence
  int missingRow = -1;              // first row without a field; -1 when all 15 are there
};

// The selected item split at its commas (SplitFields) into the grid's rows: the first 15
// fields; nothing is interpreted.
GgaFields SplitGgaRows(std::string_view item);

// The error text for fetching a row that the sentence does not have.
std::string ListIndexErrorText(int row);

}  // namespace gps
