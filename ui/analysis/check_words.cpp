// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/check_words.h"

namespace gps::ui {

QString RuleTitle(nmea::RuleId rule) {
  using R = nmea::RuleId;
  switch (rule) {
    case R::Checksum:
      return QStringLiteral("Контрольная сумма");
    case R::LineTooLong:
      return QStringLiteral("Строка длиннее 82 знаков");
    case R::BadCharacter:
      return QStringLiteral("Недопустимый знак");
    case R::OutOfRange:
      return QStringLiteral("Значение вне допустимого");
    case R::GsvSequence:
      return QStringLiteral("Набор GSV нарушен");
    case R::GsaNotInGsv:
      return QStringLiteral("Спутник GSA не виден в GSV");
    case R::GgaRmcDisagree:
      return QStringLiteral("GGA и RMC одной секунды расходятся");
    case R::TimeBackwards:
      return QStringLiteral("Время идёт назад");
    case R::TimeJump:
      return QStringLiteral("Скачок времени");
    case R::TimeRepeat:
      return QStringLiteral("Секунда повторена с другим содержимым");
    case R::WeekRollover:
      return QStringLiteral("Переполнение номера недели GPS");
    case R::DateJump:
      return QStringLiteral("Скачок даты");
    case R::TalkerMix:
      return QStringLiteral("Смешаны источники (talker)");
  }
  return {};
}

QString SeverityWord(nmea::Severity severity) {
  return severity == nmea::Severity::Error ? QStringLiteral("ошибка")
                                           : QStringLiteral("предупреждение");
}

QString DiagnosisWords(nmea::ChecksumDiagnosis d, QChar lead) {
  using D = nmea::ChecksumDiagnosis;
  switch (d) {
    case D::LeadIncluded:
      return QStringLiteral("в сумму включён знак «%1»").arg(lead);
    case D::StarIncluded:
      return QStringLiteral("в сумму включён знак «*»");
    case D::LeadAndStarIncluded:
      return QStringLiteral("в сумму включены знаки «%1» и «*»").arg(lead);
    case D::LowerCase:
      return QStringLiteral("строчные шестнадцатеричные цифры; NMEA 0183 пишет A–F");
    case D::OneDigit:
      return QStringLiteral("одна шестнадцатеричная цифра: опущен ведущий 0");
    case D::StarMissing:
      return QStringLiteral("перед контрольной суммой нет знака «*»");
    case D::NoChecksum:
      return QStringLiteral("нет ни «*», ни контрольной суммы");
    case D::CutShort:
      return QStringLiteral("строка оборвана");
    case D::Glued:
      return QStringLiteral("внутри строки начинается другое предложение: две строки слиплись");
    case D::BadCharacter:
      return QStringLiteral("знак, недопустимый в NMEA 0183");
    case D::TooLong:
      return QStringLiteral("длиннее 82 знаков вместе с CR LF");
    case D::TrailingText:
      return QStringLiteral("после двух цифр суммы есть ещё знаки");
    case D::Mismatch:
      return QStringLiteral("знак изменился в пути, или передатчик считает сумму неверно");
  }
  return {};
}

}  // namespace gps::ui
