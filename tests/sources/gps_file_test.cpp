// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gps_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/cp1251.h"
#include "corpus.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

class GpsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("gps-file-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, std::string_view bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

  std::string StoredText() const {
    return {store_->Bytes().begin(), store_->Bytes().begin() + store_->Size()};
  }

  fs::path dir_;
  std::unique_ptr<CaptureStore> store_ = std::make_unique<CaptureStore>();
};

TEST_F(GpsFileTest, ContentsDecideBytesLinesAndText) {
  struct Case {
    std::string contents;
    std::string stored;
    int32_t lines;
    std::string view;
  };
  const Case cases[] = {
      {"$GPGGA,1*00\r\n$GPRMC,2*00\r\n", "$GPGGA,1*00\r\n$GPRMC,2*00\r\n", 2,
       "$GPGGA,1*00\r\n$GPRMC,2*00\r\n"},
      {"$GPGGA,1\n$GPRMC,2\n", "$GPGGA,1\n$GPRMC,2\n", 0, "$GPGGA,1\n$GPRMC,2\n"},
      {std::string("ab\r\x1A"
                   "cd\r\n",
                   7),
       "ab\r", 1, "ab\r"},
      {"\x1A", "", 0, ""},
      {"", "", 0, ""},
      {std::string("a\0b\xC0\r", 5), std::string("a\0b\xC0\r", 5), 1, "abА\r"},
  };
  for (const Case& c : cases) {
    store_->StartFresh();
    const FileLoad load = LoadGpsFileInto(*store_, Write("f.gps", c.contents));
    EXPECT_FALSE(load.error.has_value());
    EXPECT_EQ(StoredText(), c.stored);
    EXPECT_EQ(load.stored, static_cast<int32_t>(c.stored.size()));
    EXPECT_EQ(store_->Size(), static_cast<int32_t>(c.stored.size()));
    EXPECT_EQ(store_->LineCount(), c.lines);
    EXPECT_EQ(load.lines, c.lines);
    EXPECT_EQ(load.viewText, c.view);
    EXPECT_EQ(load.leftOut, 0);
  }
}

TEST_F(GpsFileTest, LoadingTwiceAppendsBehindTheFirst) {
  const std::string path = Write("two.gps", "$GPGGA,1\r\n$GPGGA,2\r\n");
  LoadGpsFileInto(*store_, path);
  LoadGpsFileInto(*store_, path);
  EXPECT_EQ(StoredText(), "$GPGGA,1\r\n$GPGGA,2\r\n$GPGGA,1\r\n$GPGGA,2\r\n");
  EXPECT_EQ(store_->LineCount(), 4);
  EXPECT_EQ(store_->Size(), 41 - 1);
}

TEST_F(GpsFileTest, LargerThanTheStoreKeepsWhatFitsAndCountsTheRest) {
  const auto path = test::CorpusDir() / "bundg_zeus_9.gps";
  const auto bytes = test::ReadBytes(path);
  ASSERT_EQ(bytes.size(), 181383u);
  const FileLoad load = LoadGpsFileInto(*store_, path.string());
  EXPECT_FALSE(load.error.has_value());
  EXPECT_EQ(load.stored, kStoreSize);
  EXPECT_EQ(load.leftOut, 181383 - kStoreSize);
  EXPECT_EQ(store_->Size(), kStoreSize);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + kStoreSize, store_->Bytes().begin()));
  EXPECT_EQ(store_->LineCount(), std::count(bytes.begin(), bytes.begin() + kStoreSize, '\r'));
  EXPECT_EQ(load.viewText, Cp1251ToUtf8({bytes.data(), static_cast<std::size_t>(kStoreSize)}));
}

// Bytes this process has read through read() and its kin so far.
int64_t BytesReadByThisProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

TEST_F(GpsFileTest, HugeFileIsReadOnlyAsFarAsTheStoreTakes) {
  // 32 GB of holes: costs no disk, reads as zeros.
  const std::string path = Write("huge.gps", "$GPGGA,1\r\n");
  constexpr int64_t kSize = int64_t{32} << 30;
  fs::resize_file(path, kSize);
  const int64_t before = BytesReadByThisProcess();
  ASSERT_GE(before, 0);
  const FileLoad load = LoadGpsFileInto(*store_, path);
  const int64_t read = BytesReadByThisProcess() - before;
  EXPECT_FALSE(load.error.has_value());
  EXPECT_EQ(load.stored, kStoreSize);
  EXPECT_EQ(load.leftOut, kSize - kStoreSize);
  EXPECT_EQ(load.lines, 1);
  EXPECT_EQ(StoredText().substr(0, 10), "$GPGGA,1\r\n");
  EXPECT_TRUE(store_->Full());
  // What fits and no more (the slack is for reading /proc/self/io itself).
  EXPECT_LE(read, kStoreSize + 64 * 1024);
}

TEST_F(GpsFileTest, FileAfterEarlierBytesFillsOnlyTheFreeRoom) {
  const std::string front(kStoreSize - 5, 'x');
  store_->Append({reinterpret_cast<const uint8_t*>(front.data()), front.size()}, '\r');
  const FileLoad load = LoadGpsFileInto(*store_, Write("tail.gps",
                                                       "123\r56789\x1A"
                                                       "abc"));
  EXPECT_EQ(load.stored, 5);
  // The rest is counted from the file's size, without reading it: the 0x1A and what follows
  // it count too.
  EXPECT_EQ(load.leftOut, 8);
  EXPECT_EQ(load.lines, 1);
  EXPECT_EQ(load.viewText, "123\r5");
  EXPECT_TRUE(store_->Full());
}

TEST_F(GpsFileTest, FailuresCarryThePlatformTexts) {
  const FileLoad missing = LoadGpsFileInto(*store_, (dir_ / "nope.gps").string());
  EXPECT_EQ(missing.error, "The specified file was not found");
  const FileLoad directory = LoadGpsFileInto(*store_, dir_.string());
  EXPECT_EQ(directory.error, "I/O error 21");  // EISDIR
  EXPECT_EQ(store_->Size(), 0);
  EXPECT_EQ(FileErrorText(EACCES), "File access denied");
  EXPECT_EQ(FileErrorText(EMFILE), "Too many open files");
  EXPECT_EQ(FileErrorText(EIO), "I/O error 5");
}

// Runs body in a child process and returns the error text it loaded, so that the child may
// give up root or file handles without touching this process.
std::string ErrorInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string text = body();
    (void)!::write(fds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return text;
}

TEST_F(GpsFileTest, PermissionDeniedEvenWhenTestsRunAsRoot) {
  const std::string path = Write("secret.gps", "$GPGGA,1\r\n");
  fs::permissions(path, fs::perms::none);
  const std::string text = ErrorInChild([&] {
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      return std::string("setuid");
    CaptureStore store;
    return LoadGpsFileInto(store, path).error.value_or("no error");
  });
  EXPECT_EQ(text, "File access denied");
}

TEST_F(GpsFileTest, NoHandleLeft) {
  const std::string path = Write("any.gps", "$GPGGA,1\r\n");
  const std::string text = ErrorInChild([&] {
    const rlimit lim{3, 3};  // the lowest free handle is 3 or above, so none is left
    if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) return std::string("setrlimit");
    CaptureStore store;
    return LoadGpsFileInto(store, path).error.value_or("no error");
  });
  EXPECT_EQ(text, "Too many open files");
}

}  // namespace
}  // namespace gps
