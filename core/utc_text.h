// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// UTC dates and times as days since 1970-01-01 and as ISO 8601 text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gps {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar; nullopt for a date that
// does not exist (month 13, 30 February).
std::optional<int32_t> DayNumber(int year, int month, int day);

// "YYYY-MM-DD" exactly, as a day number; nullopt for other text or a date that does not exist.
std::optional<int32_t> ParseIsoDate(std::string_view text);

// "2019-02-05T02:09:35Z", with ".600" before the Z when the milliseconds are not zero.
std::string IsoUtcText(int64_t millisSinceEpoch);

}  // namespace gps
