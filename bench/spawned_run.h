// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A program run to its end from a benchmark, timed from spawn to exit, with its peak memory
// (wait4's ru_maxrss); its standard output and error go to /dev/null.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace gps::bench {

struct SpawnedRun {
  bool ok = false;  // started, and ended with an exit status of at most the one allowed
  double wallMs = 0;
  double maxRssMb = 0;
};

// highestOk: 1 where the program's 1 says what it found (a bad checksum, a finding), not a
// failure.
inline SpawnedRun SpawnAndWait(std::vector<std::string> args, int highestOk = 0) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  SpawnedRun run;
  pid_t pid = -1;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
    return run;
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) <= highestOk;
  run.maxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!run.ok) std::fprintf(stderr, "%s failed\n", args[0].c_str());
  return run;
}

}  // namespace gps::bench
