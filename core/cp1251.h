// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Captured bytes become text through the Russian ANSI code page, Windows-1251.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gps {

// The character for one byte (WHATWG windows-1251; the unassigned 0x98 stays U+0098).
char32_t Cp1251ToUnicode(uint8_t b);

// Appends the UTF-8 text of bytes to out; a 0 byte adds nothing.
void AppendCp1251AsUtf8(std::string& out, std::span<const uint8_t> bytes);

std::string Cp1251ToUtf8(std::span<const uint8_t> bytes);

// The Windows-1251 bytes of a UTF-8 text, or nothing when a character has no byte.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

}  // namespace gps
