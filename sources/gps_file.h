// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Reads a recorded receiver file into the capture store.

#include <cstdint>
#include <optional>
#include <string>

#include "core/capture_store.h"
#include "sources/file_identity.h"
#include "sources/stream_read.h"

namespace gps {

struct FileLoad {
  int32_t stored = 0;  // bytes appended to the store
  // Bytes of a regular file that found no room in the store: its size less what was read.
  int64_t leftOut = 0;
  // An input of unknown size (a pipe, a device) still had bytes when the store filled.
  bool restLeftOut = false;
  int32_t lines = 0;     // CR bytes among the stored ones (LineCount rose by this)
  std::string viewText;  // UTF-8 text of the stored bytes, for the raw-text view
  // The file read, once it was opened: an export must not write over it.
  std::optional<FileIdentity> identity;
  // Set when the file could not be opened or read; what was stored before stays stored.
  std::optional<std::string> error;
};

// Appends the file's bytes, unchanged, up to its end or its first 0x1A byte (which is
// neither stored nor shown). Never resets the store and never writes past its end. Never
// blocks for long: a regular file is read only as far as the store takes; a pipe, socket or
// terminal gives what it holds and what arrives until it falls silent (see StreamWait).
FileLoad LoadGpsFileInto(CaptureStore& store, const std::string& path, StreamWait wait = {});

// The text the platform gives for an errno value: "The specified file was not found",
// "File access denied", "Too many open files", or "I/O error N".
std::string FileErrorText(int err);

}  // namespace gps
