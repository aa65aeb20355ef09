// SPDX-License-Identifier: BSD-2-Clause
#include "core/command_library.h"

#include <array>
#include <vector>

#include "core/nmea_command.h"
#include "core/nmea_values.h"
#include "core/receiver_speeds.h"

namespace gps::nmea {
namespace {

using F = CommandField;

// What one field of a sentence-rate list means (PMTK314, PCAS03).
constexpr std::string_view kEveryNthFix = "0 — не выдавать; N — выдавать раз в N вычислений места";
constexpr std::string_view kReserved = "резерв: 0";

constexpr std::array kPmtk220 = {
    F{"Период, мс",
      "от 100 до 10000: 1000 — раз в секунду, 200 — пять раз в секунду. На 9600 бод при "
      "коротком периоде не все предложения успевают уйти"},
};
constexpr std::array kPmtk314 = {
    F{"GLL", kEveryNthFix},     F{"RMC", kEveryNthFix},     F{"VTG", kEveryNthFix},
    F{"GGA", kEveryNthFix},     F{"GSA", kEveryNthFix},     F{"GSV", kEveryNthFix},
    F{"GRS", kEveryNthFix},     F{"GST", kEveryNthFix},     F{"Резерв", kReserved},
    F{"Резерв", kReserved},     F{"Резерв", kReserved},     F{"Резерв", kReserved},
    F{"Резерв", kReserved},     F{"PMTKALM", kEveryNthFix}, F{"PMTKEPH", kEveryNthFix},
    F{"PMTKDGP", kEveryNthFix}, F{"PMTKDBG", kEveryNthFix}, F{"ZDA", kEveryNthFix},
    F{"PMTKCHN", kEveryNthFix},
};
constexpr std::array kPmtk251 = {
    F{"Скорость, бод",
      "4800, 9600, 14400, 19200, 38400, 57600 или 115200; 0 — скорость по умолчанию. "
      "Приёмник сразу переходит на новую скорость"},
};

constexpr std::array kPubx40 = {
    F{"Предложение", "три буквы предложения NMEA: GGA, GLL, GSA, GSV, RMC, VTG, ZDA..."},
    F{"DDC (I2C)", kEveryNthFix},
    F{"UART1", kEveryNthFix},
    F{"UART2", kEveryNthFix},
    F{"USB", kEveryNthFix},
    F{"SPI", kEveryNthFix},
    F{"Резерв", kReserved},
};
constexpr std::array kPubx41 = {
    F{"Порт", "0 — DDC (I2C), 1 — UART1, 2 — UART2, 3 — USB, 4 — SPI"},
    F{"Входные протоколы", "шестнадцатеричная маска: 1 — UBX, 2 — NMEA, 4 — RTCM; 0007 — все три"},
    F{"Выходные протоколы", "шестнадцатеричная маска: 1 — UBX, 2 — NMEA; 0003 — оба"},
    F{"Скорость, бод", "4800, 9600, 19200, 38400, 57600, 115200..."},
    F{"Автоподбор скорости", "0 — выключен, 1 — включён"},
};

constexpr std::array kPair050 = {
    F{"Период, мс", "от 100 до 1000 (у разных модулей предел свой): 1000 — раз в секунду"},
};
constexpr std::array kPair062 = {
    F{"Предложение", "0 — GGA, 1 — GLL, 2 — GSA, 3 — GSV, 4 — RMC, 5 — VTG, 6 — ZDA"},
    F{"Частота", "0 — не выдавать; N от 1 до 20 — выдавать раз в N вычислений места"},
};
constexpr std::array kPair864 = {
    F{"Тип порта", "0 — UART"},
    F{"Номер порта", "0 — первый UART"},
    F{"Скорость, бод", "9600, 19200, 38400, 57600, 115200 и выше (до 921600 у многих модулей)"},
};

constexpr std::array kPcas01 = {
    F{"Скорость", "0 — 4800, 1 — 9600, 2 — 19200, 3 — 38400, 4 — 57600, 5 — 115200 бод"},
};
constexpr std::array kPcas02 = {
    F{"Период, мс", "1000 — 1 Гц, 500 — 2 Гц, 250 — 4 Гц, 200 — 5 Гц, 100 — 10 Гц"},
};
constexpr std::string_view kCasicRate = "0 — не выдавать; N от 1 до 9 — раз в N вычислений места";
constexpr std::string_view kCasicReserved = "резерв: оставить пустым";
constexpr std::array kPcas03 = {
    F{"GGA", kCasicRate},        F{"GLL", kCasicRate},        F{"GSA", kCasicRate},
    F{"GSV", kCasicRate},        F{"RMC", kCasicRate},        F{"VTG", kCasicRate},
    F{"ZDA", kCasicRate},        F{"ANT", kCasicRate},        F{"DHV", kCasicRate},
    F{"LPS", kCasicRate},        F{"Резерв", kCasicReserved}, F{"Резерв", kCasicReserved},
    F{"UTC", kCasicRate},        F{"GST", kCasicRate},        F{"Резерв", kCasicReserved},
    F{"Резерв", kCasicReserved}, F{"Резерв", kCasicReserved}, F{"TIM", kCasicRate},
};
constexpr std::array kPcas10 = {
    F{"Вид перезапуска",
      "0 — горячий, 1 — тёплый, 2 — холодный, 3 — холодный с возвратом к заводским "
      "настройкам"},
};

constexpr std::array kPsrf100 = {
    F{"Протокол", "0 — двоичный SiRF (после него приёмник больше не говорит NMEA), 1 — NMEA"},
    F{"Скорость, бод", "4800, 9600, 19200 или 38400"},
    F{"Биты данных", "8 (программа открывает порт только как 8N1)"},
    F{"Стоповые биты", "1"},
    F{"Чётность", "0 — нет, 1 — нечёт, 2 — чёт"},
};
constexpr std::array kPsrf103 = {
    F{"Предложение", "00 — GGA, 01 — GLL, 02 — GSA, 03 — GSV, 04 — RMC, 05 — VTG, 08 — ZDA"},
    F{"Режим", "0 — задать частоту, 1 — запросить предложение один раз"},
    F{"Период, с", "0 — не выдавать; от 1 до 255 — раз в столько секунд"},
    F{"Контрольная сумма", "1 — с контрольной суммой, 0 — без неё"},
};

using R = ReceiverFamily;

constexpr std::array kLibrary = {
    // MediaTek: every command is answered with $PMTK001,<command>,<flag>.
    LibraryCommand{R::MediaTek, "PMTK220", "PMTK220,1000", "Период выдачи",
                   "Как часто приёмник вычисляет место и выдаёт предложения. Ответ: "
                   "$PMTK001,220,<флаг>.",
                   kPmtk220},
    LibraryCommand{R::MediaTek, "PMTK314", "PMTK314,1,1,1,1,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0",
                   "Набор предложений",
                   "Для каждого из 19 предложений — как часто его выдавать. Порядок полей: GLL, "
                   "RMC, VTG, GGA, GSA, GSV, GRS, GST, пять резервных, PMTKALM, PMTKEPH, "
                   "PMTKDGP, PMTKDBG, ZDA, PMTKCHN. PMTK314,-1 возвращает набор по умолчанию. "
                   "Ответ: $PMTK001,314,<флаг>.",
                   kPmtk314},
    LibraryCommand{R::MediaTek,
                   "PMTK101",
                   "PMTK101",
                   "Горячий старт",
                   "Перезапуск с сохранёнными временем, местом, альманахом и эфемеридами: место "
                   "находится снова за секунды. После перезапуска приёмник выдаёт $PMTK010,001.",
                   {}},
    LibraryCommand{R::MediaTek,
                   "PMTK102",
                   "PMTK102",
                   "Тёплый старт",
                   "Перезапуск без эфемерид: время, место и альманах сохраняются, эфемериды "
                   "принимаются заново (около полуминуты).",
                   {}},
    LibraryCommand{R::MediaTek,
                   "PMTK103",
                   "PMTK103",
                   "Холодный старт",
                   "Перезапуск без времени, места, альманаха и эфемерид: приёмник ищет спутники "
                   "с нуля, до первого места проходит около минуты и больше.",
                   {}},
    LibraryCommand{R::MediaTek,
                   "PMTK104",
                   "PMTK104",
                   "Полный холодный старт",
                   "Холодный старт, при котором стираются и настройки: скорость, период и набор "
                   "предложений возвращаются к заводским.",
                   {}},
    LibraryCommand{R::MediaTek, "PMTK251", "PMTK251,38400", "Скорость порта",
                   "Скорость порта приёмника. Ответ, если он есть, приходит уже на новой "
                   "скорости: программа открывает порт заново на ней.",
                   kPmtk251},
    LibraryCommand{R::MediaTek,
                   "PMTK605",
                   "PMTK605",
                   "Версия прошивки",
                   "Запрос версии прошивки. Ответ: $PMTK705,<версия>,<сборка>,<модель>,...",
                   {}},

    // u-blox: PUBX commands are not answered; their effect shows in the output.
    LibraryCommand{R::UBlox,
                   "PUBX00",
                   "PUBX,00",
                   "Запрос места",
                   "Приёмник отвечает одним $PUBX,00: время, широта, долгота, высота, вид "
                   "решения, точность, скорость, курс, число спутников.",
                   {}},
    LibraryCommand{R::UBlox, "PUBX40", "PUBX,40,GLL,0,0,0,0,0,0", "Частота одного предложения",
                   "Как часто выдавать одно предложение NMEA на каждом порту приёмника. Ответа "
                   "нет: результат виден по выдаче.",
                   kPubx40},
    LibraryCommand{R::UBlox, "PUBX41", "PUBX,41,1,0007,0003,38400,0", "Настройка порта",
                   "Протоколы и скорость одного порта приёмника. Ответа нет; после команды для "
                   "UART1 или UART2 программа открывает порт заново на новой скорости.",
                   kPubx41},

    // Quectel: PAIR commands are answered with $PAIR001,<command>,<result>; PQTM commands
    // with $PQTM<command>,OK or ,ERROR, or with the data asked for.
    LibraryCommand{R::Quectel, "PAIR050", "PAIR050,1000", "Период выдачи",
                   "Как часто приёмник вычисляет место. Ответ: $PAIR001,050,<результат>.",
                   kPair050},
    LibraryCommand{R::Quectel, "PAIR062", "PAIR062,3,5", "Частота одного предложения",
                   "Как часто выдавать одно стандартное предложение (в примере GSV — раз в пять "
                   "вычислений). Ответ: $PAIR001,062,<результат>.",
                   kPair062},
    LibraryCommand{R::Quectel, "PAIR864", "PAIR864,0,0,115200", "Скорость порта",
                   "Скорость порта UART. У части модулей действует только после сохранения "
                   "настроек и перезапуска.",
                   kPair864},
    LibraryCommand{R::Quectel,
                   "PAIR004",
                   "PAIR004",
                   "Горячий старт",
                   "Перезапуск с сохранёнными данными: место находится снова за секунды. Ответ: "
                   "$PAIR001,004,<результат>.",
                   {}},
    LibraryCommand{R::Quectel,
                   "PAIR005",
                   "PAIR005",
                   "Тёплый старт",
                   "Перезапуск без эфемерид. Ответ: $PAIR001,005,<результат>.",
                   {}},
    LibraryCommand{R::Quectel,
                   "PAIR006",
                   "PAIR006",
                   "Холодный старт",
                   "Перезапуск без времени, места, альманаха и эфемерид. Ответ: "
                   "$PAIR001,006,<результат>.",
                   {}},
    LibraryCommand{R::Quectel,
                   "PAIR007",
                   "PAIR007",
                   "Полный холодный старт",
                   "Холодный старт со сбросом настроек к заводским. Ответ: "
                   "$PAIR001,007,<результат>.",
                   {}},
    LibraryCommand{R::Quectel,
                   "PQTMVERNO",
                   "PQTMVERNO",
                   "Версия прошивки",
                   "Запрос версии прошивки. Ответ: $PQTMVERNO,<версия>,<дата>,<время>.",
                   {}},
    LibraryCommand{R::Quectel,
                   "PQTMSAVEPAR",
                   "PQTMSAVEPAR",
                   "Сохранить настройки",
                   "Записывает текущие настройки в энергонезависимую память, чтобы они пережили "
                   "выключение. Ответ: $PQTMSAVEPAR,OK или $PQTMSAVEPAR,ERROR.",
                   {}},

    // CASIC: PCAS commands are not answered.
    LibraryCommand{R::Casic, "PCAS01", "PCAS01,1", "Скорость порта",
                   "Скорость порта приёмника. Ответа нет; программа открывает порт заново на "
                   "новой скорости.",
                   kPcas01},
    LibraryCommand{R::Casic, "PCAS02", "PCAS02,1000", "Период выдачи",
                   "Как часто приёмник вычисляет место. Ответа нет.", kPcas02},
    LibraryCommand{R::Casic, "PCAS03", "PCAS03,1,0,1,1,1,0,0,0,0,0,,,0,0,,,,0", "Набор предложений",
                   "Для каждого предложения — как часто его выдавать. Порядок полей: GGA, GLL, "
                   "GSA, GSV, RMC, VTG, ZDA, ANT, DHV, LPS, два резервных, UTC, GST, три "
                   "резервных, TIM. Ответа нет.",
                   kPcas03},
    LibraryCommand{R::Casic, "PCAS10HOT", "PCAS10,0", "Горячий старт",
                   "Перезапуск с сохранёнными данными. Ответа нет.", kPcas10},
    LibraryCommand{R::Casic, "PCAS10WARM", "PCAS10,1", "Тёплый старт",
                   "Перезапуск без эфемерид. Ответа нет.", kPcas10},
    LibraryCommand{R::Casic, "PCAS10COLD", "PCAS10,2", "Холодный старт",
                   "Перезапуск без времени, места, альманаха и эфемерид. Ответа нет.", kPcas10},
    LibraryCommand{R::Casic, "PCAS10FACTORY", "PCAS10,3", "Заводские настройки",
                   "Холодный старт со сбросом настроек к заводским. Ответа нет.", kPcas10},

    // SiRF: PSRF100 is not answered; PSRF103 in its query mode is answered by the sentence.
    LibraryCommand{R::Sirf, "PSRF100", "PSRF100,1,9600,8,1,0", "Настройка порта",
                   "Протокол и скорость порта. Ответа нет; программа открывает порт заново на "
                   "новой скорости.",
                   kPsrf100},
    LibraryCommand{R::Sirf, "PSRF103", "PSRF103,00,01,00,01", "Запрос и частота предложения",
                   "Запрашивает одно стандартное предложение или задаёт, как часто его "
                   "выдавать. В режиме запроса ответ — само предложение (в примере GGA).",
                   kPsrf103},
};

std::string_view Field(const std::vector<std::string_view>& fields, std::size_t n) {
  return n < fields.size() ? fields[n] : std::string_view{};
}

std::optional<uint32_t> OpenableSpeed(std::string_view text) {
  const std::optional<int> value = ParseInt(text);
  if (!value || *value <= 0 || !IsReceiverSpeed(static_cast<uint32_t>(*value))) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(*value);
}

// PUBX,41 sets the speed of a serial port only for UART1 and UART2; an unreadable port
// number counts as one of them.
bool SetsUartSpeed(const std::vector<std::string_view>& fields) {
  const std::optional<int> port = ParseInt(Field(fields, 2));
  return !port || *port == 1 || *port == 2;
}

// PSRF101 and PSRF104 restart the receiver as their last field says; 8 clears its memory.
CommandRisk SirfResetRisk(const std::vector<std::string_view>& fields) {
  const std::optional<int> reset = ParseInt(fields.back());
  return reset && (*reset & 8) != 0 ? CommandRisk::Erases : CommandRisk::Restarts;
}

}  // namespace

std::string_view FamilyName(ReceiverFamily family) {
  switch (family) {
    case ReceiverFamily::MediaTek:
      return "MediaTek (PMTK)";
    case ReceiverFamily::UBlox:
      return "u-blox (PUBX)";
    case ReceiverFamily::Quectel:
      return "Quectel (PAIR, PQTM)";
    case ReceiverFamily::Casic:
      return "CASIC (PCAS)";
    case ReceiverFamily::Sirf:
      return "SiRF (PSRF)";
  }
  return {};
}

std::span<const LibraryCommand> CommandLibrary() {
  return kLibrary;
}

CommandRisk RiskOf(std::string_view body) {
  const std::vector<std::string_view> fields = BodyFields(body);
  const std::string_view name = fields.front();
  using C = CommandRisk;
  if (name == "PMTK251" || name == "PAIR864" || name == "PCAS01" || name == "PSRF100") {
    return C::ChangesSpeed;
  }
  if (name == "PUBX" && Field(fields, 1) == "41") {
    return SetsUartSpeed(fields) ? C::ChangesSpeed : C::None;
  }
  // Restarts, and what erases: a full cold start, the stored assistance data (PMTK127), the
  // log (PMTK184), the saved settings (PAIR514, PQTMRESTOREPAR).
  if (name == "PMTK101" || name == "PMTK102" || name == "PMTK103" || name == "PAIR004" ||
      name == "PAIR005" || name == "PAIR006" || name == "PAIR023") {
    return C::Restarts;
  }
  if (name == "PMTK104" || name == "PMTK127" || name == "PMTK184" || name == "PAIR007" ||
      name == "PAIR514" || name == "PQTMRESTOREPAR") {
    return C::Erases;
  }
  if (name == "PCAS10") return Field(fields, 1) == "3" ? C::Erases : C::Restarts;
  if (name == "PSRF101" || name == "PSRF104") return SirfResetRisk(fields);
  return C::None;
}

std::optional<uint32_t> SpeedAfter(std::string_view body) {
  const std::vector<std::string_view> fields = BodyFields(body);
  const std::string_view name = fields.front();
  if (name == "PMTK251") return OpenableSpeed(Field(fields, 1));
  if (name == "PSRF100") return OpenableSpeed(Field(fields, 2));
  if (name == "PAIR864") return OpenableSpeed(Field(fields, 3));
  if (name == "PUBX" && Field(fields, 1) == "41" && SetsUartSpeed(fields)) {
    return OpenableSpeed(Field(fields, 5));
  }
  if (name == "PCAS01") {
    static constexpr std::array<uint32_t, 6> kCasicSpeeds = {4800,  9600,  19200,
                                                             38400, 57600, 115200};
    const std::optional<int> code = ParseInt(Field(fields, 1));
    if (!code || *code < 0 || *code >= static_cast<int>(kCasicSpeeds.size())) return std::nullopt;
    const uint32_t speed = kCasicSpeeds[static_cast<std::size_t>(*code)];
    return IsReceiverSpeed(speed) ? std::optional<uint32_t>(speed) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string_view> RestartBody(ReceiverFamily family, RestartKind kind) {
  static constexpr std::array<std::string_view, 4> kMediaTek = {"PMTK101", "PMTK102", "PMTK103",
                                                                "PMTK104"};
  static constexpr std::array<std::string_view, 4> kQuectel = {"PAIR004", "PAIR005", "PAIR006",
                                                               "PAIR007"};
  static constexpr std::array<std::string_view, 4> kCasic = {"PCAS10,0", "PCAS10,1", "PCAS10,2",
                                                             "PCAS10,3"};
  const auto at = static_cast<std::size_t>(kind);
  switch (family) {
    case ReceiverFamily::MediaTek:
      return kMediaTek[at];
    case ReceiverFamily::Quectel:
      return kQuectel[at];
    case ReceiverFamily::Casic:
      return kCasic[at];
    // u-blox restarts only through its binary protocol; SiRF's PSRF104 needs a position.
    case ReceiverFamily::UBlox:
    case ReceiverFamily::Sirf:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace gps::nmea
