// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How the other processes on this machine that have a character device open have opened it:
// read-only (as gpsd -b does, which then writes nothing to the receiver), or for writing.
// Looked up in /proc, without opening the device.

#include <string>

namespace gps {

enum class DeviceOpeners {
  kUnseen,    // nobody else has it open, or none of its openers can be seen (another user's)
  kReadOnly,  // every opener seen has it open read-only
  kWritable,  // at least one opener may write to it
};

DeviceOpeners OtherOpenersOf(const std::string& path, const std::string& procRoot = "/proc");

}  // namespace gps
