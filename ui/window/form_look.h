// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What the window's design file cannot hold: pixel-size fonts, the greyed palette, the grid's
// row heights and fixed cells, list item heights, the reference texts, self-sizing labels.

#include <QFont>
#include <QSize>
#include <QString>

class QLabel;
class QMainWindow;
namespace Ui {
class CaptureWindow;
}

namespace gps::ui {

// Gives window its font and, while it lives, makes that the application's font too. Line edits
// and text views lay out their empty text in the application's font when they are made, before
// they take their parent's; building the window's controls inside one keeps the system's
// default font from being loaded for that alone. Dialogs keep the application's own font: it is
// restored at the end.
class WindowFontWhileBuilding {
 public:
  explicit WindowFontWhileBuilding(QMainWindow& window);
  ~WindowFontWhileBuilding();
  WindowFontWhileBuilding(const WindowFontWhileBuilding&) = delete;
  WindowFontWhileBuilding& operator=(const WindowFontWhileBuilding&) = delete;

 private:
  QFont applicationFont_;
};

// Finishes the controls that setupUi made on window.
void ApplyFormLook(const Ui::CaptureWindow& ui, QMainWindow& window);

// Labels take the width of their text from their left and top, like self-sizing labels.
void SetLabelText(QLabel* label, const QString& text);

// Gives window a client area of the given size below its menu bar, centred on its screen. On
// a screen with less room the window takes the room there is and the client area scrolls.
void PlaceOnScreen(QMainWindow& window, QSize client);

}  // namespace gps::ui
