// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Opening, configuring and closing one terminal device; no program-wide state here.

#include <termios.h>

#include <cstdint>
#include <string>

namespace gps {

// ClaimPort (see port_claim.h) with a fresh look at who holds what. Returns the descriptor,
// or -1.
int OpenDeviceLocked(const std::string& path);

// Turns on the terminal's exclusive mode, so that later opens by others fail.
bool MakeDeviceExclusive(int fd);

// Raw input and output (CR and LF pass unchanged, nothing is echoed or sent back),
// baud in and out (one of kReceiverSpeeds), 8 data bits, no parity, one stop bit, receiver
// on, modem lines ignored, no software flow control (which would send XOFF to the receiver).
void MakeReceiverTermios(termios& t, uint32_t baud);

// tcsetattr, then checks that the settings MakeReceiverTermios touches were all taken.
bool ApplyTermios(int fd, const termios& wanted);

// Ends exclusive mode (it belongs to the terminal and would outlive the descriptor) and
// closes, which releases the lock.
void CloseDevice(int fd);

}  // namespace gps
