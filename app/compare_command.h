// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// gps-capture --compare A B: two recordings of the same sky compared second by second (see
// core/capture_compare), as text or, with --json, as one JSON object; no window.

#include <cstdio>
#include <string>

namespace gps::app {

// File names are the bytes as given; they are printed escaped.
// 0: compared; 1: the two share no second of UTC; 2: a file cannot be read.
int RunCompare(const std::string& a, const std::string& b, bool json, std::FILE* out,
               std::FILE* err);

}  // namespace gps::app
