// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The receiver the capture reads: a recording played back, or through gpsd or over the network
// when the program was given one, else COM1. The port probe is the port's either way.

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QObject;

namespace gps {
class ByteSource;
class GpsdSource;
class NetSource;
class ReplaySource;
class SerialPort;
}  // namespace gps

namespace gps::ui {

class ReceiverSource {
 public:
  // Why the source did not open, in the window's words: called on the UI thread.
  using Failed = std::function<void(const QString& words)>;

  // port, gpsd and net (when given: one of them at most) outlive this object; context is the
  // window, on whose thread failures are told.
  ReceiverSource(SerialPort& port, GpsdSource* gpsd, NetSource* net, QObject& context)
      : port_(port), gpsd_(gpsd), net_(net), context_(context) {}

  // From now on the device command plays this recording (which outlives this object) as its
  // receiver, whatever else was given; nullptr: back to the others.
  void UseReplay(ReplaySource* replay) { replay_ = replay; }
  ReplaySource* Replay() const { return replay_; }

  // What the reader reads.
  ByteSource& Source();
  // Opens the port or the UDP port, or starts connecting to gpsd or the TCP server without
  // waiting. A failure is told on standard error at once (a connect's once it fails), and to
  // failed from the UI thread's event loop, unless a later Open or Close came first.
  void Open(Failed failed);
  void Close();
  // "Определить количество COM-портов": the ports that open.
  std::vector<std::string> ProbePorts();
  // The source other than COM1, as the window's title names it ("gpsd 127.0.0.1:2947", "TCP
  // 127.0.0.1:10110"); empty for COM1.
  QString Name() const;

 private:
  // Hands words to failed on the UI thread, unless another Open or a Close came meanwhile.
  std::function<void(const QString&)> OnUiThread(Failed failed);

  SerialPort& port_;
  GpsdSource* gpsd_ = nullptr;
  NetSource* net_ = nullptr;
  ReplaySource* replay_ = nullptr;
  QObject& context_;
  uint64_t opens_ = 0;  // raised by every Open and Close; UI thread only
};

}  // namespace gps::ui
