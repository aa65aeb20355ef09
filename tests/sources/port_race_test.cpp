// SPDX-License-Identifier: BSD-2-Clause
// A program that opens and closes the port over and over, as a terminal program or a
// modem manager probing ports does, while the device command opens it: the command never
// takes the port while that program has it open.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "port_use_sources.h"
#include "pseudo_terminal.h"
#include "sources/port_names.h"
#include "sources/serial_port.h"

namespace gps {
namespace {

// Shared with the other program: whether it holds the port, changed only under the mutex
// together with the open or close, so that the test sees it exactly as it is.
struct Shared {
  pthread_mutex_t mutex;
  int held;
  std::atomic<bool> stop;
};

void SleepMicroseconds(long us) {
  timespec t{0, us * 1000};
  ::nanosleep(&t, nullptr);
}

class BusyOpener {
 public:
  explicit BusyOpener(const std::string& path) {
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    shared_ = new (memory) Shared{};
    pthread_mutexattr_t attr;
    ::pthread_mutexattr_init(&attr);
    ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    ::pthread_mutex_init(&shared_->mutex, &attr);
    ::pthread_mutexattr_destroy(&attr);
    const char* device = path.c_str();
    pid_ = ::fork();
    if (pid_ == 0) {
      // An ordinary user: exclusive mode refuses its opens, as it would any program's but
      // root's.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
      // Nothing of the test's: its own descriptor of the terminal would hold the port.
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      while (!shared_->stop.load()) {
        ::pthread_mutex_lock(&shared_->mutex);
        const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        shared_->held = fd >= 0;
        ::pthread_mutex_unlock(&shared_->mutex);
        SleepMicroseconds(2000);
        ::pthread_mutex_lock(&shared_->mutex);
        if (fd >= 0) ::close(fd);
        shared_->held = 0;
        ::pthread_mutex_unlock(&shared_->mutex);
        SleepMicroseconds(6000);
      }
      ::_exit(0);
    }
  }
  ~BusyOpener() {
    shared_->stop = true;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    ::munmap(shared_, sizeof(Shared));
  }
  BusyOpener(const BusyOpener&) = delete;
  BusyOpener& operator=(const BusyOpener&) = delete;

  bool HoldsNow() {
    ::pthread_mutex_lock(&shared_->mutex);
    const bool held = shared_->held != 0;
    ::pthread_mutex_unlock(&shared_->mutex);
    return held;
  }

 private:
  Shared* shared_ = nullptr;
  pid_t pid_ = -1;
};

TEST(PortRaceTest, TheDeviceCommandNeverTakesAPortAnotherProgramJustOpened) {
  const test::ScopedPortUseSources sources;
  test::Pty pty;
  ASSERT_EQ(::fchmod(pty.slave(), 0666), 0);
  SerialPort port([&pty](int n) { return n == kReceiverComNumber ? pty.path() : std::string(); });
  BusyOpener other(pty.path());
  // Each command looks through every process's descriptors twice; a longer run for a figure:
  // GPS_RACE_COMMANDS=1000.
  const char* commands = std::getenv("GPS_RACE_COMMANDS");
  const int kCommands = commands != nullptr ? std::atoi(commands) : 250;
  int taken = 0;
  int takeovers = 0;  // commands that took the port while the other program had it open
  for (int i = 0; i < kCommands; ++i) {
    PortFailure why;
    if (port.Open(&why)) {
      ++taken;
      // Once exclusive, the port refuses the other program's opens: if it holds the port
      // now, it opened it before, and the command took it from under it.
      if (other.HoldsNow()) ++takeovers;
    } else {
      EXPECT_EQ(why.reason, PortFailure::Reason::kHeld);
    }
    port.Close();
  }
  EXPECT_EQ(takeovers, 0) << "of " << taken << " ports taken in " << kCommands << " commands";
  EXPECT_GT(taken, 0);
}

}  // namespace
}  // namespace gps
