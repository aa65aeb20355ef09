// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// gps-capture --check FILE...: every rule of core/sentence_checks over each recorded file,
// printed as a compiler prints its diagnostics ("FILE:LINE: error: RULE: text") or, with
// --json, as a list of objects; no window.

#include <cstdio>
#include <string>
#include <vector>

namespace gps::app {

// File names are the bytes as given; they are printed escaped.
// 0: no finding; 1: some finding; 2: some file unreadable (the others are still checked).
int RunCheck(const std::vector<std::string>& files, bool json, std::FILE* out, std::FILE* err);

}  // namespace gps::app
