#pragma once
// A receiver for the benchmarks, in a child process of its own so that its work is not counted
// as the measured process's.

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace gps::bench {

// A receiver in a child process: writes bytes on the master side, flat out (rate 0) or one
// byte at a time at the given bytes per second, until done or stopped.
class ChildWriter {
 public:
  ChildWriter(int master, const std::vector<uint8_t>& bytes, int bytesPerSecond) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    // The child: only calls that are safe after fork in a process with threads.
    timespec next{};
    ::clock_gettime(CLOCK_MONOTONIC, &next);
    const long stepNs = bytesPerSecond > 0 ? 1000000000L / bytesPerSecond : 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
      if (stepNs > 0) {
        next.tv_nsec += stepNs;
        if (next.tv_nsec >= 1000000000L) {
          next.tv_nsec -= 1000000000L;
          ++next.tv_sec;
        }
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
      }
      const std::size_t n = stepNs > 0 ? 1 : bytes.size() - done;
      const ssize_t got = ::write(master, bytes.data() + done, n);
      if (got > 0) done += static_cast<std::size_t>(got);
      if (got < 0 && errno != EINTR && errno != EAGAIN) break;
    }
    ::_exit(0);
  }
  ~ChildWriter() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ChildWriter(const ChildWriter&) = delete;
  ChildWriter& operator=(const ChildWriter&) = delete;
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

}  // namespace gps::bench
