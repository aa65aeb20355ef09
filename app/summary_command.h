// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// gps-capture --summary FILE...: what each recorded file holds, checked sentence by
// sentence, as text for scripts; no window. Each file is read as a stream, in one pass.

#include <cstdio>
#include <string>
#include <vector>

namespace gps::app {

// Writes one summary per readable file to out, separated by an empty line, and one line per
// file that cannot be read to err; file names are the bytes as given. Returns the exit
// status: 0 when every checksum is good, 1 when some checksum is wrong or missing, 2 when
// some file cannot be read or out cannot be written.
int RunSummary(const std::vector<std::string>& files, std::FILE* out, std::FILE* err);

}  // namespace gps::app
