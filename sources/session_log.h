// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The session log: every byte a live session receives, appended to one file in the order it
// arrived, whatever the capture store keeps or drops. Each batch goes to the kernel as it
// comes (nothing waits in the program), so a crash of the program loses nothing and a crash
// of the machine at most what the kernel had not yet written; the end syncs the file. After a
// failure nothing more is written, and the failure stays for the window to tell.
// The file is an ordinary recording: it loads, exports and summarises like any other.

#include <cstdint>
#include <span>
#include <string>

namespace gps {

enum class SessionLogFailure {
  kNone,
  kNotRegular,  // a symlink, a FIFO, a device or a folder has that name: refused
  kOpen,        // the file cannot be made (no such folder, no permission, read-only place)
  kWrite,       // a write failed: disk full, quota, an input/output error
  kRemoved,     // the file was deleted while the session wrote to it
  kSync,        // the last sync failed
};

struct SessionLogStatus {
  SessionLogFailure failure = SessionLogFailure::kNone;
  int errnum = 0;        // errno, where one applies
  uint64_t written = 0;  // bytes in the file
  bool ok() const { return failure == SessionLogFailure::kNone; }
};

class SessionLog {
 public:
  SessionLog() = default;
  ~SessionLog();
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  // Makes path the log, empty: a new file, or an existing regular file emptied. A name that
  // is a symlink (even to a regular file), a FIFO, a device or a folder is refused, and then
  // nothing is opened.
  SessionLogStatus Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends bytes. After a failure it writes nothing more and returns false.
  bool Append(std::span<const uint8_t> bytes);
  // Syncs and closes the file; the status of the whole log.
  SessionLogStatus Close();
  const SessionLogStatus& Status() const { return status_; }
  const std::string& Path() const { return path_; }

 private:
  void Fail(SessionLogFailure failure, int errnum);

  int fd_ = -1;
  std::string path_;
  SessionLogStatus status_;
  int64_t lastCheckMs_ = 0;  // when it last looked whether the file still has a name
};

// The failure in English for standard error, naming path (made printable), e.g.
// "cannot write the session log 'x.gps': No space left on device".
std::string SessionLogFailureText(const SessionLogStatus& status, const std::string& path);

}  // namespace gps
