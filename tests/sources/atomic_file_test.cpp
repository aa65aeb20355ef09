// SPDX-License-Identifier: BSD-2-Clause
// Saving over what the user already has at a path: the file keeps its mode and owner, a
// symlink is written through, every name of a file shows the new contents, anything but a
// regular file is refused with a message, long names work, and a full or read-only file
// system is named in the message. A full disk is a small tmpfs in a mount namespace of a
// child process of the test's own.

#include "sources/atomic_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/capture_store.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gps_save_over_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = std::make_unique<CaptureStore>();
    store->StartFresh();
    const std::string bytes(kNew);
    store->Append({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, '\n');
  }
  void TearDown() override { fs::remove_all(dir); }
  // The error box's text of a failed write, as the window's save gives it.
  std::optional<std::string> Save(const fs::path& path) {
    const FileWriteResult r = WriteFileAtomically(path, store->Bytes());
    if (r.ok()) return std::nullopt;
    return r.text;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static constexpr const char* kNew = "$GPGGA,new*00\r\n";
  fs::path dir;
  std::unique_ptr<CaptureStore> store;
};

TEST_F(SaveOverTest, AnExistingFileKeepsItsModeAndOwner) {
  const fs::path file = dir / "private.gps";
  std::ofstream(file) << "old";
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);  // the tests run as root
  EXPECT_EQ(Save(file), std::nullopt);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(Contents(file), kNew);
  EXPECT_EQ(Names(), std::vector<std::string>{"private.gps"});
}

TEST_F(SaveOverTest, SymlinksAreWrittenThroughAndEveryNameShowsTheNewContents) {
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real/track.gps") << "old";
  fs::create_symlink("real/track.gps", dir / "link.gps");   // relative
  fs::create_symlink(dir / "link.gps", dir / "chain.gps");  // a link to a link
  fs::create_hard_link(dir / "real/track.gps", dir / "other-name.gps");
  fs::create_symlink("real/new.gps", dir / "dangling.gps");
  EXPECT_EQ(Save(dir / "chain.gps"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir / "chain.gps"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.gps"));
  EXPECT_EQ(Contents(dir / "real/track.gps"), kNew);
  EXPECT_EQ(Contents(dir / "other-name.gps"), kNew);
  EXPECT_EQ(Save(dir / "dangling.gps"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.gps"));
  EXPECT_EQ(Contents(dir / "real/new.gps"), kNew);
  EXPECT_EQ(Names(), (std::vector<std::string>{"chain.gps", "dangling.gps", "link.gps",
                                               "other-name.gps", "real"}));
}

TEST_F(SaveOverTest, WhatIsNoRegularFileIsRefusedAndLeftAsItWas) {
  ASSERT_EQ(::mkfifo((dir / "fifo.gps").c_str(), 0644), 0);
  fs::create_directories(dir / "folder.gps");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = (dir / "socket.gps").string();
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"fifo.gps", "Под этим именем уже есть канал (FIFO)"},
      {"folder.gps", "Под этим именем уже есть папка"},
      {"socket.gps", "Под этим именем уже есть сокет"},
  };
  for (const Case& c : cases) EXPECT_EQ(Save(dir / c.name), c.text) << c.name;
  ::close(sock);
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.gps"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.gps"));
  EXPECT_TRUE(fs::is_socket(dir / "socket.gps"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"fifo.gps", "folder.gps", "socket.gps"}));
}

TEST_F(SaveOverTest, ALongestValidNameIsSavedAndALongerOneNamed) {
  const std::string longest = std::string(254 - 4, 'n') + ".gps";
  EXPECT_EQ(Save(dir / longest), std::nullopt);
  EXPECT_EQ(Contents(dir / longest), kNew);
  EXPECT_EQ(Save(dir / (std::string(256, 'n') + ".gps")), "Слишком длинное имя файла");
  EXPECT_EQ(Names(), std::vector<std::string>{longest});
}

// Runs save in a child with a mount namespace of its own, a tmpfs of the given options on
// the test folder; returns the child's error text, or "saved".
std::string SaveOnTmpfs(const fs::path& dir, const char* options, unsigned long flags,
                        const std::function<std::string()>& save) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string text = "no namespace";
    if (::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", dir.c_str(), "tmpfs", flags, options) == 0) {
      text = save();
    }
    (void)!::write(pipeFds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n = 0; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  return text;
}

TEST_F(SaveOverTest, AFullDiskAndAReadOnlyFileSystemAreNamed) {
  const fs::path file = dir / "capture.gps";
  const std::string big(256 * 1024, 'x');
  const auto save = [&file, &big] {
    const FileWriteResult r = WriteFileAtomically(
        file.string(), std::span(reinterpret_cast<const uint8_t*>(big.data()), big.size()));
    // Nothing may be left behind on the full disk.
    const bool empty = fs::is_empty(file.parent_path());
    return r.ok() ? std::string("saved") : r.text + (empty ? "" : " (left a file)");
  };
  EXPECT_EQ(SaveOnTmpfs(dir, "size=64k", 0, save), "Недостаточно места на диске");
  EXPECT_EQ(SaveOnTmpfs(dir, "size=64k", MS_RDONLY, save),
            "Файловая система доступна только для чтения");
  // The window's save shows the same.
  EXPECT_EQ(SaveOnTmpfs(dir, "size=64k", MS_RDONLY,
                        [this, &file] { return Save(file).value_or("saved"); }),
            "Файловая система доступна только для чтения");
}

}  // namespace
}  // namespace gps
