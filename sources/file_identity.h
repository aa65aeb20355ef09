// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Which file a name leads to, after its symbolic links: the same device and inode is the same
// file, under any name (a relative path, a link, a hard link).

#include <sys/types.h>

#include <optional>
#include <string>

namespace gps {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file path leads to; none when it does not exist.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// The identity of an open descriptor's file; none when fstat fails.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

}  // namespace gps
