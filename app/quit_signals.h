// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// SIGTERM, SIGHUP and SIGINT end the program the way its "Выход" command does: the window
// goes, and with it the reader and the port, whose exclusive mode would otherwise outlive it.

class QWidget;

namespace gps::app {

// From now on each of those signals triggers the window's "Выход" command (its action "N2")
// on the UI thread. The handler only writes a byte to a pipe; a notifier on the other end
// does the rest in the event loop.
void QuitOnSignals(QWidget& window);

}  // namespace gps::app
