// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A command for the receiver through gpsd, on a connection of its own that watches nothing
// (gpsd lets a device be changed only by a client when no other one watches it, and the
// capture's connection does): the device from gpsd's ?DEVICES answer (the one named, or the
// only one), a wait until gpsd has identified its type (a "driver" in its report), then
// ?DEVICE={"path":...,"hexdata":...} with the whole sentence in hex, as gpsd writes hexdata to
// the device as it is, and gpsd's answer: its DEVICE report when it took it, an ERROR report
// when it refused. Bounded in time, and ended at once by a cancel.

#include <string>
#include <string_view>

#include "sources/command_channel.h"
#include "sources/gpsd_address.h"

namespace gps {

// How long gpsd may take to identify a device that sends: a few of its reports.
inline constexpr int kGpsdIdentifyMs = 5000;

// Sends wire through gpsd at address; each exchange within kGpsdAnswerMs, the identification
// within identifyMs. On a cancel (cancelFd readable) the result is kNoSource.
SendResult SendThroughGpsd(const GpsdAddress& address, std::string_view wire, int identifyMs,
                           int cancelFd);

// The control request for device with bytes as hexdata (lower-case hex), line end included.
std::string GpsdDeviceRequest(const std::string& device, std::string_view bytes);

// What an ERROR report's message says, as a result kind: "Type of ... is unknown." (not yet
// identified), "Can't open ..." (no such device), anything else a refusal.
SendResult::Kind GpsdRefusalKind(std::string_view message);

}  // namespace gps
