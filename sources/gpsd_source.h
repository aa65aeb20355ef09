// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The receiver read through gpsd: a connection to gpsd that asks for NMEA and hands the reader
// exactly the sentences gpsd relays, each as gpsd sends it (line end included), in order.
// None of gpsd's JSON reports ever reaches the reader.
//
// Threads: ReadGathering runs on the reader thread; every other method on the UI thread. The
// connect runs on a thread of its own, which nobody waits for (see Open). Open, Close and a
// connect that succeeds end a read under way at once and never close a socket a read still
// uses.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sources/byte_source.h"
#include "sources/command_channel.h"
#include "sources/gpsd_address.h"
#include "sources/gpsd_failure.h"

namespace gps {

struct GpsdState;

class GpsdSource : public ByteSource, public CommandChannel {
 public:
  // Where the source tells what happens after Open returned (the connect failed, gpsd gone,
  // lines dropped): one line, no line end, from any of its threads. The program writes it on
  // standard error.
  using Tell = std::function<void(const std::string& line)>;
  static void TellOnStderr(const std::string& line);
  // Told, besides the line, when the connect an Open started fails: on the connect's thread,
  // never after a later Open or Close.
  using Failed = std::function<void(const GpsdFailure& failure)>;

  explicit GpsdSource(GpsdAddress address, Tell tell = TellOnStderr);
  // Closes the connection and cancels a connect under way. No read may still be under way (the
  // reader ends before its source).
  ~GpsdSource() override;
  GpsdSource(const GpsdSource&) = delete;
  GpsdSource& operator=(const GpsdSource&) = delete;

  const GpsdAddress& Address() const;

  // Closes any earlier connection and cancels a connect under way, then starts connecting to
  // gpsd and asking it for NMEA, within kGpsdAnswerMs in all, on a thread of its own; returns
  // at once. Reads wait until the connection is made. A failure is told once, when it comes,
  // unless a later Open or Close cancelled the connect first. The connect's thread ends by
  // itself as soon as it is cancelled (or, when cancelled while looking the host name up, once
  // the resolver answers), so neither Open, Close nor the end of the source waits for it.
  void Open(Failed failed = {});
  // Ends any read under way, cancels a connect under way and closes the connection.
  void Close();
  // Connected, and gpsd has not closed the connection since.
  bool IsOpen() const;
  // A connect started by Open has not yet succeeded or failed.
  bool Connecting() const;

  // Sends wire to the receiver through gpsd's control request for the device (the one of the
  // address, else gpsd's only one), once gpsd has identified it, on a connection and a thread
  // of its own ("gpsd command": see gpsd_device_request.h); done is told from that thread with
  // gpsd's answer, or kNoSource at once when no connection is open. Close, a later Open and
  // the end of the source cancel a command under way (told as kNoSource unless gpsd already
  // took it). The receiver's reply comes with the capture.
  void Send(std::string wire, Done done) override;

  // The reader's read: waits without a time limit for whole NMEA lines from gpsd and copies up
  // to n bytes of them into dest; the rest of a line follows on the next read. Returns 0 only
  // when ended by CancelRead or a change of the connection; with no connection, or once gpsd
  // has gone (told once), it waits for the next change without using the processor. gpsd
  // writes each sentence whole, so there is nothing to gather: gatherMs is not used.
  int ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) override;
  // As SerialPort::CancelRead.
  void CancelRead() override;
  // Raised by every Open and Close and by the connection being made: bytes read with an older
  // generation than Open's came from a connection that is gone.
  uint64_t Generation() const override;

 private:
  // Shared with the connect's thread, which may outlive the source.
  std::shared_ptr<GpsdState> s_;
};

}  // namespace gps
