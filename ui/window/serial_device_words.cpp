// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/serial_device_words.h"

#include <QStringList>

#include "sources/printable_text.h"
#include "ui/support/utf8_text.h"

namespace gps::ui {
namespace {

// Every name here comes from the system or the device: shown escaped.
QString Shown(const std::string& text) {
  return FromUtf8(Printable(text));
}

QString HolderWords(const PortHolder& holder) {
  switch (holder.kind) {
    case PortHolder::Kind::kNone:
      return QStringLiteral("свободно");
    case PortHolder::Kind::kConsole:
      return QStringLiteral("консоль ядра (%1), программа его не трогает").arg(Shown(holder.where));
    case PortHolder::Kind::kOwnTerminal:
      return QStringLiteral("терминал, в котором работает программа");
    case PortHolder::Kind::kProcess:
    case PortHolder::Kind::kLockFile: {
      QString who = QStringLiteral("занято процессом %1").arg(holder.pid);
      if (!holder.program.empty()) who += QStringLiteral(" (%1)").arg(Shown(holder.program));
      if (HeldByGpsd(holder)) who += QStringLiteral("; читайте приёмник через gpsd");
      return who;
    }
  }
  return {};
}

QString AccessWords(const SerialDevice& d) {
  if (!d.exists) return QStringLiteral("нет узла устройства");
  if (d.kind == DeviceKind::kAlias) return QStringLiteral("имя другого терминала");
  if (d.kind == DeviceKind::kNotTerminal) return QStringLiteral("не последовательный порт");
  const QString access = d.mayOpen ? QStringLiteral("открыть можно")
                                   : QStringLiteral("нет прав (группа %1)").arg(Shown(d.group));
  return access + QStringLiteral(", ") + HolderWords(d.holder);
}

}  // namespace

QString SerialDeviceWords(const SerialDevice& d) {
  QStringList what;
  if (!d.driver.empty()) what << QStringLiteral("драйвер %1").arg(Shown(d.driver));
  if (!d.usbId.empty()) {
    QString usb = QStringLiteral("USB %1").arg(Shown(d.usbId));
    if (!d.product.empty()) usb += QStringLiteral(" «%1»").arg(Shown(d.product));
    what << usb;
  }
  QStringList lines;
  if (!what.isEmpty()) lines << what.join(QStringLiteral(", "));
  lines << AccessWords(d);
  for (const std::string& alias : d.byIdNames)
    lines << QStringLiteral("также %1").arg(Shown(alias));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace gps::ui
