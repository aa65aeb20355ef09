// SPDX-License-Identifier: BSD-2-Clause
// The device command and the port probe, from the window, on pseudo-terminals.

#include <sys/file.h>

#include <fstream>

#include "find_control.h"
#include "live_fixture.h"

namespace gps::test {
namespace {

struct DeviceCase {
  const char* name;
  bool comMapped;  // COM1 reaches a pseudo-terminal, or nothing
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
  *os << c.name;
}

class DeviceCommandTest : public LiveFormTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceCommandTest, ResetsViewAndCountersAndEnablesStartAndPause) {
  if (!GetParam().comMapped) ports.Set({});
  // Something to reset: a loaded file fills the view, the store and both labels.
  LoadByButton(CorpusDir() / "hemi.gps");
  ASSERT_GT(store->Size(), 0);
  ASSERT_FALSE(ViewShown().isEmpty());
  ASSERT_FALSE(Enabled("Button5"));
  ASSERT_FALSE(Enabled("Button6"));

  DeviceCommand();
  EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 1"));
  EXPECT_EQ(TextOf("Label3"), QStringLiteral("Количество строк:  0"));
  EXPECT_TRUE(ViewShown().isEmpty());
  EXPECT_EQ(store->Size(), 0);
  EXPECT_EQ(store->LineCount(), 0);
  EXPECT_TRUE(Enabled("Button5"));
  EXPECT_TRUE(Enabled("Button6"));
  EXPECT_EQ(PortIsOpen(), GetParam().comMapped);
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), GetParam().comMapped ? 2 : 1);  // ours + the port's
  EXPECT_TRUE(messages.empty());  // a port that fails to open is not reported
}

INSTANTIATE_TEST_SUITE_P(Window, DeviceCommandTest,
                         ::testing::Values(DeviceCase{"ComOpens", true},
                                           DeviceCase{"ComMissing", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LiveFormTest, RepeatedDeviceCommandLeavesOneWorkingHandle) {
  ASSERT_EQ(OpenDescriptorsOn(pty.path()), 1);
  for (int i = 0; i < 3; ++i) {
    DeviceCommand();
    EXPECT_TRUE(PortIsOpen()) << i;
    EXPECT_EQ(OpenDescriptorsOn(pty.path()), 2) << i;
  }
  Start();
  const std::string text = "$GPGGA,1\r\n";
  ASSERT_TRUE(pty.Send(text));
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(text.size())));
  ExpectCaptured({text.begin(), text.end()});
}

TEST_F(LiveFormTest, DeviceCommandOpensComOnceAnotherProgramLetsItGo) {
  // Another program holds COM1: the command opens nothing and keeps no descriptor.
  ASSERT_EQ(::flock(pty.slave(), LOCK_EX | LOCK_NB), 0);
  DeviceCommand();
  EXPECT_FALSE(PortIsOpen());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);
  EXPECT_TRUE(Enabled("Button5"));
  EXPECT_TRUE(Enabled("Button6"));

  ASSERT_EQ(::flock(pty.slave(), LOCK_UN), 0);
  DeviceCommand();
  EXPECT_TRUE(PortIsOpen());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 2);
}

QStringList ListItems(QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

class ProbeTest : public LiveFormTest, public ::testing::WithParamInterface<bool> {
 protected:
  void Probe() {
    if (GetParam()) {
      Get<QAction>("N3")->trigger();
    } else {
      Click("Button4");
    }
  }
  QStringList Listed() { return ListItems(Get<QListWidget>("ListBox2")); }
};

TEST_P(ProbeTest, ListsTheOpenableNamesInAscendingOrder) {
  // Nothing mapped: no ports at all.
  ports.Set({});
  Probe();
  EXPECT_TRUE(Listed().isEmpty());

  Pty com2, com10, com23, com32;
  const auto notATerminal = std::filesystem::temp_directory_path() / "gps_probe_plain_file";
  std::ofstream(notATerminal) << "x";
  ASSERT_EQ(::flock(com2.slave(), LOCK_EX | LOCK_NB), 0);  // held by another program
  ports.Set({{1, pty.path()},
             {2, com2.path()},
             {4, "/nonexistent/ttyGPS"},
             {9, notATerminal.string()},
             {10, com10.path()},
             {23, com23.path()},
             {32, com32.path()}});
  Probe();
  EXPECT_EQ(Listed(), (QStringList{"COM1", "COM10", "COM23", "COM32"}));
  // The probe closes what it opened.
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);
  EXPECT_EQ(OpenDescriptorsOn(com10.path()), 1);

  // The port this program holds is left out, and the earlier list is gone.
  DeviceCommand();
  ASSERT_TRUE(PortIsOpen());
  Probe();
  EXPECT_EQ(Listed(), (QStringList{"COM10", "COM23", "COM32"}));
  EXPECT_TRUE(PortIsOpen());  // probing leaves the held port alone
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 2);
  std::filesystem::remove(notATerminal);
}

INSTANTIATE_TEST_SUITE_P(Window, ProbeTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "ByMenu" : "ByButton"; });

// A window built on a port of its own (as main builds it) opens, probes and reads that port,
// not the default one.
TEST(WindowOnItsOwnPort, DeviceCommandProbeAndCaptureUseIt) {
  Pty pty;
  SerialPort port([&pty](int n) { return n == kReceiverComNumber ? pty.path() : std::string(); });
  auto store = std::make_unique<CaptureStore>();
  gps::ui::CaptureWindow form(*store, port);
  gps::test::Find<QPushButton>(form, "Button2")->click();
  EXPECT_TRUE(port.IsOpen());
  EXPECT_FALSE(PortIsOpen());
  gps::test::Find<QPushButton>(form, "Button4")->click();
  EXPECT_EQ(gps::test::Find<QListWidget>(form, "ListBox2")->count(),
            0);  // COM1 is held by the window itself

  const std::string sentence = "$GPGGA,1\r\n";
  ASSERT_TRUE(pty.Send(sentence));
  gps::test::Find<QPushButton>(form, "Button5")->click();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return StoredNow(form.Reader(), *store) == static_cast<int32_t>(sentence.size()); },
      kWaitMs));
  EXPECT_EQ(store->LineCount(), 1);
}

}  // namespace
}  // namespace gps::test
