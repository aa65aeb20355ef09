#pragma once
// The program's command line: which device COM1 is, the port speed, or reading through gpsd
// instead; the talker of the selection key, and the port list. With no argument the program runs as
// it always has.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "gpsd_address.h"

namespace gps::app {

struct Options {
  QString com1Path;      // empty: COM1 stays the machine's first serial line
  uint32_t baud = 9600;  // one of the receiver speeds
  QString talker = QStringLiteral("GP");
  // Set: the device command reads the receiver through gpsd there instead of opening COM1.
  std::optional<GpsdAddress> gpsd;

  // The selection key for the talker: "$" + talker + "GGA".
  QString SelectionKey() const { return QLatin1Char('$') + talker + QStringLiteral("GGA"); }
};

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kListPorts, kRefuse };
  Action action = Action::kRun;
  Options options;
  // kHelp, kVersion: the text for standard output; kRefuse: the message for standard error.
  QString text;
  // The exit status for every action but kRun: 0, or 2 for a refused command line.
  int exitStatus = 0;
};

inline constexpr int kBadCommandLine = 2;

// Reads arguments (the first is the program's own name). Needs no application object.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace gps::app
