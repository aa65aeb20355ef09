#pragma once
// The receiver read through gpsd: a connection to gpsd that asks for NMEA and hands the reader
// exactly the sentences gpsd relays, each as gpsd sends it (line end included), in order.
// None of gpsd's JSON reports ever reaches the reader.
//
// Threads: ReadGathering runs on the reader thread; every other method on the UI thread.
// Open and Close end a read under way at once and never close a socket a read still uses.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "byte_source.h"
#include "gpsd_address.h"
#include "gpsd_failure.h"

namespace gps {

struct GpsdState;

class GpsdSource : public ByteSource {
 public:
  // Where the source tells what happens after Open returned (gpsd gone, lines dropped): one
  // line, no line end. The program writes it on standard error.
  using Tell = std::function<void(const std::string& line)>;
  static void TellOnStderr(const std::string& line);

  explicit GpsdSource(GpsdAddress address, Tell tell = TellOnStderr);
  // Closes the connection. No read may still be under way (the reader ends before its source).
  ~GpsdSource() override;
  GpsdSource(const GpsdSource&) = delete;
  GpsdSource& operator=(const GpsdSource&) = delete;

  const GpsdAddress& Address() const;

  // Closes any earlier connection, then connects to gpsd and asks it for NMEA, within
  // kGpsdAnswerMs in all. On failure holds no connection and, given why, says why there.
  bool Open(GpsdFailure* why = nullptr);
  // Ends any read under way and closes the connection.
  void Close();
  // Connected, and gpsd has not closed the connection since.
  bool IsOpen() const;

  // The reader's read: waits without a time limit for whole NMEA lines from gpsd and copies up
  // to n bytes of them into dest; the rest of a line follows on the next read. Returns 0 only
  // when ended by CancelRead or a change of the connection; with no connection, or once gpsd
  // has gone (told once), it waits for the next change without using the processor. gpsd
  // writes each sentence whole, so there is nothing to gather: gatherMs is not used.
  int ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) override;
  // As SerialPort::CancelRead.
  void CancelRead() override;
  // Raised by every Open and Close: bytes read with an older generation came from a
  // connection that is gone.
  uint64_t Generation() const override;

 private:
  std::unique_ptr<GpsdState> s_;
};

}  // namespace gps
