#include "capture_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "gps_file.h"

namespace gps {
namespace {

// The process's file creation mask, read without changing it for good.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> SaveCapture(const CaptureStore& store, const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + (folder.back() == '/' ? "" : "/") + "." + name + ".XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');

  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return FileErrorText(errno);
  temp.assign(pattern.data());
  auto fail = [&temp, fd](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return FileErrorText(err);
  };
  // An ordinary file of the user's, not the private mode a temporary file starts with.
  if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) return fail(errno);
  if (!WriteAll(fd, store.CaptureBuffer.data(), static_cast<std::size_t>(store.Stored())) ||
      ::fsync(fd) != 0) {
    return fail(errno);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return FileErrorText(err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return FileErrorText(err);
  }
  return std::nullopt;
}

}  // namespace gps
