#include "whole_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace gps {
namespace {

// The file a write to path replaces: path itself, or what its symbolic links lead to.
std::string Target(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      ::realpath(path.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return path;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(022);  // read without keeping the change
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<WriteFailure> WriteWholeFile(const std::string& path, std::string_view bytes) {
  const std::string target = Target(path);
  mode_t mode = NewFileMode();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return WriteFailure{S_ISDIR(st.st_mode) ? EISDIR : 0, true};
    mode = st.st_mode & 07777;
  }
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  // A short name, so that a target name near the length limit still leaves room for it.
  std::string temp = folder + (folder.back() == '/' ? "" : "/") + ".gps-capture-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return WriteFailure{errno};

  int err = 0;
  if (::fchmod(fd, mode) != 0) err = errno;
  for (std::size_t done = 0; err == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) err = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return WriteFailure{err};
  }
  // The rename itself reaches the disk with the folder's entry.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

std::string WriteFailureText(const WriteFailure& failure) {
  if (failure.notRegular) return "not a regular file";
  return std::strerror(failure.err);
}

}  // namespace gps
