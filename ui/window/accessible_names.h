#pragma once
// What a screen reader says for each control of the window.

namespace gps::ui {
class CaptureWindow;
}  // namespace gps::ui

namespace gps::ui {

// Russian names for the controls whose kind and text do not say what they are (the views,
// lists, grid, key field and links), and short descriptions of what the buttons and the
// status labels do or show. Buttons and labels keep their captions as names.
void NameControls(CaptureWindow& form);

}  // namespace gps::ui
