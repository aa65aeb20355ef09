// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Standard output that may fail (a full disk, /dev/full, a closed descriptor): a failed write
// is a message on standard error and exit status 2, never a quiet success.

#include <cstdio>
#include <string_view>

namespace gps::app {

inline constexpr int kOutputFailed = 2;

// Writes text to out and flushes it; false when either fails.
bool WriteAll(std::FILE* out, std::string_view text);
// Flushes out; false when it or an earlier write failed.
bool Flushed(std::FILE* out);
// "cannot write to standard output: <why>" on err; returns kOutputFailed.
int OutputFailed(std::FILE* err);

// Keeps descriptors 0, 1 and 2 taken, so that no file the program opens becomes one of them;
// one that was closed reads /dev/null and refuses every write, so a closed standard output
// still fails as such.
void HoldStandardDescriptors();

}  // namespace gps::app
