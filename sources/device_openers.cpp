// SPDX-License-Identifier: BSD-2-Clause
#include "sources/device_openers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace gps {
namespace {

// The open flags of a descriptor's fdinfo ("flags:\t0100002", octal); -1 when unreadable.
long FdFlags(const std::filesystem::path& fdinfo) {
  std::ifstream in(fdinfo);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("flags:")) return std::strtol(line.c_str() + 6, nullptr, 8);
  }
  return -1;
}

bool IsProcessId(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

DeviceOpeners OtherOpenersOf(const std::string& path, const std::string& procRoot) {
  namespace fs = std::filesystem;
  struct stat device {};
  if (::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) {
    return DeviceOpeners::kUnseen;
  }
  const std::string self = std::to_string(::getpid());
  bool readers = false;
  std::error_code ec;
  for (const fs::directory_entry& process : fs::directory_iterator(procRoot, ec)) {
    const std::string pid = process.path().filename().string();
    if (!IsProcessId(pid) || pid == self) continue;
    std::error_code fdError;
    for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
      struct stat opened {};
      if (::stat(fd.path().c_str(), &opened) != 0 || !S_ISCHR(opened.st_mode) ||
          opened.st_rdev != device.st_rdev) {
        continue;
      }
      const long flags = FdFlags(process.path() / "fdinfo" / fd.path().filename());
      if (flags < 0) continue;
      if ((flags & O_ACCMODE) != O_RDONLY) return DeviceOpeners::kWritable;
      readers = true;
    }
  }
  return readers ? DeviceOpeners::kReadOnly : DeviceOpeners::kUnseen;
}

}  // namespace gps
