#pragma once
// The save-file dialog for a capture.

#include <QString>

class QWidget;

namespace gps::ui {

// Asks where to save, offering *.gps files and adding ".gps" to a bare name; asks before
// replacing a file. An empty name means cancelled.
QString ChooseCaptureSavePath(QWidget* parent);

}  // namespace gps::ui
