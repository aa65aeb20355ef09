// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The file dialogs of recorded receiver files: open one, and save a capture as one.

#include <QString>

class QWidget;

namespace gps::ui {

// Shows the open dialog filtered to "*.gps" first, then to NMEA recordings of other programs
// (*.gps *.nmea *.log *.txt) and to all files (a name typed without an extension gains
// ".gps"); returns the chosen file, or an empty name when the user cancelled.
QString ChooseGpsFile(QWidget* parent);

// Asks where to save, offering *.gps files and adding ".gps" to a bare name; asks before
// replacing a file. An empty name means cancelled.
QString ChooseCaptureSavePath(QWidget* parent);

}  // namespace gps::ui
