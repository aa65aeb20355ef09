// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What the console needs of the source the device command opened: a way to send a sentence
// and hear how it went, whether the capture is reading (replies are seen only then), and for
// the program's own port its speed and a reopen at another one. The capture window gives it.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace gps::ui {

enum class SendOutcome : uint8_t {
  Sent,         // every byte went out
  NoSource,     // no source is open (no device command yet, or it failed)
  NoCommands,   // the source takes no commands (a recording played, NMEA over the network)
  WriteFailed,  // the port or the connection failed while writing
  Refused,      // gpsd refused the request; detail says why
};

struct SendResult {
  SendOutcome outcome = SendOutcome::Sent;
  QString detail;  // Russian words for a refusal or a failure; may be empty
};

struct ConsoleLink {
  using Done = std::function<void(const SendResult&)>;
  // Sends wire as it is; done is called once, on the UI thread, from its event loop.
  std::function<void(std::string wire, Done done)> send;
  // True while the capture reads the source (so that replies arrive).
  std::function<bool()> receiving;
  // The port's speed, or nothing when the source is not the program's own port (gpsd).
  std::function<std::optional<uint32_t>()> portSpeed;
  // Reopens the port at baud, the capture going on; the words why not, empty when it opened.
  std::function<QString(uint32_t baud)> reopenAt;
};

}  // namespace gps::ui
