#pragma once
// Reads a recorded receiver file into the capture store.

#include <cstdint>
#include <optional>
#include <string>

#include "capture_store.h"

namespace gps {

struct FileLoad {
  int32_t stored = 0;  // bytes appended to the store
  // Bytes before the end of input that found no room in the store. An input that is not a
  // regular file (a pipe, a device) is read no further once the store is full, as it may
  // never end: then this counts only what was read of it.
  int64_t leftOut = 0;
  int32_t lines = 0;     // CR bytes among the stored ones (LineCount rose by this)
  std::string viewText;  // UTF-8 text of the stored bytes, for the raw-text view
  // Set when the file could not be opened or read; what was stored before stays stored.
  std::optional<std::string> error;
};

// Appends the file's bytes, unchanged, up to its end or its first 0x1A byte (which is
// neither stored nor shown). Never resets the store and never writes past its end.
FileLoad LoadGpsFileInto(CaptureStore& store, const std::string& path);

// The text the platform gives for an errno value: "The specified file was not found",
// "File access denied", "Too many open files", or "I/O error N".
std::string FileErrorText(int err);

}  // namespace gps
