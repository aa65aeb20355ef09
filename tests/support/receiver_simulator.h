// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A MediaTek-like GPS receiver on a pseudo-terminal of its own, for the tests that send it
// commands. It sends its sentence set once an epoch, answers "$PMTK..." commands with
// "$PMTK001,<cmd>,<flag>" (3 done, 2 failed, 1 unsupported, 0 invalid; nothing to a bad
// checksum), changes its rate on 220 and its sentence set on 314, restarts on 101 to 104
// (silent, then epochs without a fix, then a 3D fix), changes its speed on 251 (from then on,
// while the terminal's speed differs from its own, it sends noise and understands nothing) and
// tells its firmware on 605. It records every byte it received.
//
// The slave side is closed before the constructor returns, so the program under test is the
// only one to hold the port. The simulator's thread stops with the object, or by itself after
// its lifetime.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace gps::test {

// The sentences of "$PMTK314", in the order of its fields.
enum class SimSentence : uint8_t { GLL, RMC, VTG, GGA, GSA, GSV, ZDA };

struct SimulatorSettings {
  std::chrono::milliseconds epoch{100};  // a fast test rate: 10 Hz
  // How often each sentence goes out, in epochs (0: never), indexed by SimSentence.
  std::array<int, 7> every = {0, 1, 0, 1, 1, 1, 0};
  uint32_t baud = 9600;
  int silentEpochs = 2;      // after a restart, before the first sentence
  int epochsWithoutFix = 3;  // then, before the fix
  bool fixed = true;         // has a fix before any restart
  bool acknowledgeRestart = true;
  // Also takes Quectel's "$PAIR" commands as a Quectel receiver does: "$PAIR001,<cmd>,1"
  // (taken, working on it) at once, then "$PAIR001,<cmd>,0" (done) after replyDelay.
  bool answersPair = false;
  std::chrono::milliseconds replyDelay{0};  // how long it thinks before it answers
  std::chrono::seconds lifetime{60};        // it stops by itself after this
  std::string firmware = "AXN_5.1.7_3333_1806041900,0005,PA1616S,1.0";
};

inline std::string SimChecksummed(std::string_view body) {
  unsigned sum = 0;
  for (const char c : body) sum ^= static_cast<unsigned char>(c);
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  std::string line = "$";
  line += body;
  line += '*';
  line += hex;
  line += "\r\n";
  return line;
}

class ReceiverSimulator {
 public:
  explicit ReceiverSimulator(SimulatorSettings settings = {}) : s_(std::move(settings)) {
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    char name[128] = {};
    const int named = ::ttyname_r(slave, name, sizeof name);
    // Raw, so that the program that opens the slave reads the bytes as they were written.
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::close(slave);
    if (named != 0) {
      ::close(master_);
      throw std::runtime_error("ttyname_r failed");
    }
    path_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    baud_ = s_.baud;
    epoch_ = s_.epoch;
    every_ = s_.every;
    hasFix_ = s_.fixed;
    noFixLeft_ = s_.fixed ? 0 : s_.epochsWithoutFix;
    thread_ = std::thread([this] { Run(); });
  }
  ~ReceiverSimulator() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
    ::close(master_);
  }
  ReceiverSimulator(const ReceiverSimulator&) = delete;
  ReceiverSimulator& operator=(const ReceiverSimulator&) = delete;

  // The slave's path: the port the program opens.
  const std::string& path() const { return path_; }

  // Every byte it was sent, in order.
  std::string Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // The commands it understood (checksum right, its own speed), as received, line end included.
  std::vector<std::string> Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  // The answers it sent, line end included.
  std::vector<std::string> Replies() const {
    std::lock_guard lock(mutex_);
    return replies_;
  }
  // Each command it answered, with when its line end came and when its answer was on the
  // wire, in order (the benchmarks' measure of its own reply time).
  struct Exchange {
    std::string command;
    std::chrono::steady_clock::time_point received;
    std::chrono::steady_clock::time_point answered;
  };
  std::vector<Exchange> Exchanges() const {
    std::lock_guard lock(mutex_);
    return exchanges_;
  }
  // From the last byte of each command it answered to its answer on the wire, in order.
  std::vector<std::chrono::nanoseconds> ReplyTimes() const {
    std::lock_guard lock(mutex_);
    return replyTimes_;
  }

  uint32_t Baud() const {
    std::lock_guard lock(mutex_);
    return baud_;
  }
  std::chrono::milliseconds Epoch() const {
    std::lock_guard lock(mutex_);
    return epoch_;
  }
  std::array<int, 7> Every() const {
    std::lock_guard lock(mutex_);
    return every_;
  }
  int Restarts() const {
    std::lock_guard lock(mutex_);
    return restarts_;
  }
  // Noise sent while the terminal's speed differed from its own.
  std::size_t NoiseBytes() const {
    std::lock_guard lock(mutex_);
    return noise_;
  }
  // Epochs sent (silent ones included).
  uint64_t Epochs() const {
    std::lock_guard lock(mutex_);
    return epochs_;
  }

  // Waits until pred(*this) holds or limit passes (a limit against hangs only); true when it
  // holds. pred is called without the simulator's lock.
  template <typename Pred>
  bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred(*this)) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
  }

  // The speed the terminal is set to now, as a number of bits a second (0 when unknown).
  uint32_t TerminalBaud() const {
    termios t{};
    if (::tcgetattr(master_, &t) != 0) return 0;
    return SpeedNumber(::cfgetospeed(&t));
  }

 private:
  using Clock = std::chrono::steady_clock;

  static uint32_t SpeedNumber(speed_t s) {
    switch (s) {
      case B4800:
        return 4800;
      case B9600:
        return 9600;
      case B19200:
        return 19200;
      case B38400:
        return 38400;
      case B57600:
        return 57600;
      case B115200:
        return 115200;
      case B230400:
        return 230400;
      case B460800:
        return 460800;
      case B921600:
        return 921600;
      default:
        return 0;
    }
  }

  // The terminal and the receiver agree on the speed. Until the first speed command the
  // simulator takes whatever the program set, as a receiver found at its speed. Under the lock.
  bool SpeedsAgree() const { return !speedChanged_ || TerminalBaud() == baud_; }

  void Run() {
    const auto end = Clock::now() + s_.lifetime;
    auto nextEpoch = Clock::now();
    std::mt19937 noise(7);
    while (Clock::now() < end) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      // Answers due.
      SendDueReplies();
      const auto now = Clock::now();
      if (now >= nextEpoch) {
        SendEpoch(noise);
        nextEpoch += Epoch();
        if (nextEpoch < now) nextEpoch = now + Epoch();
      }
      auto wake = nextEpoch;
      {
        std::lock_guard lock(mutex_);
        if (!due_.empty()) wake = std::min(wake, due_.front().at);
      }
      const auto wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
      pollfd p{master_, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(wait + 1, 0, 20)));
      if (ready <= 0) continue;
      if ((p.revents & POLLIN) == 0) {
        // Nobody holds the slave: nothing to read until somebody opens it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      if (!ReadIncoming()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Reads what is queued for the receiver and understands its commands; false when nothing
  // could be read.
  bool ReadIncoming() {
    char buffer[512];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    const auto at = Clock::now();
    std::lock_guard lock(mutex_);
    const bool agree = SpeedsAgree();
    received_.append(buffer, static_cast<std::size_t>(got));
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (c == '$') pending_.clear();
      pending_ += c;
      if (pending_.size() > 256) pending_.clear();
      if (c == '\n') {
        if (agree) Understand(pending_, at);
        pending_.clear();
      }
    }
    changed_.notify_all();
    return true;
  }

  struct Due {
    Clock::time_point at;
    Clock::time_point received;
    std::string line;
    std::string command;
    std::optional<uint32_t> newBaud;  // takes effect once the answer is out
    bool restart = false;
  };

  // A whole line ("$" to LF); under the lock.
  void Understand(const std::string& line, Clock::time_point at) {
    std::size_t endOfLine = line.size();
    while (endOfLine > 0 && (line[endOfLine - 1] == '\n' || line[endOfLine - 1] == '\r')) {
      --endOfLine;
    }
    if (line.empty() || line[0] != '$' || endOfLine < 4 || line[endOfLine - 3] != '*') return;
    const std::string body = line.substr(1, endOfLine - 4);
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char* stop = nullptr;
    const std::string hex = line.substr(endOfLine - 2, 2);
    if (std::strtoul(hex.c_str(), &stop, 16) != sum || stop != hex.c_str() + 2) return;
    if (s_.answersPair && body.starts_with("PAIR")) {
      commands_.push_back(line);
      const std::string cmd = body.substr(4, body.find(',') - 4);
      due_.push_back({at, at, SimChecksummed("PAIR001," + cmd + ",1"), line, std::nullopt, false});
      due_.push_back({at + s_.replyDelay, at, SimChecksummed("PAIR001," + cmd + ",0"), line,
                      std::nullopt, false});
      return;
    }
    if (!body.starts_with("PMTK")) return;  // another family's: not for this receiver
    commands_.push_back(line);
    std::vector<std::string> fields;
    for (std::size_t start = 4;;) {
      const std::size_t comma = body.find(',', start);
      fields.push_back(body.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    Due due{at + s_.replyDelay, at, {}, line, std::nullopt, false};
    const std::string& cmd = fields[0];
    const bool numeric = cmd.size() == 3 && std::all_of(cmd.begin(), cmd.end(), [](char c) {
                           return c >= '0' && c <= '9';
                         });
    const auto ack = [&](int flag) {
      due.line = SimChecksummed("PMTK001," + cmd + "," + std::to_string(flag));
    };
    if (!numeric) {
      due.line = SimChecksummed("PMTK001," + cmd + ",0");
    } else if (cmd == "220") {
      const std::optional<long> ms = fields.size() == 2 ? Number(fields[1]) : std::nullopt;
      if (!ms) {
        ack(0);
      } else if (*ms < 100 || *ms > 10000) {
        ack(2);
      } else {
        epoch_ = std::chrono::milliseconds(*ms);
        ack(3);
      }
    } else if (cmd == "314") {
      SetSentences(fields, ack);
    } else if (cmd == "101" || cmd == "102" || cmd == "103" || cmd == "104") {
      due.restart = true;
      if (s_.acknowledgeRestart) ack(3);
    } else if (cmd == "251") {
      static constexpr std::array<long, 7> kSpeeds = {4800,  9600,  14400, 19200,
                                                      38400, 57600, 115200};
      const std::optional<long> baud = fields.size() == 2 ? Number(fields[1]) : std::nullopt;
      if (!baud) {
        ack(0);
      } else if (*baud == 0 || std::find(kSpeeds.begin(), kSpeeds.end(), *baud) != kSpeeds.end()) {
        due.newBaud = static_cast<uint32_t>(*baud == 0 ? s_.baud : *baud);
        ack(3);
      } else {
        ack(2);
      }
    } else if (cmd == "605") {
      due.line = SimChecksummed("PMTK705," + s_.firmware);
    } else if (cmd == "000" || cmd == "300" || cmd == "301" || cmd == "313" || cmd == "320" ||
               cmd == "330" || cmd == "386" || cmd == "397") {
      ack(3);
    } else {
      ack(1);
    }
    due_.push_back(std::move(due));
  }

  template <typename Ack>
  void SetSentences(const std::vector<std::string>& fields, const Ack& ack) {
    if (fields.size() == 2 && fields[1] == "-1") {
      every_ = s_.every;
      ack(3);
      return;
    }
    // MediaTek firmwares take 19 to 21 fields after the command.
    if (fields.size() < 20 || fields.size() > 22) {
      ack(0);
      return;
    }
    std::array<int, 7> every{};
    for (std::size_t i = 1; i < fields.size(); ++i) {
      const std::optional<long> n = Number(fields[i]);
      if (!n || *n < 0 || *n > 5) {
        ack(2);
        return;
      }
      if (i <= 6) every[i - 1] = static_cast<int>(*n);
      if (i == 18) every[static_cast<int>(SimSentence::ZDA)] = static_cast<int>(*n);
    }
    every_ = every;
    ack(3);
  }

  static std::optional<long> Number(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return text == "-1" ? std::optional<long>(-1) : std::nullopt;
    }
    return std::strtol(text.c_str(), nullptr, 10);
  }

  void SendDueReplies() {
    std::vector<Due> ready;
    {
      std::lock_guard lock(mutex_);
      const auto now = Clock::now();
      while (!due_.empty() && due_.front().at <= now) {
        ready.push_back(std::move(due_.front()));
        due_.erase(due_.begin());
      }
    }
    for (Due& d : ready) {
      // What the answer changes is in place before the answer is out, so whoever reads the
      // answer finds the change done.
      {
        std::lock_guard lock(mutex_);
        if (!d.line.empty()) replies_.push_back(d.line);
        if (d.newBaud) {
          baud_ = *d.newBaud;
          speedChanged_ = true;
        }
        if (d.restart) {
          ++restarts_;
          silentLeft_ = s_.silentEpochs;
          noFixLeft_ = s_.epochsWithoutFix;
          hasFix_ = false;
          bootPending_ = true;
        }
      }
      if (!d.line.empty()) Write(d.line);
      const auto sent = Clock::now();
      std::lock_guard lock(mutex_);
      if (!d.line.empty()) {
        replyTimes_.push_back(sent - d.received);
        exchanges_.push_back({d.command, d.received, sent});
      }
      changed_.notify_all();
    }
  }

  template <typename Random>
  void SendEpoch(Random& noise) {
    std::string out;
    {
      std::lock_guard lock(mutex_);
      ++epochs_;
      changed_.notify_all();
      if (silentLeft_ > 0) {
        --silentLeft_;
        return;
      }
      if (bootPending_) {
        out += SimChecksummed("PMTK011,MTKGPS");
        out += SimChecksummed("PMTK010,001");
        bootPending_ = false;
      }
      if (!hasFix_) {
        if (noFixLeft_ > 0) {
          --noFixLeft_;
        } else {
          hasFix_ = true;
        }
      }
      if (speedChanged_ && TerminalBaud() != baud_) {
        // A receiver at another speed: what arrives is framing noise.
        std::uniform_int_distribution<int> byte(0, 255);
        for (int i = 0; i < 80; ++i) out += static_cast<char>(byte(noise));
        noise_ += 80;
      } else {
        out += Sentences();
      }
      timeOfDayMs_ += static_cast<uint64_t>(epoch_.count());
      ++epochNumber_;
    }
    Write(out);
  }

  // The epoch's sentences; under the lock.
  std::string Sentences() const {
    const auto sent = [&](SimSentence k) {
      const int n = every_[static_cast<int>(k)];
      return n > 0 && epochNumber_ % static_cast<uint64_t>(n) == 0;
    };
    const uint64_t ms = timeOfDayMs_ % 86400000;
    char utc[16];
    std::snprintf(utc, sizeof utc, "%02u%02u%02u.%03u", unsigned(ms / 3600000),
                  unsigned(ms / 60000 % 60), unsigned(ms / 1000 % 60), unsigned(ms % 1000));
    const std::string t = utc;
    const bool fix = hasFix_;
    const std::string lat = fix ? "5545.1234,N" : ",";
    const std::string lon = fix ? "03737.5678,E" : ",";
    std::string out;
    if (sent(SimSentence::GGA)) {
      out += SimChecksummed("GPGGA," + t + "," + lat + "," + lon +
                            (fix ? ",1,08,0.9,150.2,M,14.4,M,," : ",0,00,,,M,,M,,"));
    }
    if (sent(SimSentence::GLL)) {
      out += SimChecksummed("GPGLL," + lat + "," + lon + "," + t + (fix ? ",A,A" : ",V,N"));
    }
    if (sent(SimSentence::GSA)) {
      out += SimChecksummed(fix ? "GPGSA,A,3,02,05,12,15,18,21,25,29,,,,,1.6,0.9,1.3"
                                : "GPGSA,A,1,,,,,,,,,,,,,,,");
    }
    if (sent(SimSentence::GSV)) {
      out += SimChecksummed("GPGSV,2,1,08,02,45,120,40,05,30,050,38,12,60,200,42,15,20,300,35");
      out += SimChecksummed("GPGSV,2,2,08,18,15,100,30,21,70,010,44,25,10,250,28,29,35,160,39");
    }
    if (sent(SimSentence::RMC)) {
      out += SimChecksummed("GPRMC," + t + (fix ? ",A," : ",V,") + lat + "," + lon +
                            (fix ? ",0.02,31.7,040127,,,A" : ",,,040127,,,N"));
    }
    if (sent(SimSentence::VTG)) {
      out += SimChecksummed(fix ? "GPVTG,31.7,T,,M,0.02,N,0.04,K,A" : "GPVTG,,T,,M,,N,,K,N");
    }
    if (sent(SimSentence::ZDA)) out += SimChecksummed("GPZDA," + t + ",04,01,2027,,");
    return out;
  }

  // Writes everything, unless nobody holds the slave (a receiver with no listener) or the
  // terminal stays full for a second. While it waits it keeps reading: a program that writes
  // to the receiver and waits for its bytes to leave (tcdrain) is not kept waiting.
  void Write(const std::string& bytes) {
    std::size_t done = 0;
    const auto limit = Clock::now() + std::chrono::seconds(1);
    while (done < bytes.size() && Clock::now() < limit) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd p{master_, POLLOUT | POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN) != 0) ReadIncoming();
      } else {
        return;
      }
    }
  }

  const SimulatorSettings s_;
  int master_ = -1;
  std::string path_;
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stop_ = false;
  std::string received_;
  std::string pending_;  // the line being received; the simulator's thread only
  std::vector<std::string> commands_;
  std::vector<std::string> replies_;
  std::vector<std::chrono::nanoseconds> replyTimes_;
  std::vector<Exchange> exchanges_;
  std::vector<Due> due_;
  uint32_t baud_;
  bool speedChanged_ = false;
  std::chrono::milliseconds epoch_;
  std::array<int, 7> every_;
  bool hasFix_;
  bool bootPending_ = false;
  int silentLeft_ = 0;
  int noFixLeft_ = 0;
  int restarts_ = 0;
  std::size_t noise_ = 0;
  uint64_t epochs_ = 0;
  uint64_t epochNumber_ = 0;
  uint64_t timeOfDayMs_ = 12 * 3600000ULL;
};

}  // namespace gps::test
