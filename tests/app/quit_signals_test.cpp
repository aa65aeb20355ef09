// SPDX-License-Identifier: BSD-2-Clause
// SIGTERM, SIGHUP and SIGINT end the program like "Выход": it exits normally and lets the
// port go, so that the terminal is no longer in exclusive mode.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "watchdog.h"

namespace gps {
namespace {

// Whether the terminal at path is in exclusive mode, asked through a descriptor opened for
// the question only (root opens past the mode) and closed at once.
bool Exclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  int exclusive = 0;
  const bool is = fd >= 0 && ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
  if (fd >= 0) ::close(fd);
  return is;
}

// The window's process and the descriptors the test holds for it. Whatever way a turn of the
// test ends, a failed assertion too, the window is killed and reaped and the descriptors are
// closed: a window left running would hold its port and keep the test waiting for it.
struct WindowRun {
  pid_t child = -1;
  int master = -1;
  int out = -1;

  WindowRun() = default;
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;
  ~WindowRun() {
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    if (out >= 0) ::close(out);
    if (master >= 0) ::close(master);
  }
};

TEST(QuitSignalsTest, EachSignalEndsTheProgramAndFreesThePort) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(::strsignal(sig));
    WindowRun run;
    int slave = -1;
    ASSERT_EQ(::openpty(&run.master, &slave, nullptr, nullptr, nullptr), 0);
    char name[128] = {};
    const int named = ::ttyname_r(slave, name, sizeof name);
    ::close(slave);  // as a receiver's serial port: nobody else has it open
    ASSERT_EQ(named, 0);
    const std::string path = name;
    ::fcntl(run.master, F_SETFD, FD_CLOEXEC);
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    run.out = out[0];
    run.child = ::fork();
    if (run.child == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::execl(GPS_QUIT_SIGNALS_WINDOW, GPS_QUIT_SIGNALS_WINDOW, path.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    ASSERT_GT(run.child, 0);
    const test::Watchdog dog("the window ending on a signal", std::chrono::seconds(60));
    char said[16] = {};
    const ssize_t n = ::read(run.out, said, sizeof said - 1);
    ASSERT_EQ(std::string(said, n > 0 ? static_cast<std::size_t>(n) : 0), "ready\n")
        << "the window did not say it was ready";
    ASSERT_TRUE(Exclusive(path));

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(run.child, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(run.child, &status, 0), run.child);
    run.child = -1;  // reaped
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(Exclusive(path));
    std::printf("%s: exited %lld ms after the signal\n", ::strsignal(sig),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  }
}

}  // namespace
}  // namespace gps
