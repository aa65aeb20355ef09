// SPDX-License-Identifier: BSD-2-Clause
// How the desktop knows the program: its window icon and its desktop entry.
#pragma once

class QApplication;

namespace gps {

// Sets the window icon (built in) and names the installed desktop entry, so that docks and
// task bars show the program's own icon and name for its window.
void ApplyDesktopIdentity(QApplication& app);

}  // namespace gps
