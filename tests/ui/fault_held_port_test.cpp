// SPDX-License-Identifier: BSD-2-Clause
// Another program holds COM1: a second process with the terminal locked and in exclusive
// mode, as a serial program keeps its port.

#include <termios.h>

#include "live_fixture.h"
#include "other_opener.h"

namespace gps::test {
namespace {

TEST_F(LiveFormTest, ComHeldByAnotherProgramCapturesNothingUntilItLetsGo) {
  auto other = std::make_unique<OtherOpener>(pty.path(), OtherOpener::Hold::kLockedExclusive);
  ASSERT_TRUE(other->Ready());

  DeviceCommand();
  EXPECT_FALSE(PortIsOpen());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);  // only the test's own
  // Nothing to start: the window says who holds the port, in its status line, not a box.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->SourceFailureText().isEmpty(); }, kWaitMs));
  EXPECT_TRUE(form->SourceFailureText().contains(QString::number(other->pid())));
  EXPECT_FALSE(Enabled("Button5"));
  EXPECT_FALSE(Enabled("Button6"));
  EXPECT_TRUE(messages.empty());
  Click("Button4");
  EXPECT_EQ(Get<QListWidget>("ListBox2")->count(), 0);  // nor does the probe list it

  // The receiver talks to the other program; the capture gets none of it.
  const std::string held = "$GPGGA,held,by,the,other\r\n";
  Start();
  EXPECT_FALSE(form->Reader().Running());
  ASSERT_TRUE(pty.Send(held));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QueuedInput(pty.slave()) == static_cast<int>(held.size()); }, kWaitMs));
  EXPECT_EQ(store->Size(), 0);
  EXPECT_TRUE(ViewShown().isEmpty());
  EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 1"));
  EXPECT_EQ(QueuedInput(pty.slave()), static_cast<int>(held.size()));
  ASSERT_EQ(::tcflush(pty.slave(), TCIFLUSH), 0);  // the other program's bytes

  other.reset();
  DeviceCommand();
  EXPECT_TRUE(PortIsOpen());
  EXPECT_TRUE(form->SourceFailureText().isEmpty());
  Start();
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "garmin17n.gps");
  Send(bytes);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(bytes.size())));
  ExpectCaptured(bytes);
  Pause();
  Click("Vybor1");
  EXPECT_EQ(Get<QListWidget>("ListBox1")->count(),
            static_cast<int>(GgaSentences(bytes).items.size()));
}

}  // namespace
}  // namespace gps::test
