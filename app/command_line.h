// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The program's command line: which device COM1 is, the port speed, or reading through gpsd
// instead; the talker of the selection key, the port list, and the export of a recorded file's
// fixes. With no argument the program runs as it always has.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_command.h"
#include "app/report_command.h"
#include "app/send_command.h"
#include "sources/gpsd_address.h"
#include "sources/net_address.h"

namespace gps::app {

struct Options {
  QString com1Path;  // empty: COM1 stays the machine's first serial line
  // com1Path's bytes as the system gave them, where known (see RawOptionValue): a device
  // path need not be valid text in the locale's encoding.
  std::string com1Bytes;
  uint32_t baud = 9600;     // one of the receiver speeds
  QString talker;           // empty: the window's own key ("$GPGGA" in its design) stays
  bool continuous = false;  // a full store keeps the newest bytes instead of stopping
  QString recordPath;       // not empty: every byte received goes to this file too
  // Set: the device command reads the receiver through gpsd there instead of opening COM1.
  std::optional<GpsdAddress> gpsd;
  // Set: the device command reads NMEA over the network there instead (--tcp, --udp).
  std::optional<NetAddress> net;
  // Not empty (--replay): the device command plays this recording as its receiver, at the
  // pace of its own times (the bytes of the name as given).
  std::string replayPath;
  int replaySpeed = 1;  // --speed: a factor of ParseReplaySpeed, or kReplayAsFast
  // Not empty: the window loads this recorded file once it is shown, as the load command does
  // (the bytes of the name as given).
  std::string openFile;

  // The selection key for a chosen talker, "$" + talker + "GGA"; empty without one.
  QString SelectionKey() const {
    return talker.isEmpty() ? QString() : QLatin1Char('$') + talker + QStringLiteral("GGA");
  }
};

struct CommandLine {
  enum class Action {
    kRun,
    kHelp,
    kVersion,
    kListPorts,
    kExport,
    kSummary,
    kCheck,
    kCompare,
    kReport,
    kSend,
    kRefuse
  };
  Action action = Action::kRun;
  Options options;
  ExportJob exportJob;  // kExport: what to read and write
  // kSummary, kCheck, kCompare: the recorded files (kCompare: A and B), each name's bytes as
  // given.
  std::vector<std::string> files;
  bool json = false;    // kCheck, kCompare: the result as JSON
  ReportJob reportJob;  // kReport: the recordings and how to report them
  SendJob sendJob;      // kSend: the sentence, where it goes and how long the reply may take
  // kHelp, kVersion: the text for standard output; kRefuse: the message for standard error.
  QString text;
  // The exit status for every action but kRun: 0, or 2 for a refused command line.
  int exitStatus = 0;
};

inline constexpr int kBadCommandLine = 2;

// Reads arguments (the first is the program's own name). Needs no application object.
CommandLine ParseCommandLine(const QStringList& arguments);
// The same from the system's own arguments: file names and the device paths of --com1 and
// --gpsd keep their bytes, whether or not they are text in the locale's encoding.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

// The last value of the long option name in argv ("--name VALUE" or "--name=VALUE"), byte
// for byte; none when it is not given. Arguments after "--" are not options.
std::optional<std::string> RawOptionValue(int argc, const char* const argv[],
                                          std::string_view name);

}  // namespace gps::app
