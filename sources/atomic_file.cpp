// SPDX-License-Identifier: BSD-2-Clause
#include "sources/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "sources/gps_file.h"

namespace gps {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows at most

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileWriteResult Failure(FileWriteError error, int err = 0, mode_t type = 0) {
  FileWriteResult r;
  r.error = error;
  r.errnum = err;
  switch (error) {
    case FileWriteError::kNoSpace:
      r.text = "Недостаточно места на диске";
      break;
    case FileWriteError::kReadOnly:
      r.text = "Файловая система доступна только для чтения";
      break;
    case FileWriteError::kIsDirectory:
      r.text = "Под этим именем уже есть папка";
      break;
    case FileWriteError::kNotRegular:
      r.text = S_ISSOCK(type)   ? "Под этим именем уже есть сокет"
               : S_ISFIFO(type) ? "Под этим именем уже есть канал (FIFO)"
               : S_ISCHR(type) || S_ISBLK(type) ? "Под этим именем уже есть устройство"
                                                : "Под этим именем уже есть не обычный файл";
      break;
    case FileWriteError::kNameTooLong:
      r.text = "Слишком длинное имя файла";
      break;
    case FileWriteError::kNone:
    case FileWriteError::kNotFound:
    case FileWriteError::kAccess:
    case FileWriteError::kOther:
      r.text = FileErrorText(err);  // the platform's texts, as a failed load shows them
      break;
  }
  return r;
}

FileWriteResult FailureOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return Failure(FileWriteError::kNotFound, err);
    case EACCES:
    case EPERM:
      return Failure(FileWriteError::kAccess, err);
    case ENOSPC:
    case EDQUOT:
      return Failure(FileWriteError::kNoSpace, err);
    case EROFS:
      return Failure(FileWriteError::kReadOnly, err);
    case EISDIR:
      return Failure(FileWriteError::kIsDirectory, err);
    case ENAMETOOLONG:
      return Failure(FileWriteError::kNameTooLong, err);
    case ENXIO:  // opening a socket
      return Failure(FileWriteError::kNotRegular, err, S_IFSOCK);
    default:
      return Failure(FileWriteError::kOther, err);
  }
}

// Where path leads once every symlink is followed; the last one may lead nowhere yet.
bool FollowLinks(std::string& path, int& err) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) {
      err = errno;
      return false;
    }
    const std::string link(target.data(), static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  err = ELOOP;
  return false;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// A file with other names: its contents change under all of them.
FileWriteResult WriteInPlace(const std::string& path, const struct stat& was,
                             const FileFiller& fill) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailureOfErrno(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_ino != was.st_ino || st.st_dev != was.st_dev ||
      !S_ISREG(st.st_mode)) {
    const int err = errno != 0 ? errno : EAGAIN;
    ::close(fd);
    return Failure(FileWriteError::kOther, err);
  }
  off_t end = 0;
  if (!fill(fd) || (end = ::lseek(fd, 0, SEEK_CUR)) < 0 || ::ftruncate(fd, end) != 0 ||
      ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return FailureOfErrno(err);
  }
  if (::close(fd) != 0) return FailureOfErrno(errno);
  return {};
}

}  // namespace

bool WriteAllTo(int fd, std::span<const uint8_t> data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

FileWriteResult WriteFileAtomically(const std::string& given, const FileFiller& fill) {
  std::string path = given;
  int err = 0;
  if (!FollowLinks(path, err)) return FailureOfErrno(err);
  struct stat was {};
  const bool exists = ::lstat(path.c_str(), &was) == 0;
  if (!exists && errno != ENOENT) return FailureOfErrno(errno);
  if (exists && S_ISDIR(was.st_mode)) return Failure(FileWriteError::kIsDirectory, EISDIR);
  if (exists && !S_ISREG(was.st_mode)) return Failure(FileWriteError::kNotRegular, 0, was.st_mode);
  if (exists && was.st_nlink > 1) return WriteInPlace(path, was, fill);

  // A short name of its own, so that a target name of any valid length still fits.
  std::string temp = FolderOf(path) + "/.gps-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return FailureOfErrno(errno);
  auto fail = [&temp, fd](int e) {
    ::close(fd);
    ::unlink(temp.c_str());
    return FailureOfErrno(e);
  };
  if (exists) {
    // The owner first: a change of owner may clear the set-id bits the mode then restores.
    if (::fchown(fd, was.st_uid, was.st_gid) != 0)
      (void)!::fchown(fd, static_cast<uid_t>(-1), was.st_gid);
    if (::fchmod(fd, was.st_mode & 07777) != 0) return fail(errno);
  } else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
    return fail(errno);
  }
  if (!fill(fd) || ::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return FailureOfErrno(e);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return FailureOfErrno(e);
  }
  // The new name reaches the disk with the folder.
  if (const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

FileWriteResult WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  return WriteFileAtomically(path, [bytes](int fd) { return WriteAllTo(fd, bytes); });
}

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return WriteFileAtomically(
      path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace gps
