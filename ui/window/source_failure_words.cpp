// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/source_failure_words.h"

#include <cstring>

#include "sources/port_names.h"
#include "sources/printable_text.h"
#include "ui/support/utf8_text.h"

namespace gps::ui {
namespace {

// Names and texts from outside the program (paths, program names, servers' words): escaped.
QString Shown(const std::string& text) {
  return FromUtf8(Printable(text));
}

QString SystemWords(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

QString Who(const PortHolder& holder) {
  QString who = QStringLiteral("процессом %1").arg(holder.pid);
  if (!holder.program.empty()) who += QStringLiteral(" (%1)").arg(Shown(holder.program));
  return who;
}

// The window's own place to choose the source, which lists the machine's serial devices.
const QString kSourceDialog = QStringLiteral("«Приёмник» → «Выбрать источник...»");
const QString kChoosePort =
    QStringLiteral("Выберите устройство приёмника: ") + kSourceDialog + QStringLiteral(".");

QString PortReason(const PortFailure& f) {
  using R = PortFailure::Reason;
  switch (f.reason) {
    case R::kNone:
      return QStringLiteral("открыт.");
    case R::kNoDevice:
      return QStringLiteral("нет такого устройства. Подключите приёмник. ") + kChoosePort;
    case R::kPermission: {
      const QString group = f.group.empty() ? QStringLiteral("dialout") : Shown(f.group);
      return QStringLiteral(
                 "нет прав на устройство. Добавьте пользователя в группу %1 (sudo usermod -aG "
                 "%1 $USER) и войдите в систему заново.")
          .arg(group);
    }
    case R::kNotTerminal:
      return QStringLiteral("это не последовательный порт. ") + kChoosePort;
    case R::kAlias:
      return QStringLiteral(
                 "это имя другого терминала (консоли или самой программы), его "
                 "программа не трогает. ") +
             kChoosePort;
    case R::kHeld:
      switch (f.holder.kind) {
        case PortHolder::Kind::kOwnTerminal:
          return QStringLiteral("это терминал, в котором работает программа. ") + kChoosePort;
        case PortHolder::Kind::kProcess:
          if (HeldByGpsd(f.holder)) {
            return QStringLiteral("порт занят %1. Читайте приёмник через gpsd: %2, gpsd.")
                .arg(Who(f.holder), kSourceDialog);
          }
          return QStringLiteral(
                     "порт занят %1. Закройте эту программу и снова выберите "
                     "«Работа с устройством GPS».")
              .arg(Who(f.holder));
        case PortHolder::Kind::kLockFile:
          return QStringLiteral(
                     "порт заблокирован %1 (файл блокировки %2). Закройте эту "
                     "программу и снова выберите «Работа с устройством GPS».")
              .arg(Who(f.holder), Shown(f.holder.where));
        case PortHolder::Kind::kConsole:
          return QStringLiteral("это консоль ядра (%1), её программа не трогает. ")
                     .arg(Shown(f.holder.where)) +
                 kChoosePort;
        case PortHolder::Kind::kNone:
          break;
      }
      return QStringLiteral(
          "порт занят другой программой. Закройте её и снова выберите «Работа "
          "с устройством GPS».");
    case R::kSettings:
      return QStringLiteral(
                 "устройство не приняло %1 бод, 8 бит, без чётности, 1 стоповый бит. "
                 "Выберите скорость приёмника: %2.")
          .arg(f.baud)
          .arg(kSourceDialog);
    case R::kOther:
      break;
  }
  return (f.error != 0 ? SystemWords(f.error) : QStringLiteral("не удалось открыть")) +
         QStringLiteral(". ") + kChoosePort;
}

}  // namespace

QString PortFailureWords(int comNumber, const PortFailure& failure) {
  const QString com = FromUtf8(ComName(comNumber));
  if (failure.path.empty()) {
    return QStringLiteral("%1 не открыт: для него не задано устройство. ").arg(com) + kChoosePort;
  }
  return QStringLiteral("%1 (%2) не открыт: ").arg(com, Shown(failure.path)) + PortReason(failure);
}

QString GpsdFailureWords(const GpsdAddress& address, const GpsdFailure& f) {
  const QString at = Shown(GpsdEndpointText(address));
  const QString remedy = QStringLiteral(" Укажите адрес gpsd: %1.").arg(kSourceDialog);
  using R = GpsdFailure::Reason;
  switch (f.reason) {
    case R::kNone:
      return QStringLiteral("gpsd на %1: соединение установлено.").arg(at);
    case R::kUnknownHost:
      return QStringLiteral("gpsd на %1: неизвестный узел (%2).").arg(at, Shown(f.detail)) + remedy;
    case R::kNotListening:
      return QStringLiteral(
                 "gpsd не запущен на %1. Запустите его (systemctl start gpsd) или "
                 "выберите порт приёмника: %2.")
          .arg(at, kSourceDialog);
    case R::kNoAnswer:
      return QStringLiteral("gpsd на %1 не ответил за %2 с. Проверьте, что gpsd там работает.")
                 .arg(at)
                 .arg(kGpsdAnswerMs / 1000) +
             remedy;
    case R::kNotGpsd:
      return QStringLiteral("На %1 отвечает не gpsd (gpsd слушает порт 2947).").arg(at) + remedy;
    case R::kUnknownDevice:
      return QStringLiteral(
                 "У gpsd на %1 нет устройства %2. Выберите одно из его устройств («Спросить "
                 "gpsd» в %3); без устройства читаются все.")
          .arg(at, Shown(address.device), kSourceDialog);
    case R::kRefused:
      return QStringLiteral(
                 "gpsd на %1 отказал в NMEA (%2). Смотрите журнал gpsd: journalctl -u "
                 "gpsd.")
          .arg(at, Shown(f.detail));
    case R::kGone:
      return QStringLiteral(
                 "gpsd на %1 закрыл соединение. Запустите gpsd и снова выберите "
                 "«Работа с устройством GPS».")
          .arg(at);
    case R::kOther:
      break;
  }
  return QStringLiteral("gpsd на %1: %2.")
             .arg(at, f.error != 0 ? SystemWords(f.error) : QStringLiteral("нет соединения")) +
         remedy;
}

QString NetFailureWords(const NetAddress& address, const NetFailure& f) {
  const QString at = Shown(NetSourceName(address));
  const bool tcp = address.kind == NetAddress::Kind::kTcp;
  const QString remedy =
      (tcp ? QStringLiteral(" Укажите адрес: %1.") : QStringLiteral(" Укажите порт: %1."))
          .arg(kSourceDialog);
  using R = NetFailure::Reason;
  switch (f.reason) {
    case R::kNone:
      return QStringLiteral("%1: открыт.").arg(at);
    case R::kUnknownHost:
      return QStringLiteral("%1: неизвестный узел (%2).").arg(at, Shown(f.detail)) + remedy;
    case R::kRefused:
      return QStringLiteral(
                 "%1: соединение отвергнуто, там никто не слушает. Запустите сервер "
                 "NMEA и снова выберите «Работа с устройством GPS».")
                 .arg(at) +
             remedy;
    case R::kNoAnswer:
      return QStringLiteral("%1: нет ответа за %2 с. Проверьте, что сервер там работает.")
                 .arg(at)
                 .arg(kNetConnectMs / 1000) +
             remedy;
    case R::kAddressInUse:
      return QStringLiteral(
                 "%1: порт занят другой программой. Закройте её или выберите другой "
                 "порт.")
                 .arg(at) +
             remedy;
    case R::kNoAddress:
      return QStringLiteral("%1: это не адрес этой машины. Укажите только порт, без адреса: %2.")
          .arg(at, kSourceDialog);
    case R::kGone:
      return QStringLiteral(
                 "%1: сервер закрыл соединение. Запустите его и снова выберите "
                 "«Работа с устройством GPS».")
          .arg(at);
    case R::kOther:
      break;
  }
  return QStringLiteral("%1: %2.").arg(
             at, f.error != 0 ? SystemWords(f.error) : QStringLiteral("не удалось открыть")) +
         remedy;
}

}  // namespace gps::ui
