// SPDX-License-Identifier: BSD-2-Clause
// Inputs from outside the program: a talker with a trailing newline, a device path that is
// not valid UTF-8, device and process names with control characters, a dropped URL of
// another machine.

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "sources/port_failure_text.h"
#include "sources/port_list.h"
#include "sources/printable_text.h"
#include "ui/window/file_drop.h"

namespace gps {
namespace {

using app::CommandLine;

TEST(UntrustedInputTest, ATalkerIsExactlyTwoCharacters) {
  for (const char* talker : {"GN\n", "GN\r", "\nGN", "GNX"}) {
    const CommandLine line = app::ParseCommandLine(
        {QStringLiteral("gps-capture"), QStringLiteral("--talker"), QString::fromUtf8(talker)});
    EXPECT_EQ(line.action, CommandLine::Action::kRefuse) << talker;
  }
}

TEST(UntrustedInputTest, TheDevicePathKeepsItsBytes) {
  const char* argv[] = {
      "gps-capture",          "--baud", "4800",    "--com1", "/tmp/gps-\xff\xfe-port",
      "--com1=/dev/pts/\xc3", "--",     "--com1=x"};
  EXPECT_EQ(app::RawOptionValue(8, argv, "com1"), std::string("/dev/pts/\xc3"));
  EXPECT_EQ(app::RawOptionValue(5, argv, "com1"), std::string("/tmp/gps-\xff\xfe-port"));
  EXPECT_EQ(app::RawOptionValue(3, argv, "com1"), std::nullopt);
}

TEST(UntrustedInputTest, ControlCharactersOfOthersArePrintedEscaped) {
  EXPECT_EQ(Printable("u-blox\x1b[2J\r\n/dev/ttyEVIL free\x7f\\ Приёмник"),
            "u-blox\\x1b[2J\\r\\n/dev/ttyEVIL free\\x7f\\\\ Приёмник");

  SerialDevice d;
  d.path = "/dev/pts/7\n/dev/ttyEVIL";
  d.driver = "cdc_acm";
  d.usbId = "1546:01a8";
  d.product = "GNSS\x1b]0;owned\x07";
  d.exists = true;
  d.mayOpen = true;
  d.holder = {PortHolder::Kind::kProcess, 77, "gps\rd", {}};
  EXPECT_EQ(PortListText({d}),
            "/dev/pts/7\\n/dev/ttyEVIL  driver cdc_acm  USB 1546:01a8 "
            "\"GNSS\\x1b]0;owned\\x07\"  you may open it, in use by process 77 (gps\\rd)\n");

  PortFailure held{PortFailure::Reason::kHeld, "/dev/x\x1b", 0, {}, d.holder};
  EXPECT_EQ(PortFailureText(1, held),
            "COM1 (/dev/x\\x1b): in use by process 77 (gps\\rd); close that program first");
}

TEST(UntrustedInputTest, ADroppedFileOfAnotherMachineIsRefused) {
  const struct {
    const char* url;
    bool taken;
  } cases[] = {
      {"file:///tmp/track.gps", true},
      {"file://localhost/tmp/track.gps", true},
      {"file://otherhost/tmp/track.gps", false},
      {"file://192.168.1.5/share/track.gps", false},
  };
  for (const auto& c : cases) {
    QMimeData data;
    data.setUrls({QUrl(QString::fromLatin1(c.url))});
    EXPECT_EQ(!ui::DroppedGpsFile(&data).isEmpty(), c.taken) << c.url;
  }
}

}  // namespace
}  // namespace gps
