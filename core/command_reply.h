// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Which of the receiver's sentences answer a command that was sent, and what they say:
// MediaTek's "$PMTK001,<cmd>,<flag>", Quectel's "$PAIR001,<cmd>,<result>" and
// "$PQTM<cmd>,OK|ERROR", and the answers of queries ("$PMTK705" to 605, "$PUBX,00" to
// "PUBX,00"). No I/O.

#include <cstdint>
#include <optional>
#include <string_view>

namespace gps::nmea {

enum class ReplyVerdict : uint8_t {
  Invalid,         // PMTK001 flag 0: not a command the receiver knows
  Unsupported,     // flag 1
  Failed,          // flag 2: valid, but it did not work
  Done,            // flag 3: valid and done
  Processing,      // PAIR001 result 1: taken, the answer follows
  Busy,            // PAIR001 result 5
  ParameterError,  // PAIR001 result 4
  Answer,          // the answer of a query: the data asked for
};

// True for Done and Answer.
bool IsAcknowledgement(ReplyVerdict v);

// The verdict in Russian words for the console: "выполнено", "не поддерживается", ...
std::string_view ReplyWords(ReplyVerdict v);

// What line (a whole sentence, lead to checksum, line end left off; its checksum good) says
// about the command whose body was sent; nothing when it does not answer that command.
std::optional<ReplyVerdict> MatchReply(std::string_view sentBody, std::string_view line);

// True when the family of the command whose body was sent answers commands at all (MediaTek,
// Quectel), or the command is a query that is answered (u-blox's PUBX,00, 03 and 04, SiRF's
// PSRF103 in its query mode); for the others no answer is expected and none is awaited as a
// failure. A speed change is answered, if at all, at the old speed: the caller that follows
// the speed (SpeedAfter) looks at the new one instead.
bool ExpectsReply(std::string_view sentBody);

}  // namespace gps::nmea
