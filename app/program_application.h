// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The application object as the program sets it up before its window exists.

class QApplication;

namespace gps::app {

// Names the program, keeps Qt from saving anything in the user's home, gives Qt's dialogs
// Russian texts where installed, and sets the window's style and the desktop identity.
void SetUpProgramApplication(QApplication& app);

}  // namespace gps::app
