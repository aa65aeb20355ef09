// SPDX-License-Identifier: BSD-2-Clause
#include "core/number_text.h"

#include <charconv>

namespace gps {

std::string DecimalText(double value, int decimals) {
  if (value == 0) value = 0;  // no "-0.0" for a zero in the southern or western half
  char text[400];             // fixed notation of the largest double, with its decimals
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

std::string ShortestText(double value) {
  if (value == 0) value = 0;
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

}  // namespace gps
