// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// `gps-capture --export FORMAT INPUT OUTPUT`: a recorded capture's fixes written as GPX, KML
// or CSV, without any window.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/export_format.h"

namespace gps::app {

struct ExportJob {
  ExportFormat format = ExportFormat::kGpx;
  std::string input;
  std::string output;  // "-": standard output
  std::string talker;  // empty: every talker's sentences
  // The UTC date of the first fix, for a capture that has none of its own (days since 1970).
  std::optional<int32_t> firstDay;
};

inline constexpr int kNoFixFound = 1;
inline constexpr int kExportRefused = 2;  // unreadable input, no date, unwritable output

// Reads the input up to its end or its first 0x1A byte, as the file command does, and writes
// the file; the counts and any failure go to err. Returns the exit status: 0, kNoFixFound or
// kExportRefused.
int RunExport(const ExportJob& job, std::FILE* out, std::FILE* err);

}  // namespace gps::app
