// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A recorded file read piece by piece, for the commands without a window. It is read as the
// load command reads it (up to its end or its first 0x1A byte; a pipe, socket, terminal or
// device for as long as it keeps talking and no further than the store takes), but in pieces
// of a fixed size, so that a file of any size costs the same memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/capture_store.h"
#include "sources/file_identity.h"
#include "sources/stream_read.h"

namespace gps {

class RecordingReader {
 public:
  static constexpr std::size_t kPiece = 64 * 1024;

  // streamLimit: the most taken from an input of unknown size (a pipe or a device).
  explicit RecordingReader(StreamWait wait = {}, int64_t streamLimit = kStoreSize);
  ~RecordingReader();
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;

  // Opens path, its bytes taken as given, without blocking (a pipe with no writer does not
  // hold the open). Returns 0, or the errno of the failure: EISDIR for a folder.
  int Open(const std::string& path);

  // The next piece, valid until the next call; empty at the end (the file's end, its first
  // 0x1A, a stream's silence or limit) and after a failed read (see Error).
  std::span<const uint8_t> Next();

  int Error() const { return error_; }  // errno of a failed read; 0 when none
  bool IsStream() const { return stream_.has_value(); }
  // A stream still had bytes when its limit was reached: they were left out.
  bool StreamCut() const { return streamCut_; }
  int64_t BytesRead() const { return read_; }  // 0x1A and what follows it not counted
  FileIdentity Identity() const { return identity_; }

 private:
  void Close();

  StreamWait wait_;
  int64_t streamLimit_;
  int fd_ = -1;
  std::optional<StreamReader> stream_;
  FileIdentity identity_;
  bool ended_ = false;
  bool streamCut_ = false;
  int error_ = 0;
  int64_t read_ = 0;
  std::array<uint8_t, kPiece> piece_{};
};

}  // namespace gps
