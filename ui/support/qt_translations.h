// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Qt's own dialogs and buttons in Russian, like the rest of the window.

#include <QString>

namespace gps::ui {

// Where the system keeps Qt's translations.
QString QtTranslationsDir();

// Installs Qt's Russian catalogue (qtbase_ru.qm) from `dir` when it is there, and makes
// Russian the default locale for the numbers and dates Qt's dialogs show. Returns whether the
// catalogue was installed; without it Qt keeps its English texts. Needs the application object.
bool InstallRussianQtTexts(const QString& dir = QtTranslationsDir());

}  // namespace gps::ui
