// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The program keeps nothing between runs, and neither does Qt on its behalf.

namespace gps::ui {

// Qt's file dialog keeps its last folder, history and view in the user's settings
// (~/.config/QtProject.conf) whenever it closes. Pointing the user's settings files at a path
// that can never be a folder makes those reads find nothing and those writes fail quietly.
// Qt's own dialogs are used rather than the desktop's, which keep recent-file lists of their
// own. Call once, before the first dialog.
void KeepNothingOnDisk();

}  // namespace gps::ui
