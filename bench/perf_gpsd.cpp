// SPDX-License-Identifier: BSD-2-Clause
// Capturing through gpsd against capturing from a pseudo-terminal as COM1, side by side in one
// run, through the capture reader and the capture store (the window's share is the same bytes
// either way and is left out). Debian's gpsd runs on a pseudo-terminal of its own; the
// receivers are child processes, so the process CPU measured is the reader's alone (gpsd's
// own CPU is not counted: it is another program).
//   20. 960 bytes/s (9600 baud, byte by byte) of NMEA for a while: process CPU through gpsd at
//       most 1.2x that through the pty;
//   21. a recording larger than the store fed as fast as gpsd relays it: time to a full store
//       through gpsd at most 1.5x that through the pty, medians of 5. gpsd's pace is taken in
//       the same run: the time gpspipe -r, gpsd's own client, takes to get the first 100000
//       bytes when the recording is written flat out; both roads are then fed at that rate, in
//       whole lines. Written flat out, a pty takes the store's worth in a few milliseconds,
//       while gpsd, which decodes every sentence, relays it in some tens: those times are
//       printed too, and beside them the store's and gpspipe -r's on the same gpsd at once,
//       which tell the client's share from gpsd's.
//   22. 200 sentences, one at a time: latency from the pty write to the store through gpsd,
//       median, at most 2x that of gpspipe -r on the same gpsd in the same run.
//
// Usage: perf_gpsd [line-rate seconds]   (default 60)

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_writer.h"
#include "core/capture_store.h"
#include "corpus.h"
#include "gpsd_daemon.h"
#include "gpsd_wait.h"
#include "perf_verdict.h"
#include "process_cpu.h"
#include "pseudo_terminal.h"
#include "source_capture.h"
#include "sources/capture_reader.h"
#include "sources/gpsd_source.h"
#include "sources/port_names.h"
#include "sources/serial_port.h"

namespace {

using Clock = std::chrono::steady_clock;
using gps::bench::Capture;
using gps::bench::ChildWriter;
using gps::bench::Fixed;
using gps::bench::Median;

// COM1 on a pty, and gpsd reading a pty of its own.
struct Roads {
  Roads() : port([this](int n) { return n == gps::kReceiverComNumber ? comPty.path() : ""; }) {
    gpsdPty.MakeRaw();
    gpsd = std::make_unique<gps::test::GpsdDaemon>(gpsdPort, gpsdPty.path());
    ready = gpsd->WaitUntilActive();
  }
  bool OpenBoth() {
    gps::GpsdAddress address;
    address.port = gpsdPort;
    gpsdSource = std::make_unique<gps::GpsdSource>(address);
    return ready && OpenPort() && OpenGpsd();
  }
  bool OpenPort() { return port.Open(); }
  // Opens the gpsd source OpenBoth made; a run opens it afresh after the last one closed it.
  bool OpenGpsd() {
    gpsdSource->Open();
    return gps::test::WaitConnected(*gpsdSource);
  }
  gps::test::Pty comPty;
  gps::test::Pty gpsdPty;
  const uint16_t gpsdPort = gps::test::FreeLoopbackPort();
  std::unique_ptr<gps::test::GpsdDaemon> gpsd;
  bool ready = false;
  gps::SerialPort port;
  std::unique_ptr<gps::GpsdSource> gpsdSource;
};

// The recording repeated until it lasts size bytes.
std::vector<uint8_t> Repeated(const std::vector<uint8_t>& recording, std::size_t size) {
  std::vector<uint8_t> bytes;
  while (bytes.size() < size) bytes.insert(bytes.end(), recording.begin(), recording.end());
  bytes.resize(size);
  return bytes;
}

double CpuAtLineRate(gps::ByteSource& source, int master, const std::vector<uint8_t>& bytes,
                     int seconds) {
  Capture capture(source);
  capture.Start();
  const double before = gps::bench::CpuSeconds();
  {
    ChildWriter writer(master, bytes, 960);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  }
  const double used = gps::bench::CpuSeconds() - before;
  capture.Stop();
  return 100.0 * used / seconds;
}

// At a rate, whole lines of up to this many bytes are written at once: a pty written one
// short line at a time does not reach gpsd's pace of some megabytes a second, and gpsd, which
// read the flat-out recording in pieces of some kilobytes when its pace was taken, is slower
// on pieces much smaller than that.
constexpr std::size_t kFeedChunk = 1024;

// Written at bytesPerSecond in whole lines of up to kFeedChunk bytes, or flat out (0).
std::optional<double> MsToFull(gps::ByteSource& source, int master,
                               const std::vector<uint8_t>& bytes, int bytesPerSecond = 0) {
  Capture capture(source);
  capture.Start();
  const auto start = Clock::now();
  ChildWriter writer(master, bytes, bytesPerSecond, kFeedChunk);
  const auto full = capture.WaitFull(std::chrono::seconds(60));
  if (!full) return std::nullopt;
  return std::chrono::duration<double, std::milli>(*full - start).count();
}

// gpspipe -r on the same gpsd: the time each line reaches it.
class GpspipeClock {
 public:
  explicit GpspipeClock(uint16_t port) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      const std::string address = "127.0.0.1:" + std::to_string(port);
      ::execlp("gpspipe", "gpspipe", "-r", address.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    fd_ = out[0];
    thread_ = std::thread([this] { Run(); });
  }
  ~GpspipeClock() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::size_t Lines() {
    std::lock_guard lock(m_);
    return lines_;
  }
  // Waits until bytes have come in all; the time of the read that brought the last.
  std::optional<Clock::time_point> WaitBytes(std::size_t bytes, std::chrono::seconds limit) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, limit, [&] { return bytes_ >= bytes; });
    if (bytes_ < bytes) return std::nullopt;
    return last_;
  }
  std::size_t Bytes() {
    std::lock_guard lock(m_);
    return bytes_;
  }
  // Waits until lines of NMEA came; the time of the last.
  std::optional<Clock::time_point> WaitLines(std::size_t lines, std::chrono::seconds limit) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, limit, [&] { return lines_ >= lines; });
    if (lines_ < lines) return std::nullopt;
    return last_;
  }

 private:
  void Run() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) return;
      const auto now = Clock::now();
      std::lock_guard lock(m_);
      for (ssize_t i = 0; i < got; ++i) {
        if (buffer[i] == '$') ++lines_;
      }
      bytes_ += static_cast<std::size_t>(got);
      last_ = now;
      cv_.notify_all();
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::size_t lines_ = 0;
  std::size_t bytes_ = 0;
  Clock::time_point last_{};
};

constexpr int kFillRuns = 5;
constexpr auto kSettle = std::chrono::milliseconds(200);

constexpr const char* kSentence = "$GPGLL,2638.1728,N,08011.3893,W,030131.000,A,A*41\r\n";

// gpspipe watches once a sentence sent to gpsd reaches it.
bool WatchStarted(GpspipeClock& gpspipe, const gps::test::Pty& pty) {
  for (int i = 0; i < 100 && gpspipe.Lines() == 0; ++i) {
    pty.Send(kSentence);
    gpspipe.WaitLines(1, std::chrono::seconds(1));
  }
  return gpspipe.Lines() > 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  if (!gps::test::GpsdInstalled()) {
    std::fprintf(stderr, "gpsd is not installed (scripts/deps.sh)\n");
    return 1;
  }
  const auto telit = gps::test::ReadBytes(gps::test::CorpusDir() / "telit-he910.gps");
  const auto large = gps::test::ReadBytes(gps::test::CorpusDir() /
                                          "bundg_zeus_9.gps");  // 181383 bytes, all sentences right
  bool ok = true;

  {
    Roads roads;
    if (!roads.OpenBoth()) return 1;
    const auto bytes = Repeated(telit, static_cast<std::size_t>(960 * (seconds + 5)));
    const double pty = CpuAtLineRate(roads.port, roads.comPty.master(), bytes, seconds);
    const double gpsd = CpuAtLineRate(*roads.gpsdSource, roads.gpsdPty.master(), bytes, seconds);
    gps::bench::Figure("20. CPU at 960 B/s for " + std::to_string(seconds) + " s, pty (%)",
                       Fixed(pty, 2));
    gps::bench::Figure("20. CPU at 960 B/s for " + std::to_string(seconds) + " s, gpsd (%)",
                       Fixed(gpsd, 2));
    const double ratio = pty > 0 ? gpsd / pty : 0;
    ok &= gps::bench::Verdict("20. CPU at 960 B/s, gpsd / pty", Fixed(ratio, 2) + "x", "<= 1.2x",
                              ratio <= 1.2);
  }
  {
    // gpsd's pace, relaying to its own client alone.
    std::vector<double> relayMs;
    {
      Roads roads;
      if (!roads.ready) return 1;
      GpspipeClock gpspipe(roads.gpsdPort);
      if (!WatchStarted(gpspipe, roads.gpsdPty)) return 1;
      for (int i = 0; i < kFillRuns; ++i) {
        std::this_thread::sleep_for(kSettle);  // what the last run left is relayed meanwhile
        const std::size_t before = gpspipe.Bytes();
        const auto start = Clock::now();
        ChildWriter writer(roads.gpsdPty.master(), large, 0);
        const auto relayed = gpspipe.WaitBytes(before + gps::kStoreSize, std::chrono::seconds(60));
        if (!relayed) return 1;
        relayMs.push_back(std::chrono::duration<double, std::milli>(*relayed - start).count());
      }
    }
    const int rate = static_cast<int>(gps::kStoreSize * 1000.0 / Median(relayMs));
    // Each run on a source opened afresh, once what the last one left unread has settled:
    // the port's input queue is discarded, and gpsd relays it to the connection that is gone.
    Roads roads;
    if (!roads.OpenBoth()) return 1;
    // One run; with `beside`, also the time gpspipe -r, watching the same gpsd, takes to get
    // the store's worth.
    const auto run = [&](gps::ByteSource& source, int master, int bytesPerSecond,
                         std::vector<double>& ms, std::vector<double>* beside = nullptr) {
      std::this_thread::sleep_for(kSettle);
      if (!(&source == &roads.port ? roads.OpenPort() : roads.OpenGpsd())) return false;
      std::unique_ptr<GpspipeClock> gpspipe;
      if (beside != nullptr) {
        gpspipe = std::make_unique<GpspipeClock>(roads.gpsdPort);
        if (!WatchStarted(*gpspipe, roads.gpsdPty)) return false;
        std::this_thread::sleep_for(kSettle);
      }
      const std::size_t before = gpspipe ? gpspipe->Bytes() : 0;
      const auto start = Clock::now();
      const auto full = MsToFull(source, master, large, bytesPerSecond);
      if (!full) return false;
      ms.push_back(*full);
      if (gpspipe) {
        const auto piped = gpspipe->WaitBytes(before + gps::kStoreSize, std::chrono::seconds(60));
        if (!piped) return false;
        beside->push_back(std::chrono::duration<double, std::milli>(*piped - start).count());
      }
      return true;
    };
    // The two roads in turn, so that a change of the machine's load meets both.
    std::vector<double> ptyFlat, gpsdFlat, gpsdBeside, gpspipeBeside, ptyPaced, gpsdPaced;
    for (int i = 0; i < kFillRuns; ++i) {
      if (!run(roads.port, roads.comPty.master(), 0, ptyFlat) ||
          !run(*roads.gpsdSource, roads.gpsdPty.master(), 0, gpsdFlat) ||
          !run(*roads.gpsdSource, roads.gpsdPty.master(), 0, gpsdBeside, &gpspipeBeside) ||
          !run(roads.port, roads.comPty.master(), rate, ptyPaced) ||
          !run(*roads.gpsdSource, roads.gpsdPty.master(), rate, gpsdPaced)) {
        return 1;
      }
    }
    const std::string of = ", median of " + std::to_string(kFillRuns) + " (ms)";
    gps::bench::Figure("21. written flat out: full store, pty" + of, Fixed(Median(ptyFlat), 1));
    gps::bench::Figure("21. written flat out: full store, gpsd" + of, Fixed(Median(gpsdFlat), 1));
    gps::bench::Figure("21. written flat out: 100000 bytes to gpspipe -r alone" + of,
                       Fixed(Median(relayMs), 1));
    gps::bench::Figure("21. written flat out, gpspipe -r beside: full store, gpsd" + of,
                       Fixed(Median(gpsdBeside), 1));
    gps::bench::Figure("21. written flat out, gpspipe -r beside: its 100000 bytes" + of,
                       Fixed(Median(gpspipeBeside), 1));
    gps::bench::Figure("21. gpsd's pace, so taken (bytes/s)", std::to_string(rate));
    gps::bench::Figure("21. at gpsd's pace: full store, pty" + of, Fixed(Median(ptyPaced), 1));
    gps::bench::Figure("21. at gpsd's pace: full store, gpsd" + of, Fixed(Median(gpsdPaced), 1));
    const double ratio = Median(gpsdPaced) / Median(ptyPaced);
    ok &= gps::bench::Verdict("21. time to a full store, gpsd / pty", Fixed(ratio, 2) + "x",
                              "<= 1.5x", ratio <= 1.5);
  }
  {
    Roads roads;
    if (!roads.OpenBoth()) return 1;
    GpspipeClock gpspipe(roads.gpsdPort);
    Capture capture(*roads.gpsdSource);
    capture.Start();
    const std::string sentence = kSentence;
    // Those sent before gpspipe watches reach the store alone.
    if (!WatchStarted(gpspipe, roads.gpsdPty)) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the warm-up settles
    int32_t stored = capture.Stored();
    std::size_t piped = gpspipe.Lines();
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < 200; ++i) {
      const auto written = Clock::now();
      roads.gpsdPty.Send(sentence);
      stored += static_cast<int32_t>(sentence.size());
      ++piped;
      const auto atStore = capture.WaitStored(stored, std::chrono::seconds(5));
      const auto atPipe = gpspipe.WaitLines(piped, std::chrono::seconds(5));
      if (!atStore || !atPipe) return 1;
      ours.push_back(std::chrono::duration<double, std::milli>(*atStore - written).count());
      theirs.push_back(std::chrono::duration<double, std::milli>(*atPipe - written).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double a = Median(ours);
    const double b = Median(theirs);
    gps::bench::Figure("22. latency pty -> store through gpsd, median (ms)", Fixed(a, 3));
    gps::bench::Figure("22. latency pty -> gpspipe -r, median (ms)", Fixed(b, 3));
    const double ratio = b > 0 ? a / b : 0;
    ok &= gps::bench::Verdict("22. latency through gpsd / gpspipe -r", Fixed(ratio, 2) + "x",
                              "<= 2x", ratio <= 2.0);
  }
  return ok ? 0 : 3;
}
