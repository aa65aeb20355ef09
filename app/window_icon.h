// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The window icon: the installed SVG icon, rendered when the program was built.

#include <QIcon>

namespace gps {

// Sizes 16 to 64 pixels; larger ones are scaled from 64. Building it loads no plugin and reads no
// file.
QIcon WindowIcon();

}  // namespace gps
