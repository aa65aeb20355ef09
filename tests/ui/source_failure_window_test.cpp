// SPDX-License-Identifier: BSD-2-Clause
// The device command's source does not open: the window says why, in its own words, in the
// status bar; "Запуск" and "Останов." stay disabled; standard error keeps its line. The next
// device command that opens takes the line away.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gpsd_daemon.h"
#include "live_fixture.h"
#include "other_opener.h"
#include "sources/gpsd_source.h"
#include "sources/net_source.h"
#include "sources/port_failure_text.h"
#include "stderr_capture.h"
#include "tcp_peer.h"
#include "ui/window/source_failure_words.h"

namespace gps::test {
namespace {

class SourceFailureTest : public LiveFormTest {
 protected:
  // The device command failed as expected: what the window and standard error say.
  void ExpectFailureShown(const QString& words, const std::string& errLine) {
    StderrCapture err;
    DeviceCommand();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->SourceFailureText().isEmpty(); }, kWaitMs));
    EXPECT_EQ(form->SourceFailureText(), words);
    const QLabel* line = form->findChild<QLabel*>(QStringLiteral("SourceFailure"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(form->statusBar()->isVisible());
    EXPECT_EQ(line->accessibleName(), QStringLiteral("Ошибка приёмника"));
    EXPECT_FALSE(Enabled("Button5"));
    EXPECT_FALSE(Enabled("Button6"));
    EXPECT_FALSE(form->Reader().Running());
    EXPECT_TRUE(messages.empty());  // a line, not a box to dismiss
    EXPECT_EQ(err.TakeProgramLines(), errLine + "\n");
  }
  // The next device command opened: the line is gone with the room it took.
  void ExpectFailureGone(int heightBefore) {
    EXPECT_TRUE(form->SourceFailureText().isEmpty());
    EXPECT_FALSE(form->statusBar()->isVisible());
    EXPECT_EQ(form->height(), heightBefore);
    EXPECT_TRUE(Enabled("Button5"));
    EXPECT_TRUE(Enabled("Button6"));
  }
};

TEST_F(SourceFailureTest, APortThatOpensShowsNoStatusBar) {
  DeviceCommand();
  ASSERT_TRUE(PortIsOpen());
  QTest::qWait(50);  // a failure, were there one, would have been told by now
  EXPECT_TRUE(form->SourceFailureText().isEmpty());
  EXPECT_EQ(form->findChild<QStatusBar*>(), nullptr);  // the window as designed
  EXPECT_TRUE(Enabled("Button5"));
}

TEST_F(SourceFailureTest, NoSuchDeviceIsToldInTheWindow) {
  const std::string gone =
      (std::filesystem::temp_directory_path() / ("gps-no-such-tty-" + std::to_string(::getpid())))
          .string();
  ports.Set({{kReceiverComNumber, gone}});
  const int height = form->height();
  PortFailure why;
  why.reason = PortFailure::Reason::kNoDevice;
  why.path = gone;
  ASSERT_NO_FATAL_FAILURE(ExpectFailureShown(
      QStringLiteral("COM1 (%1) не открыт: нет такого устройства. Подключите приёмник. Выберите "
                     "устройство приёмника: «Приёмник» → «Выбрать источник...».")
          .arg(QString::fromStdString(gone)),
      PortFailureText(kReceiverComNumber, why)));
  EXPECT_GT(form->height(), height);  // grown by the line: the design's controls keep room

  ports.Set({{kReceiverComNumber, pty.path()}});
  DeviceCommand();
  ASSERT_TRUE(PortIsOpen());
  ExpectFailureGone(height);
}

TEST_F(SourceFailureTest, APortAnotherProgramHoldsIsToldInTheWindow) {
  auto other = std::make_unique<OtherOpener>(pty.path(), OtherOpener::Hold::kLockedExclusive);
  ASSERT_TRUE(other->Ready());
  const int height = form->height();
  PortFailure why;
  ASSERT_FALSE(OpenPort(&why));  // what the port says of it, for the line of standard error
  ASSERT_EQ(why.reason, PortFailure::Reason::kHeld);
  ASSERT_NO_FATAL_FAILURE(ExpectFailureShown(ui::PortFailureWords(kReceiverComNumber, why),
                                             PortFailureText(kReceiverComNumber, why)));
  // Who holds it, and what to do.
  const QString shown = form->SourceFailureText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("COM1 (%1) не открыт: порт ").arg(Q(pty.path()))))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("процессом %1").arg(other->pid())))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Закройте эту программу"))) << shown.toStdString();

  other.reset();
  DeviceCommand();
  ASSERT_TRUE(PortIsOpen());
  ExpectFailureGone(height);
}

class GpsdNotRunningTest : public SourceFailureTest {
 protected:
  void SetUp() override {
    GpsdAddress address;
    address.port = FreeLoopbackPort();  // nothing listens there
    source_ = std::make_unique<GpsdSource>(address);
    gpsd = source_.get();
    SourceFailureTest::SetUp();
  }
  void TearDown() override {
    SourceFailureTest::TearDown();
    source_.reset();
  }
  std::unique_ptr<GpsdSource> source_;
};

TEST_F(GpsdNotRunningTest, IsToldInTheWindow) {
  const std::string at = "127.0.0.1:" + std::to_string(source_->Address().port);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Пример работы с GPS — gpsd ") + Q(at));
  ASSERT_NO_FATAL_FAILURE(ExpectFailureShown(
      QStringLiteral("gpsd не запущен на %1. Запустите его (systemctl start gpsd) или выберите "
                     "порт приёмника: «Приёмник» → «Выбрать источник...».")
          .arg(Q(at)),
      GpsdFailureText(source_->Address(), {GpsdFailure::Reason::kNotListening, 0, {}})));
}

class TcpSourceTest : public SourceFailureTest {
 protected:
  void SetUp() override {
    source_ = std::make_unique<NetSource>(NetAddress{NetAddress::Kind::kTcp, "127.0.0.1",
                                                     peer_ ? peer_->port() : FreeLoopbackPort()});
    net = source_.get();
    SourceFailureTest::SetUp();
  }
  void TearDown() override {
    SourceFailureTest::TearDown();
    source_.reset();
  }
  std::unique_ptr<TcpPeer> peer_;
  std::unique_ptr<NetSource> source_;
};

TEST_F(TcpSourceTest, ARefusalIsToldInTheWindow) {
  const std::string at = "TCP 127.0.0.1:" + std::to_string(source_->Address().port);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Пример работы с GPS — ") + Q(at));
  ASSERT_NO_FATAL_FAILURE(ExpectFailureShown(
      QStringLiteral("%1: соединение отвергнуто, там никто не слушает. Запустите сервер NMEA и "
                     "снова выберите «Работа с устройством GPS». Укажите адрес: «Приёмник» → "
                     "«Выбрать источник...».")
          .arg(Q(at)),
      NetFailureText(source_->Address(), {NetFailure::Reason::kRefused, 0, {}})));
}

// "Запуск" pressed while the connect waits, then the refusal: paused, nothing left to start,
// and "2.Выборка" offered as after "Останов.".
TEST_F(TcpSourceTest, ARefusalAfterStartPausesTheCapture) {
  StderrCapture err;
  DeviceCommand();
  Start();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->SourceFailureText().isEmpty(); }, kWaitMs));
  EXPECT_FALSE(form->Reader().Running());
  EXPECT_FALSE(Enabled("Button5"));
  EXPECT_TRUE(Enabled("Vybor1"));
}

class TcpServerTest : public TcpSourceTest {
 protected:
  void SetUp() override {
    peer_ = std::make_unique<TcpPeer>();
    TcpSourceTest::SetUp();
  }
};

// The server there: the bytes come into the capture as sent, and the window has no line.
TEST_F(TcpServerTest, CapturesWhatTheServerSends) {
  DeviceCommand();
  ASSERT_TRUE(peer_->Accept());
  ASSERT_TRUE(QTest::qWaitFor([this] { return source_->IsOpen(); }, kWaitMs));
  Start();
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "garmin17n.gps");
  ASSERT_TRUE(peer_->Send({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(bytes.size())));
  ExpectCaptured(bytes);
  EXPECT_TRUE(form->SourceFailureText().isEmpty());
  EXPECT_EQ(form->findChild<QStatusBar*>(), nullptr);
}

}  // namespace
}  // namespace gps::test

namespace gps::test {
namespace {

// A UDP port of the loopback, held by a socket of the test until it lets go.
class UdpPortTest : public SourceFailureTest {
 protected:
  void SetUp() override {
    held_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(::bind(held_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(held_, reinterpret_cast<sockaddr*>(&a), &size), 0);
    to_ = a;
    source_ = std::make_unique<NetSource>(
        NetAddress{NetAddress::Kind::kUdp, "127.0.0.1", ntohs(a.sin_port)});
    net = source_.get();
    SourceFailureTest::SetUp();
  }
  void TearDown() override {
    SourceFailureTest::TearDown();
    source_.reset();
    if (held_ >= 0) ::close(held_);
  }
  void LetGo() {
    ::close(held_);
    held_ = -1;
  }
  int held_ = -1;
  sockaddr_in to_{};
  std::unique_ptr<NetSource> source_;
};

TEST_F(UdpPortTest, APortInUseIsToldAndOnceFreeTheDatagramsAreCaptured) {
  const int height = form->height();
  const std::string at = "UDP 127.0.0.1:" + std::to_string(source_->Address().port);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Пример работы с GPS — ") + Q(at));
  ASSERT_NO_FATAL_FAILURE(ExpectFailureShown(
      QStringLiteral("%1: порт занят другой программой. Закройте её или выберите другой порт. "
                     "Укажите порт: «Приёмник» → «Выбрать источник...».")
          .arg(Q(at)),
      NetFailureText(source_->Address(), {NetFailure::Reason::kAddressInUse, 0, {}})));

  LetGo();
  DeviceCommand();
  ASSERT_TRUE(source_->IsOpen());
  ExpectFailureGone(height);
  Start();
  const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const std::string a = "$GPGGA,1*00\r\n";
  const std::string b = "$GPRMC,2*00\r\n$GPGSV,3*00\r\n";
  for (const std::string& d : {a, b}) {
    ASSERT_EQ(
        ::sendto(sender, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_),
        static_cast<ssize_t>(d.size()));
  }
  ::close(sender);
  const std::string both = a + b;
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(both.size())));
  ExpectCaptured({both.begin(), both.end()});
}

}  // namespace
}  // namespace gps::test
