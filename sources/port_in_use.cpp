// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_in_use.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <utility>

namespace gps {
namespace {

std::mutex& SourcesMutex() {
  static std::mutex m;
  return m;
}

PortUseSources& Sources() {
  static PortUseSources sources;
  return sources;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > 65536) break;  // consoles and lock files are a few lines at most
  }
  return text;
}

// A lock file's few bytes. Lock folders are writable by every user, so whatever is found
// there may have been planted: only a regular file is read, never through a symlink, never
// waiting (a FIFO would block an ordinary open for good), and never more than a lock holds.
std::string ReadLockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[32];  // ten digits and a newline, or four binary bytes
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) < 0 && errno == EINTR) {
    }
    if (n > 0) text.assign(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

std::optional<long> ParsePid(const char* name) {
  if (*name == '\0') return std::nullopt;
  long pid = 0;
  for (const char* p = name; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p)) || pid > 100000000) return std::nullopt;
    pid = pid * 10 + (*p - '0');
  }
  return pid;
}

bool ProcessLives(long pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string CommandName(const std::string& procRoot, long pid) {
  std::string name = ReadSmallFile(procRoot + "/" + std::to_string(pid) + "/comm");
  while (!name.empty() && (name.back() == '\n' || name.back() == '\0')) name.pop_back();
  return name;
}

}  // namespace

void SetPortUseSources(PortUseSources sources) {
  std::lock_guard lock(SourcesMutex());
  Sources() = std::move(sources);
}

PortUseSources CurrentPortUseSources() {
  std::lock_guard lock(SourcesMutex());
  return Sources();
}

std::map<dev_t, std::string> ParseConsoles(const std::string& text) {
  // Lines like "ttyS0                -W- (EC  p a)    4:64".
  std::map<dev_t, std::string> consoles;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto open = line.find('(');
    const auto close = line.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string flags = line.substr(open + 1, close - open - 1);
    if (flags.find('E') == std::string::npos) continue;
    unsigned major = 0;
    unsigned minor = 0;
    char colon = 0;
    std::istringstream number(line.substr(close + 1));
    if (!(number >> major >> colon >> minor) || colon != ':') continue;
    std::istringstream name(line.substr(0, open));
    std::string console;
    name >> console;
    consoles.emplace(makedev(major, minor), console);
  }
  return consoles;
}

std::optional<long> LockFilePid(const std::string& contents) {
  std::size_t i = 0;
  while (i < contents.size() && contents[i] == ' ') ++i;
  if (i < contents.size() && std::isdigit(static_cast<unsigned char>(contents[i]))) {
    long pid = 0;
    for (; i < contents.size() && std::isdigit(static_cast<unsigned char>(contents[i])); ++i) {
      if (pid > 100000000) return std::nullopt;
      pid = pid * 10 + (contents[i] - '0');
    }
    return pid > 0 ? std::optional<long>(pid) : std::nullopt;
  }
  if (contents.size() == sizeof(int32_t)) {  // the old binary form
    int32_t pid = 0;
    std::memcpy(&pid, contents.data(), sizeof pid);
    return pid > 0 ? std::optional<long>(pid) : std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::string> LockFileNames(const std::string& path) {
  std::vector<std::string> names;
  auto add = [&names](std::string p) {
    if (p.rfind("/dev/", 0) == 0) {
      p.erase(0, 5);
    } else if (const auto slash = p.rfind('/'); slash != std::string::npos) {
      p.erase(0, slash + 1);
    }
    for (char& c : p) {
      if (c == '/') c = '_';
    }
    if (p.empty()) return;
    std::string name = "LCK.." + p;
    for (const std::string& n : names) {
      if (n == name) return;
    }
    names.push_back(std::move(name));
  };
  add(path);
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    add(real);
    std::free(real);
  }
  return names;
}

PortUse::PortUse(PortUseSources sources)
    : sources_(std::move(sources)),
      consoles_(ParseConsoles(ReadSmallFile(sources_.consolesFile))) {}

PortHolder PortUse::HolderOf(const std::string& path, dev_t rdev) const {
  if (const auto it = consoles_.find(rdev); it != consoles_.end()) {
    return {PortHolder::Kind::kConsole, 0, {}, it->second};
  }
  const long self = static_cast<long>(::getpid());
  for (const std::string& dir : sources_.lockDirs) {
    for (const std::string& name : LockFileNames(path)) {
      const std::string lockFile = dir + "/" + name;
      const auto pid = LockFilePid(ReadLockFile(lockFile));
      // A lock naming a process that is gone is stale; this program writes none of its own.
      if (pid && *pid != self && ProcessLives(*pid)) {
        return {PortHolder::Kind::kLockFile, *pid, CommandName(sources_.procRoot, *pid), lockFile};
      }
    }
  }
  ScanProcesses();
  if (const auto it = openers_.find(rdev); it != openers_.end()) {
    return {PortHolder::Kind::kProcess, it->second, CommandName(sources_.procRoot, it->second), {}};
  }
  return {};
}

void PortUse::ScanProcesses() const {
  if (scanned_) return;
  scanned_ = true;
  const long self = static_cast<long>(::getpid());
  DIR* proc = ::opendir(sources_.procRoot.c_str());
  if (proc == nullptr) return;
  const int procFd = ::dirfd(proc);
  std::string fdDir;
  while (const dirent* p = ::readdir(proc)) {
    const auto pid = ParsePid(p->d_name);
    if (!pid || *pid == self) continue;
    fdDir.assign(p->d_name).append("/fd");
    const int dirFd = ::openat(procFd, fdDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) continue;  // gone, or not ours to see
    DIR* fds = ::fdopendir(dirFd);
    if (fds == nullptr) {
      ::close(dirFd);
      continue;
    }
    while (const dirent* f = ::readdir(fds)) {
      if (f->d_name[0] == '.') continue;
      struct stat st {};
      // Follows the descriptor to the file it is open on.
      if (::fstatat(dirFd, f->d_name, &st, 0) == 0 && S_ISCHR(st.st_mode)) {
        openers_.emplace(st.st_rdev, *pid);
      }
    }
    ::closedir(fds);
  }
  ::closedir(proc);
}

}  // namespace gps
