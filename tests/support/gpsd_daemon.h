// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Debian's gpsd, run by a test on a pseudo-terminal it made and a free loopback port, and
// ended by the test by its pid (also when the test fails: the object's end kills it).
// -b keeps gpsd from writing to the device (the default here); -n makes it read the device at
// once. A writable gpsd (readOnly false) probes and sets up the device and relays commands to it:
// only ever on a simulator's terminal.

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace gps::test {

inline const char* kGpsdProgram = "/usr/sbin/gpsd";

inline bool GpsdInstalled() {
  return ::access(kGpsdProgram, X_OK) == 0;
}

// A loopback TCP port nothing listens on at this moment.
inline uint16_t FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A blocking loopback connection with a time limit on each wait; -1 when none.
inline int ConnectLoopback(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads from fd until text holds a line containing needle, or 2 s pass without one.
inline bool ReadUntilLine(int fd, std::string& text, const std::string& needle) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      if (text.substr(start, end - start).find(needle) != std::string::npos) return true;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return false;
}

class GpsdDaemon {
 public:
  GpsdDaemon(uint16_t port, std::string device, bool readOnly = true)
      : port_(port), device_(std::move(device)), readOnly_(readOnly) {
    Start();
  }
  ~GpsdDaemon() { Stop(); }
  GpsdDaemon(const GpsdDaemon&) = delete;
  GpsdDaemon& operator=(const GpsdDaemon&) = delete;

  pid_t pid() const { return pid_; }
  uint16_t port() const { return port_; }

  // Polls gpsd's ?DEVICES; answer until it lists the device as activated; false after 10 s.
  bool WaitUntilActive() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The device's report names its driver between the path and "activated" once a writable
    // gpsd has identified it.
    const std::string path = "\"path\":\"" + device_ + "\",";
    while (std::chrono::steady_clock::now() < deadline) {
      const int fd = ConnectLoopback(port_);
      if (fd >= 0) {
        std::string text;
        const bool greeted = ReadUntilLine(fd, text, "\"class\":\"VERSION\"");
        const bool active = greeted && ::write(fd, "?DEVICES;\n", 10) == 10 &&
                            ReadUntilLine(fd, text, "\"class\":\"DEVICES\"") &&
                            text.find(path) != std::string::npos &&
                            text.find("\"activated\"", text.find(path)) != std::string::npos;
        ::close(fd);
        if (active) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Ends gpsd at once, as a crash would.
  void Kill() { End(SIGKILL); }
  void Stop() { End(SIGTERM); }
  // Starts it again on the same port and device.
  void Restart() {
    Stop();
    Start();
  }

 private:
  void Start() {
    const std::string port = std::to_string(port_);
    std::vector<std::string> args = {kGpsdProgram, "-N", "-n", "-S", port, device_};
    if (readOnly_) args.insert(args.begin() + 3, "-b");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    for (int fd : {0, 1, 2}) {
      ::posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // Nothing else of the caller's: a pty it plays COM1 on would otherwise show as in use by
    // gpsd, and a socket or terminal it closes would stay open in gpsd.
    ::posix_spawn_file_actions_addclosefrom_np(&files, 3);
    if (::posix_spawn(&pid_, kGpsdProgram, &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&files);
  }

  void End(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  uint16_t port_;
  std::string device_;
  bool readOnly_;
  pid_t pid_ = -1;
};

}  // namespace gps::test
