// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/source_dialog.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "sources/port_in_use.h"
#include "sources/port_speed.h"
#include "sources/printable_text.h"
#include "ui/support/screen_fit.h"
#include "ui/support/utf8_text.h"
#include "ui/support/window_palette.h"
#include "ui/window/gpsd_device_query.h"
#include "ui/window/serial_device_words.h"
#include "ui/window/source_failure_words.h"
#include "ui_source_dialog.h"

namespace gps::ui {
namespace {

// The talkers receivers use most, first the design's own.
const char* const kTalkers[] = {"GP", "GN", "GL", "GA", "GB", "BD", "GQ"};

const QRegularExpression& TalkerPattern() {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]{2}")));
  return pattern;
}

std::string Text(const QString& text) {
  return text.trimmed().toStdString();
}

// The device gpsd is asked for: the first entry means every device.
constexpr int kEveryGpsdDevice = 0;

}  // namespace

SourceDialog::SourceDialog(const Choice& current, PortListRoots roots, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::SourceDialog>()),
      roots_(std::move(roots)),
      query_(std::make_unique<GpsdDeviceQuery>(
          [this](const GpsdAddress& address, const GpsdDeviceList& list) {
            ShowGpsdDevices(address, list);
          })) {
  ui_->setupUi(this);
  ui_->buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Выбрать"));
  ui_->buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

  for (const uint32_t baud : kReceiverSpeeds) ui_->speedCombo->addItem(QString::number(baud), baud);
  const SourceChoice& s = current.source;
  ui_->speedCombo->setCurrentIndex(std::max(0, ui_->speedCombo->findData(s.baud)));
  ListPorts();
  if (!s.portPath.empty()) ui_->portCombo->setCurrentText(FromUtf8(s.portPath));
  ShowPortInfo();

  ui_->gpsdHost->setText(FromUtf8(s.gpsd.host));
  ui_->gpsdPort->setValue(s.gpsd.port);
  ui_->gpsdDevice->addItem(QStringLiteral("все устройства"));
  if (!s.gpsd.device.empty()) ui_->gpsdDevice->setCurrentText(FromUtf8(s.gpsd.device));

  const bool tcp = s.kind == SourceChoice::Kind::kNet && s.net.kind == NetAddress::Kind::kTcp;
  const bool udp = s.kind == SourceChoice::Kind::kNet && s.net.kind == NetAddress::Kind::kUdp;
  ui_->tcpHost->setText(tcp ? FromUtf8(s.net.host) : QStringLiteral("127.0.0.1"));
  if (tcp) ui_->tcpPort->setValue(s.net.port);
  if (udp && s.net.host != "0.0.0.0") ui_->udpHost->setText(FromUtf8(s.net.host));
  if (udp) ui_->udpPort->setValue(s.net.port);

  for (const char* talker : kTalkers) ui_->talkerCombo->addItem(QString::fromLatin1(talker));
  ui_->talkerCombo->setCurrentText(current.talker);
  ui_->talkerCombo->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,2}")), ui_->talkerCombo));

  QRadioButton* kind = s.kind == SourceChoice::Kind::kGpsd ? ui_->kindGpsd
                       : tcp                               ? ui_->kindTcp
                       : udp                               ? ui_->kindUdp
                                                           : ui_->kindSerial;
  kind->setChecked(true);
  ShowKind();
  for (QRadioButton* radio : {ui_->kindSerial, ui_->kindGpsd, ui_->kindTcp, ui_->kindUdp}) {
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ShowKind();
    });
  }
  connect(ui_->refreshPorts, &QPushButton::clicked, this, [this] {
    const QString chosen = ui_->portCombo->currentText();
    ListPorts();
    ui_->portCombo->setCurrentText(chosen);
    ShowPortInfo();
  });
  connect(ui_->portCombo, &QComboBox::currentTextChanged, this, [this] { ShowPortInfo(); });
  connect(ui_->askGpsd, &QPushButton::clicked, this, &SourceDialog::AskGpsd);
  connect(ui_->buttons, &QDialogButtonBox::accepted, this, &SourceDialog::accept);
  connect(ui_->buttons, &QDialogButtonBox::rejected, this, &SourceDialog::reject);

  // Room for the longest words the two answers give (gpsd's failures run to four lines), so
  // that no answer is cut off and the dialog keeps its size whichever source is shown.
  const int line = fontMetrics().lineSpacing();
  ui_->gpsdStatus->setMinimumHeight(4 * line);
  ui_->portInfo->setMinimumHeight(3 * line);
  setMinimumWidth(40 * fontMetrics().averageCharWidth() + 200);
  ApplyWindowPalette(*this);
  adjustSize();
  FitIntoScreen(*this);
}

SourceDialog::~SourceDialog() = default;

void SourceDialog::ListPorts() {
  devices_ = ListSerialDevices(roots_, PortUse());
  ui_->portCombo->clear();
  for (const SerialDevice& d : devices_) ui_->portCombo->addItem(FromUtf8(d.path));
}

void SourceDialog::ShowPortInfo() {
  const std::string path = Text(ui_->portCombo->currentText());
  for (const SerialDevice& d : devices_) {
    if (d.path == path) return ui_->portInfo->setText(SerialDeviceWords(d));
  }
  ui_->portInfo->setText(devices_.empty() ? QStringLiteral("Последовательных устройств не найдено.")
                                          : QStringLiteral("Нет в списке устройств этой машины."));
}

void SourceDialog::ShowKind() {
  const int page = ui_->kindGpsd->isChecked()  ? 1
                   : ui_->kindTcp->isChecked() ? 2
                   : ui_->kindUdp->isChecked() ? 3
                                               : 0;
  ui_->pages->setCurrentIndex(page);
  ShowProblem({});
  // gpsd's devices are asked for the first time its page is shown, as a user who has just
  // plugged in a receiver would expect them listed.
  if (page == 1 && !gpsdAsked_) AskGpsd();
}

void SourceDialog::AskGpsd() {
  GpsdAddress address;
  address.host = Text(ui_->gpsdHost->text());
  address.port = static_cast<uint16_t>(ui_->gpsdPort->value());
  if (address.host.empty()) return ShowProblem(QStringLiteral("Укажите узел gpsd."));
  ui_->gpsdStatus->setText(QStringLiteral("Спрашиваю gpsd на %1...")
                               .arg(FromUtf8(Printable(GpsdEndpointText(address)))));
  gpsdAsked_ = true;
  query_->Ask(address);
}

void SourceDialog::ShowGpsdDevices(const GpsdAddress& address, const GpsdDeviceList& list) {
  if (list.failure) return ui_->gpsdStatus->setText(GpsdFailureWords(address, list.failure));
  const QString chosen = ui_->gpsdDevice->currentText();
  while (ui_->gpsdDevice->count() > 1) ui_->gpsdDevice->removeItem(1);
  for (const std::string& path : list.paths) ui_->gpsdDevice->addItem(FromUtf8(path));
  ui_->gpsdDevice->setCurrentText(chosen);
  const QString at = FromUtf8(Printable(GpsdEndpointText(address)));
  ui_->gpsdStatus->setText(
      list.paths.empty()
          ? QStringLiteral("gpsd на %1 не читает ни одного устройства.").arg(at)
          : QStringLiteral("Устройств у gpsd на %1: %2.").arg(at).arg(list.paths.size()));
}

void SourceDialog::ShowProblem(const QString& words) {
  ui_->problem->setText(words);
  ui_->problem->setVisible(!words.isEmpty());
}

std::optional<SourceDialog::Choice> SourceDialog::Chosen() {
  Choice choice;
  choice.talker = ui_->talkerCombo->currentText().trimmed().toUpper();
  if (!TalkerPattern().match(choice.talker).hasMatch()) {
    ShowProblem(
        QStringLiteral("Отправитель — две заглавные латинские буквы или цифры, например GN."));
    return std::nullopt;
  }
  SourceChoice& s = choice.source;
  if (ui_->kindSerial->isChecked()) {
    s.kind = SourceChoice::Kind::kSerial;
    s.portPath = Text(ui_->portCombo->currentText());
    s.baud = ui_->speedCombo->currentData().toUInt();
    if (s.portPath.empty()) {
      ShowProblem(QStringLiteral("Укажите устройство приёмника."));
      return std::nullopt;
    }
  } else if (ui_->kindGpsd->isChecked()) {
    s.kind = SourceChoice::Kind::kGpsd;
    s.gpsd.host = Text(ui_->gpsdHost->text());
    s.gpsd.port = static_cast<uint16_t>(ui_->gpsdPort->value());
    if (ui_->gpsdDevice->currentText() != ui_->gpsdDevice->itemText(kEveryGpsdDevice)) {
      s.gpsd.device = Text(ui_->gpsdDevice->currentText());
    }
    if (s.gpsd.host.empty()) {
      ShowProblem(QStringLiteral("Укажите узел gpsd."));
      return std::nullopt;
    }
  } else {
    const bool tcp = ui_->kindTcp->isChecked();
    s.kind = SourceChoice::Kind::kNet;
    s.net.kind = tcp ? NetAddress::Kind::kTcp : NetAddress::Kind::kUdp;
    s.net.host = Text(tcp ? ui_->tcpHost->text() : ui_->udpHost->text());
    s.net.port = static_cast<uint16_t>(tcp ? ui_->tcpPort->value() : ui_->udpPort->value());
    if (!tcp && s.net.host.empty()) s.net.host = "0.0.0.0";
    if (s.net.host.empty()) {
      ShowProblem(QStringLiteral("Укажите узел TCP-сервера."));
      return std::nullopt;
    }
  }
  return choice;
}

void SourceDialog::accept() {
  if (Chosen()) QDialog::accept();
}

std::optional<SourceDialog::Choice> RunSourceDialog(QWidget* parent,
                                                    const SourceDialog::Choice& current,
                                                    const PortListRoots& roots) {
  SourceDialog dialog(current, roots, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

}  // namespace gps::ui
