#pragma once
// Makes the built window work for every user: its own colours, names for screen readers,
// keyboard reach, status texts that never run under a neighbour, and files dropped on it.

#include <QString>
#include <functional>

namespace gps::ui {
class CaptureWindow;
}  // namespace gps::ui

namespace gps::ui {

// `loadFile` is the file command's load of a chosen path; a dropped .gps file goes to it.
void MakeWindowAccessible(CaptureWindow& form, std::function<void(const QString& path)> loadFile);

}  // namespace gps::ui
