// SPDX-License-Identifier: BSD-2-Clause
// The words of what is wrong with a decoded sentence, as the analysis window's remarks show them.

#include "ui/analysis/problem_words.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "core/nmea_decode.h"

namespace gps::ui {
namespace {

TEST(ProblemWords, EachKindOfProblemInWords) {
  struct Case {
    std::string line;
    QStringList words;
  };
  const Case cases[] = {
      {"$GPGGA,123519,4807.038,N,01131.000,E,9,08,0.9,545.4,M,46.9,M*4F",
       {QStringLiteral("мало полей: 12, нужно не меньше 14"),
        QStringLiteral("неверное значение: индикатор качества сигнала")}},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,,,*47",
       {QStringLiteral("лишние поля: 16, положено не больше 14")}},
      {"$GPGSV,3,1,11,03,03,111*66", {QStringLiteral("спутник описан не полностью")}},
      {"$GPRMC,,,,,,,,,,,,*", {QStringLiteral("контрольная сумма неверна")}},
      {"$HEHDT,274.07,T", {QStringLiteral("контрольной суммы нет")}},
  };
  for (const Case& c : cases) {
    const auto s = nmea::ParseSentence(c.line);
    ASSERT_TRUE(s) << c.line;
    QStringList words;
    for (const nmea::Problem& p : nmea::Decode(*s).problems) words << ProblemText(p);
    EXPECT_EQ(words, c.words) << c.line;
  }
}

}  // namespace
}  // namespace gps::ui
