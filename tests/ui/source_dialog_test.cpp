// SPDX-License-Identifier: BSD-2-Clause
// "Приёмник" → "Выбрать источник...": the dialog lists the serial devices of a tree of the
// test's own (pseudo-terminals behind them), asks a gpsd the test runs for its devices, and the
// device command then opens what was chosen: a pseudo-terminal at the chosen speed, that gpsd,
// a TCP server or a UDP port of the test on the loopback. Failures are worded in the dialog and
// in the window.

#include "ui/window/source_dialog.h"

#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "gpsd_daemon.h"
#include "live_fixture.h"
#include "sources/gpsd_failure.h"
#include "sources/net_failure.h"
#include "sources/port_in_use.h"
#include "stderr_capture.h"
#include "tcp_peer.h"
#include "udp_sender.h"
#include "ui/window/source_failure_words.h"

namespace gps::test {
namespace {

namespace fs = std::filesystem;
using ui::SourceDialog;

const std::string kSentence = "$GPGLL,2638.1728,N,08011.3893,W,030131.000,A,A*41\r\n";

class SourceDialogTest : public LiveFormTest {
 protected:
  void SetUp() override {
    LiveFormTest::SetUp();
    // The machine's serial devices stay out of sight: a tree of the test's own stands in for
    // /sys and /dev, with one USB receiver whose node is the test's pseudo-terminal.
    root_ = fs::temp_directory_path() / ("gps_source_dialog_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    const fs::path sys = root_ / "sys";
    const fs::path usb = sys / "devices/pci0000:00/usb1/1-1";
    Write(usb / "idVendor", "1546\n");
    Write(usb / "idProduct", "01a8\n");
    Write(usb / "product", "u-blox GNSS receiver\n");
    fs::create_directories(sys / "bus/usb/drivers/cdc_acm");
    fs::create_directories(usb / "1-1:1.0");
    fs::create_directory_symlink(sys / "bus/usb/drivers/cdc_acm", usb / "1-1:1.0/driver");
    fs::create_directories(sys / "class/tty/ttyACM0");
    fs::create_directory_symlink(usb / "1-1:1.0", sys / "class/tty/ttyACM0/device");
    fs::create_directories(root_ / "dev");
    device_ = (root_ / "dev/ttyACM0").string();
    fs::create_symlink(pty.path(), device_);
    form->SetPortListRoots({sys.string(), (root_ / "dev").string()});
  }
  void TearDown() override {
    LiveFormTest::TearDown();
    fs::remove_all(root_);
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Runs "Выбрать источник..." and acts on its dialog while it is shown; a dialog that act left
  // open is cancelled. Returns when the dialog is gone.
  void InDialog(const std::function<void(SourceDialog&)>& act) {
    bool acted = false;
    auto* look = new QTimer(form.get());
    QObject::connect(look, &QTimer::timeout, form.get(), [&] {
      auto* dialog = qobject_cast<SourceDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || acted) return;
      acted = true;
      act(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    look->start(10);
    Find<QAction>(*form, "Istochnik1")->trigger();
    delete look;
    EXPECT_TRUE(acted);
  }
  template <typename T>
  static T* In(SourceDialog& dialog, const char* name) {
    T* found = Find<T>(dialog, name);
    if (found == nullptr) ADD_FAILURE() << "no control " << name;
    return found;
  }
  static void Accept(SourceDialog& dialog) {
    QTest::mouseClick(In<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }
  QString Title(const std::string& source) const {
    return QStringLiteral("Пример работы с GPS — ") + Q(source);
  }

  fs::path root_;
  std::string device_;
};

TEST_F(SourceDialogTest, ListsTheDevicesAndTheDeviceCommandOpensTheOneChosenAtItsSpeed) {
  InDialog([&](SourceDialog& dialog) {
    EXPECT_TRUE(In<QRadioButton>(dialog, "kindSerial")->isChecked());  // COM1, as started
    QComboBox* devices = In<QComboBox>(dialog, "portCombo");
    ASSERT_EQ(devices->count(), 1);
    EXPECT_EQ(devices->itemText(0), Q(device_));
    devices->setCurrentIndex(0);
    const QString info = In<QLabel>(dialog, "portInfo")->text();
    EXPECT_EQ(info, QStringLiteral("драйвер cdc_acm, USB 1546:01a8 «u-blox GNSS receiver»\n"
                                   "открыть можно, свободно"));
    QComboBox* speeds = In<QComboBox>(dialog, "speedCombo");
    EXPECT_EQ(speeds->currentText(), QStringLiteral("9600"));
    speeds->setCurrentIndex(speeds->findText(QStringLiteral("4800")));
    In<QComboBox>(dialog, "talkerCombo")->setCurrentText(QStringLiteral("GN"));
    Accept(dialog);
  });
  EXPECT_EQ(form->windowTitle(), Title(device_ + ", 4800 бод"));
  EXPECT_EQ(Get<QLineEdit>("Edit1")->text(), QStringLiteral("$GNGGA"));
  EXPECT_FALSE(PortIsOpen());  // the device command opens it
  EXPECT_FALSE(Enabled("Button5"));

  DeviceCommand();
  ASSERT_TRUE(PortIsOpen());
  EXPECT_EQ(PortPath(kReceiverComNumber), device_);
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &t), 0);
  EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B4800));
  Start();
  Send({kSentence.begin(), kSentence.end()});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(kSentence.size())));
  ExpectCaptured({kSentence.begin(), kSentence.end()});

  // Shown again, the dialog offers what was chosen.
  InDialog([&](SourceDialog& dialog) {
    EXPECT_EQ(In<QComboBox>(dialog, "portCombo")->currentText(), Q(device_));
    EXPECT_EQ(In<QComboBox>(dialog, "speedCombo")->currentText(), QStringLiteral("4800"));
    EXPECT_EQ(In<QComboBox>(dialog, "talkerCombo")->currentText(), QStringLiteral("GN"));
  });
  EXPECT_EQ(form->windowTitle(), Title(device_ + ", 4800 бод"));  // cancelled: nothing changed
  EXPECT_EQ(store->Size(), static_cast<int32_t>(kSentence.size()));
}

TEST_F(SourceDialogTest, EntriesThatNameNoSourceKeepTheDialogOpenAndSaySo) {
  const QString title = form->windowTitle();
  InDialog([&](SourceDialog& dialog) {
    QLabel* problem = In<QLabel>(dialog, "problem");
    struct Case {
      const char* kind;
      std::function<void()> enter;
      QString words;
    };
    const Case cases[] = {
        {"kindSerial", [&] { In<QComboBox>(dialog, "portCombo")->setCurrentText({}); },
         QStringLiteral("Укажите устройство приёмника.")},
        {"kindGpsd", [&] { In<QLineEdit>(dialog, "gpsdHost")->clear(); },
         QStringLiteral("Укажите узел gpsd.")},
        {"kindTcp", [&] { In<QLineEdit>(dialog, "tcpHost")->setText(QStringLiteral("  ")); },
         QStringLiteral("Укажите узел TCP-сервера.")},
        {"kindUdp", [&] { In<QComboBox>(dialog, "talkerCombo")->setCurrentText("G"); },
         QStringLiteral("Отправитель — две заглавные латинские буквы или цифры, например GN.")},
    };
    for (const Case& c : cases) {
      In<QRadioButton>(dialog, c.kind)->setChecked(true);
      c.enter();
      Accept(dialog);
      EXPECT_TRUE(dialog.isVisible()) << c.kind;
      EXPECT_TRUE(problem->isVisibleTo(&dialog)) << c.kind;
      EXPECT_EQ(problem->text(), c.words) << c.kind;
    }
  });
  EXPECT_EQ(form->windowTitle(), title);
}

TEST_F(SourceDialogTest, AChosenServerThatRefusesIsToldInTheWindow) {
  const NetAddress address{NetAddress::Kind::kTcp, "127.0.0.1", FreeLoopbackPort()};
  InDialog([&](SourceDialog& dialog) {
    In<QRadioButton>(dialog, "kindTcp")->setChecked(true);
    In<QLineEdit>(dialog, "tcpHost")->setText(QStringLiteral("127.0.0.1"));
    In<QSpinBox>(dialog, "tcpPort")->setValue(address.port);
    Accept(dialog);
  });
  EXPECT_EQ(form->windowTitle(), Title(NetSourceName(address)));
  StderrCapture err;
  DeviceCommand();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->SourceFailureText().isEmpty(); }, kWaitMs));
  EXPECT_EQ(form->SourceFailureText(),
            ui::NetFailureWords(address, {NetFailure::Reason::kRefused, 0, {}}));
  EXPECT_FALSE(Enabled("Button5"));
  EXPECT_EQ(err.TakeProgramLines(),
            NetFailureText(address, {NetFailure::Reason::kRefused, 0, {}}) + "\n");
}

TEST_F(SourceDialogTest, TheChosenTcpServerAndUdpPortAreCaptured) {
  TcpPeer peer;
  InDialog([&](SourceDialog& dialog) {
    In<QRadioButton>(dialog, "kindTcp")->setChecked(true);
    In<QLineEdit>(dialog, "tcpHost")->setText(QStringLiteral("127.0.0.1"));
    In<QSpinBox>(dialog, "tcpPort")->setValue(peer.port());
    Accept(dialog);
  });
  EXPECT_EQ(form->windowTitle(), Title("TCP 127.0.0.1:" + std::to_string(peer.port())));
  DeviceCommand();
  ASSERT_TRUE(peer.Accept());
  Start();
  ASSERT_TRUE(peer.Send(kSentence));
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(kSentence.size())));
  ExpectCaptured({kSentence.begin(), kSentence.end()});

  const uint16_t udpPort = FreeLoopbackPort();  // a UDP port of the loopback, free as well
  InDialog([&](SourceDialog& dialog) {
    EXPECT_TRUE(In<QRadioButton>(dialog, "kindTcp")->isChecked());
    EXPECT_EQ(In<QSpinBox>(dialog, "tcpPort")->value(), peer.port());
    In<QRadioButton>(dialog, "kindUdp")->setChecked(true);
    In<QLineEdit>(dialog, "udpHost")->setText(QStringLiteral("127.0.0.1"));
    In<QSpinBox>(dialog, "udpPort")->setValue(udpPort);
    Accept(dialog);
  });
  EXPECT_EQ(form->windowTitle(), Title("UDP 127.0.0.1:" + std::to_string(udpPort)));
  EXPECT_EQ(store->Size(), 0);  // a new receiver: the capture so far has ended
  DeviceCommand();
  ASSERT_TRUE(form->SourceFailureText().isEmpty());
  Start();
  ASSERT_TRUE(UdpSender(udpPort).Send(kSentence));
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(kSentence.size())));
  ExpectCaptured({kSentence.begin(), kSentence.end()});
}

TEST_F(SourceDialogTest, AsksGpsdForItsDevicesAndReadsTheOneChosen) {
  if (!GpsdInstalled()) GTEST_SKIP() << "gpsd is not installed (scripts/deps.sh)";
  // Asked as its page is first shown, where nothing listens, the dialog says so in gpsd's
  // failure words.
  GpsdAddress nowhere;
  nowhere.port = FreeLoopbackPort();
  InDialog([&](SourceDialog& dialog) {
    In<QSpinBox>(dialog, "gpsdPort")->setValue(nowhere.port);
    In<QRadioButton>(dialog, "kindGpsd")->setChecked(true);
    const QString words =
        ui::GpsdFailureWords(nowhere, {GpsdFailure::Reason::kNotListening, 0, {}});
    QLabel* status = In<QLabel>(dialog, "gpsdStatus");
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == words; }, kWaitMs))
        << status->text().toStdString();
  });

  ASSERT_TRUE(pty.MakeRaw());
  GpsdDaemon daemon(FreeLoopbackPort(), pty.path());
  ASSERT_GT(daemon.pid(), 0);
  ASSERT_TRUE(daemon.WaitUntilActive());
  InDialog([&](SourceDialog& dialog) {
    In<QRadioButton>(dialog, "kindGpsd")->setChecked(true);
    In<QSpinBox>(dialog, "gpsdPort")->setValue(daemon.port());
    QTest::mouseClick(In<QPushButton>(dialog, "askGpsd"), Qt::LeftButton);
    QComboBox* devices = In<QComboBox>(dialog, "gpsdDevice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices->count() == 2; }, kWaitMs));
    EXPECT_EQ(devices->itemText(0), QStringLiteral("все устройства"));
    EXPECT_EQ(devices->itemText(1), Q(pty.path()));
    devices->setCurrentIndex(1);
    Accept(dialog);
  });
  EXPECT_EQ(form->windowTitle(), Title("gpsd 127.0.0.1:" + std::to_string(daemon.port())));
  EXPECT_FALSE(PortIsOpen());
  DeviceCommand();
  Start();
  // gpsd relays only what comes after the watch, which the test cannot see: the receiver
  // repeats its sentence until one is stored.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (StoredNow() > 0) return true;
        (void)pty.Send(kSentence);
        QTest::qWait(20);
        return false;
      },
      kWaitMs));
  Pause();
  const std::vector<uint8_t> stored = StoredBytes();
  ASSERT_EQ(stored.size() % kSentence.size(), 0u);
  for (std::size_t at = 0; at < stored.size(); at += kSentence.size()) {
    EXPECT_EQ(std::string(stored.begin() + static_cast<std::ptrdiff_t>(at),
                          stored.begin() + static_cast<std::ptrdiff_t>(at + kSentence.size())),
              kSentence);
  }
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);  // only the test's own: gpsd holds the device
  EXPECT_TRUE(form->SourceFailureText().isEmpty());
}

}  // namespace
}  // namespace gps::test
