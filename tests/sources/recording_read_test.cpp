// SPDX-License-Identifier: BSD-2-Clause
// Recorded files read piece by piece for the commands without a window: as the load command
// reads them, in bounded pieces, without blocking on a pipe, and told apart by identity.

#include "sources/recording_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

class RecordingReadTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    return dir_.Write(name, bytes);
  }
  // Every piece of the reading, joined; the largest piece in largest.
  static std::string ReadAll(RecordingReader& reader, std::size_t* largest = nullptr) {
    std::string all;
    for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
      if (largest != nullptr) *largest = std::max(*largest, piece.size());
      all.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    }
    return all;
  }
  const test::TempFolder dir_{"gps_recording_read"};
};

TEST_F(RecordingReadTest, ARegularFileComesInBoundedPiecesUpToItsFirstEndOfText) {
  struct Case {
    std::string bytes;
    std::string read;
  };
  const std::string big(3 * RecordingReader::kPiece + 17, 'x');
  const Case cases[] = {
      {"", ""},
      {"$GPGGA\r\n", "$GPGGA\r\n"},
      {"$GPGGA\r\n\x1a$GPRMC\r\n", "$GPGGA\r\n"},
      {"\x1a$GPRMC\r\n", ""},
      {big, big},
      {big + "\x1a" + "tail", big},
  };
  for (const Case& c : cases) {
    RecordingReader reader;
    ASSERT_EQ(reader.Open(Write("f.gps", c.bytes).string()), 0);
    std::size_t largest = 0;
    EXPECT_EQ(ReadAll(reader, &largest), c.read);
    EXPECT_LE(largest, RecordingReader::kPiece);
    EXPECT_EQ(reader.BytesRead(), static_cast<int64_t>(c.read.size()));
    EXPECT_FALSE(reader.IsStream());
    EXPECT_EQ(reader.Error(), 0);
  }
}

TEST_F(RecordingReadTest, FailuresAreErrnoValues) {
  RecordingReader reader;
  EXPECT_EQ(reader.Open((dir_ / "missing.gps").string()), ENOENT);
  EXPECT_EQ(reader.Open(dir_.Path().string()), EISDIR);
  EXPECT_TRUE(reader.Next().empty());
}

// A device gives no more than the store takes, and says it had more.
TEST_F(RecordingReadTest, ADeviceIsReadAsFarAsALoadTakes) {
  RecordingReader reader;
  ASSERT_EQ(reader.Open("/dev/zero"), 0);
  EXPECT_TRUE(reader.IsStream());
  EXPECT_EQ(ReadAll(reader), std::string(kStoreSize, '\0'));
  EXPECT_TRUE(reader.StreamCut());

  RecordingReader empty;
  ASSERT_EQ(empty.Open("/dev/null"), 0);
  EXPECT_EQ(ReadAll(empty), "");
  EXPECT_FALSE(empty.StreamCut());
}

// A FIFO nobody writes to neither holds the open nor the reading.
TEST_F(RecordingReadTest, AFifoWithoutWriterEndsAfterTheQuiet) {
  const fs::path fifo = dir_ / "fifo.gps";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  RecordingReader reader(StreamWait{std::chrono::milliseconds(50), std::chrono::milliseconds(500)});
  ASSERT_EQ(reader.Open(fifo.string()), 0);
  EXPECT_EQ(ReadAll(reader), "");
  EXPECT_EQ(reader.Error(), 0);
}

// The same file under any name: a relative path, a symbolic link, a hard link.
TEST_F(RecordingReadTest, IdentityFollowsLinks) {
  const fs::path file = Write("in.gps", "$GPGGA\r\n");
  fs::create_symlink(file, dir_ / "link.gps");
  fs::create_hard_link(file, dir_ / "hard.gps");
  const fs::path other = Write("other.gps", "$GPGGA\r\n");
  RecordingReader reader;
  ASSERT_EQ(reader.Open(file.string()), 0);
  for (const fs::path& same : {file, dir_ / "." / "in.gps", dir_ / "link.gps", dir_ / "hard.gps"}) {
    EXPECT_EQ(IdentityOf(same.string()), reader.Identity()) << same;
  }
  EXPECT_NE(IdentityOf(other.string()), reader.Identity());
  EXPECT_FALSE(IdentityOf((dir_ / "none.gps").string()));
}

}  // namespace
}  // namespace gps
