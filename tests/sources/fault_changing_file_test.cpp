// SPDX-License-Identifier: BSD-2-Clause
// Files that change while the loader reads them: grown, cut short or refused between two
// reads, and pipes whose writer goes on while the loader reads. The store must hold exactly
// the bytes the loader read, with counters to match, and never more than its room.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/cp1251.h"
#include "read_gate.h"
#include "sources/gps_file.h"
#include "watchdog.h"
#include "write_all.h"

namespace gps {
namespace {

namespace fs = std::filesystem;
using test::WriteAll;
using namespace std::chrono_literals;

constexpr std::size_t kBlock = 64 * 1024;  // what one read of the loader asks for
// The pipes' writers start on threads of their own; a loaded machine may take its time.
constexpr StreamWait kPatient{std::chrono::seconds(20), std::chrono::seconds(50)};

// Receiver text, with a byte above 0x7F among it, as long as asked.
std::string Pattern(std::size_t size) {
  static const std::string line =
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\xB0\r\n";
  std::string s;
  s.reserve(size);
  while (s.size() < size) s += line;
  s.resize(size);
  return s;
}

int Crs(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\r'));
}

class ChangingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("gps-fault-file-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The store holds exactly bytes, with their CR count, and load says so.
  void ExpectLoaded(const FileLoad& load, const std::string& bytes, int64_t leftOut) {
    const auto n = static_cast<int32_t>(bytes.size());
    EXPECT_EQ(load.stored, n);
    EXPECT_EQ(load.leftOut, leftOut);
    EXPECT_EQ(load.lines, Crs(bytes));
    EXPECT_EQ(store_->Size(), n);
    EXPECT_EQ(store_->LineCount(), Crs(bytes));
    const auto differ =
        std::mismatch(bytes.begin(), bytes.end(), store_->Bytes().begin(), [](char a, uint8_t b) {
          return static_cast<uint8_t>(a) == b;
        }).first;
    EXPECT_TRUE(differ == bytes.end())
        << "the store differs from the bytes read at byte " << (differ - bytes.begin());
    EXPECT_EQ(load.viewText,
              Cp1251ToUtf8({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
  }

  fs::path dir_;
  std::unique_ptr<CaptureStore> store_ = std::make_unique<CaptureStore>();
};

struct ChangeCase {
  const char* name;
  std::size_t initial;  // the file's size when the load begins
  int atRead;           // the change comes just before this read reaches the file
  enum { kResize, kRefuse } change;
  std::size_t resizedTo;  // the file's size after a kResize
  std::size_t loaded;     // bytes the store must hold afterwards
  int64_t leftOut;
  bool refused;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangeBetweenReads : public ChangingFileTest,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeBetweenReads, StoreHoldsWhatWasReadAndNoMore) {
  const ChangeCase& c = GetParam();
  const std::string path = (dir_ / "changing.gps").string();
  // The file always holds a prefix of one text, so what was read is known whatever its size.
  const std::string text = Pattern(std::max(c.initial, c.resizedTo));
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(c.initial));

  test::ReadGate gate(path, [&](int read) {
    if (read != c.atRead) return true;
    if (c.change == ChangeCase::kRefuse) return false;
    if (c.resizedTo > c.initial) {
      std::ofstream(path, std::ios::binary | std::ios::app)
          .write(text.data() + c.initial, static_cast<std::streamsize>(c.resizedTo - c.initial));
    } else {
      fs::resize_file(path, c.resizedTo);
    }
    return true;
  });
  if (!gate.Active()) GTEST_SKIP() << "file access events need CAP_SYS_ADMIN";

  FileLoad load;
  {
    test::Watchdog watchdog("loading a file that changes while read", 60s);
    load = LoadGpsFileInto(*store_, path);
  }
  ASSERT_GE(gate.Reads(), c.atRead) << "the change never came";
  ExpectLoaded(load, text.substr(0, c.loaded), c.leftOut);
  if (c.refused) {
    EXPECT_EQ(load.error, "File access denied");
  } else {
    EXPECT_FALSE(load.error.has_value()) << *load.error;
  }

  // The store goes on taking bytes after the changed file, up to its room.
  if (!store_->Full()) {
    const std::string more = Pattern(100);
    const std::string again = (dir_ / "again.gps").string();
    std::ofstream(again, std::ios::binary).write(more.data(), 100);
    const FileLoad next = LoadGpsFileInto(*store_, again);
    EXPECT_FALSE(next.error.has_value());
    EXPECT_EQ(store_->Size(), static_cast<int32_t>(c.loaded + 100 + 1) - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loader, ChangeBetweenReads,
    ::testing::Values(
        ChangeCase{"GrowsAfterTheFirstBlock", kBlock + 100, 2, ChangeCase::kResize, kBlock + 5000,
                   kBlock + 5000, 0, false},
        ChangeCase{"GrowsPastTheStoresRoom", kBlock + 100, 2, ChangeCase::kResize, 150000,
                   kStoreSize, 150000 - kStoreSize, false},
        ChangeCase{"CutInsideTheNextBlock", 150000, 2, ChangeCase::kResize, kBlock + 3000,
                   kBlock + 3000, 0, false},
        ChangeCase{"CutBelowWhatWasRead", 150000, 2, ChangeCase::kResize, 1000, kBlock, 0, false},
        ChangeCase{"EmptiedBeforeTheFirstRead", 5000, 1, ChangeCase::kResize, 0, 0, 0, false},
        ChangeCase{"ReadFailsAfterTheFirstBlock", 150000, 2, ChangeCase::kRefuse, 0, kBlock, 0,
                   true}),
    [](const auto& param) { return std::string(param.param.name); });

// A named pipe: the loader reads what its writer sends, as it comes.
class PipeWriter {
 public:
  explicit PipeWriter(const std::string& path) : path_(path) {}
  ~PipeWriter() {
    if (thread_.joinable()) thread_.join();
  }
  template <typename F>
  void Start(F body) {
    thread_ = std::thread([this, body] {
      // A write after the loader closed its end fails with EPIPE instead of ending the tests.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);  // waits for the loader
      if (fd < 0) return;
      body(fd);
      ::close(fd);
    });
  }

 private:
  std::string path_;
  std::thread thread_;
};

TEST_F(ChangingFileTest, PipeThatGrowsWhileReadEndsWhenItsWriterCloses) {
  const std::string path = (dir_ / "growing.gps").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string text = Pattern(3000);
  PipeWriter writer(path);
  writer.Start([&](int fd) {
    for (std::size_t at = 0; at < text.size(); at += 1000) {
      if (!WriteAll(fd, text.substr(at, 1000))) return;
      // The next part follows only once the loader has read this one.
      int queued = 1;
      while (::ioctl(fd, FIONREAD, &queued) == 0 && queued > 0) std::this_thread::sleep_for(1ms);
    }
  });
  test::Watchdog watchdog("loading a pipe that grows while read", 60s);
  const FileLoad load = LoadGpsFileInto(*store_, path, kPatient);
  EXPECT_FALSE(load.error.has_value());
  ExpectLoaded(load, text, 0);
}

TEST_F(ChangingFileTest, PipeThatNeverEndsStopsOnceTheStoreIsFull) {
  // Its writer goes on as long as the loader reads: reading to its end would never end.
  const std::string path = (dir_ / "endless.gps").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string text = Pattern(kStoreSize + kBlock);
  PipeWriter writer(path);
  writer.Start([&](int fd) {
    if (!WriteAll(fd, text)) return;
    while (WriteAll(fd, "x")) {
    }
  });
  FileLoad load;
  {
    test::Watchdog watchdog("loading a pipe that never ends", 60s);
    load = LoadGpsFileInto(*store_, path, kPatient);
  }
  EXPECT_FALSE(load.error.has_value());
  EXPECT_TRUE(load.restLeftOut);  // a pipe's rest has no known size
  ExpectLoaded(load, text.substr(0, kStoreSize), 0);
}

}  // namespace
}  // namespace gps
