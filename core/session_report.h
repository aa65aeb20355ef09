// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A session's figures as text: lines of "key value" for people and scripts alike, or one JSON
// object (the keys are listed in the manual page).

#include <string>
#include <string_view>

#include "core/receiver_passport.h"
#include "core/session_stats.h"

namespace gps {

// fileName is printed as given (the caller makes it printable).
std::string SessionReportText(std::string_view fileName, const SessionStats& stats);
std::string SessionReportJson(std::string_view fileName, const SessionStats& stats,
                              const ReceiverPassport* passport = nullptr, uint32_t baud = 9600);

// The receiver's passport as lines of the text report, each "passport " and its own line.
std::string PassportReportText(const ReceiverPassport& passport, uint32_t baud);

// text as a JSON string with its quotes: control characters as \u00XX, bytes that are not
// UTF-8 as U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace gps
