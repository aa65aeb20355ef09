// SPDX-License-Identifier: BSD-2-Clause
// Loads arbitrary file contents into a store that may already hold earlier bytes, and checks
// the stored bytes, the counters, the view text and the bytes left out against the file. The
// contents come as an in-memory file, a file on disk or a named pipe fed by a writer thread;
// some inputs load a directory instead.
//
// Input layout: 3 bytes give how many bytes the store holds before the load; 1 byte how many
// times the rest of the input is repeated to make the file (its low 6 bits, so that files far
// beyond the store's 100000 bytes and the reader's block size come from short inputs) and
// what holds the contents (its top 2 bits); then the body.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/capture_store.h"
#include "core/cp1251.h"
#include "fuzz_support.h"
#include "sources/gps_file.h"
#include "write_all.h"

namespace gps::fuzz {
namespace {

constexpr std::size_t kHeader = 4;
constexpr std::size_t kMaxFile = 400000;

// An in-memory file, reached by path through /proc/self/fd so that the loader opens it the
// way it opens any file, and no disk is written.
class MemFile {
 public:
  MemFile() : fd_(::memfd_create("gps-fuzz", MFD_CLOEXEC)) {
    GPS_CHECK(fd_ >= 0);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const std::string& Fill(const std::vector<uint8_t>& bytes) {
    GPS_CHECK(::ftruncate(fd_, 0) == 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      GPS_CHECK(n > 0);
      done += static_cast<std::size_t>(n);
    }
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};

// A file on disk and a named pipe, in a folder of their own, made once per run.
class DiskPlaces {
 public:
  DiskPlaces() {
    char tmpl[] = "/tmp/gps-fuzz-XXXXXX";
    GPS_CHECK(::mkdtemp(tmpl) != nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/file.gps";
    pipe_ = dir_ + "/pipe.gps";
    GPS_CHECK(::mkfifo(pipe_.c_str(), 0600) == 0);
    ::signal(SIGPIPE, SIG_IGN);  // a writer whose reader stopped early gets EPIPE instead
  }
  ~DiskPlaces() {
    ::unlink(file_.c_str());
    ::unlink(pipe_.c_str());
    ::rmdir(dir_.c_str());
  }
  DiskPlaces(const DiskPlaces&) = delete;
  DiskPlaces& operator=(const DiskPlaces&) = delete;
  const std::string& Dir() const { return dir_; }
  const std::string& Pipe() const { return pipe_; }
  const std::string& Fill(const std::vector<uint8_t>& bytes) {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    GPS_CHECK(fd >= 0);
    GPS_CHECK(gps::test::WriteAll(fd, bytes));
    ::close(fd);
    return file_;
  }

 private:
  std::string dir_, file_, pipe_;
};

// Feeds a named pipe: opens it once the loader has (so the loader sees it come and go), writes
// the contents, and closes it, which ends the input. Gives up when the load ended first (a
// full store reads nothing).
class PipeFeeder {
 public:
  PipeFeeder(const std::string& path, const std::vector<uint8_t>& bytes)
      : thread_([this, path, &bytes] {
          int fd = -1;
          // Opening without waiting succeeds only while a reader has the pipe open.
          while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            if (loadEnded_.load()) return;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
          }
          ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
          gps::test::WriteAll(fd, bytes);  // stops at EPIPE once the loader has enough
          ::close(fd);
        }) {}
  ~PipeFeeder() {
    loadEnded_ = true;
    thread_.join();
  }
  PipeFeeder(const PipeFeeder&) = delete;
  PipeFeeder& operator=(const PipeFeeder&) = delete;

 private:
  std::atomic<bool> loadEnded_{false};
  std::thread thread_;
};

enum class Holder { kMemory, kDisk, kPipe, kDirectory };

// Bytes the store holds before the load: a sentence-like pattern with CR LF line ends, so
// that the prefix carries line ends of its own.
std::vector<uint8_t> Prefix(std::size_t n) {
  static const std::string kLine = "$GPGGA,1,2,3,4,5,6,7,8,9,10,11,12,13,*00\r\n";
  std::vector<uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(kLine[i % kLine.size()]);
  return out;
}

}  // namespace
}  // namespace gps::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace gps;
  using namespace gps::fuzz;
  if (size < kHeader) return 0;
  static MemFile file;
  static DiskPlaces places;
  GuardedStore& guarded = TheGuardedStore();
  CaptureStore& store = guarded.Store();

  const uint32_t rawPrefix = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16;
  const std::size_t prefixLen = rawPrefix % (static_cast<uint32_t>(kStoreSize) + 1);
  const std::size_t repeats = std::size_t{data[3]} % 64 + 1;
  const auto holder = static_cast<Holder>(data[3] >> 6);

  std::vector<uint8_t> contents;
  const std::size_t bodyLen = size - kHeader;
  for (std::size_t r = 0; r < repeats && bodyLen > 0 && contents.size() < kMaxFile; ++r) {
    contents.insert(contents.end(), data + kHeader, data + size);
  }
  if (contents.size() > kMaxFile) contents.resize(kMaxFile);

  store.StartFresh();
  const std::vector<uint8_t> prefix = Prefix(prefixLen);
  const AppendResult pre = store.Append(prefix, '\r');
  GPS_CHECK(pre.stored == static_cast<int32_t>(prefixLen));
  const int32_t linesBefore = store.LineCount();
  GPS_CHECK(linesBefore == std::count(prefix.begin(), prefix.end(), '\r'));
  const std::vector<uint8_t> before(store.Bytes().begin(), store.Bytes().end());

  FileLoad load;
  // The pipe's writer is never kept waiting long; the wait only guards against a stalled run.
  const StreamWait patient{std::chrono::seconds(10), std::chrono::seconds(25)};
  switch (holder) {
    case Holder::kMemory:
      load = LoadGpsFileInto(store, file.Fill(contents));
      break;
    case Holder::kDisk:
      load = LoadGpsFileInto(store, places.Fill(contents));
      break;
    case Holder::kPipe: {
      PipeFeeder feeder(places.Pipe(), contents);
      load = LoadGpsFileInto(store, places.Pipe(), patient);
      break;
    }
    case Holder::kDirectory:
      load = LoadGpsFileInto(store, places.Dir());
      guarded.CheckGuards();
      GPS_CHECK(load.error == FileErrorText(EISDIR));
      GPS_CHECK(load.stored == 0 && load.leftOut == 0 && !load.restLeftOut);
      GPS_CHECK(std::ranges::equal(before, store.Bytes()));
      GPS_CHECK(store.LineCount() == linesBefore);
      return 0;
  }
  guarded.CheckGuards();

  // What the file should give: its bytes up to the first 0x1A, cut at the free room.
  const auto eot = std::find(contents.begin(), contents.end(), uint8_t{0x1A});
  const auto input = static_cast<std::size_t>(eot - contents.begin());
  const std::size_t room = static_cast<std::size_t>(kStoreSize) - prefixLen;
  const std::size_t fits = std::min(input, room);
  const auto stored = contents.begin() + static_cast<std::ptrdiff_t>(fits);
  const auto crs = static_cast<int32_t>(std::count(contents.begin(), stored, '\r'));

  GPS_CHECK(!load.error.has_value());
  GPS_CHECK(load.stored == static_cast<int32_t>(fits));
  if (holder == Holder::kPipe) {
    // A pipe's size is unknown: no count, and a rest only when there was one.
    GPS_CHECK(load.leftOut == 0);
    GPS_CHECK(!load.restLeftOut || (input >= room && contents.size() > room));
  } else {
    // Once full, the rest of a file is counted from its size, 0x1A bytes and all.
    GPS_CHECK(load.leftOut == (input >= room ? static_cast<int64_t>(contents.size() - room) : 0));
    GPS_CHECK(!load.restLeftOut);
  }
  GPS_CHECK(load.lines == crs);
  GPS_CHECK(store.Size() == static_cast<int32_t>(prefixLen + fits));
  GPS_CHECK(store.LineCount() == linesBefore + crs);
  GPS_CHECK(store.Full() == (input >= room));

  const auto buf = store.Bytes().begin();
  const auto from = static_cast<std::ptrdiff_t>(prefixLen);
  GPS_CHECK(std::equal(contents.begin(), stored, buf + from));
  GPS_CHECK(std::equal(before.begin(), before.end(), buf));  // the prefix
  GPS_CHECK(load.viewText == Cp1251ToUtf8({contents.data(), fits}));
  return 0;
}
