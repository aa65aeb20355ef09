// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Writes a file as a whole or not at all, by WriteFileAtomically (atomic_file.h), with the
// failure as an errno for texts of the writer's own.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace gps {

struct WriteFailure {
  int err = 0;              // errno of the step that failed
  bool notRegular = false;  // the target is a folder, device or pipe, so it is left alone
};

// Writes bytes to path under WriteFileAtomically's rules: a symbolic link is followed (the
// file it names is replaced, the link kept); a replaced file keeps its permission bits and
// owner; a new one gets 0666 less the umask.
std::optional<WriteFailure> WriteWholeFile(const std::string& path, std::string_view bytes);
// The same with the bytes copied from the start of the open file from (a temporary file).
std::optional<WriteFailure> WriteWholeFileFrom(const std::string& path, std::FILE* from);

// "No space left on device", "Permission denied", "not a regular file", ...
std::string WriteFailureText(const WriteFailure& failure);

}  // namespace gps
