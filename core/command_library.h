// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The common commands of the receiver families a user meets on a bench, each with a Russian
// title, what it does and what its fields mean; and what a command does to the receiver
// (changes its speed, restarts it, erases its memory) for any body, typed or from the library.
// No I/O.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace gps::nmea {

enum class ReceiverFamily : uint8_t { MediaTek, UBlox, Quectel, Casic, Sirf };

// The family's name as users know it: "MediaTek (PMTK)", "u-blox (PUBX)", ...
std::string_view FamilyName(ReceiverFamily family);

// What a command does besides what it says: the console asks before it sends one of these.
enum class CommandRisk : uint8_t {
  None,
  ChangesSpeed,  // the port must be reopened at the new speed
  Restarts,      // the receiver restarts (hot, warm or cold: it loses its fix for a while)
  Erases,        // the receiver forgets what it stored (full/factory restart, erase)
};

enum class RestartKind : uint8_t { Hot, Warm, Cold, Full };

struct CommandField {
  std::string_view name;     // Russian: "Период, мс"
  std::string_view meaning;  // Russian: what values it takes and what they do
};

struct LibraryCommand {
  ReceiverFamily family;
  std::string_view id;                   // stable, ASCII: "PMTK220", "PUBX40"
  std::string_view body;                 // a ready example to edit: "PMTK220,1000"
  std::string_view title;                // Russian, short: "Период выдачи"
  std::string_view description;          // Russian: what it does and what the receiver answers
  std::span<const CommandField> fields;  // in the order of the body's fields after the name
};

// Every command of the library, grouped by family in the order of ReceiverFamily.
std::span<const LibraryCommand> CommandLibrary();

// What body (between "$" and "*") does, for any family's command; None for a query or an
// unknown sentence.
CommandRisk RiskOf(std::string_view body);

// The port speed body sets, when it is a speed command (PMTK251, PUBX,41, PSRF100, PCAS01,
// PAIR864/PQTM where documented) with a speed the program can open (one of the port speeds).
std::optional<uint32_t> SpeedAfter(std::string_view body);

// The body of the restart of that kind for the family, if the family has one.
std::optional<std::string_view> RestartBody(ReceiverFamily family, RestartKind kind);

}  // namespace gps::nmea
