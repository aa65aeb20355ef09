// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The console's Russian words: what is wrong with a typed sentence, what a risky command will
// do (asked before it is sent), and why a sentence did not go out.

#include <QString>
#include <cstdint>
#include <optional>

#include "core/checksum_explain.h"
#include "core/command_library.h"
#include "core/nmea_command.h"
#include "ui/console/console_link.h"

namespace gps::ui {

// One sentence for a problem of command: for a wrong checksum, the one typed and the right one.
QString ProblemWords(nmea::CommandProblem problem, const nmea::ComposedCommand& command);

// Every problem of command, one a line; empty when there is none.
QString ProblemsText(const nmea::ComposedCommand& command);

// The question asked before a command of that risk is sent (speedAfter: the new speed, when
// known); empty for CommandRisk::None.
QString RiskQuestion(nmea::CommandRisk risk, std::optional<uint32_t> speedAfter);

// Why a sentence did not go out; empty for SendOutcome::Sent.
QString SendFailureWords(const SendResult& result);

// "горячий", "тёплый", "холодный", "полный".
QString RestartKindWords(nmea::RestartKind kind);

// A time in seconds with a tenth: "12,3 с".
QString SecondsText(int64_t ms);

}  // namespace gps::ui
