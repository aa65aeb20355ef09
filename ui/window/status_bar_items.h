// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The main window's status bar, shared by the lines that use it (the live session's, the
// source's failure): shown while one of them is, hidden when none is.

class QMainWindow;
class QWidget;

namespace gps::ui {

// Shows item, a widget of the window's status bar, and the bar; the window grows by the room
// the bar takes more than before, as far as the screen leaves room. Returns by how much it grew.
int ShowStatusItem(QMainWindow& window, QWidget& item);
// Hides item, and the bar when it shows no other item.
void HideStatusItem(QMainWindow& window, QWidget& item);

}  // namespace gps::ui
