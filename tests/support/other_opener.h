// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Another process that has a device open, as a terminal program or a getty keeps a serial
// port (no lock, no exclusive mode), or as a serial program keeps its port (locked, in
// exclusive mode). It holds the device until the object ends.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace gps::test {

class OtherOpener {
 public:
  enum class Hold {
    kNothing,          // opens nothing; only lives (for lock files naming it)
    kOpen,             // open, as a terminal program or a getty
    kLockedExclusive,  // open, flock()ed and in exclusive mode, as a serial program
  };

  explicit OtherOpener(const std::string& path, Hold hold = Hold::kOpen) {
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
    const char* device = path.c_str();
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only plain system calls here: the parent runs threads.
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = hold == Hold::kNothing ? -1 : ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
      const bool locked = hold != Hold::kLockedExclusive ||
                          (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0);
      const char ok = (hold == Hold::kNothing || fd >= 0) && locked ? 1 : 0;
      (void)!::write(ready[1], &ok, 1);
      char c = 0;
      while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
      }
      // A program leaving its port ends exclusive mode.
      if (hold == Hold::kLockedExclusive) ::ioctl(fd, TIOCNXCL);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 0;
    ready_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
  }
  ~OtherOpener() { End(); }
  OtherOpener(const OtherOpener&) = delete;
  OtherOpener& operator=(const OtherOpener&) = delete;

  // Ends the process and waits for it, so that its pid names no process afterwards.
  void End() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }

  bool Ready() const { return ready_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool ready_ = false;
};

}  // namespace gps::test
