// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The receiver the capture reads: a recording played back, or through gpsd or over the network
// when the program was given one, else COM1. The port probe is the port's either way.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sources/port_names.h"
#include "ui/window/source_choice.h"

namespace gps {
class ByteSource;
class CommandChannel;
class GpsdSource;
class NetSource;
class ReplaySource;
class SerialPort;
}  // namespace gps

namespace gps::ui {
class ThreadWake;

class ReceiverSource {
 public:
  // Why the source did not open, in the window's words: called on the UI thread.
  using Failed = std::function<void(const QString& words)>;

  // port, gpsd and net (when given: one of them at most) outlive this object. Made on the UI
  // thread, where failures are told.
  ReceiverSource(SerialPort& port, GpsdSource* gpsd, NetSource* net);
  // Closed (Close) before it goes, while its sources live: no connect is then left to tell a
  // failure.
  ~ReceiverSource();
  ReceiverSource(const ReceiverSource&) = delete;
  ReceiverSource& operator=(const ReceiverSource&) = delete;

  // From now on the device command plays this recording (which outlives this object) as its
  // receiver, whatever else was given; nullptr: back to the others.
  void UseReplay(ReplaySource* replay) { replay_ = replay; }
  ReplaySource* Replay() const { return replay_; }

  // From now on the device command opens choice instead of what the program was started with
  // (a replay included). The source it replaces must be closed and no reader left on it.
  void Choose(const SourceChoice& choice);
  // What the device command opens, as "Выбрать источник..." shows it (a replay: the port).
  SourceChoice Current() const;

  // What the reader reads.
  ByteSource& Source();
  // Opens the port or the UDP port, or starts connecting to gpsd or the TCP server without
  // waiting. A failure is told on standard error at once (a connect's once it fails), and to
  // failed from the UI thread's event loop, unless a later Open or Close came first.
  void Open(Failed failed);
  void Close();
  // Where the console's commands go: the port, or gpsd's device request; nullptr for a
  // recording or NMEA over the network, which take none.
  CommandChannel* Channel();
  // The program's own port is the receiver (not gpsd, the network or a recording).
  bool OnPort() const { return replay_ == nullptr && gpsd_ == nullptr && net_ == nullptr; }
  // The speed the port opens at.
  uint32_t PortSpeed() const;
  // Opens the port again at baud, as a speed command asks, the capture going on; the words
  // why it did not open, empty when it did.
  QString ReopenPort(uint32_t baud);
  // "Определить количество COM-портов": the ports that open.
  std::vector<std::string> ProbePorts();
  // The source other than COM1, as the window's title names it ("gpsd 127.0.0.1:2947", "TCP
  // 127.0.0.1:10110", a serial device chosen: "/dev/ttyACM0, 4800 бод"); empty for COM1 as
  // the program was started.
  QString Name() const;

 private:
  // Any thread: words for the Open numbered open, handed to failed_ from the UI thread's event
  // loop unless another Open or a Close came meanwhile.
  void Tell(uint64_t open, const QString& words);
  // UI thread, woken by Tell.
  void Deliver();

  SerialPort& port_;
  GpsdSource* gpsd_ = nullptr;
  NetSource* net_ = nullptr;
  ReplaySource* replay_ = nullptr;
  // The sources a choice made, and the program's COM names before the first serial one.
  std::unique_ptr<GpsdSource> chosenGpsd_;
  std::unique_ptr<NetSource> chosenNet_;
  bool serialChosen_ = false;
  PortPathMap startMap_;
  uint64_t opens_ = 0;  // raised by every Open and Close; UI thread only
  Failed failed_;       // the last Open's; UI thread only
  // Told and not yet delivered, from any thread; the wake, through a descriptor, orders the
  // hand-off where a queued call's would be hidden in the event dispatcher.
  std::mutex toldMutex_;
  std::vector<std::pair<uint64_t, QString>> told_;
  std::unique_ptr<ThreadWake> wake_;
};

}  // namespace gps::ui
