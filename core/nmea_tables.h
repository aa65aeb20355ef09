// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Field tables of the sentence types the decoder knows, as NMEA 0183 4.11 lays them out;
// minFields is what versions 2.x send. In a header so that the decoder of values can be
// made for each table at compile time.

#include "core/nmea_field_kind.h"

namespace gps::nmea::tables {

using K = FieldKind;

// Position is the contract: Sentence::fields[0] is the address, so entry k describes fields[k +
// 1], and fields[9], the height, is kGga[8]. An entry put in the middle shifts the meaning of
// every field after it. Latitude and Longitude decode to signed degrees, south and west negative,
// but the letter that gives the sign stands in the next field, so keep each pair together. The
// station number is Text, which keeps leading zeros as in "0120".
inline constexpr FieldSpec kGga[] = {
    {"UTC (Гринвичское) время", K::Time},
    {"широта", K::Latitude},
    {"N-север, S-юг", K::NorthSouth},
    {"долгота", K::Longitude},
    {"E-восток, W-запад", K::EastWest},
    {"индикатор качества сигнала", K::FixQuality},
    {"количество используемых спутников", K::Count},
    {"HDOP, геометрический фактор по горизонтали", K::Number},
    {"высота над уровнем моря", K::Meters},
    {"единица измерения высоты", K::UnitLetter},
    {"превышение геоида над эллипсоидом WGS-84", K::Meters},
    {"единица измерения превышения", K::UnitLetter},
    {"возраст дифференциальных поправок", K::Seconds},
    {"номер дифференциальной станции", K::Text},
};

// 13 entries against a minimum of 11 in kTables: a sentence may stop after the direction of the
// variation, or go on with the mode and then the navigation status. Optional fields can only be
// left off the end, since a field's meaning comes from its place.
inline constexpr FieldSpec kRmc[] = {
    {"UTC (Гринвичское) время", K::Time},
    {"статус данных", K::Status},
    {"широта", K::Latitude},
    {"N-север, S-юг", K::NorthSouth},
    {"долгота", K::Longitude},
    {"E-восток, W-запад", K::EastWest},
    {"скорость над землёй", K::Knots},
    {"путевой угол (истинный)", K::Degrees},
    {"дата", K::Date},
    {"магнитное склонение", K::Degrees},
    {"направление склонения, E-восток, W-запад", K::EastWest},
    {"режим определения", K::Mode},
    {"навигационный статус", K::NavStatus},
};

// Unlike in GGA and RMC, the position comes first and the time fifth. Only the mode, entry 7, is
// beyond the minimum of 6.
inline constexpr FieldSpec kGll[] = {
    {"широта", K::Latitude},
    {"N-север, S-юг", K::NorthSouth},
    {"долгота", K::Longitude},
    {"E-восток, W-запад", K::EastWest},
    {"UTC (Гринвичское) время", K::Time},
    {"статус данных", K::Status},
    {"режим определения", K::Mode},
};

// The twelve satellite places are fixed entries, not a repeated group. Unused ones arrive empty
// but still count, because each comma ends a field, so PDOP stays at fields[15] however many
// satellites are used.
inline constexpr FieldSpec kGsa[] = {
    {"выбор режима 2D/3D", K::SelectionMode},
    {"вид решения", K::FixType},
    {"спутник в решении 1", K::Satellite},
    {"спутник в решении 2", K::Satellite},
    {"спутник в решении 3", K::Satellite},
    {"спутник в решении 4", K::Satellite},
    {"спутник в решении 5", K::Satellite},
    {"спутник в решении 6", K::Satellite},
    {"спутник в решении 7", K::Satellite},
    {"спутник в решении 8", K::Satellite},
    {"спутник в решении 9", K::Satellite},
    {"спутник в решении 10", K::Satellite},
    {"спутник в решении 11", K::Satellite},
    {"спутник в решении 12", K::Satellite},
    {"PDOP, геометрический фактор по положению", K::Number},
    {"HDOP, геометрический фактор по горизонтали", K::Number},
    {"VDOP, геометрический фактор по вертикали", K::Number},
    {"спутниковая система", K::SystemId},
};

// The minimum for GSV is these three fields alone, so a message that lists no satellites is not
// TooFew.
inline constexpr FieldSpec kGsvHead[] = {
    {"всего сообщений GSV", K::Count},
    {"номер сообщения", K::Count},
    {"спутников в зоне видимости", K::Count},
};

// One repeated group, read once for each satellite in the message. Three satellites give 3 + 3 * 4
// = 15 data fields, and 16 with the signal after them.
inline constexpr FieldSpec kGsvSatellite[] = {
    {"номер спутника", K::Satellite},
    {"угол места", K::Degrees},
    {"азимут", K::Degrees},
    {"отношение сигнал/шум", K::Decibels},
};

// Comes after the last group, so its index moves with the number of satellites: fields[16] after
// three, fields[20] after four.
inline constexpr FieldSpec kGsvTail[] = {
    {"сигнал", K::SignalId},
};

// Value and unit letter alternate. The two speeds share a label and differ only in kind, which
// tells whether the number is in knots or km/h.
inline constexpr FieldSpec kVtg[] = {
    {"путевой угол (истинный)", K::Degrees},  {"T - истинный", K::UnitLetter},
    {"путевой угол (магнитный)", K::Degrees}, {"M - магнитный", K::UnitLetter},
    {"скорость над землёй", K::Knots},        {"N - узлы", K::UnitLetter},
    {"скорость над землёй", K::KmPerHour},    {"K - км/ч", K::UnitLetter},
    {"режим определения", K::Mode},
};

// The date comes as three whole numbers here, not as one K::Date field as in RMC.
inline constexpr FieldSpec kZda[] = {
    {"UTC (Гринвичское) время", K::Time},
    {"день", K::Day},
    {"месяц", K::Month},
    {"год", K::Year},
    {"часовой пояс, часы", K::Hours},
    {"часовой пояс, минуты", K::Minutes},
};

inline constexpr FieldSpec kGst[] = {
    {"UTC (Гринвичское) время", K::Time},
    {"СКО псевдодальностей", K::Meters},
    {"СКО по большой полуоси эллипса ошибок", K::Meters},
    {"СКО по малой полуоси эллипса ошибок", K::Meters},
    {"направление большой полуоси", K::Degrees},
    {"СКО широты", K::Meters},
    {"СКО долготы", K::Meters},
    {"СКО высоты", K::Meters},
};

// The two heights have no unit letters after them, unlike in GGA, so the entries from there on do
// not line up with kGga.
inline constexpr FieldSpec kGns[] = {
    {"UTC (Гринвичское) время", K::Time},
    {"широта", K::Latitude},
    {"N-север, S-юг", K::NorthSouth},
    {"долгота", K::Longitude},
    {"E-восток, W-запад", K::EastWest},
    {"режимы по системам", K::ModePerSystem},
    {"количество используемых спутников", K::Count},
    {"HDOP, геометрический фактор по горизонтали", K::Number},
    {"высота над уровнем моря", K::Meters},
    {"превышение геоида над эллипсоидом WGS-84", K::Meters},
    {"возраст дифференциальных поправок", K::Seconds},
    {"номер дифференциальной станции", K::Text},
    {"навигационный статус", K::NavStatus},
};

// The last two entries, system and signal, are beyond the minimum of 8.
inline constexpr FieldSpec kGbs[] = {
    {"UTC (Гринвичское) время", K::Time},
    {"ожидаемая ошибка широты", K::Meters},
    {"ожидаемая ошибка долготы", K::Meters},
    {"ожидаемая ошибка высоты", K::Meters},
    {"вероятно неисправный спутник", K::Satellite},
    {"вероятность пропуска неисправности", K::Probability},
    {"оценка смещения", K::Meters},
    {"СКО оценки смещения", K::Meters},
    {"спутниковая система", K::SystemId},
    {"сигнал", K::SignalId},
};

inline constexpr FieldSpec kHdt[] = {
    {"курс (истинный)", K::Degrees},
    {"T - истинный", K::UnitLetter},
};

inline constexpr FieldSpec kTxt[] = {
    {"всего сообщений", K::Count},
    {"номер сообщения", K::Count},
    {"вид текста", K::TextKind},
    {"текст", K::Text},
};

// FindTable goes by slot, so the order of rows is free. Each type must have exactly three
// characters, as Key reads three and FindTable refuses other lengths. A new row whose key falls on
// a taken slot, or that repeats a type, stops the build at the static_assert on Distinct; a clash
// of different types needs another kFactor.
inline constexpr SentenceTable kTables[] = {
    {"GGA", "Данные о местоположении", kGga, 14, {}, 0, {}},
    {"RMC", "Рекомендуемый минимум навигационных данных", kRmc, 11, {}, 0, {}},
    {"GLL", "Географические координаты", kGll, 6, {}, 0, {}},
    {"GSA", "Активные спутники и геометрические факторы", kGsa, 17, {}, 0, {}},
    {"GSV", "Спутники в зоне видимости", kGsvHead, 3, kGsvSatellite, 4, kGsvTail},
    {"VTG", "Путевой угол и скорость", kVtg, 8, {}, 0, {}},
    {"ZDA", "Время и дата", kZda, 6, {}, 0, {}},
    {"GST", "Оценка погрешностей местоположения", kGst, 8, {}, 0, {}},
    {"GNS", "Данные о местоположении по системам", kGns, 12, {}, 0, {}},
    {"GBS", "Обнаружение неисправных спутников", kGbs, 8, {}, 0, {}},
    {"HDT", "Истинный курс", kHdt, 2, {}, 0, {}},
    {"TXT", "Текстовое сообщение", kTxt, 4, {}, 0, {}},
};

}  // namespace gps::nmea::tables
