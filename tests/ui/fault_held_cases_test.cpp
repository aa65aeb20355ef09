// SPDX-License-Identifier: BSD-2-Clause
// COM1 held in the ways a port is held without this program's lock or exclusive mode: another
// process with it open, a UUCP lock file, the kernel's console. A held port is not opened, its
// settings stay as they were, nothing is stored, and one line on standard error says why.

#include <termios.h>

#include <QCoreApplication>

#include "live_fixture.h"
#include "other_opener.h"
#include "port_use_sources.h"
#include "stderr_capture.h"

namespace gps::test {
namespace {

enum class Hold { kPlainOpener, kLiveLock, kStaleLock, kConsole };

struct HeldCase {
  const char* name;
  Hold hold;
  bool held;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << c.name;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
         ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

class HeldPortTest : public LiveFormTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  ScopedPortUseSources sources;
};

TEST_P(HeldPortTest, HeldPortIsLeftAloneAndSaysWhy) {
  // A terminal left cooked and slow by whoever had it last.
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
  before.c_lflag |= ICANON | ECHO;
  ::cfsetispeed(&before, B300);
  ::cfsetospeed(&before, B300);
  ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &before), 0);
  ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);

  std::unique_ptr<OtherOpener> other;
  std::vector<std::string> expected;  // words the line on standard error must hold
  switch (GetParam().hold) {
    case Hold::kPlainOpener:
      other = std::make_unique<OtherOpener>(pty.path());
      expected = {"in use by process " + std::to_string(other->pid())};
      break;
    case Hold::kLiveLock: {
      other = std::make_unique<OtherOpener>(pty.path(), OtherOpener::Hold::kNothing);
      const std::string lock = sources.WriteLock(pty.path(), other->pid());
      expected = {"locked by process " + std::to_string(other->pid()), "lock file " + lock};
      break;
    }
    case Hold::kStaleLock: {
      OtherOpener gone(pty.path(), OtherOpener::Hold::kNothing);
      gone.End();
      sources.WriteLock(pty.path(), gone.pid());
      break;
    }
    case Hold::kConsole:
      sources.MakeConsole(pty.path());
      expected = {"kernel's console (ttyS0)", "--com1"};
      break;
  }
  if (other) {
    ASSERT_TRUE(other->Ready());
  }

  StderrCapture err;
  DeviceCommand();
  const std::string said = err.TakeProgramLines();
  EXPECT_TRUE(messages.empty());  // no box either way
  // Offered only for a port that opened.
  QCoreApplication::processEvents();  // a failure is told from the event loop
  EXPECT_EQ(Enabled("Button5"), !GetParam().held);
  EXPECT_EQ(form->SourceFailureText().isEmpty(), !GetParam().held);

  if (!GetParam().held) {
    EXPECT_TRUE(PortIsOpen());
    EXPECT_EQ(said, "");
    Start();
    const std::string text = "$GPGGA,stale,lock\r\n";
    ASSERT_TRUE(pty.Send(text));
    ASSERT_TRUE(WaitStored(static_cast<int32_t>(text.size())));
    return;
  }

  EXPECT_FALSE(PortIsOpen());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);  // only the test's own
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
  EXPECT_TRUE(SameSettings(before, after)) << "the held port's settings were changed";
  EXPECT_EQ(said.rfind("COM1 (" + pty.path() + "): ", 0), 0u) << said;
  for (const std::string& words : expected) EXPECT_NE(said.find(words), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  Click("Button4");
  for (int i = 0; i < Get<QListWidget>("ListBox2")->count(); ++i) {
    EXPECT_NE(Get<QListWidget>("ListBox2")->item(i)->text(), QStringLiteral("COM1"));
  }

  Start();
  EXPECT_FALSE(form->Reader().Running());
  EXPECT_EQ(store->Size(), 0);
  EXPECT_TRUE(ViewShown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Window, HeldPortTest,
                         ::testing::Values(HeldCase{"PlainOpener", Hold::kPlainOpener, true},
                                           HeldCase{"LiveLockFile", Hold::kLiveLock, true},
                                           HeldCase{"StaleLockFile", Hold::kStaleLock, false},
                                           HeldCase{"Console", Hold::kConsole, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gps::test
