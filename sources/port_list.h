// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The serial devices of this machine, for choosing the receiver's port. Found through sysfs
// and /dev/serial/by-id; nothing is opened.

#include <string>
#include <vector>

#include "sources/port_in_use.h"
#include "sources/terminal_identity.h"

namespace gps {

struct PortListRoots {
  std::string sys = "/sys";
  std::string dev = "/dev";
};

struct SerialDevice {
  std::string path;                    // the device node, e.g. /dev/ttyACM0
  std::string driver;                  // e.g. cdc_acm, ftdi_sio, serial
  std::string usbId;                   // vendor:product, e.g. 1546:01a8; empty if not USB
  std::string product;                 // the USB manufacturer and product, where known
  std::vector<std::string> byIdNames;  // /dev/serial/by-id names leading to it
  bool exists = false;                 // the device node is there
  bool mayOpen = false;                // this user may read and write it
  std::string group;                   // the group owning the node
  PortHolder holder;                   // in use, locked, or the kernel's console
  // By the node's device number, as the device command judges it: a node that is a name for
  // another terminal or no serial line at all (a /dev/null bound over it) is not looked at
  // further.
  DeviceKind kind = DeviceKind::kOther;
};

// Every tty with a device behind it (serial ports without a UART left out), in name order,
// and every by-id name that leads to none of them. Each node is only looked at (stat), never
// opened.
std::vector<SerialDevice> ListSerialDevices(const PortListRoots& roots, const PortUse& use);

// One line per device; a line saying there is none when the list is empty.
std::string PortListText(const std::vector<SerialDevice>& devices);

}  // namespace gps
