// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// One read from a terminal that a second descriptor can interrupt.

#include <cstdint>

namespace gps {

// Waits, with no time limit, for bytes on fd, then reads up to n of them into dest. Returns
// how many were read: as many as were there at once, without waiting for n; 0 as soon as wake
// becomes readable (the port's bytes then stay queued); kHungUp at once when the device hangs
// up or fails. With fd < 0 it waits on wake alone.
int WaitAndRead(int wake, int fd, uint8_t* dest, uint16_t n);

// WaitAndRead's answer for a device that hung up (unplugged, or the other side of a
// pseudo-terminal closed) or failed: polling it again would return at once and spin.
inline constexpr int kHungUp = -1;
// Sleeps, with no time limit, until wake becomes readable.
void WaitForWake(int wake);

// After bytes arrived: lets more of them queue up for settleMs (unless wake becomes readable
// first), then reads without waiting whatever is there, up to n bytes. Returns how many.
// fd is open without blocking, as every port is.
int GatherMore(int wake, int fd, uint8_t* dest, uint16_t n, int settleMs);

}  // namespace gps
