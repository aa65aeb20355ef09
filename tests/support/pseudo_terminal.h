// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Pseudo-terminals standing in for serial ports: the test writes on the master side and the
// program under test opens the slave's path as if it were a COM port.

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gps::test {

class Pty {
 public:
  Pty() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    char name[128] = {};
    if (::ttyname_r(slave_, name, sizeof name) != 0) {
      Close();
      throw std::runtime_error("ttyname_r failed");
    }
    path_ = name;
  }
  ~Pty() { Close(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // The slave's path, for the port-name mapping.
  const std::string& path() const { return path_; }
  int master() const { return master_; }
  // The test's own descriptor of the slave: keeps the terminal alive and lets tests read its
  // settings back. It takes no lock and no exclusive mode.
  int slave() const { return slave_; }

  // Puts the slave in raw mode, so that nothing written on the master is echoed or changed
  // before the program that opens it (gpsd) sets the terminal up; false when either call fails.
  bool MakeRaw() const {
    termios t{};
    if (::tcgetattr(slave_, &t) != 0) return false;
    ::cfmakeraw(&t);
    return ::tcsetattr(slave_, TCSANOW, &t) == 0;
  }

  // Sends bytes as the receiver would.
  bool Send(const std::vector<uint8_t>& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n < 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Send(std::string_view text) const {
    return Send(std::vector<uint8_t>(text.begin(), text.end()));
  }

  // Hangs the receiver up: the slave side then sees the line gone.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  void Close() {
    CloseMaster();
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace gps::test
