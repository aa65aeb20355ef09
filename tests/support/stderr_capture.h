// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Collects what this process writes to standard error while the object lives.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace gps::test {

class StderrCapture {
 public:
  StderrCapture()
      : file_(std::filesystem::temp_directory_path() /
              ("gps_stderr_" + std::to_string(::getpid()))) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~StderrCapture() {
    Restore();
    std::filesystem::remove(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Ends the capture and returns what was written.
  std::string Take() {
    Restore();
    std::ifstream in(file_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The same without the offscreen platform's own note that it passes no size hints on, which
  // it writes whenever a window's status bar comes or goes.
  std::string TakeProgramLines() {
    const std::string all = Take();
    const std::string note = "This plugin does not support propagateSizeHints()\n";
    std::string kept;
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = std::min(all.find('\n', at), all.size() - 1) + 1;
      if (all.compare(at, end - at, note) != 0) kept.append(all, at, end - at);
      at = end;
    }
    return kept;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

  std::filesystem::path file_;
  int saved_ = -1;
};

}  // namespace gps::test
