// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The receiver's serial port: opening and configuring COM1, reading from it, and the probe
// of COM1 to COM32. One SerialPort object owns the COM-name map, the open descriptor, its
// lock and the read cancel; the program's start creates it and hands it to the window.
//
// Threads: ReadGathering runs on the reader thread; every other method on the UI thread.
// Open and Close end a read under way at once (the bytes it did not read stay queued in the
// port) and never close a descriptor a read is still using.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sources/byte_source.h"
#include "sources/command_channel.h"
#include "sources/port_claim.h"
#include "sources/port_names.h"
#include "sources/port_speed.h"

namespace gps {

struct PortState;

class SerialPort : public ByteSource, public CommandChannel {
 public:
  // map says where each "COMn" lives; an empty map (the default) maps no name to a device.
  explicit SerialPort(PortPathMap map = {});
  // Closes the port. No read may still be under way (the reader ends before its port).
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Installs map for every later Open and Probe; an empty map maps nothing.
  void SetPathMap(PortPathMap map);
  // The device path of "COM" + comNumber, or "" when it maps to nothing.
  std::string Path(int comNumber) const;
  // The map installed last (empty when none was).
  PortPathMap PathMap() const;

  // The speed every later Open sets (one of kReceiverSpeeds; any other value means 9600).
  void SetSpeed(uint32_t baud);
  uint32_t Speed() const;

  // Closes the port this object opened before, if any, then opens COM1 exclusively and sets
  // it to raw input and output at the speed SetSpeed gave (9600 until then), 8 data bits, no
  // parity, one stop bit. A port another program, a lock file or the console holds is left
  // untouched. Stops at the first step that fails, then holds no port and, given why, says why
  // there. Nothing is written to the receiver.
  bool Open(PortFailure* why = nullptr);

  // The reader's read. Fills dest[0..n) with 0, then reads up to n bytes into it and sets
  // generation to that of the port they came from. Waits with no time limit, so a silent port
  // costs no wake-ups: the first bytes after a silence return as soon as they come, without
  // waiting for n. While bytes keep coming, the next read first lets them queue up for
  // gatherMs (unless the last read found many queued), so a receiver is taken in batches of
  // several bytes and no byte waits longer than that. Returns 0 only when ended by CancelRead
  // or a change of the port (also with no port open, or after the receiver hung up, which it
  // tells once on stderr: it then waits for the next change); a zero-length read returns 0 at
  // once. Called by one thread only.
  int ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) override;

  // Raised by every Open and Close before it lets reads go on: bytes read with an older
  // generation came from a port that is gone.
  uint64_t Generation() const override;

  // Makes the read under way return 0 at once; given while no read is under way, it ends
  // the next one at once. Either way the cancel is used up by the one read that ends after
  // it. Set the reader's own pause or stop flag first: a reader that checks that flag and
  // then calls ReadGathering cannot then miss a cancel given between the two, and one whose
  // read ended with bytes just before the cancel sees the flag on its next check.
  void CancelRead() override;

  // Ends any read under way and closes the port.
  void Close();

  bool IsOpen() const;

  // After a speed command the receiver took: closes the port and opens COM1 again at baud,
  // as SetSpeed and Open do (the same checks; nothing written).
  bool Reopen(uint32_t baud, PortFailure* why = nullptr);

  // Writes wire to the port this object opened, and waits (a little longer than the bytes
  // take at the port's speed, at most) until they have left it; done is told before it
  // returns. Nothing is written with no port open. On the UI thread, as Open and Close.
  void Send(std::string wire, Done done) override;

  // The names among COM1 to COM32, in ascending order, whose port could be opened
  // exclusively at this moment; each is opened non-blocking, its settings left untouched, and
  // closed at once. The port this object holds through Open is not listed.
  std::vector<std::string> Probe();

 private:
  std::unique_ptr<PortState> s_;
};

}  // namespace gps
