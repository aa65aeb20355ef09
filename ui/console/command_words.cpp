// SPDX-License-Identifier: BSD-2-Clause
#include "ui/console/command_words.h"

#include <QLocale>
#include <QStringList>

namespace gps::ui {

namespace {
QString Hex(uint8_t value) {
  return QString::fromStdString(nmea::HexByte(value));
}
}  // namespace

QString ProblemWords(nmea::CommandProblem problem, const nmea::ComposedCommand& command) {
  using P = nmea::CommandProblem;
  switch (problem) {
    case P::Empty:
      return QStringLiteral("Пустая команда: после «$» нет ни одного знака.");
    case P::ControlCharacter:
      return QStringLiteral(
          "В строке управляющий символ (табуляция, перевод строки или другой невидимый знак): "
          "такое предложение не отправляется.");
    case P::BadCharacter:
      return QStringLiteral(
          "В строке знак, недопустимый в предложении NMEA («$», «!», «\\», «~», второй «*» "
          "или не ASCII): такое предложение не отправляется.");
    case P::WrongChecksum:
      return QStringLiteral("Контрольная сумма неверна: набрано *%1, а XOR знаков даёт *%2.")
          .arg(command.typedChecksum ? Hex(*command.typedChecksum) : QStringLiteral("??"),
               Hex(command.checksum));
    case P::BadChecksumText:
      return QStringLiteral(
          "После «*» должны стоять ровно две шестнадцатеричные цифры контрольной суммы.");
    case P::TooLong:
      return QStringLiteral(
                 "Предложение длиннее %1 знаков вместе с CR LF (предел NMEA 0183): приёмник может "
                 "его "
                 "не принять.")
          .arg(nmea::kMaxSentenceChars);
  }
  return {};
}

QString ProblemsText(const nmea::ComposedCommand& command) {
  QStringList lines;
  for (const nmea::CommandProblem p : command.problems) lines << ProblemWords(p, command);
  return lines.join(QLatin1Char('\n'));
}

QString RiskQuestion(nmea::CommandRisk risk, std::optional<uint32_t> speedAfter) {
  using R = nmea::CommandRisk;
  switch (risk) {
    case R::None:
      return {};
    case R::ChangesSpeed:
      return speedAfter ? QStringLiteral(
                              "Команда меняет скорость порта приёмника на %1 бод; порт будет "
                              "открыт заново на новой скорости. Отправить?")
                              .arg(*speedAfter)
                        : QStringLiteral("Команда меняет скорость порта приёмника. Отправить?");
    case R::Restarts:
      return QStringLiteral(
          "Команда перезапускает приёмник: на время он потеряет решение. Отправить?");
    case R::Erases:
      return QStringLiteral(
          "Команда стирает память приёмника (альманах, эфемериды, последнее место или "
          "настройки): первое решение после неё займёт больше времени. Отправить?");
  }
  return {};
}

QString SendFailureWords(const SendResult& result) {
  QString words;
  switch (result.outcome) {
    case SendOutcome::Sent:
      return {};
    case SendOutcome::NoSource:
      words =
          QStringLiteral("Не отправлено: источник не открыт (сначала «Работа с устройством GPS»).");
      break;
    case SendOutcome::NoCommands:
      words = QStringLiteral(
          "Не отправлено: запись и NMEA по сети команд не принимают; команды идут в порт или "
          "через gpsd.");
      break;
    case SendOutcome::WriteFailed:
      words = QStringLiteral("Не отправлено: запись в порт не удалась.");
      break;
    case SendOutcome::Refused:
      words = QStringLiteral("Не отправлено: gpsd отказал.");
      break;
  }
  if (!result.detail.isEmpty()) words += QLatin1Char(' ') + result.detail;
  return words;
}

QString RestartKindWords(nmea::RestartKind kind) {
  using K = nmea::RestartKind;
  switch (kind) {
    case K::Hot:
      return QStringLiteral("горячий");
    case K::Warm:
      return QStringLiteral("тёплый");
    case K::Cold:
      return QStringLiteral("холодный");
    case K::Full:
      return QStringLiteral("полный");
  }
  return {};
}

QString SecondsText(int64_t ms) {
  return QLocale(QLocale::Russian).toString(static_cast<double>(ms) / 1000.0, 'f', 1) +
         QStringLiteral(" с");
}

}  // namespace gps::ui
