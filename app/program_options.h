// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Puts the command line's choices into effect: COM1's device and speed before any port is
// opened, the selection key once the window exists.

#include "app/command_line.h"

namespace gps::ui {
class CaptureWindow;
}  // namespace gps::ui

namespace gps {
class SerialPort;
}

namespace gps::app {

// port's COM names are the machine's serial lines, except COM1 when options.com1Path is
// given, and the device command sets options.baud.
void UsePortOptions(const Options& options, SerialPort& port);

// Edit1 shows the chosen talker's key, which the selection then uses; continuous capture and
// the session log are on as chosen (a log that cannot be made is told on standard error and
// in the window). A recorded file named on the command line is loaded as soon as the message
// loop runs.
void UseWindowOptions(const Options& options, gps::ui::CaptureWindow& form);

}  // namespace gps::app
