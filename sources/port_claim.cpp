// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_claim.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "sources/terminal_identity.h"

namespace gps {
namespace {

// Another opener holds the terminal exclusively. Kernels without the query count as free.
bool HeldExclusively(int fd) {
#ifdef TIOCGEXCL
  int exclusive = 0;
  return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#else
  (void)fd;
  return false;
#endif
}

PortFailure::Reason ReasonOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return PortFailure::Reason::kNoDevice;
    case EACCES:
    case EPERM:
      return PortFailure::Reason::kPermission;
    case EBUSY:
      return PortFailure::Reason::kHeld;
    default:
      return PortFailure::Reason::kOther;
  }
}

PortClaim Failed(const std::string& path, PortFailure::Reason reason, int err = 0,
                 PortHolder holder = {}, std::string group = {}) {
  PortClaim claim;
  claim.failure.reason = reason;
  claim.failure.path = path;
  claim.failure.error = err;
  claim.failure.holder = std::move(holder);
  claim.failure.group = std::move(group);
  return claim;
}

std::optional<PortFailure::Reason> RefusedByNumber(dev_t rdev) {
  switch (KindOfDevice(rdev)) {
    case DeviceKind::kAlias:
      return PortFailure::Reason::kAlias;
    case DeviceKind::kNotTerminal:
      return PortFailure::Reason::kNotTerminal;
    case DeviceKind::kOther:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::string GroupName(gid_t gid) {
  group entry{};
  group* found = nullptr;
  char buf[4096];
  if (::getgrgid_r(gid, &entry, buf, sizeof buf, &found) == 0 && found != nullptr) {
    return found->gr_name;
  }
  return {};
}

PortClaim ClaimPort(const std::string& path, const PortUse& use) {
  if (path.empty()) return Failed(path, PortFailure::Reason::kNoDevice);
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    const int err = errno;
    return Failed(path, ReasonOfErrno(err), err);
  }
  if (!S_ISCHR(before.st_mode)) return Failed(path, PortFailure::Reason::kNotTerminal);
  if (const auto refused = RefusedByNumber(before.st_rdev)) return Failed(path, *refused);
  // Before opening: opening a serial line already raises its modem lines.
  if (PortHolder holder = use.HolderOf(path, before.st_rdev)) {
    return Failed(path, PortFailure::Reason::kHeld, 0, std::move(holder));
  }

  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return Failed(path, ReasonOfErrno(err), err, {},
                  ReasonOfErrno(err) == PortFailure::Reason::kPermission ? GroupName(before.st_gid)
                                                                         : std::string());
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_rdev != before.st_rdev) {
    ::close(fd);
    return Failed(path, PortFailure::Reason::kOther, EAGAIN);
  }
  if (!::isatty(fd)) {
    ::close(fd);
    return Failed(path, PortFailure::Reason::kNotTerminal);
  }
  // The node's number may not be the terminal's: the kernel knows which one it is.
  const dev_t real = RealTerminal(fd).value_or(opened.st_rdev);
  if (real != opened.st_rdev) {
    if (const auto refused = RefusedByNumber(real)) {
      ::close(fd);
      return Failed(path, *refused);
    }
    if (PortHolder holder = use.HolderOf(path, real)) {
      ::close(fd);
      return Failed(path, PortFailure::Reason::kHeld, 0, std::move(holder));
    }
  }
  if (IsOwnTerminal(real)) {
    ::close(fd);
    return Failed(path, PortFailure::Reason::kHeld, 0, {PortHolder::Kind::kOwnTerminal, 0, {}, {}});
  }
  if (HeldExclusively(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return Failed(path, PortFailure::Reason::kHeld);
  }
  PortClaim claim;
  claim.fd = fd;
  claim.device = real;
  return claim;
}

}  // namespace gps
