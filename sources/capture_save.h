// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Writes a capture to a file that the file road loads back byte for byte.

#include <optional>
#include <string>

#include "core/capture_store.h"

namespace gps {

// Writes the stored bytes, unchanged, to path by
// WriteFileAtomically (see atomic_file.h), so path is never left half written. Returns the
// error box's text when that fails; nothing is left behind then.
std::optional<std::string> SaveCapture(const CaptureStore& store, const std::string& path);

}  // namespace gps
