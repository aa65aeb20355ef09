// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gps_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "core/store_step.h"

namespace gps {

namespace {

constexpr uint8_t kEndOfText = 0x1A;
constexpr std::size_t kBlock = 64 * 1024;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string FileErrorText(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "The specified file was not found";
    case EACCES:
    case EPERM:
      return "File access denied";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    default:
      return "I/O error " + std::to_string(err);
  }
}

namespace {

// Takes one block read from the input into the store. Returns false once a 0x1A ended it.
bool Take(FileLoad& load, CaptureStore& store, std::span<const uint8_t> block) {
  std::size_t n = block.size();
  const void* eot = std::memchr(block.data(), kEndOfText, n);
  if (eot != nullptr) n = static_cast<std::size_t>(static_cast<const uint8_t*>(eot) - block.data());
  const std::span<const uint8_t> bytes = block.first(n);
  const AppendResult r = StoreBytes(store, bytes, kFileLineEnd, load.viewText);
  load.stored += r.stored;
  load.lines += r.lineEnds;
  return eot == nullptr;
}

// A regular file: never asks for more than the free room, and counts the rest from its size,
// so a file of any size costs no more than the store it fills.
void LoadRegular(FileLoad& load, CaptureStore& store, int fd) {
  std::array<uint8_t, kBlock> block{};
  int64_t offset = 0;
  for (;;) {
    const auto want =
        std::min<std::size_t>(block.size(), static_cast<std::size_t>(store.FreeRoom()));
    if (want == 0) break;
    const ssize_t got = ::read(fd, block.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      load.error = FileErrorText(errno);
      return;
    }
    if (got == 0) return;  // the end of the file
    offset += got;
    if (!Take(load, store, std::span(block.data(), static_cast<std::size_t>(got)))) return;
  }
  // The store is full. The size is read now, so a file that grew meanwhile counts in full.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > offset) {
    load.leftOut = st.st_size - offset;
    return;
  }
  // Cut below what was read, or a file whose size says nothing (as under /proc): one byte
  // more tells whether there was a rest.
  uint8_t b = 0;
  ssize_t more = 0;
  do {
    more = ::read(fd, &b, 1);
  } while (more < 0 && errno == EINTR);
  load.restLeftOut = more > 0;
}

// A pipe, socket, terminal or device: what it holds and what arrives before it falls
// silent, no more than the store takes. Its size is unknown, and so is the count of the rest.
void LoadStream(FileLoad& load, CaptureStore& store, int fd, StreamWait wait) {
  StreamReader reader(fd, wait);
  std::array<uint8_t, kBlock> block{};
  for (;;) {
    const auto want =
        std::min<std::size_t>(block.size(), static_cast<std::size_t>(store.FreeRoom()));
    if (want == 0) {
      load.restLeftOut = reader.HasMoreNow();
      return;
    }
    const ssize_t got = reader.Read(block.data(), want);
    if (got < 0) {
      load.error = FileErrorText(static_cast<int>(-got));
      return;
    }
    if (got == 0) return;
    if (!Take(load, store, std::span(block.data(), static_cast<std::size_t>(got)))) return;
  }
}

}  // namespace

FileLoad LoadGpsFileInto(CaptureStore& store, const std::string& path, StreamWait wait) {
  FileLoad load;
  // Non-blocking, so that a pipe with no writer does not hold the open for ever.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    load.error = FileErrorText(errno);
    return load;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    load.error = FileErrorText(errno);
    return load;
  }
  load.identity = FileIdentity{st.st_dev, st.st_ino};
  if (S_ISDIR(st.st_mode)) {
    load.error = FileErrorText(EISDIR);
  } else if (S_ISREG(st.st_mode)) {
    // Reads of a regular file wait only for the disk; they are made plain again.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    LoadRegular(load, store, fd.get());
  } else {
    LoadStream(load, store, fd.get(), wait);
  }
  return load;
}

}  // namespace gps
