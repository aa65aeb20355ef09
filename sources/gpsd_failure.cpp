// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gpsd_failure.h"

#include <cstring>

#include "sources/gpsd_lines.h"
#include "sources/printable_text.h"

namespace gps {

std::string GpsdFailureText(const GpsdAddress& address, const GpsdFailure& f) {
  // The address and what gpsd said are others' text: printed escaped.
  const std::string at = Printable(GpsdEndpointText(address));
  const std::string device = Printable(address.device);
  const std::string detail = Printable(f.detail);
  using R = GpsdFailure::Reason;
  switch (f.reason) {
    case R::kNone:
      return "gpsd on " + at + ": connected";
    case R::kUnknownHost:
      return "gpsd on " + at + ": unknown host (" + detail +
             "); give gpsd's address with --gpsd HOST[:PORT[:DEVICE]]";
    case R::kNotListening:
      return "gpsd not running on " + at + "; start it (systemctl start gpsd) or use --com1";
    case R::kNoAnswer:
      return "gpsd on " + at + ": no answer within " + std::to_string(kGpsdAnswerMs / 1000) +
             " s; check the address given with --gpsd and that gpsd runs there";
    case R::kNotGpsd:
      return at + " is not gpsd (no VERSION report on connecting); give gpsd's address with " +
             "--gpsd HOST[:PORT] (gpsd listens on 2947)";
    case R::kUnknownDevice:
      return "gpsd on " + at + ": no device " + device +
             "; see gpsd's devices with gpspipe -w -n 2, or leave the device out to read every "
             "device";
    case R::kRefused:
      return "gpsd on " + at + ": refused to send NMEA (" + detail +
             "); check gpsd's log (journalctl -u gpsd)";
    case R::kGone:
      return "gpsd on " + at +
             ": connection lost during the capture, which keeps what it has; start gpsd again "
             "and choose \"Работа с устройством GPS\" to reconnect";
    case R::kOther:
      break;
  }
  return "gpsd on " + at + ": " +
         (f.error != 0 ? std::string(std::strerror(f.error)) : std::string("could not connect")) +
         "; check the address given with --gpsd";
}

}  // namespace gps

namespace gps {

std::string GpsdDroppedText(const GpsdAddress& address, uint64_t dropped) {
  return "gpsd on " + Printable(GpsdEndpointText(address)) + ": dropped " +
         std::to_string(dropped) + (dropped == 1 ? " line" : " lines") +
         " that were neither NMEA nor gpsd JSON, or longer than " + std::to_string(kMaxGpsdLine) +
         " bytes";
}

}  // namespace gps
