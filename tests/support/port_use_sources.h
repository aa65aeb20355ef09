// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Points the held-port checks at a lock folder and a consoles list of the test's own for one
// scope; the real /proc stays, so that the test's helper processes are seen.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sources/port_in_use.h"

namespace gps::test {

class ScopedPortUseSources {
 public:
  ScopedPortUseSources() {
    dir_ = std::filesystem::temp_directory_path() /
           ("gps_port_use_" + std::to_string(::getpid()) + "_" + std::to_string(++count_));
    std::filesystem::create_directories(dir_ / "lock");
    SetConsoles("");
    PortUseSources sources;
    sources.lockDirs = {(dir_ / "lock").string()};
    sources.consolesFile = (dir_ / "consoles").string();
    SetPortUseSources(sources);
  }
  ~ScopedPortUseSources() {
    SetPortUseSources({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScopedPortUseSources(const ScopedPortUseSources&) = delete;
  ScopedPortUseSources& operator=(const ScopedPortUseSources&) = delete;

  void SetConsoles(const std::string& text) { std::ofstream(dir_ / "consoles") << text; }
  // A consoles list naming the device at path as the enabled console "ttyS0".
  void MakeConsole(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    SetConsoles("tty0                 -WU (E  p  )    4:1\nttyS0                -W- (EC  p a)    " +
                std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)) + "\n");
  }
  // A UUCP lock file for the device at path, in the usual ten-digit form.
  std::string WriteLock(const std::string& path, long pid) {
    const std::string name = LockFileNames(path).front();
    char text[16];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    std::ofstream(dir_ / "lock" / name) << text;
    return (dir_ / "lock" / name).string();
  }

 private:
  static inline int count_ = 0;
  std::filesystem::path dir_;
};

}  // namespace gps::test
