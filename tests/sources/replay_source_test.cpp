// SPDX-License-Identifier: BSD-2-Clause
#include "sources/replay_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/capture_store.h"
#include "core/nmea_sentence.h"
#include "core/replay_schedule.h"
#include "corpus.h"
#include "sources/capture_reader.h"
#include "sources/session_log.h"

namespace gps {
namespace {

std::string Line(std::string_view body) {
  uint8_t sum = 0;
  for (const char c : body) sum ^= static_cast<uint8_t>(c);
  return "$" + std::string(body) + "*" + nmea::HexByte(sum) + "\r\n";
}

// One epoch a second from 12:00:00: GGA, then GSA.
std::string Epoch(int second) {
  char time[16];
  std::snprintf(time, sizeof time, "1200%02d", second);
  return Line("GPGGA," + std::string(time) + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,") +
         Line("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
}

class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    path_ = std::filesystem::temp_directory_path() /
            ("gps_replay_" + std::to_string(::getpid()) + "_" + std::to_string(++count_));
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

// One read after a cancel: returns at once, with nothing.
int ReadAfterCancel(ReplaySource& source) {
  source.CancelRead();
  std::vector<uint8_t> buffer(4096);
  uint64_t generation = 0;
  return source.ReadGathering(buffer.data(), 4096, 45, generation);
}

// Reads until a read hands over bytes (a change of the replay ends one read without any).
std::string ReadSome(ReplaySource& source) {
  std::vector<uint8_t> buffer(4096);
  uint64_t generation = 0;
  for (int i = 0; i < 3; ++i) {
    const int got = source.ReadGathering(buffer.data(), 4096, 45, generation);
    if (got > 0) return {buffer.begin(), buffer.begin() + got};
  }
  return {};
}

TEST(ReplaySource, AsFastHandsOverEveryByteInOrderAndLoops) {
  const auto path = test::CorpusDir() / "garmin17n.gps";
  const auto bytes = test::ReadBytes(path);
  const std::string recording(bytes.begin(), bytes.end());
  ReplaySource source(path.string(), 9600, kReplayAsFast);
  ASSERT_TRUE(source.Open());
  std::string played;
  while (played.size() < recording.size()) played += ReadSome(source);
  EXPECT_EQ(played, recording);
  EXPECT_EQ(source.Position().delivered, recording.size());
  EXPECT_EQ(ReadAfterCancel(source), 0);  // at the end, a read waits for a change
  EXPECT_TRUE(source.Position().ended);
  source.SetLoop(true);
  played.clear();
  while (played.size() < 2 * recording.size()) played += ReadSome(source);
  EXPECT_EQ(played.substr(0, recording.size()), recording);
  EXPECT_EQ(played.substr(recording.size(), recording.size()),
            recording.substr(0, played.size() - recording.size()));
}

TEST(ReplaySource, StepHandsOverOneSecondThenPauses) {
  std::string recording;
  for (int s = 0; s < 4; ++s) recording += Epoch(s);
  const TempFile file(recording);
  ReplaySource source(file.Path(), 9600, 1);
  source.Pause();
  ASSERT_TRUE(source.Open());
  EXPECT_TRUE(source.Position().paused);
  for (int s = 0; s < 3; ++s) {
    source.Step();
    EXPECT_EQ(ReadSome(source), Epoch(s)) << "step " << s;
    EXPECT_EQ(ReadAfterCancel(source), 0);  // paused: nothing more is due
  }
  // Played as fast as taken from there: the rest at once.
  source.SetSpeed(kReplayAsFast);
  source.Play();
  EXPECT_EQ(ReadSome(source), Epoch(3));
  EXPECT_EQ(source.Position().speed, kReplayAsFast);
  EXPECT_FALSE(source.Position().paused);
}

TEST(ReplaySource, AHugeSparseFileStartsAtOnceAndIsReadOnlyAsNeeded) {
  const auto path =
      std::filesystem::temp_directory_path() / ("gps_replay_sparse_" + std::to_string(::getpid()));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, int64_t{32} << 30), 0);
  ::close(fd);
  for (const int speed : {1, kReplayAsFast}) {
    ReplaySource source(path.string(), 9600, speed);
    ASSERT_TRUE(source.Open());
    const std::string got = ReadSome(source);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got, std::string(got.size(), '\0'));
    EXPECT_EQ(source.Position().size, uint64_t{32} << 30);
    EXPECT_LE(source.Position().readAhead, 64u * 1024);
  }
  std::filesystem::remove(path);
}

TEST(ReplaySource, AFileThatCannotBeOpenedSaysWhy) {
  ReplaySource source("/nonexistent/replay.gps", 9600, 1);
  int error = 0;
  EXPECT_FALSE(source.Open(&error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(source.IsOpen());
}

// The replay through the capture reader with a session log: the log is the file.
TEST(ReplaySource, AReplayedSessionsLogIsTheRecording) {
  const auto path = test::CorpusDir() / "ericsson-gru04-02-70sec.gps";
  const auto recording = test::ReadBytes(path);
  const auto logPath = std::filesystem::temp_directory_path() /
                       ("gps_replay_log_" + std::to_string(::getpid()) + ".gps");
  ReplaySource source(path.string(), 115200, kReplayAsFast);
  ASSERT_TRUE(source.Open());
  auto store = std::make_unique<CaptureStore>();
  SessionLog log;
  ASSERT_TRUE(log.Open(logPath.string()).ok());
  CaptureReader reader(*store, source, [] {});
  reader.KeepNewest(true);
  reader.SetLog(&log);
  reader.Resume();
  for (int i = 0; i < 1000 && source.Position().delivered < recording.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    (void)reader.TakeArrived();
  }
  reader.Suspend();
  (void)reader.TakeArrived();
  reader.Terminate();
  EXPECT_TRUE(log.Close().ok());
  EXPECT_EQ(test::ReadBytes(logPath), recording);
  std::filesystem::remove(logPath);
}

// The reader ends within its Terminate in every state of the replay.
TEST(ReplaySource, TheReaderEndsInEveryState) {
  std::string recording;
  for (int s = 0; s < 30; ++s) recording += Epoch(s);
  const TempFile file(recording);
  enum class State { NotOpen, Waiting, Paused, Stepped, AtTheEnd, ReaderSuspended };
  for (const State state : {State::NotOpen, State::Waiting, State::Paused, State::Stepped,
                            State::AtTheEnd, State::ReaderSuspended}) {
    SCOPED_TRACE(static_cast<int>(state));
    ReplaySource source(file.Path(), 9600, state == State::AtTheEnd ? kReplayAsFast : 1);
    if (state != State::NotOpen) {
      ASSERT_TRUE(source.Open());
    }
    auto store = std::make_unique<CaptureStore>();
    CaptureReader reader(*store, source, [] {});
    reader.KeepNewest(true);
    reader.Resume();
    if (state == State::Paused) source.Pause();
    if (state == State::Stepped) source.Step();
    for (int i = 0; i < 500; ++i) {
      const auto p = source.Position();
      const bool there = state == State::AtTheEnd  ? p.ended
                         : state == State::Waiting ? p.delivered > 0
                                                   : true;
      if (there) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (state == State::ReaderSuspended) reader.Suspend();
    reader.Terminate();
    EXPECT_FALSE(reader.Running());
    if (state == State::AtTheEnd) {
      EXPECT_EQ(source.Position().delivered, recording.size());
    }
  }
}

// The one test on the wall clock: ten seconds of recording take ten seconds at x1.
TEST(ReplaySourceWallClock, TenSecondsTakeTenSeconds) {
  std::string recording;
  for (int s = 0; s <= 10; ++s) recording += Epoch(s);
  const TempFile file(recording);
  ReplaySource source(file.Path(), 9600, 1);
  ASSERT_TRUE(source.Open());
  const std::size_t lastEpoch = recording.size() - Epoch(10).size();
  std::string played;
  std::chrono::steady_clock::time_point first{}, last{};
  while (played.size() <= lastEpoch) {
    played += ReadSome(source);
    if (first == std::chrono::steady_clock::time_point{}) first = std::chrono::steady_clock::now();
  }
  last = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(last - first).count();
  EXPECT_NEAR(seconds, 10.0, 0.3);
  EXPECT_EQ(played, recording.substr(0, played.size()));
}

}  // namespace
}  // namespace gps
