// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A receiver for the benchmarks, in a child process of its own so that its work is not counted
// as the measured process's.

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace gps::bench {

// A receiver in a child process: writes bytes on the master side, flat out (rate 0) or at the
// given bytes per second, one byte at a time or, given lineChunk, whole lines, as many as fit
// in lineChunk bytes (at least one), or with wholeLines false lineChunk bytes a write, each
// write made when its last byte is due; until done or stopped.
class ChildWriter {
 public:
  ChildWriter(int master, const std::vector<uint8_t>& bytes, int bytesPerSecond,
              std::size_t lineChunk = 0, bool wholeLines = true) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    // The child: only calls that are safe after fork in a process with threads.
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    std::size_t done = 0;
    while (done < bytes.size()) {
      std::size_t n = bytes.size() - done;
      if (bytesPerSecond > 0) {
        n = lineChunk == 0 ? 1
            : wholeLines   ? LinesIn(bytes, done, lineChunk)
                           : std::min(lineChunk, bytes.size() - done);
        // Due from the start, so that late wake-ups do not slow the rate down.
        const long long dueNs = static_cast<long long>((done + n) * 1000000000ULL /
                                                       static_cast<unsigned>(bytesPerSecond));
        timespec due = start;
        due.tv_sec += static_cast<time_t>(dueNs / 1000000000LL);
        due.tv_nsec += static_cast<long>(dueNs % 1000000000LL);
        if (due.tv_nsec >= 1000000000L) {
          due.tv_nsec -= 1000000000L;
          ++due.tv_sec;
        }
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
      }
      for (const std::size_t end = done + n; done < end;) {
        const ssize_t got = ::write(master, bytes.data() + done, end - done);
        if (got > 0) done += static_cast<std::size_t>(got);
        if (got < 0 && errno != EINTR && errno != EAGAIN) ::_exit(0);
      }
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
  // The bytes from `from` up to the end of the last whole line within chunk bytes, or of the
  // first line when it is longer.
  static std::size_t LinesIn(const std::vector<uint8_t>& bytes, std::size_t from,
                             std::size_t chunk) {
    std::size_t end = from;
    for (std::size_t i = from; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      if (i + 1 - from > chunk && end > from) break;
      end = i + 1;
      if (end - from >= chunk) break;
    }
    return (end > from ? end : bytes.size()) - from;
  }

  pid_t pid_ = -1;
};

}  // namespace gps::bench
