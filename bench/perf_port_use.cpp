// SPDX-License-Identifier: BSD-2-Clause
// How long the held-port checks take on a busy machine: processes are started until the
// machine has at least 500, each with 10 descriptors open (about what a desktop's processes
// have on average; kernel threads have none), then the checks of one free pseudo-terminal,
// which must look at every process's descriptors, are timed.
// Usage: perf_port_use [processes, default 500] [descriptors each, default 10] [runs, 21]
//   TARGET  8. held-port checks, CPU time, median (ms)   < 50 ms
// The verdict is on the checking thread's CPU time, which other load on the machine does not
// inflate; the wall time is reported beside it.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "perf_verdict.h"
#include "pseudo_terminal.h"
#include "sources/port_in_use.h"

namespace {

int ProcessCount() {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) ++count;
  }
  return count;
}

double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int wanted = argc > 1 ? std::stoi(argv[1]) : 500;
  const int descriptors = argc > 2 ? std::stoi(argv[2]) : 10;
  const int runs = argc > 3 ? std::stoi(argv[3]) : 21;
  gps::test::Pty pty;
  // The test's own descriptor does not count, but a free port must be looked up everywhere.
  struct stat st {};
  ::stat(pty.path().c_str(), &st);

  int hold[2];
  if (::pipe(hold) != 0) return 1;
  std::vector<pid_t> children;
  while (ProcessCount() < wanted) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Exactly `descriptors` open: 0 to 2, the pipe it waits on, and /dev/null for the rest.
      for (int fd = 3; fd < 1024; ++fd) {
        if (fd != hold[0]) ::close(fd);
      }
      for (int n = 4; n < descriptors; ++n) ::open("/dev/null", O_RDONLY);
      char c;
      while (::read(hold[0], &c, 1) < 0) {
      }
      ::_exit(0);
    }
    if (pid < 0) break;
    children.push_back(pid);
  }
  const int processes = ProcessCount();

  std::vector<double> ms;   // wall time
  std::vector<double> cpu;  // this thread's CPU time, which a loaded machine does not inflate
  bool anyHeld = false;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    const gps::PortUse use;
    anyHeld |= static_cast<bool>(use.HolderOf(pty.path(), st.st_rdev));
    cpu.push_back(ThreadCpuMs() - cpuStart);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  ::close(hold[1]);
  for (const pid_t pid : children) ::kill(pid, SIGKILL);
  for (const pid_t pid : children) ::waitpid(pid, nullptr, 0);

  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  const double cpuMedian = cpu[cpu.size() / 2];
  gps::bench::Figure("8. processes during the held-port checks, descriptors each",
                     std::to_string(processes) + ", " + std::to_string(descriptors));
  gps::bench::Figure("8. held-port checks, wall time, median (ms)",
                     gps::bench::Fixed(ms[ms.size() / 2], 2));
  gps::bench::Figure("8. held-port checks, wall time, slowest of " + std::to_string(runs) + " (ms)",
                     gps::bench::Fixed(ms.back(), 2));
  const bool ok = gps::bench::Verdict("18. held-port checks, CPU time, median (ms)",
                                      gps::bench::Fixed(cpuMedian, 2), "< 50 ms",
                                      cpuMedian < 50 && processes >= wanted && !anyHeld);
  return ok ? 0 : 1;
}
