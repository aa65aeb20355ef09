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

TEST(QuitSignalsTest, EachSignalEndsTheProgramAndFreesThePort) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(::strsignal(sig));
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    char name[128] = {};
    ASSERT_EQ(::ttyname_r(slave, name, sizeof name), 0);
    const std::string path = name;
    ::close(slave);  // as a receiver's serial port: nobody else has it open
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::execl(GPS_QUIT_SIGNALS_WINDOW, GPS_QUIT_SIGNALS_WINDOW, path.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    const test::Watchdog dog("the window ending on a signal", std::chrono::seconds(60));
    char said[16] = {};
    const ssize_t n = ::read(out[0], said, sizeof said - 1);
    ::close(out[0]);
    if (std::string(said, n > 0 ? static_cast<std::size_t>(n) : 0) != "ready\n") {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      ::close(master);
      FAIL() << "the window said " << said;
    }
    ASSERT_TRUE(Exclusive(path));

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(child, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(Exclusive(path));
    ::close(master);
    std::printf("%s: exited %lld ms after the signal\n", ::strsignal(sig),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  }
}

}  // namespace
}  // namespace gps
