#pragma once
// Makes the built window work for every user: its own colours, names for screen readers,
// keyboard reach, status texts that never run under a neighbour, and files dropped on it.

#include <QString>
#include <functional>

class TForm1;

namespace gps::ui {

// `loadFile` is the file command's load of a chosen path; a dropped .gps file goes to it.
void MakeWindowAccessible(TForm1& form, std::function<void(const QString& path)> loadFile);

}  // namespace gps::ui
