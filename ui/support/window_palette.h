// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The window's own colours: a light face with dark text, whatever the desktop's theme.

#include <QPalette>

class QWidget;

namespace gps::ui {

// Every colour role in every group: window face, texts, fields, buttons, highlight, bevels,
// tooltips and links. Greyed texts stay grey yet keep 4.5:1 against their background.
QPalette WindowPalette();

// Gives the window, and the drop-down menus it owns (which are windows of their own and so do
// not inherit it), the window's palette.
void ApplyWindowPalette(QWidget& window);

}  // namespace gps::ui
