// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How the analysis window names what the checks find, in Russian: each rule, each severity,
// each diagnosis of a wrong checksum. The findings' own messages stay in English, as the
// command line prints them, so that a finding reads the same in both places.

#include <QString>

#include "core/checksum_explain.h"
#include "core/sentence_checks.h"

namespace gps::ui {

// "Контрольная сумма", "Слишком длинная строка", ...
QString RuleTitle(nmea::RuleId rule);

// "ошибка", "предупреждение".
QString SeverityWord(nmea::Severity severity);

// "в сумму включён знак «$»", ...
QString DiagnosisWords(nmea::ChecksumDiagnosis d, QChar lead = QLatin1Char('$'));

}  // namespace gps::ui
