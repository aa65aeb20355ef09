// SPDX-License-Identifier: BSD-2-Clause
// Lock files another user may plant: a FIFO, or a symlink to one. Neither is a lock, and none of
// them keeps the device command, the probe or the port list waiting.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "port_use_sources.h"
#include "pseudo_terminal.h"
#include "sources/port_claim.h"
#include "sources/port_in_use.h"
#include "sources/port_list.h"
#include "sources/port_names.h"
#include "sources/serial_port.h"
#include "watchdog.h"

namespace gps {
namespace {

namespace fs = std::filesystem;
using test::Pty;

class PlantedLockTest : public ::testing::Test {
 protected:
  // The lock file's place for the device at path, with its regular file taken away.
  fs::path LockPlace(const std::string& path) {
    const fs::path place = sources.WriteLock(path, 1);
    fs::remove(place);
    return place;
  }
  test::ScopedPortUseSources sources;
  Pty pty;
};

TEST_F(PlantedLockTest, FifoAndSymlinkLocksAreNoLocksAndNeverBlock) {
  const test::Watchdog dog("checks with a planted lock file", std::chrono::seconds(20));
  const fs::path place = LockPlace(pty.path());
  const fs::path fifo = place.parent_path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  struct Plant {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Plant> plants = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0666), 0); }},
      {"symlink to a fifo", [&] { fs::create_symlink(fifo, place); }},
  };
  for (const Plant& plant : plants) {
    SCOPED_TRACE(plant.what);
    fs::remove(place);
    plant.make();
    // The device command's claim, the probe, and the port list's look.
    const PortClaim claim = ClaimPort(pty.path(), PortUse());
    EXPECT_GE(claim.fd, 0) << static_cast<int>(claim.failure.reason);
    if (claim.fd >= 0) ::close(claim.fd);
    SerialPort port([this](int n) { return n == 3 ? pty.path() : std::string(); });
    EXPECT_EQ(port.Probe(), std::vector<std::string>{"COM3"});
    struct stat st {};
    ASSERT_EQ(::stat(pty.path().c_str(), &st), 0);
    EXPECT_FALSE(PortUse().HolderOf(pty.path(), st.st_rdev));
  }
}

TEST_F(PlantedLockTest, ARegularLockNamingALiveProcessStillHolds) {
  sources.WriteLock(pty.path(), ::getppid());
  const PortClaim claim = ClaimPort(pty.path(), PortUse());
  EXPECT_LT(claim.fd, 0);
  EXPECT_EQ(claim.failure.reason, PortFailure::Reason::kHeld);
  EXPECT_EQ(claim.failure.holder.kind, PortHolder::Kind::kLockFile);
}

}  // namespace
}  // namespace gps
