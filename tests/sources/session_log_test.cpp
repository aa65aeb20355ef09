// SPDX-License-Identifier: BSD-2-Clause
#include "sources/session_log.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

class SessionLogTest : public ::testing::Test {
 protected:
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }

  const test::TempFolder dir_{"gps_session_log"};
};

TEST_F(SessionLogTest, KeepsEveryByteInOrderAndEmptiesAnOldFile) {
  const fs::path path = dir_ / "session.gps";
  std::ofstream(path) << "an older session, longer than the new one\n";
  SessionLog log;
  ASSERT_TRUE(log.Open(path.string()).ok());
  std::string sent;
  for (int i = 0; i < 300; ++i) {
    // Every byte value, NUL and 0x1A among them: the log is the bytes, not text.
    std::string batch = "$GPGGA," + std::to_string(i) + std::string(1, static_cast<char>(i % 256));
    sent += batch;
    ASSERT_TRUE(log.Append(Bytes(batch)));
    // Each batch is in the file at once, with nothing held back in the program.
    if (i % 100 == 0) {
      EXPECT_EQ(Read(path), sent);
    }
  }
  const SessionLogStatus status = log.Close();
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(status.written, sent.size());
  EXPECT_EQ(Read(path), sent);
}

TEST_F(SessionLogTest, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  const fs::path target = dir_ / "target.gps";
  std::ofstream(target) << "kept";
  const fs::path link = dir_ / "link.gps";
  fs::create_symlink(target, link);
  const fs::path fifo = dir_ / "fifo.gps";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = dir_ / "folder";
  fs::create_directory(folder);
  for (const fs::path& p : {link, fifo, folder, fs::path("/dev/null")}) {
    SessionLog log;
    const SessionLogStatus status = log.Open(p.string());
    EXPECT_EQ(status.failure, SessionLogFailure::kNotRegular) << p;
    EXPECT_FALSE(log.IsOpen()) << p;
    EXPECT_FALSE(log.Append(Bytes("$GPGGA\r\n"))) << p;
    EXPECT_NE(SessionLogFailureText(status, p.string()).find("not a regular file"),
              std::string::npos);
  }
  EXPECT_EQ(Read(target), "kept");

  SessionLog nowhere;
  const SessionLogStatus missing = nowhere.Open((dir_ / "no such folder" / "x.gps").string());
  EXPECT_EQ(missing.failure, SessionLogFailure::kOpen);
  EXPECT_EQ(missing.errnum, ENOENT);
}

// In a child process: the limit on file size stands for a full disk there, and stays there.
TEST_F(SessionLogTest, AFailedWriteStopsTheLogAndSaysWhy) {
  const fs::path path = dir_ / "full.gps";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    SessionLog log;
    if (!log.Open(path.string()).ok()) ::_exit(10);
    const std::string batch(600, 'x');
    if (!log.Append(Bytes(batch))) ::_exit(11);
    if (log.Append(Bytes(batch))) ::_exit(12);  // past the limit
    if (log.Status().failure != SessionLogFailure::kWrite || log.Status().errnum != EFBIG) {
      ::_exit(13);
    }
    if (log.Append(Bytes("more"))) ::_exit(14);  // nothing after a failure
    if (log.Close().failure != SessionLogFailure::kWrite) ::_exit(15);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LE(fs::file_size(path), 1000u);
  SessionLogStatus failed;
  failed.failure = SessionLogFailure::kWrite;
  failed.errnum = ENOSPC;
  EXPECT_EQ(SessionLogFailureText(failed, "a\nb.gps"),
            "cannot write the session log 'a\\nb.gps': No space left on device; the capture goes "
            "on, the log stops here");
}

// A real full disk: a small tmpfs in a mount namespace of a child, where the system allows one.
TEST_F(SessionLogTest, AFullTmpfsStopsTheLog) {
  const fs::path mountPoint = dir_ / "small";
  fs::create_directory(mountPoint);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
      ::_exit(77);
    }
    SessionLog log;
    if (!log.Open((mountPoint / "log.gps").string()).ok()) ::_exit(10);
    const std::string batch(4096, 'x');
    for (int i = 0; i < 100; ++i) {
      if (!log.Append(Bytes(batch))) break;
    }
    const bool full =
        log.Status().failure == SessionLogFailure::kWrite && log.Status().errnum == ENOSPC;
    ::_exit(full ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SessionLogTest, ALogDeletedWhileWrittenIsTold) {
  const fs::path path = dir_ / "deleted.gps";
  SessionLog log;
  ASSERT_TRUE(log.Open(path.string()).ok());
  ASSERT_TRUE(log.Append(Bytes("$GPGGA,1\r\n")));
  fs::remove(path);
  // It looks once a second whether the file still has a name.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_FALSE(log.Append(Bytes("$GPGGA,2\r\n")));
  EXPECT_EQ(log.Status().failure, SessionLogFailure::kRemoved);
  EXPECT_EQ(log.Close().failure, SessionLogFailure::kRemoved);

  // Deleted between two looks: the end says so.
  SessionLog quick;
  ASSERT_TRUE(quick.Open(path.string()).ok());
  ASSERT_TRUE(quick.Append(Bytes("$GPGGA,3\r\n")));
  fs::remove(path);
  EXPECT_EQ(quick.Close().failure, SessionLogFailure::kRemoved);
}

}  // namespace
}  // namespace gps
