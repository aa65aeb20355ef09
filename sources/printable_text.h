// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Text the program did not write itself (device names, USB strings, process names, paths),
// made safe to print on a terminal: a device or another user cannot clear the screen, move
// the cursor or forge a line of the program's own.

#include <string>
#include <string_view>

namespace gps {

// text with every control byte (below 0x20, and 0x7f) and every backslash written as an
// escape: "\x1b", "\r", "\n", "\t", "\\"; so is every byte that is not part of a UTF-8
// letter (a name in another encoding, a C1 control such as "\xc2\x9b"). UTF-8 letters stay.
std::string Printable(std::string_view text);

// Printable(text) between single quotes, as messages name files and devices: 'x.gps'.
std::string QuotedPrintable(std::string_view text);

}  // namespace gps
