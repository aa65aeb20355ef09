// How long the held-port checks take on a busy machine: processes are started until the
// machine has at least 500 (each with some 20 descriptors open), then the checks of one free
// pseudo-terminal, which must look at every process's descriptors, are timed.
//   TARGET  8. held-port checks with N processes, median (ms)   < 50 ms

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "perf_verdict.h"
#include "port_in_use.h"
#include "pseudo_terminal.h"

namespace {

int ProcessCount() {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int wanted = argc > 1 ? std::stoi(argv[1]) : 500;
  const int runs = argc > 2 ? std::stoi(argv[2]) : 21;
  gps::test::Pty pty;
  // The test's own descriptor does not count, but a free port must be looked up everywhere.
  struct stat st {};
  ::stat(pty.path().c_str(), &st);

  // Descriptors every started process inherits, as ordinary programs have some open.
  std::vector<int> extra;
  for (int i = 0; i < 16; ++i) extra.push_back(::open("/dev/null", O_RDONLY));
  int hold[2];
  if (::pipe(hold) != 0) return 1;
  std::vector<pid_t> children;
  while (ProcessCount() < wanted) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(hold[1]);
      char c;
      while (::read(hold[0], &c, 1) < 0) {
      }
      ::_exit(0);
    }
    if (pid < 0) break;
    children.push_back(pid);
  }
  const int processes = ProcessCount();

  std::vector<double> ms;
  bool anyHeld = false;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const gps::PortUse use;
    anyHeld |= static_cast<bool>(use.HolderOf(pty.path(), st.st_rdev));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  ::close(hold[1]);
  for (const pid_t pid : children) ::kill(pid, SIGKILL);
  for (const pid_t pid : children) ::waitpid(pid, nullptr, 0);
  for (const int fd : extra) ::close(fd);

  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  gps::bench::Figure("8. processes on the machine during the held-port checks",
                     std::to_string(processes));
  gps::bench::Figure("8. held-port checks, slowest of " + std::to_string(runs) + " (ms)",
                     gps::bench::Fixed(ms.back(), 2));
  const bool ok =
      gps::bench::Verdict("8. held-port checks, median (ms)", gps::bench::Fixed(median, 2),
                          "< 50 ms", median < 50 && processes >= wanted && !anyHeld);
  return ok ? 0 : 1;
}
