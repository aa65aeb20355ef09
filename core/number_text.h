// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Numbers as text for export files: a dot as decimal separator whatever the locale, no
// exponent (XML decimals and spreadsheets take none).

#include <string>

namespace gps {

// value with exactly `decimals` digits after the dot.
std::string DecimalText(double value, int decimals);

// The shortest text that reads back as value: 1123.9, 0.9, 12.
std::string ShortestText(double value);

}  // namespace gps
