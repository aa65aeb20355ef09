// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The receiver the capture reads: through gpsd when the program was given it, else COM1. The
// port probe is the port's either way.

#include <string>
#include <vector>

namespace gps {
class ByteSource;
class GpsdSource;
class SerialPort;
}  // namespace gps

namespace gps::ui {

class ReceiverSource {
 public:
  // port and gpsd (when given) outlive this object.
  ReceiverSource(SerialPort& port, GpsdSource* gpsd) : port_(port), gpsd_(gpsd) {}

  // What the reader reads.
  ByteSource& Source();
  // Opens the port, or starts connecting to gpsd without waiting; a failure is told on
  // standard error (gpsd's once its connect fails), the window stays silent.
  void Open();
  void Close();
  // "Определить количество COM-портов": the ports that open.
  std::vector<std::string> ProbePorts();

 private:
  SerialPort& port_;
  GpsdSource* gpsd_ = nullptr;
};

}  // namespace gps::ui
