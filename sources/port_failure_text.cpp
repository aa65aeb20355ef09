// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_failure_text.h"

#include <cstring>

#include "sources/port_names.h"
#include "sources/printable_text.h"

namespace gps {
namespace {

std::string Who(const PortHolder& holder) {
  std::string who = "process " + std::to_string(holder.pid);
  if (!holder.program.empty()) who += " (" + Printable(holder.program) + ")";
  return who;
}

std::string Reason(const PortFailure& f) {
  using R = PortFailure::Reason;
  switch (f.reason) {
    case R::kNone:
      return "opened";
    case R::kNoDevice:
      return "no such device; see the serial devices of this machine with --list-ports";
    case R::kPermission:
      return "permission denied; add your user to the group " +
             (f.group.empty() ? std::string("dialout") : Printable(f.group)) +
             " (sudo usermod -aG " +
             (f.group.empty() ? std::string("dialout") : Printable(f.group)) +
             " $USER) and log in again";
    case R::kNotTerminal:
      return "not a serial device; see the serial devices of this machine with --list-ports";
    case R::kAlias:
      return "a name for another terminal (this program's own or the console), left untouched; "
             "give the receiver's device with --com1 PATH";
    case R::kHeld:
      switch (f.holder.kind) {
        case PortHolder::Kind::kOwnTerminal:
          return "the terminal this program runs in, left untouched; give the receiver's "
                 "device with --com1 PATH";
        case PortHolder::Kind::kProcess:
          // gpsd shares what it reads: the receiver stays readable through it.
          if (HeldByGpsd(f.holder)) {
            return "in use by " + Who(f.holder) + "; read it through gpsd with --gpsd";
          }
          return "in use by " + Who(f.holder) + "; close that program first";
        case PortHolder::Kind::kLockFile:
          return "locked by " + Who(f.holder) + " (lock file " + Printable(f.holder.where) +
                 "); close that program first";
        case PortHolder::Kind::kConsole:
          return "this is the kernel's console (" + Printable(f.holder.where) +
                 "), left untouched; give the receiver's device with --com1 PATH";
        case PortHolder::Kind::kNone:
          break;
      }
      return "in use by another program; close that program first";
    case R::kSettings:
      return "the device did not take " + std::to_string(f.baud) +
             " baud, 8 data bits, no parity, 1 stop bit";
    case R::kOther:
      break;
  }
  return f.error != 0 ? std::string(std::strerror(f.error)) : std::string("could not be opened");
}

}  // namespace

std::string PortFailureText(int comNumber, const PortFailure& failure) {
  if (failure.path.empty()) {
    return ComName(comNumber) + ": no device is set for this port; give one with --com1 PATH";
  }
  return ComName(comNumber) + " (" + Printable(failure.path) + "): " + Reason(failure);
}

std::string PortHangUpText(int comNumber, const std::string& path) {
  return ComName(comNumber) + " (" + Printable(path) +
         "): the receiver hung up; the capture keeps what arrived; press "
         "\"Работа с устройством GPS\" to open it again";
}

}  // namespace gps
