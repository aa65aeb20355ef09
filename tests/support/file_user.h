// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Opens files on this thread as another user, so that a refusal is real when tests run as root
// (the file-system user drops root's right to read and write anything).

#include <sys/fsuid.h>
#include <sys/types.h>

namespace gps::test {

inline constexpr uid_t kNobody = 65534;

class FileUser {
 public:
  explicit FileUser(uid_t uid) : before_(static_cast<uid_t>(::setfsuid(uid))) {}
  ~FileUser() { ::setfsuid(before_); }
  FileUser(const FileUser&) = delete;
  FileUser& operator=(const FileUser&) = delete;

 private:
  uid_t before_;
};

}  // namespace gps::test
