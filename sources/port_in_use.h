// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Who else holds a serial device: another process with it open, a live UUCP lock file, or the
// kernel's console on it. Looked up without opening the device.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gps {

// Where the checks look. Tests point them at trees of their own.
struct PortUseSources {
  std::string procRoot = "/proc";
  std::vector<std::string> lockDirs = {"/var/lock", "/run/lock"};
  std::string consolesFile = "/proc/consoles";
};

// Installs sources for every later check; the program keeps the defaults.
void SetPortUseSources(PortUseSources sources);
PortUseSources CurrentPortUseSources();

struct PortHolder {
  // kOwnTerminal: the terminal this program itself runs in (see IsOwnTerminal).
  enum class Kind { kNone, kProcess, kLockFile, kConsole, kOwnTerminal };
  Kind kind = Kind::kNone;
  long pid = 0;         // the process, or the one a lock file names
  std::string program;  // its command name, when it can be seen
  std::string where;    // the lock file, or the console's name
  explicit operator bool() const { return kind != Kind::kNone; }
};

// The holder is the GPS daemon, through which the receiver can still be read.
inline bool HeldByGpsd(const PortHolder& holder) {
  return holder.kind == PortHolder::Kind::kProcess && holder.program == "gpsd";
}

// One look at the system, for any number of devices: the consoles are read at once, the
// processes' open files on the first question that needs them.
class PortUse {
 public:
  explicit PortUse(PortUseSources sources = CurrentPortUseSources());

  // Who holds the character device rdev, reached as path. This process's own descriptors do
  // not count: the program's own port is kept by its lock and exclusive mode.
  PortHolder HolderOf(const std::string& path, dev_t rdev) const;

 private:
  void ScanProcesses() const;

  PortUseSources sources_;
  std::map<dev_t, std::string> consoles_;  // device number -> console name
  mutable bool scanned_ = false;
  mutable std::map<dev_t, long> openers_;  // device number -> first other process seen
};

// The active consoles of a /proc/consoles text: device number -> name. Entries without the
// enabled flag (E) or without a device number are left out.
std::map<dev_t, std::string> ParseConsoles(const std::string& text);

// The pid a UUCP lock file names: ten-digit ASCII or a 4-byte binary number; none if neither.
std::optional<long> LockFilePid(const std::string& contents);

// The names a UUCP lock file may give the device at path: "LCK.." followed by the path
// without "/dev/" with "/" as "_", and by the name of the device the path leads to.
std::vector<std::string> LockFileNames(const std::string& path);

}  // namespace gps
