#pragma once
// What the window's design file cannot hold: pixel-size fonts, the greyed palette, the grid's
// row heights and fixed cells, list item heights, the reference texts, self-sizing labels.

#include <QSize>
#include <QString>

class QLabel;
class QMainWindow;
namespace Ui {
class TForm1;
}

namespace gps::ui {

// Finishes the controls that setupUi made on window.
void ApplyFormLook(const Ui::TForm1& ui, QMainWindow& window);

// Labels take the width of their text from their left and top, like self-sizing labels.
void SetLabelText(QLabel* label, const QString& text);

// Gives window a client area of the given size below its menu bar, centred on its screen.
void PlaceOnScreen(QMainWindow& window, QSize client);

}  // namespace gps::ui
