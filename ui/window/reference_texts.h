// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The two fixed NMEA 0183 reference texts on the right half of the window.

#include <QStringList>

namespace gps::ui {

// The sentence form: 14 lines, shown in Memo4.
QStringList SentenceFormLines();

// The usual sentence identifiers: 17 lines, shown in Memo3.
QStringList SentenceListLines();

}  // namespace gps::ui
