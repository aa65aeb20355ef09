// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Numbers for the window as the core writes them for files and the command line: a dot
// whatever the locale, and the same rounding, so a figure reads alike in both.

#include <QString>

#include "core/number_text.h"
#include "ui/support/utf8_text.h"

namespace gps::ui {

inline QString DecimalQText(double value, int decimals) {
  return FromUtf8(DecimalText(value, decimals));
}

}  // namespace gps::ui
