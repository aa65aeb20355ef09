// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The selection key of the window's design (Edit1's text), which the recordings are selected by.

#include <string_view>

namespace gps::test {

inline constexpr std::string_view kGpggaKey = "$GPGGA";

}  // namespace gps::test
