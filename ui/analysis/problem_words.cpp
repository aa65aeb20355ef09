// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/problem_words.h"

#include "ui/support/utf8_text.h"

namespace gps::ui {

QString ProblemText(const nmea::Problem& problem) {
  using Kind = nmea::Problem::Kind;
  switch (problem.kind) {
    case Kind::kShortGroup:
      return QStringLiteral("спутник описан не полностью");
    case Kind::kTooFewFields:
      return QStringLiteral("мало полей: %1, нужно не меньше %2")
          .arg(problem.have)
          .arg(problem.limit);
    case Kind::kTooManyFields:
      return QStringLiteral("лишние поля: %1, положено не больше %2")
          .arg(problem.have)
          .arg(problem.limit);
    case Kind::kFaultyField:
      return QStringLiteral("неверное значение: ") + FromUtf8(problem.field);
    case Kind::kChecksumBad:
      return QStringLiteral("контрольная сумма неверна");
    case Kind::kChecksumMissing:
      break;
  }
  return QStringLiteral("контрольной суммы нет");
}

}  // namespace gps::ui
