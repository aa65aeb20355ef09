// SPDX-License-Identifier: BSD-2-Clause
// Names for other terminals (/dev/tty, /dev/console, /dev/tty0), this program's own terminal
// and devices that are no serial line: refused, and left as they were. The cases that could
// reach a terminal run in a child process whose controlling terminal is a pseudo-terminal of
// the test's own, never the terminal the tests were started from; /dev/console is refused by
// its number and never opened.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "other_opener.h"
#include "port_use_sources.h"
#include "sources/port_claim.h"
#include "sources/port_failure_text.h"
#include "sources/terminal_identity.h"

namespace gps {
namespace {

namespace fs = std::filesystem;
using R = PortFailure::Reason;

TEST(DeviceKindTest, AliasesAndNonSerialDevicesByNumber) {
  struct Case {
    unsigned major, minor;
    DeviceKind kind;
  };
  // Judged by the number and the machine's own sysfs; nothing is opened.
  const std::vector<Case> cases = {
      {5, 0, DeviceKind::kAlias},        // /dev/tty
      {5, 1, DeviceKind::kAlias},        // /dev/console
      {4, 0, DeviceKind::kAlias},        // /dev/tty0
      {5, 2, DeviceKind::kNotTerminal},  // /dev/ptmx
      {4, 1, DeviceKind::kNotTerminal},  // /dev/tty1, a virtual console
      {1, 3, DeviceKind::kNotTerminal},  // /dev/null
      {136, 7, DeviceKind::kOther},      // /dev/pts/7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfDevice(makedev(c.major, c.minor)), c.kind) << c.major << ":" << c.minor;
  }

  // Numbers of serial lines, past the virtual consoles and of a USB modem driver, judged
  // through a sysfs tree of the test's own that lists them as terminals.
  char root[] = "/tmp/device_kind_XXXXXX";
  ASSERT_NE(::mkdtemp(root), nullptr);
  const fs::path sys = root;
  fs::create_directories(sys / "class/tty");
  const std::vector<Case> lines = {{4, 64, DeviceKind::kOther}, {166, 0, DeviceKind::kOther}};
  for (const Case& c : lines) {
    const fs::path number =
        sys / "dev/char" / (std::to_string(c.major) + ":" + std::to_string(c.minor));
    fs::create_directories(number);
    fs::create_directory_symlink(sys / "class/tty", number / "subsystem");
    EXPECT_EQ(KindOfDevice(makedev(c.major, c.minor), sys.c_str()), c.kind)
        << c.major << ":" << c.minor;
  }
  fs::remove_all(sys);
}

TEST(PortAliasTest, ConsoleAndNonTerminalsAreRefusedBeforeAnyHolderCheck) {
  // Guards the claim below: /dev/console must be refused by its number, never opened.
  ASSERT_EQ(KindOfDevice(makedev(5, 1)), DeviceKind::kAlias);
  const test::ScopedPortUseSources sources;
  EXPECT_EQ(ClaimPort("/dev/console", PortUse()).failure.reason, R::kAlias);

  // Another process has /dev/null open: it is still no serial device, not one in use.
  test::OtherOpener other("/dev/null");
  ASSERT_TRUE(other.Ready());
  for (const char* path : {"/dev/null", "/dev/ptmx"}) {
    const PortClaim claim = ClaimPort(path, PortUse());
    EXPECT_LT(claim.fd, 0) << path;
    EXPECT_EQ(claim.failure.reason, R::kNotTerminal) << path;
    EXPECT_EQ(PortFailureText(1, claim.failure),
              "COM1 (" + std::string(path) +
                  "): not a serial device; see the serial devices of this machine with "
                  "--list-ports");
  }
}

TEST(PortAliasTest, TheLineSaysWhyTheTerminalWasLeftAlone) {
  PortFailure alias{R::kAlias, "/dev/tty", 0, {}, {}};
  EXPECT_EQ(PortFailureText(1, alias),
            "COM1 (/dev/tty): a name for another terminal (this program's own or the console), "
            "left untouched; give the receiver's device with --com1 PATH");
  PortFailure own{R::kHeld, "/dev/pts/3", 0, {}, {PortHolder::Kind::kOwnTerminal, 0, {}, {}}};
  EXPECT_EQ(PortFailureText(1, own),
            "COM1 (/dev/pts/3): the terminal this program runs in, left untouched; give the "
            "receiver's device with --com1 PATH");
}

// What the child found, one byte per case.
enum Result : char {
  kRefusedAlias = 'a',
  kRefusedOwn = 'o',
  kTaken = 't',
  kOtherFailure = 'x',
  kKernelNamesTheTerminal = 'k',
  kKernelSilent = 's',
};

char Outcome(const std::string& path) {
  const PortClaim claim = ClaimPort(path, PortUse());
  if (claim.fd >= 0) {
    ::close(claim.fd);
    return kTaken;
  }
  if (claim.failure.reason == R::kAlias) return kRefusedAlias;
  if (claim.failure.reason == R::kHeld &&
      claim.failure.holder.kind == PortHolder::Kind::kOwnTerminal) {
    return kRefusedOwn;
  }
  return kOtherFailure;
}

TEST(PortAliasTest, TheProgramsOwnTerminalIsNeverTakenByAnyName) {
  const test::ScopedPortUseSources sources;
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  char name[128] = {};
  ASSERT_EQ(::ttyname_r(slave, name, sizeof name), 0);
  const std::string slavePath = name;
  struct stat st {};
  ASSERT_EQ(::stat(name, &st), 0);
  // Another node with /dev/tty's number: the number is what makes it an alias.
  const fs::path dir = fs::temp_directory_path() / ("gps_alias_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path ttyNode = dir / "receiver";
  ASSERT_EQ(::mknod(ttyNode.c_str(), S_IFCHR | 0600, makedev(5, 0)), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);

  int results[2];
  int go[2];
  ASSERT_EQ(::pipe(results), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The pseudo-terminal becomes this process's controlling terminal and standard input.
    ::close(results[0]);
    ::close(go[1]);
    ::close(master);
    char c = 0;
    (void)!::read(go[0], &c, 1);  // the parent no longer has the terminal open
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    std::string found;
    found += Outcome("/dev/tty");
    found += Outcome(ttyNode.string());
    found += Outcome(slavePath);  // by its own name: this program's terminal
    const int viaTty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    found +=
        viaTty >= 0 && RealTerminal(viaTty) == st.st_rdev ? kKernelNamesTheTerminal : kKernelSilent;
    (void)!::write(results[1], found.data(), found.size());
    ::_exit(0);
  }
  ::close(results[1]);
  ::close(go[0]);
  ::close(slave);  // only the child has the terminal open now
  (void)!::write(go[1], "g", 1);
  ::close(go[1]);
  char found[8] = {};
  ssize_t got = 0;
  for (ssize_t n = 0; (n = ::read(results[0], found + got, sizeof found - 1 - got)) > 0;) got += n;
  ::close(results[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(std::string(found, static_cast<std::size_t>(got)),
            (std::string{kRefusedAlias, kRefusedAlias, kRefusedOwn, kKernelNamesTheTerminal}));

  // The terminal kept its settings and takes other openers as before.
  const int again = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(again, 0);
  termios after{};
  ASSERT_EQ(::tcgetattr(again, &after), 0);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(::cfgetispeed(&after), ::cfgetispeed(&before));
  ::close(again);
  ::close(master);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gps
