// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The receiver's NMEA read over the network: from a TCP server the program connects to, or as
// UDP datagrams sent to a port the program listens on. The reader gets the bytes exactly as
// they arrive, in order: a datagram whole (split over reads only where the store has less
// room), a TCP stream as it comes.
//
// Threads: ReadGathering runs on the reader thread; every other method on the UI thread. A TCP
// connect runs on a thread of its own, which nobody waits for, as gpsd's (see GpsdSource).

#include <functional>
#include <memory>
#include <string>

#include "sources/byte_source.h"
#include "sources/net_address.h"
#include "sources/net_failure.h"

namespace gps {

struct NetState;

class NetSource : public ByteSource {
 public:
  // Where the source tells what happens (the open failed, the server gone): one line, no line
  // end, from any of its threads. The program writes it on standard error.
  using Tell = std::function<void(const std::string& line)>;
  // Told, besides the line, when an Open fails: on the UI thread within Open, or on the
  // connect's thread, never after a later Open or Close.
  using Failed = std::function<void(const NetFailure& failure)>;
  static void TellOnStderr(const std::string& line);

  explicit NetSource(NetAddress address, Tell tell = TellOnStderr);
  // Closes the socket and cancels a connect under way. No read may still be under way.
  ~NetSource() override;
  NetSource(const NetSource&) = delete;
  NetSource& operator=(const NetSource&) = delete;

  const NetAddress& Address() const;

  // Closes any earlier socket and cancels a connect under way. UDP: binds the port at once.
  // TCP: starts connecting, within kNetConnectMs, on a thread of its own, and returns at once;
  // reads wait until the connection is made. A failure is told once.
  void Open(Failed failed = {});
  void Close();
  // The socket is open (TCP: connected, and the server has not closed it since).
  bool IsOpen() const;
  // A TCP connect started by Open has not yet succeeded or failed.
  bool Connecting() const;

  // As SerialPort's: waits without a time limit for the first bytes, then gathers while they
  // keep coming. Returns 0 only when ended by CancelRead or a change of the source; with no
  // socket, or once the server has gone (told once), it waits for the next change.
  int ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) override;
  void CancelRead() override;
  uint64_t Generation() const override;

 private:
  // Shared with the connect's thread, which may outlive the source.
  std::shared_ptr<NetState> s_;
};

}  // namespace gps
