// SPDX-License-Identifier: BSD-2-Clause
// The command line's choices through the window: COM1 on any device at any receiver speed,
// and the selection key of another talker.

#include <termios.h>

#include <QLineEdit>

#include "app/command_line.h"
#include "app/program_options.h"
#include "live_fixture.h"
#include "sources/port_speed.h"

namespace gps::test {
namespace {

app::Options OptionsOf(std::vector<QString> args) {
  QStringList list{QStringLiteral("gps-capture")};
  for (const QString& a : args) list << a;
  const app::CommandLine line = app::ParseCommandLine(list);
  EXPECT_EQ(line.action, app::CommandLine::Action::kRun) << line.text.toStdString();
  return line.options;
}

class OptionsLiveTest : public LiveFormTest {
 protected:
  void TearDown() override {
    LiveFormTest::TearDown();
    TestPort().SetSpeed(kDefaultReceiverSpeed);
  }
};

TEST_F(OptionsLiveTest, Com1AndBaudOpenThatDeviceAt4800Raw8N1AndCapture) {
  const app::Options options =
      OptionsOf({QStringLiteral("--com1"), QString::fromStdString(pty.path()),
                 QStringLiteral("--baud"), QStringLiteral("4800")});
  app::UsePortOptions(options, TestPort());
  EXPECT_EQ(PortPath(1), pty.path());
  EXPECT_EQ(PortPath(2), SystemPortPath(2));  // the other names keep their mapping
  ports.Set({{1, PortPath(1)}});              // only the pseudo-terminal is ever opened here

  DeviceCommand();
  ASSERT_TRUE(PortIsOpen());
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &t), 0);
  EXPECT_EQ(::cfgetispeed(&t), B4800);
  EXPECT_EQ(::cfgetospeed(&t), B4800);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON | ISTRIP), 0u);

  Start();
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "garmin17n.gps");
  Send(bytes);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(bytes.size())));
  ExpectCaptured(bytes);
  ExpectSelectedAndDecoded(GgaSentences(bytes));
}

TEST_F(FormTest, TalkerGnListsExactlyTheGnggaSentences) {
  app::UseWindowOptions(OptionsOf({QStringLiteral("--talker"), QStringLiteral("GN")}), *form);
  EXPECT_EQ(Get<QLineEdit>("Edit1")->text(), QStringLiteral("$GNGGA"));

  const auto file = CorpusDir() / "nmea-rtk.gps";
  LoadByButton(file);
  Click("Vybor1");
  // Every "$GNGGA" sentence of the file, found without the program's scanner.
  const std::string text = [&] {
    const std::vector<uint8_t> b = ReadBytes(file);
    return std::string(b.begin(), b.end());
  }();
  std::vector<QString> want;
  for (std::size_t at = 0; (at = text.find("$GNGGA", at)) != std::string::npos;) {
    const std::size_t end = text.find('\n', at) + 1;
    want.push_back(Q(text.substr(at + 1, end - at - 1)));
    at = end;
  }
  ASSERT_EQ(want.size(), 50u);
  QListWidget* list = Get<QListWidget>("ListBox1");
  ASSERT_EQ(list->count(), 50);
  for (int i = 0; i < list->count(); ++i) {
    EXPECT_EQ(list->item(i)->data(Qt::UserRole).toString(), want[static_cast<std::size_t>(i)]);
  }
  ClickListRow(0);
  EXPECT_EQ(Grid()->Cell(1, 1), want[0].section(QLatin1Char(','), 1, 1));  // time of the fix
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace gps::test
