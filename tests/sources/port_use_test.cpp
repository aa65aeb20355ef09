// SPDX-License-Identifier: BSD-2-Clause
// Who holds a serial device, why a port did not open, and the list of serial devices; on
// trees of the test's own standing in for /proc, /sys and /dev, with pseudo-terminals as the
// devices.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pseudo_terminal.h"
#include "sources/port_failure_text.h"
#include "sources/port_in_use.h"
#include "sources/port_list.h"
#include "sources/terminal_identity.h"

namespace gps {
namespace {

namespace fs = std::filesystem;
using test::Pty;

// Turns the text of console tables and lock files into device numbers, pids and names, then looks
// up holders and lists devices in directories built under a temporary root, and compares the
// sentences shown to the user word for word. The lookup and listing tests lay out files and links
// first and only then construct PortUse from Sources(), so they hold whether it reads at
// construction or at the lookup. Creating device nodes needs privileges, so symbolic links to
// pseudo-terminals or to /dev/null and /dev/tty take their place, and DeviceOf supplies the real
// numbers behind them.
dev_t DeviceOf(const std::string& path) {
  // Zeroed because a failed stat only records a test failure and carries on: the function then
  // returns 0 rather than an indeterminate number.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // st_rdev is the device the node stands for, while st_dev would be the file system holding the
  // node. stat follows links, so an alias and its target give the same number.
  return st.st_rdev;
}

class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // trees.
    root = fs::temp_directory_path() /
           ("gps_tree_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left a tree under the same name. remove_all deletes
    // links without following them, so the devices they point to stay untouched.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the caller goes on to read the tree.
    std::ofstream(file, std::ios::binary) << text;
  }
  // Takes the link first and the target second, the reverse of the library call. The target need
  // not exist yet, and the directories above the link are made on the way, which some tests rely
  // on for their device directories.
  void Link(const fs::path& link, const fs::path& target) {
    fs::create_directories(link.parent_path());
    fs::create_directory_symlink(target, link);
  }
  PortUseSources Sources() const {
    // The lock directory is not created by the tests here, and the console test has no proc
    // directory either, so the lookup also runs with those paths absent.
    return {(root / "proc").string(), {(root / "lock").string()}, (root / "consoles").string()};
  }
  fs::path root;
};

TEST(ConsolesTest, EnabledConsolesByDeviceNumber) {
  const std::string text =
      "ttyS0                -W- (EC  p a)    4:64\n"
      "tty0                 -WU (E  p  )    4:1\n"
      "ttyUSB0              -W- (   p  )  188:0\n"  // registered, not enabled
      "netcon0              -W- (E     )\n"         // no device behind it
      "garbage\n";
  const auto consoles = ParseConsoles(text);
  // Of the five lines two remain: ttyUSB0 lacks the E in its brackets, netcon0 has no major:minor
  // pair, and the last line has no such shape at all.
  ASSERT_EQ(consoles.size(), 2u);
  EXPECT_EQ(consoles.at(makedev(4, 64)), "ttyS0");
  EXPECT_EQ(consoles.at(makedev(4, 1)), "tty0");
  EXPECT_EQ(consoles.count(makedev(188, 0)), 0u);
}

TEST(LockFileTest, PidsAndNames) {
  const int32_t binary = 4321;
  // "1234" is four bytes long, just like the binary pid, so length alone cannot tell them apart:
  // read as a little-endian integer it would be 875770417. The binary string is built with an
  // explicit length because 4321 contains zero bytes, at which a plain C string would end. A pid
  // of 0 names no process and counts as none.
  const std::vector<std::pair<std::string, std::optional<long>>> pids = {
      {"      1234\n", 1234},
      {"1234", 1234},
      {std::string(reinterpret_cast<const char*>(&binary), 4), 4321},
      {"", std::nullopt},
      {"         0\n", std::nullopt},
      {"abcde\n", std::nullopt},
  };
  for (const auto& [text, pid] : pids) EXPECT_EQ(LockFilePid(text), pid) << text;

  EXPECT_EQ(LockFileNames("/dev/rfcomm0").front(), "LCK..rfcomm0");
  // Only the leading /dev/ is dropped. The slash left in pts/3 becomes an underscore, since a file
  // name cannot contain one.
  EXPECT_EQ(LockFileNames("/dev/pts/3").front(), "LCK..pts_3");
  EXPECT_TRUE(LockFileNames("").empty());
}

TEST_F(TempTree, LockFileNamesFollowALinkToTheDevice) {
  Pty pty;
  const fs::path alias = root / "usb-u-blox_GNSS_receiver-if00";
  fs::create_symlink(pty.path(), alias);
  // A program may have locked the device under either name, so both are expected, the name as
  // given before the name it resolves to.
  const auto names = LockFileNames(alias.string());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "LCK..usb-u-blox_GNSS_receiver-if00");
  // The part after the last slash is the terminal's number: /dev/pts/5 gives LCK..pts_5.
  EXPECT_EQ(names[1], "LCK..pts_" + pty.path().substr(pty.path().rfind('/') + 1));
}

TEST_F(TempTree, ProcessesOfTheProcRootOtherThanThisOne) {
  Pty pty;
  Pty other;
  const dev_t rdev = DeviceOf(pty.path());
  // With an empty console table no device can match as a console, which leaves the process search
  // to give the answer.
  Write(root / "consoles", "");
  // Process 4242 has the terminal open; this process has it too, which does not count.
  fs::create_directories(root / "proc/4242/fd");
  // An unrelated descriptor before the matching one: the search has to go past it to reach fd 7.
  fs::create_symlink("/dev/null", root / "proc/4242/fd/0");
  fs::create_symlink(pty.path(), root / "proc/4242/fd/7");
  Write(root / "proc/4242/comm", "minicom\n");
  // A directory under this process's own pid is the only place where the second terminal appears,
  // so the last check fails if the process counts itself as a holder.
  fs::create_directories(root / "proc" / std::to_string(::getpid()) / "fd");
  fs::create_symlink(other.path(), root / "proc" / std::to_string(::getpid()) / "fd/3");

  const PortUse use(Sources());
  const PortHolder holder = use.HolderOf(pty.path(), rdev);
  EXPECT_EQ(holder.kind, PortHolder::Kind::kProcess);
  EXPECT_EQ(holder.pid, 4242);
  // The newline that ends the comm file is not part of the name.
  EXPECT_EQ(holder.program, "minicom");
  EXPECT_FALSE(use.HolderOf(other.path(), DeviceOf(other.path())));
}

TEST_F(TempTree, ConsoleIsComparedByDeviceNumberNotName) {
  Pty pty;
  const dev_t rdev = DeviceOf(pty.path());
  // The line carries the pseudo-terminal's real numbers under the name ttyS0, which matches
  // neither of the paths looked up below.
  Write(root / "consoles", "ttyS0                -W- (EC  p a)    " + std::to_string(major(rdev)) +
                               ":" + std::to_string(minor(rdev)) + "\n");
  // A path of another name bound to the console's device is the console all the same.
  const fs::path alias = root / "ttyUSB0";
  fs::create_symlink(pty.path(), alias);
  const PortUse use(Sources());
  for (const std::string& path : {pty.path(), alias.string()}) {
    const PortHolder holder = use.HolderOf(path, DeviceOf(path));
    EXPECT_EQ(holder.kind, PortHolder::Kind::kConsole) << path;
    // The name comes from the console table, not from the path asked about.
    EXPECT_EQ(holder.where, "ttyS0");
  }
}

TEST(PortFailureTextTest, ReasonAndRemedy) {
  using R = PortFailure::Reason;
  // The four values are the kind, the pid, the program and the place, which is a lock file's path
  // or a console's name. The kernel is no process, so the console has pid 0 and no program.
  PortHolder process{PortHolder::Kind::kProcess, 812, "gpsd", {}};
  PortHolder lock{PortHolder::Kind::kLockFile, 900, "minicom", "/var/lock/LCK..rfcomm1"};
  PortHolder console{PortHolder::Kind::kConsole, 0, {}, "ttyAMA0"};
  struct Case {
    PortFailure failure;
    std::string text;
  };
  // Each failure gives the reason, the path, the errno value, the group to join, the holder and,
  // for refused settings, the speed. Among holders, gpsd alone gets the advice to read through it
  // instead of closing it, and an empty holder becomes "another program". The EIO text is built
  // with strerror, so the test does not depend on the C library's wording.
  const std::vector<Case> cases = {
      {{R::kNoDevice, "/dev/rfcomm0", ENOENT, {}, {}},
       "COM1 (/dev/rfcomm0): no such device; see the serial devices of this machine with "
       "--list-ports"},
      {{R::kPermission, "/dev/rfcomm1", EACCES, "dialout", {}},
       "COM1 (/dev/rfcomm1): permission denied; add your user to the group dialout (sudo "
       "usermod -aG dialout $USER) and log in again"},
      {{R::kPermission, "/dev/rfcomm1", EACCES, "uucp", {}},
       "COM1 (/dev/rfcomm1): permission denied; add your user to the group uucp (sudo "
       "usermod -aG uucp $USER) and log in again"},
      {{R::kHeld, "/dev/rfcomm0", 0, {}, process},
       "COM1 (/dev/rfcomm0): in use by process 812 (gpsd); read it through gpsd with --gpsd"},
      {{R::kHeld, "/dev/rfcomm0", 0, {}, {PortHolder::Kind::kProcess, 813, "cat", {}}},
       "COM1 (/dev/rfcomm0): in use by process 813 (cat); close that program first"},
      {{R::kHeld, "/dev/rfcomm1", 0, {}, lock},
       "COM1 (/dev/rfcomm1): locked by process 900 (minicom) (lock file "
       "/var/lock/LCK..rfcomm1); close that program first"},
      {{R::kHeld, "/dev/ttyAMA0", 0, {}, console},
       "COM1 (/dev/ttyAMA0): this is the kernel's console (ttyAMA0), left untouched; give the "
       "receiver's device with --com1 PATH"},
      {{R::kHeld, "/dev/rfcomm1", 0, {}, {}},
       "COM1 (/dev/rfcomm1): in use by another program; close that program first"},
      {{R::kNotTerminal, "/tmp/x.gps", 0, {}, {}},
       "COM1 (/tmp/x.gps): not a serial device; see the serial devices of this machine with "
       "--list-ports"},
      {{R::kSettings, "/dev/rfcomm1", 0, {}, {}, 9600},
       "COM1 (/dev/rfcomm1): the device did not take 9600 baud, 8 data bits, no parity, 1 stop "
       "bit"},
      {{R::kSettings, "/dev/rfcomm1", 0, {}, {}, 4800},
       "COM1 (/dev/rfcomm1): the device did not take 4800 baud, 8 data bits, no parity, 1 stop "
       "bit"},
      {{R::kOther, "/dev/rfcomm1", EIO, {}, {}},
       "COM1 (/dev/rfcomm1): " + std::string(std::strerror(EIO))},
      {{R::kNoDevice, "", 0, {}, {}},
       "COM1: no device is set for this port; give one with --com1 PATH"},
  };
  for (const Case& c : cases) EXPECT_EQ(PortFailureText(1, c.failure), c.text);
}

TEST_F(TempTree, ListsTheSerialDevicesWithWhatAUserNeedsToChoose) {
  Pty acm;
  Pty plain;
  const fs::path sys = root / "sys";
  const fs::path dev = root / "dev";
  // A USB receiver: tty -> interface -> USB device with its ids and names.
  const fs::path usb = sys / "devices/pci0000:00/usb1/1-1";
  Write(usb / "idVendor", "1546\n");
  Write(usb / "idProduct", "01a8\n");
  Write(usb / "manufacturer", "u-blox AG - www.u-blox.com\n");
  Write(usb / "product", "u-blox GNSS receiver\n");
  // Makes the interface directory as well as the link, which dangles until the next line creates
  // the driver's directory.
  Link(usb / "1-1:1.0/driver", sys / "bus/usb/drivers/cdc_acm");
  fs::create_directories(sys / "bus/usb/drivers/cdc_acm");
  // The link leads to the interface, but the ids and names lie one directory higher, so the
  // listing has to climb from there to find them.
  Link(sys / "class/tty/ttyACM0/device", usb / "1-1:1.0");
  // A serial port with a UART, one reserved without, a virtual terminal without a device.
  const fs::path pnp = sys / "devices/pnp0/00:04";
  fs::create_directories(sys / "bus/pnp/drivers/serial");
  // The wanted driver sits two levels above the directory that ttyS0 links to. Both levels below
  // have drivers of their own, port and ctrl, which must be passed over on the way up.
  Link(pnp / "driver", sys / "bus/pnp/drivers/serial");
  fs::create_directories(sys / "bus/serial-base/drivers/port");
  Link(pnp / "00:04:0/driver", sys / "bus/serial-base/drivers/ctrl");
  Link(pnp / "00:04:0/00:04:0.0/driver", sys / "bus/serial-base/drivers/port");
  Link(sys / "class/tty/ttyS0/device", pnp / "00:04:0/00:04:0.0");
  Write(sys / "class/tty/ttyS0/type", "4\n");
  // Shares its device directory with ttyS0, so the type file is the only difference and alone
  // decides that ttyS1 is left out.
  Link(sys / "class/tty/ttyS1/device", pnp / "00:04:0/00:04:0.0");
  Write(sys / "class/tty/ttyS1/type", "0\n");
  fs::create_directories(sys / "class/tty/tty1");
  // The nodes: ttyACM0 is the first terminal and has a by-id name; ttyS0 has no node here.
  fs::create_directories(dev / "serial/by-id");
  fs::create_symlink(acm.path(), dev / "ttyACM0");
  // A relative target is resolved from the link's own directory: two steps up from serial/by-id is
  // dev, where ttyACM0 lies.
  fs::create_symlink("../../ttyACM0", dev / "serial/by-id/usb-u-blox_GNSS_receiver-if00");
  // This terminal has no entry under class/tty, so its by-id name is the only way to find it and
  // becomes its path in the list.
  fs::create_symlink(plain.path(), dev / "serial/by-id/usb-Prolific-port0");
  const dev_t acmDevice = DeviceOf(acm.path());
  // The console's number is that of ttyACM0 though its name is ttyS0, so a comparison by name
  // would mark the wrong device.
  Write(root / "consoles", "ttyS0   -W- (EC  p a)    " + std::to_string(major(acmDevice)) + ":" +
                               std::to_string(minor(acmDevice)) + "\n");
  fs::create_directories(root / "proc");

  const auto devices = ListSerialDevices({sys.string(), dev.string()}, PortUse(Sources()));
  // Left are ttyACM0, ttyS0 and the by-id name without a tty entry, in that order; ttyS1 and tty1
  // are dropped.
  ASSERT_EQ(devices.size(), 3u);
  const SerialDevice& a = devices[0];
  EXPECT_EQ(a.path, (dev / "ttyACM0").string());
  EXPECT_EQ(a.driver, "cdc_acm");
  EXPECT_EQ(a.usbId, "1546:01a8");
  EXPECT_EQ(a.product, "u-blox AG - www.u-blox.com u-blox GNSS receiver");
  EXPECT_EQ(a.byIdNames, std::vector<std::string>{
                             (dev / "serial/by-id/usb-u-blox_GNSS_receiver-if00").string()});
  EXPECT_TRUE(a.exists);
  EXPECT_EQ(a.holder.kind, PortHolder::Kind::kConsole);
  const SerialDevice& s = devices[1];
  EXPECT_EQ(s.path, (dev / "ttyS0").string());
  EXPECT_EQ(s.driver, "serial");  // the UART's driver, not the serial core's port layer
  EXPECT_FALSE(s.exists);
  EXPECT_EQ(devices[2].path, (dev / "serial/by-id/usb-Prolific-port0").string());
  EXPECT_TRUE(devices[2].exists);

  const std::string text = PortListText(devices);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_NE(text.find(a.path +
                      "  driver cdc_acm  USB 1546:01a8 \"u-blox AG - www.u-blox.com "
                      "u-blox GNSS receiver\"  you may open it, kernel console (ttyS0)"
                      "  also " +
                      a.byIdNames[0] + "\n"),
            std::string::npos)
      << text;
  // Without a node there is nothing to open or hold, so the line ends there, with no word on
  // access or holder.
  EXPECT_NE(text.find(s.path + "  driver serial  no device node\n"), std::string::npos) << text;
  EXPECT_NE(text.find(devices[2].path + "  you may open it, free\n"), std::string::npos) << text;
  EXPECT_EQ(PortListText({}), "No serial devices found.\n");
}

// /dev/null or /dev/tty bound over a serial port's node: the list says what the device
// command would refuse it as, not who holds /dev/null, and still opens nothing.
TEST_F(TempTree, ANodeOfNoSerialLineIsListedAsTheDeviceCommandJudgesIt) {
  Pty pty;
  const fs::path sys = root / "sys";
  const fs::path dev = root / "dev";
  const fs::path uart = sys / "devices/pnp0/00:04";
  fs::create_directories(sys / "bus/pnp/drivers/serial");
  Link(uart / "driver", sys / "bus/pnp/drivers/serial");
  // The three ports are alike in sysfs, so any difference in the result comes from what their
  // nodes lead to.
  for (const char* name : {"ttyS2", "ttyS3", "ttyS4"}) {
    Link(sys / "class/tty" / name / "device", uart);
    Write(sys / "class/tty" / name / "type", "4\n");
  }
  // The kernel lists /dev/null's number as a memory device.
  fs::create_directories(sys / "class/mem");
  const dev_t null = DeviceOf("/dev/null");
  // The entry is named after the number, 1:3 on Linux, and its subsystem link is what marks the
  // device as memory.
  Link(sys / "dev/char" / (std::to_string(major(null)) + ":" + std::to_string(minor(null))) /
           "subsystem",
       sys / "class/mem");
  fs::create_directories(dev);
  fs::create_symlink("/dev/null", dev / "ttyS2");
  fs::create_symlink("/dev/tty", dev / "ttyS3");
  fs::create_symlink(pty.path(), dev / "ttyS4");
  // Another process has all three open.
  Write(root / "consoles", "");
  // Process 4242 has all three devices open, so the empty holders expected below come from the
  // kind of node and not from a search that found nobody.
  fs::create_directories(root / "proc/4242/fd");
  fs::create_symlink("/dev/null", root / "proc/4242/fd/0");
  fs::create_symlink("/dev/tty", root / "proc/4242/fd/1");
  fs::create_symlink(pty.path(), root / "proc/4242/fd/2");
  Write(root / "proc/4242/comm", "getty\n");

  const auto devices = ListSerialDevices({sys.string(), dev.string()}, PortUse(Sources()));
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].kind, DeviceKind::kNotTerminal);
  EXPECT_FALSE(devices[0].holder);
  EXPECT_EQ(devices[1].kind, DeviceKind::kAlias);
  EXPECT_FALSE(devices[1].holder);
  // A pseudo-terminal is no alias and no plain non-terminal, so it still gets its access and
  // holder shown.
  EXPECT_EQ(devices[2].kind, DeviceKind::kOther);
  EXPECT_EQ(PortListText(devices),
            (dev / "ttyS2").string() + "  driver serial  not a serial device\n" +
                (dev / "ttyS3").string() + "  driver serial  a name for another terminal\n" +
                (dev / "ttyS4").string() +
                "  driver serial  you may open it, in use by process 4242 "
                "(getty)\n");
}

TEST(PortListTextTest, APortGpsdHoldsIsShownAsReadableThroughIt) {
  SerialDevice gpsd{"/dev/pts/7", "cdc_acm", {}, {}, {}, true, true, "dialout", {}};
  gpsd.holder = {PortHolder::Kind::kProcess, 812, "gpsd", {}};
  // Copied after the holder is set, so both devices keep pid 812 and the program's name alone
  // accounts for the different wording.
  SerialDevice other = gpsd;
  other.path = "/dev/pts/8";
  other.holder.program = "minicom";
  EXPECT_EQ(PortListText({gpsd, other}),
            "/dev/pts/7  driver cdc_acm  you may open it, in use (gpsd) by process 812; read it "
            "with --gpsd\n"
            "/dev/pts/8  driver cdc_acm  you may open it, in use by process 812 (minicom)\n");
}

}  // namespace
}  // namespace gps
