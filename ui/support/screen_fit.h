// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Windows open within the usable area of their screen, whatever its size and scale: a laptop
// of 1366x768, a netbook of 1024x600, a 1920x1080 screen at a scale factor of 2.

#include <QSize>

class QWidget;

namespace gps::ui {

// What a window's frame (title bar, borders) may add around it before it is shown and the
// window manager says.
inline constexpr QSize kWindowFrameAllowance{16, 40};

// The room the screen of window leaves for its client area; an empty size when it has none.
QSize ScreenRoom(const QWidget& window);

// Makes window no larger than its screen leaves room for; its layout's minimum still holds.
void FitIntoScreen(QWidget& window);

}  // namespace gps::ui
