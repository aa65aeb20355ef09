// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Sending a command to the receiver through the source the user opened: the serial port this
// program holds, or gpsd's control request for its device. Only what the user sent goes out,
// and only to that source; nothing is ever sent by opening, probing, listing or loading.
// The words for the user are the window's: a result carries a kind and the details.

#include <cstdint>
#include <functional>
#include <string>

namespace gps {

struct SendResult {
  enum class Kind : uint8_t {
    kSent,         // the bytes left the port, or gpsd took them for its device
    kNoSource,     // no source open to send to (never opened, closed, or closed meanwhile)
    kWriteFailed,  // the port's write or its wait for the bytes to leave failed: see error
    // gpsd's refusals and failures:
    kGpsdReadOnly,       // gpsd has the device open read-only (gpsd -b): it writes nothing
    kGpsdUnknownDevice,  // gpsd has no such device, or none at all, or several and none named
    kGpsdNotIdentified,  // gpsd has not identified the device's type yet, and would refuse
    kGpsdGone,           // gpsd could not be reached, or went away before it answered
    kGpsdRefused,        // another refusal: detail holds gpsd's own message
  };
  Kind kind = Kind::kSent;
  int error = 0;       // errno, for kWriteFailed and where one applies
  std::string detail;  // gpsd's own message, the device path, or the system's words for error
  std::string device;  // the device the command went (or would have gone) to
  bool ok() const { return kind == Kind::kSent; }
};

class CommandChannel {
 public:
  // Told once with the outcome of one Send, from any thread (possibly before Send returns).
  // It may be told after the source was closed or destroyed: it must not rely on either.
  using Done = std::function<void(const SendResult& result)>;

  virtual ~CommandChannel() = default;

  // Sends wire, the whole sentence as it goes on the wire ("$" to CR LF), to the receiver of
  // the source open now; writes it as given, adds nothing and checks nothing. Returns without
  // waiting for the receiver. Called on the thread that opens and closes the source.
  virtual void Send(std::string wire, Done done) = 0;
};

}  // namespace gps
