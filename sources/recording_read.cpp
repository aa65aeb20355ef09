// SPDX-License-Identifier: BSD-2-Clause
#include "sources/recording_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gps {
namespace {
constexpr uint8_t kEndOfText = 0x1A;
}

RecordingReader::RecordingReader(StreamWait wait, int64_t streamLimit)
    : wait_(wait), streamLimit_(streamLimit) {}

RecordingReader::~RecordingReader() {
  Close();
}

void RecordingReader::Close() {
  stream_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int RecordingReader::Open(const std::string& path) {
  Close();
  ended_ = streamCut_ = false;
  error_ = 0;
  read_ = 0;
  // Non-blocking, as the load command opens: a pipe with no writer does not hold the open.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return errno;
  struct stat st {};
  int failure = 0;
  if (::fstat(fd_, &st) != 0) {
    failure = errno;
  } else if (S_ISDIR(st.st_mode)) {
    failure = EISDIR;
  }
  if (failure != 0) {
    Close();
    return failure;
  }
  identity_ = {st.st_dev, st.st_ino};
  if (S_ISREG(st.st_mode)) {
    // Reads of a regular file wait only for the disk; they are made plain again.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  } else {
    stream_.emplace(fd_, wait_);
  }
  return 0;
}

std::span<const uint8_t> RecordingReader::Next() {
  if (fd_ < 0 || ended_) return {};
  std::size_t want = piece_.size();
  if (stream_) {
    const int64_t room = streamLimit_ - read_;
    if (room <= 0) {
      streamCut_ = stream_->HasMoreNow();
      ended_ = true;
      return {};
    }
    want = std::min<std::size_t>(want, static_cast<std::size_t>(room));
  }
  ssize_t got = 0;
  if (stream_) {
    got = stream_->Read(piece_.data(), want);
    if (got < 0) {
      error_ = static_cast<int>(-got);
      got = -1;
    }
  } else {
    do {
      got = ::read(fd_, piece_.data(), want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) error_ = errno;
  }
  if (got <= 0) {
    ended_ = true;
    return {};
  }
  std::size_t n = static_cast<std::size_t>(got);
  if (const void* eot = std::memchr(piece_.data(), kEndOfText, n)) {
    n = static_cast<std::size_t>(static_cast<const uint8_t*>(eot) - piece_.data());
    ended_ = true;
  }
  read_ += static_cast<int64_t>(n);
  // A piece cut to nothing by a 0x1A at its start ends the reading here.
  return {piece_.data(), n};
}

}  // namespace gps
