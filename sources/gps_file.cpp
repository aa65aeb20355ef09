#include "gps_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "store_step.h"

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

FileLoad LoadGpsFileInto(CaptureStore& store, const std::string& path) {
  FileLoad load;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    load.error = FileErrorText(errno);
    return load;
  }
  // A pipe or a device may never end: once the store is full, nothing more of it is read.
  struct stat st {};
  const bool endsByItself = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  std::array<uint8_t, kBlock> block{};
  bool done = false;
  while (!done) {
    const ssize_t got = ::read(fd.get(), block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      load.error = FileErrorText(errno);
      break;
    }
    if (got == 0) break;
    std::size_t n = static_cast<std::size_t>(got);
    if (const void* eot = std::memchr(block.data(), kEndOfText, n); eot != nullptr) {
      n = static_cast<std::size_t>(static_cast<const uint8_t*>(eot) - block.data());
      done = true;
    }
    const std::span<const uint8_t> bytes(block.data(), n);
    const AppendResult r = StoreBytes(store, bytes, kFileLineEnd, load.viewText);
    load.stored += r.stored;
    load.lines += r.lineEnds;
    load.leftOut += static_cast<int64_t>(n) - r.stored;
    if (store.Full() && !endsByItself) break;
  }
  return load;
}

}  // namespace gps
