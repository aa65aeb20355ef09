// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Taking a serial device for this program alone, or learning why it cannot be taken. Nothing
// on the device is changed before it is ours.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "sources/port_in_use.h"

namespace gps {

// The name of group gid, or "" when the system does not know it.
std::string GroupName(gid_t gid);

struct PortFailure {
  enum class Reason {
    kNone,
    kNoDevice,     // the path leads nowhere
    kPermission,   // the user may not open it
    kNotTerminal,  // not a serial device
    kAlias,        // a name for another terminal: /dev/tty, /dev/console, /dev/tty0
    kHeld,         // another program, a lock file or the console has it
    kSettings,     // it would not take the receiver's settings
    kOther,
  };
  Reason reason = Reason::kNone;
  std::string path;
  int error = 0;      // errno, where one applies
  std::string group;  // for kPermission: the group that owns the device, if known
  PortHolder holder;  // for kHeld: who, when it can be seen
  uint32_t baud = 0;  // for kSettings: the speed the device did not take
  explicit operator bool() const { return reason != Reason::kNone; }
};

struct PortClaim {
  int fd = -1;
  dev_t device = 0;  // the terminal fd is on, as the kernel sees it
  PortFailure failure;
};

// Refuses names for other terminals and devices known not to be serial lines by their device
// number, checks that nobody holds path (see PortUse), then opens it read-write,
// non-blocking, not as the controlling terminal, and takes it the way a serial port admits
// one opener: a terminal, not in exclusive mode already (which root could open past), its
// flock(LOCK_EX | LOCK_NB) free. On the open descriptor, the device number is checked again
// (a path changed in between is not taken), and the terminal the kernel says it is on gets
// the same checks, and must not be this program's own terminal. Nothing on the device is
// changed.
PortClaim ClaimPort(const std::string& path, const PortUse& use);

}  // namespace gps
