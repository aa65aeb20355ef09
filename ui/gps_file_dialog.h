#pragma once
// The open-file dialog of a recorded receiver file.

#include <QString>

class QWidget;

namespace gps::ui {

// Shows the dialog filtered to "*.gps" (a name typed without an extension gains ".gps");
// returns the chosen file, or an empty name when the user cancelled.
QString ChooseGpsFile(QWidget* parent);

}  // namespace gps::ui
