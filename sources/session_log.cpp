// SPDX-License-Identifier: BSD-2-Clause
#include "sources/session_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "sources/atomic_file.h"
#include "sources/printable_text.h"

namespace gps {

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SessionLog::~SessionLog() {
  Close();
}

void SessionLog::Fail(SessionLogFailure failure, int errnum) {
  if (!status_.ok()) return;
  status_.failure = failure;
  status_.errnum = errnum;
}

SessionLogStatus SessionLog::Open(const std::string& path) {
  Close();
  status_ = {};
  path_ = path;
  // Whatever is not a regular file is refused before it is opened: opening a terminal or a
  // FIFO has effects of its own. O_NOFOLLOW, O_NONBLOCK and the check after the open cover a
  // name that changes in between.
  struct stat before {};
  if (::lstat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    Fail(SessionLogFailure::kNotRegular, 0);
    return status_;
  }
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    Fail(e == ELOOP || e == ENXIO || e == EISDIR ? SessionLogFailure::kNotRegular
                                                 : SessionLogFailure::kOpen,
         e);
    return status_;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = errno;
    ::close(fd);
    Fail(SessionLogFailure::kNotRegular, S_ISREG(st.st_mode) ? e : 0);
    return status_;
  }
  if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
    const int e = errno;
    ::close(fd);
    Fail(SessionLogFailure::kOpen, e);
    return status_;
  }
  fd_ = fd;
  lastCheckMs_ = NowMs();
  return status_;
}

bool SessionLog::Append(std::span<const uint8_t> bytes) {
  if (fd_ < 0 || !status_.ok()) return false;
  if (bytes.empty()) return true;
  if (!WriteAllTo(fd_, bytes)) {
    Fail(SessionLogFailure::kWrite, errno);
    return false;
  }
  status_.written += bytes.size();
  // A deleted log would swallow the rest of the session unseen: once a second, ask.
  const int64_t now = NowMs();
  if (now - lastCheckMs_ >= 1000) {
    lastCheckMs_ = now;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_nlink == 0) {
      Fail(SessionLogFailure::kRemoved, 0);
      return false;
    }
  }
  return true;
}

SessionLogStatus SessionLog::Close() {
  if (fd_ < 0) return status_;
  if (::fsync(fd_) != 0 && status_.ok()) Fail(SessionLogFailure::kSync, errno);
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && st.st_nlink == 0) Fail(SessionLogFailure::kRemoved, 0);
  ::close(fd_);
  fd_ = -1;
  return status_;
}

std::string SessionLogFailureText(const SessionLogStatus& status, const std::string& path) {
  const std::string name = QuotedPrintable(path);
  const std::string reason =
      status.errnum != 0 ? std::string(": ") + std::strerror(status.errnum) : "";
  switch (status.failure) {
    case SessionLogFailure::kNone:
      return "";
    case SessionLogFailure::kNotRegular:
      return "the session log " + name +
             " is not a regular file (a symlink, a FIFO, a device or a folder); choose a new "
             "file name";
    case SessionLogFailure::kOpen:
      return "cannot make the session log " + name + reason;
    case SessionLogFailure::kWrite:
      return "cannot write the session log " + name + reason +
             "; the capture goes on, the log stops here";
    case SessionLogFailure::kRemoved:
      return "the session log " + name +
             " was deleted while it was written; the capture goes on, nothing more is logged";
    case SessionLogFailure::kSync:
      return "the session log " + name + " could not be synced to disk" + reason;
  }
  return "";
}

}  // namespace gps
