// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How the analysis window names a checksum state: a word, and for a faulty one an icon too,
// so that the state never rests on colour alone.

#include <QIcon>
#include <QString>

#include "core/nmea_sentence.h"

namespace gps::ui {

// "верна", "неверна", "нет".
QString ChecksumWord(nmea::ChecksumState state);

// The style's warning icon.
QIcon FaultIcon();

}  // namespace gps::ui
