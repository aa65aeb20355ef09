// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/reference_texts.h"

namespace gps::ui {

QStringList SentenceFormLines() {
  return {
      QStringLiteral("Общий вид строк в NMEA 0183"),
      QStringLiteral("$ааппп,д1,д2,...,дn*hh<CR><LF>"),
      QStringLiteral("$ — знак начала строки;"),
      QStringLiteral("ааппп — идентификатор сообщения из пяти букв:"),
      QStringLiteral("аа — источник данных (вид передающего прибора),"),
      QStringLiteral("ппп — формат строки по принятой версии NMEA 0183;"),
      QStringLiteral("д1...дn — поля данных из букв, цифр и точек,"),
      QStringLiteral("разделённые запятыми; у пропущенного поля"),
      QStringLiteral("запятая остаётся (,,), а последние поля"),
      QStringLiteral("можно не передавать вовсе;"),
      QStringLiteral("* — знак конца полей данных;"),
      QStringLiteral("hh — контрольная сумма: две шестнадцатеричные"),
      QStringLiteral("цифры, XOR всех байтов между $ и *;"),
      QStringLiteral("<CR><LF> — конец строки."),
  };
}

QStringList SentenceListLines() {
  // The "p" opening "pекомендуемый" is the Latin letter; three lines end in a space.
  return {
      QStringLiteral("GPGGA — данные о последнем определении местоположения"),
      QStringLiteral("GPGLL — координаты, широта/долгота"),
      QStringLiteral("GPGSA — DOP (GPS) и активные спутники"),
      QStringLiteral("GPGSV — наблюдаемые спутники"),
      QStringLiteral("GPWPL — параметры заданной точки"),
      QStringLiteral("GPBOD — азимут одной точки относительно другой"),
      QStringLiteral("GPRMB — pекомендуемый минимум навигационных данных для "),
      QStringLiteral("достижения "),
      QStringLiteral("заданной точки"),
      QStringLiteral("GPRMC — pекомендуемый минимум навигационных данных (см. выше)"),
      QStringLiteral("GPRTE — маршруты"),
      QStringLiteral("HCHDG — данные от компаса"),
      QStringLiteral("Собственные строки фирмы Garmin[1]: "),
      QStringLiteral("PGRME — оценка ошибки измерений"),
      QStringLiteral("PGRMM — картографические данные"),
      QStringLiteral("PGRMZ — высота"),
      QStringLiteral("PSLIB — контроль приёма маяков"),
  };
}

}  // namespace gps::ui
