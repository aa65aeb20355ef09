#pragma once
// What the keyboard reaches on the window: the tab chain and the menu shortcuts.

namespace gps::ui {
class CaptureWindow;
}  // namespace gps::ui

namespace gps::ui {

// Tab and Shift+Tab leave the field grid (its arrow keys still move between cells), the
// two contact links follow the port list in the tab chain, and the menu's "Загрузить
// GPS-файл" and "Выход" answer Ctrl+O and Ctrl+Q.
void SetUpKeyboard(CaptureWindow& form);

}  // namespace gps::ui
