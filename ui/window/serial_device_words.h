// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What "Выбрать источник..." tells of a serial device (Russian): its driver, USB ids and name,
// whether the user may open it and who holds it.

#include <QString>

#include "sources/port_list.h"

namespace gps::ui {

// Lines of their own: the device, then whether it may be opened, then its other names.
QString SerialDeviceWords(const SerialDevice& device);

}  // namespace gps::ui
