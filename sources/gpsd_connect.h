// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Connecting to gpsd and asking it for NMEA: a non-blocking connect, gpsd's VERSION greeting,
// then ?WATCH={"enable":true,"nmea":true} (for the named device only, when one is named),
// answered by gpsd's WATCH report; and asking gpsd for its devices. Bounded in time in all, and
// ended at once by a cancel.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sources/gpsd_address.h"
#include "sources/gpsd_failure.h"
#include "sources/gpsd_lines.h"

namespace gps {

struct GpsdConnection {
  int fd = -1;  // the connected socket, non-blocking; -1 on failure
  GpsdFailure failure;
};

// Connects within limitMs; every wait also ends, as a failure, once cancelFd becomes readable
// (the host name's lookup, which the resolver bounds, is the one step it does not end). Lines
// gpsd sent after its WATCH answer are split by lines: NMEA among them is appended to nmea. On
// failure nothing stays open.
GpsdConnection ConnectGpsd(const GpsdAddress& address, int limitMs, int cancelFd, GpsdLines& lines,
                           std::vector<uint8_t>& nmea);

// Connects within limitMs and reads gpsd's greeting only: a connection for requests, which
// watches no device (gpsd lets a device's one watcher change it, and no other client).
GpsdConnection GreetGpsd(const GpsdAddress& address, int limitMs, int cancelFd, GpsdLines& lines);

// The time allowed and the cancel, which every wait of one exchange with gpsd shares.
struct GpsdWait {
  std::chrono::steady_clock::time_point deadline;
  int cancelFd;
};
// Waits until fd has one of events (true), or the deadline passes or the cancel comes.
bool GpsdWaitFor(int fd, short events, const GpsdWait& wait);
// Sends all of text on the non-blocking socket fd; false when it fails, the time is up or the
// cancel comes.
bool GpsdSendAll(int fd, std::string_view text, const GpsdWait& wait);

struct GpsdDeviceList {
  std::vector<std::string> paths;  // the devices gpsd reads, in the order it lists them
  GpsdFailure failure;
};

// Asks the gpsd at address (its device not used) for the devices it reads (?DEVICES), within
// limitMs in all and ended by cancelFd as ConnectGpsd is; the connection is closed before it
// returns.
GpsdDeviceList AskGpsdDevices(const GpsdAddress& address, int limitMs, int cancelFd);

// The watch request for address, with the device as a JSON string when one is named.
std::string GpsdWatchRequest(const GpsdAddress& address);

}  // namespace gps
