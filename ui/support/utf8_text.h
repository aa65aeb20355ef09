// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The core's UTF-8 text as a QString.

#include <QString>
#include <string_view>

namespace gps::ui {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace gps::ui
