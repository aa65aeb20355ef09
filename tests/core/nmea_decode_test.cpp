// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_decode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/nmea_field_values.h"
#include "core/nmea_tables.h"

namespace gps::nmea {
namespace {

using Values = std::vector<std::pair<std::string_view, std::string_view>>;
using Problems = std::vector<Problem>;
using Kind = Problem::Kind;

Problem Few(std::size_t have, std::size_t limit) {
  return {Kind::kTooFewFields, have, limit, {}};
}
Problem Many(std::size_t have, std::size_t limit) {
  return {Kind::kTooManyFields, have, limit, {}};
}
Problem Faulty(std::string_view label) {
  return {Kind::kFaultyField, 0, 0, label};
}
Problem ShortGroup() {
  return {Kind::kShortGroup, 0, 0, {}};
}
Problem ChecksumBad() {
  return {Kind::kChecksumBad, 0, 0, {}};
}
Problem ChecksumMissing() {
  return {Kind::kChecksumMissing, 0, 0, {}};
}

struct Case {
  std::string_view line;
  Values values;  // label and interpreted value of the first field with that label
  Problems problems;
};

const DecodedField* FindField(const DecodedSentence& d, std::string_view label) {
  for (const DecodedField& f : d.fields) {
    if (f.label == label) return &f;
  }
  return nullptr;
}

void Check(const Case& c) {
  SCOPED_TRACE(std::string(c.line));
  const auto s = ParseSentence(c.line);
  ASSERT_TRUE(s);
  const DecodedSentence d = Decode(*s);
  for (const auto& [label, value] : c.values) {
    const DecodedField* f = FindField(d, label);
    ASSERT_NE(f, nullptr) << label;
    EXPECT_EQ(f->value, value) << label;
  }
  EXPECT_EQ(d.problems, c.problems);
  // Every field of the sentence is shown once, in order, after the address.
  ASSERT_EQ(d.fields.size(), s->fields.size() + 1);
  for (std::size_t i = 0; i < s->fields.size(); ++i) EXPECT_EQ(d.fields[i].raw, s->fields[i]);
  EXPECT_EQ(d.fields.back().raw, s->found);
}

TEST(Decode, Gga) {
  const Case cases[] = {
      {"$GPGGA,123519,5545.1234,N,03737.5000,E,1,08,0.9,545.4,M,46.9,M,,*45",
       {{"адрес", "GPS"},
        {"UTC (Гринвичское) время", "12:35:19 UTC"},
        {"широта", "55°45.1234′ N = 55.7520567°"},
        {"N-север, S-юг", "север"},
        {"долгота", "37°37.5000′ E = 37.625°"},
        {"индикатор качества сигнала", "автономное решение"},
        {"количество используемых спутников", "8"},
        {"высота над уровнем моря", "545.4 м"},
        {"единица измерения высоты", "метры (или магнитный)"},
        {"возраст дифференциальных поправок", ""},
        {"контрольная сумма", "верна"}},
       {}},
      {"$GNGGA,123519.50,4807.038,S,01131.000,W,4,12,0.6,10.0,M,-2.5,M,1.2,0031*73",
       {{"адрес", "несколько спутниковых систем"},
        {"UTC (Гринвичское) время", "12:35:19.50 UTC"},
        {"широта", "48°07.038′ S = -48.1173°"},
        {"долгота", "11°31.000′ W = -11.5166667°"},
        {"индикатор качества сигнала", "RTK, фиксированное"},
        {"превышение геоида над эллипсоидом WGS-84", "-2.5 м"},
        {"возраст дифференциальных поправок", "1.2 с"},
        {"номер дифференциальной станции", "0031"}},
       {}},
      {"$GPGGA,,,,,,0,00,,,M,,M,,*66",
       {{"UTC (Гринвичское) время", ""},
        {"широта", ""},
        {"индикатор качества сигнала", "нет решения"}},
       {}},
      {"$GPGGA,123519,4807.038,N,01131.000,E,9,08,0.9,545.4,M,46.9,M*4F",
       {{"единица измерения превышения", "метры (или магнитный)"}},
       {Few(12, 14), Faulty("индикатор качества сигнала")}},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,,,*47",
       {{"поле 15", ""}, {"поле 16", ""}},
       {Many(16, 14)}},
      {"$GPGGA,996019,48x7.038,N,01131.000,Q,1,08,0.9,545.4,M,46.9,M,,*18",
       {{"широта", "неверное значение"}},
       {Faulty("UTC (Гринвичское) время"), Faulty("широта"), Faulty("долгота"),
        Faulty("E-восток, W-запад")}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Decode, RmcGllVtg) {
  const Case cases[] = {
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
       {{"статус данных", "данные достоверны"},
        {"скорость над землёй", "022.4 уз = 41.48 км/ч"},
        {"путевой угол (истинный)", "084.4°"},
        {"дата", "23.03.1994"},
        {"магнитное склонение", "003.1°"},
        {"направление склонения, E-восток, W-запад", "запад"}},
       {}},
      // A speed wider than any number a receiver sends is still written out in full.
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,"
       "100000000000000000000000000000000000000000000000000000000000000000000000000000000,084.4,"
       "230394,003.1,W*71",
       {{"скорость над землёй",
         "100000000000000000000000000000000000000000000000000000000000000000000000000000000 уз = "
         "185200000000000002313495740313875710152506842186498193305984973355668925480697856 км/ч"}},
       {}},
      {"$GNRMC,123519.00,A,4807.038,N,01131.000,E,1.0,,230324,,,D,V*1B",
       {{"дата", "23.03.2024"},
        {"режим определения", "дифференциальный"},
        {"навигационный статус", "навигационный статус недоступен"}},
       {}},
      {"$GPRMC,123519,V,,,,,,,,,,N*5E",
       {{"статус данных", "данные недостоверны"}, {"режим определения", "нет решения"}},
       {}},
      {"$GPRMC,,,,,,,,,,,,*",
       {{"контрольная сумма", "неверна: ожидалось 4B, получено ничего"}},
       {ChecksumBad()}},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A*31",
       {{"широта", "49°16.45′ N = 49.2741667°"}, {"UTC (Гринвичское) время", "22:54:44 UTC"}},
       {}},
      {"$GAGLL,4916.45,N,12311.12,W,225444.00,A,A*63",
       {{"адрес", "Galileo"}, {"режим определения", "автономный"}},
       {}},
      {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
       {{"T - истинный", "истинный"},
        {"скорость над землёй", "005.5 уз = 10.19 км/ч"},
        {"K - км/ч", "км/ч"}},
       {}},
      {"$GPVTG,054.7,T,,M,005.5,N,010.2,K,A*08",
       {{"путевой угол (магнитный)", ""}, {"режим определения", "автономный"}},
       {}},
  };
  for (const Case& c : cases) Check(c);
}

// The program runs in its user's locale (Qt sets the C library's from the environment), and a
// Russian one writes decimals with a comma: the decoded numbers keep their point.
TEST(Decode, NumbersKeepTheirPointInACommaLocale) {
  char dir[] = "/tmp/decode_locale_XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string make = std::string("localedef -i ru_RU -f UTF-8 ") + dir + "/ru_RU.utf8";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  ::setenv("LOCPATH", dir, 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"), nullptr);
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  const Case cases[] = {
      {"$GPGLL,4916.45,N,12311.12,W,225444,A*31", {{"широта", "49°16.45′ N = 49.2741667°"}}, {}},
      {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
       {{"скорость над землёй", "005.5 уз = 10.19 км/ч"}},
       {}},
  };
  for (const Case& c : cases) Check(c);
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(dir);
}

TEST(Decode, GsaGsv) {
  const Case cases[] = {
      {"$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39",
       {{"выбор режима 2D/3D", "автоматический"},
        {"вид решения", "3D"},
        {"спутник в решении 1", "4"},
        {"спутник в решении 3", ""},
        {"PDOP, геометрический фактор по положению", "2.5"}},
       {}},
      {"$GNGSA,M,2,65,66,,,,,,,,,,,1.8,1.0,1.5,2*30",
       {{"выбор режима 2D/3D", "ручной"},
        {"вид решения", "2D"},
        {"спутниковая система", "ГЛОНАСС"}},
       {}},
      {"$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74",
       {{"спутников в зоне видимости", "11"},
        {"спутник 1: номер спутника", "3"},
        {"спутник 4: азимут", "292°"},
        {"спутник 4: отношение сигнал/шум", "00 дБ·Гц"}},
       {}},
      {"$GLGSV,3,3,09,70,45,120,38*52", {{"спутник 1: номер спутника", "70"}}, {}},
      {"$GPGSV,1,1,03,01,40,083,46,02,17,308,,12,07,344,39,1*59",
       {{"спутник 2: отношение сигнал/шум", ""}, {"сигнал", "сигнал 1"}},
       {}},
      {"$GPGSV,3,1,11,03,03,111*66", {{"поле 6", ""}}, {ShortGroup()}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Decode, TimeHeadingTextAndOthers) {
  const Case cases[] = {
      {"$GPZDA,201530.00,04,07,2002,00,00*60",
       {{"UTC (Гринвичское) время", "20:15:30.00 UTC"},
        {"день", "4"},
        {"месяц", "7"},
        {"год", "2002"},
        {"часовой пояс, часы", "00 ч"}},
       {}},
      {"$GPZDA,201530.00,32,13,2002,00,00*60", {}, {Faulty("день"), Faulty("месяц")}},
      // A year no receiver's clock names.
      {"$GPZDA,201530.00,04,07,0024,00,00*66", {}, {Faulty("год")}},
      {"$GPZDA,201530.00,04,07,24,00,00*66", {}, {Faulty("год")}},
      {"$GPZDA,201530.00,04,07,99999,00,00*59", {}, {Faulty("год")}},
      {"$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031*6A",
       {{"направление большой полуоси", "273.6°"}, {"СКО широты", "0.023 м"}},
       {}},
      {"$GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,*70",
       {{"широта", "43°32.69262′ S = -43.544877°"},
        {"режимы по системам",
         "GPS: RTK с фиксированным решением; ГЛОНАСС: RTK с фиксированным решением"}},
       {}},
      {"$GNGNS,014035.00,4332.69262,S,17235.48549,E,AN,13,0.9,25.63,11.24,,,V*05",
       {{"режимы по системам", "GPS: автономный; ГЛОНАСС: нет решения"}},
       {}},
      {"$GPGBS,015509.00,-0.031,-0.186,0.219,19,0.000,-0.354,6.972*4d",
       {{"вероятно неисправный спутник", "19"}, {"оценка смещения", "-0.354 м"}},
       {}},
      {"$HEHDT,274.07,T",
       {{"адрес", "гирокомпас"},
        {"курс (истинный)", "274.07°"},
        {"контрольная сумма", "отсутствует (ожидалось 19)"}},
       {ChecksumMissing()}},
      {"$GPTXT,01,01,02,ANTSTATUS=OK*3B",
       {{"вид текста", "уведомление"}, {"текст", "ANTSTATUS=OK"}},
       {}},
      {"$PGRME,15.0,M,45.0,M,25.0,M*1C", {{"поле 1", ""}, {"поле 6", ""}}, {}},
      {"$GPXYZ,1,2*4F", {{"поле 2", ""}}, {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Decode, TitlesNameTheSentence) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"$GPGGA,*56", "Данные о местоположении (GGA)"},
      {"$PGRME,1*00", "Собственное предложение производителя GRM"},
      {"$GPXYZ,1,2*4F", "Предложение XYZ (поля не расшифровываются)"},
  };
  for (const auto& [line, title] : cases) EXPECT_EQ(Decode(*ParseSentence(line)).title, title);
}

// The letters and numbers a coded field accepts are checked in nmea_field_values.cpp, their
// words are in nmea_decode.cpp: every value accepted has its word, in every field of every
// table that has such a kind, and every one refused is shown as faulty. The accepted single
// characters are listed here, so that a letter dropped on either side shows.
TEST(Decode, EveryAcceptedCodeHasItsWord) {
  struct Coded {
    FieldKind kind;
    std::string_view accepted;  // of the single printable characters
  };
  const Coded coded[] = {
      {FieldKind::Mode, "ADEFMNPRS"},       {FieldKind::ModePerSystem, "ADEFMNPRS"},
      {FieldKind::UnitLetter, "KMNT"},      {FieldKind::NavStatus, "CSUV"},
      {FieldKind::FixQuality, "012345678"}, {FieldKind::SystemId, "123456"},
  };
  std::vector<std::string> candidates;
  for (char c = '!'; c <= '~'; ++c) {
    if (c != ',' && c != '*' && c != '$') candidates.emplace_back(1, c);
  }
  for (const char* more :
       {"-1", "00", "01", "06", "07", "10", "AA", "ADEFMNPRS", "AX", "NNNNNNN"}) {
    candidates.push_back(more);
  }

  for (const Coded& kind : coded) {
    bool seen = false;
    for (const SentenceTable& t : tables::kTables) {
      // The fixed fields and, after no group, the tail fields.
      std::vector<FieldSpec> specs(t.fields.begin(), t.fields.end());
      specs.insert(specs.end(), t.tail.begin(), t.tail.end());
      for (std::size_t i = 1; i <= specs.size(); ++i) {
        if (specs[i - 1].kind != kind.kind) continue;
        seen = true;
        std::string accepted;
        for (const std::string& candidate : candidates) {
          std::string line = "$GP" + std::string(t.type);
          for (std::size_t j = 1; j <= specs.size(); ++j) line += "," + (j == i ? candidate : "");
          SCOPED_TRACE(line);
          const auto s = ParseSentence(line);
          ASSERT_TRUE(s);
          SentenceValues values;
          DecodeValues(*s, values);
          ASSERT_EQ(values.layout.tail, t.tail.size());
          ASSERT_EQ(values.fields[i].kind, kind.kind);
          const DecodedSentence decoded = Decode(*s);
          const DecodedField& f = decoded.fields[i];
          if (values.fields[i].state == ValueState::Valid) {
            EXPECT_FALSE(f.faulty);
            EXPECT_FALSE(f.value.empty());
            if (candidate.size() == 1) accepted += candidate;
          } else {
            EXPECT_EQ(values.fields[i].state, ValueState::Faulty);
            EXPECT_TRUE(f.faulty);
          }
        }
        EXPECT_EQ(accepted, kind.accepted) << t.type << " field " << i;
      }
    }
    EXPECT_TRUE(seen) << static_cast<int>(kind.kind);
  }
}

}  // namespace
}  // namespace gps::nmea
