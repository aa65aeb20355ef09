// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Writing a whole file so that its path is never seen half written, for every file the
// program writes (captures, images, exports). What the user had at the path is respected:
// a symlink is written through to its target, an existing file keeps its mode (and owner,
// where this user may give it), a file with several names is changed under all of them, and
// anything that is not a regular file (a folder, a FIFO, a socket, a device) is refused.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace gps {

enum class FileWriteError {
  kNone,
  kNotFound,     // the folder is not there
  kAccess,       // this user may not write there
  kNoSpace,      // disk full, or the user's quota used up
  kReadOnly,     // a read-only file system
  kIsDirectory,  // a folder has that name
  kNotRegular,   // a FIFO, a socket or a device has that name
  kNameTooLong,
  kOther,
};

// How a write went: the one failure type of every file the program writes.
struct FileWriteResult {
  FileWriteError error = FileWriteError::kNone;
  int errnum = 0;    // errno, where one applies
  std::string text;  // what the error box shows, in the window's language; empty when written
  bool ok() const { return error == FileWriteError::kNone; }
  // A folder, FIFO, socket or device has the name: it is left alone.
  bool TargetNotRegular() const {
    return error == FileWriteError::kIsDirectory || error == FileWriteError::kNotRegular;
  }
};

// Writes the file's bytes to fd, which is open for writing at offset 0. Returns false, with
// errno set, when a write failed.
using FileFiller = std::function<bool(int fd)>;

// Writes path's new contents with fill: into a new file beside the target that then replaces
// it in one step (a file with several names is written in place instead, so that every name
// shows the new contents). On failure nothing is left behind and the old file is unchanged
// (but for a file with several names written in place).
FileWriteResult WriteFileAtomically(const std::string& path, const FileFiller& fill);
FileWriteResult WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// write(2) until all of data is written; false with errno set on failure.
bool WriteAllTo(int fd, std::span<const uint8_t> data);

}  // namespace gps
