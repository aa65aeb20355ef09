// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How the analysis window words what is wrong with a sentence.

#include <QString>

#include "core/nmea_decode.h"

namespace gps::ui {

// "мало полей: 12, нужно не меньше 14", "неверное значение: широта", ...
QString ProblemText(const nmea::Problem& problem);

}  // namespace gps::ui
