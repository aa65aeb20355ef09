// SPDX-License-Identifier: BSD-2-Clause
#include "app/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/replay_schedule.h"
#include "core/utc_text.h"
#include "sources/port_speed.h"
#include "sources/printable_text.h"

#ifndef GPS_CAPTURE_VERSION
#define GPS_CAPTURE_VERSION "1.0"
#endif

namespace gps::app {
namespace {

// The bytes of arguments that are not text in the locale's encoding, by the Latin-1 text that
// stands for them while the line is parsed: a file name need not be valid text.
using RawArguments = QHash<QString, std::string>;

std::string BytesOf(const QString& argument, const RawArguments& raw) {
  const auto found = raw.constFind(argument);
  return found != raw.constEnd() ? *found : QFile::encodeName(argument).toStdString();
}

QString SpeedList() {
  QStringList speeds;
  for (const uint32_t baud : kReceiverSpeeds) speeds << QString::number(baud);
  return speeds.join(QStringLiteral(", "));
}

// The options QApplication takes for itself (and removes before the window sees them), with
// and without a value; they are left to it.
QStringList WithoutQtOptions(const QStringList& arguments) {
  static const QStringList kWithValue = {QStringLiteral("platform"),
                                         QStringLiteral("platformpluginpath"),
                                         QStringLiteral("platformtheme"),
                                         QStringLiteral("plugin"),
                                         QStringLiteral("qwindowgeometry"),
                                         QStringLiteral("qwindowicon"),
                                         QStringLiteral("qwindowtitle"),
                                         QStringLiteral("style"),
                                         QStringLiteral("stylesheet"),
                                         QStringLiteral("session"),
                                         QStringLiteral("display"),
                                         QStringLiteral("geometry"),
                                         QStringLiteral("title")};
  static const QStringList kAlone = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                     QStringLiteral("nograb"), QStringLiteral("dograb"),
                                     QStringLiteral("sync")};
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (i == 0 || !a.startsWith(QLatin1Char('-')) || a.startsWith(QStringLiteral("--"))) {
      kept << a;
      continue;
    }
    const QString name = a.mid(1).section(QLatin1Char('='), 0, 0);
    if (kAlone.contains(name) && !a.contains(QLatin1Char('='))) continue;
    if (kWithValue.contains(name)) {
      if (!a.contains(QLatin1Char('='))) ++i;  // its value follows
      continue;
    }
    kept << a;
  }
  return kept;
}

// "--gpsd" takes an optional value, which QCommandLineParser cannot: given alone (last, or
// followed by another option) it is passed on as "--gpsd=", every default.
QStringList WithGpsdValue(QStringList arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] != QStringLiteral("--gpsd")) continue;
    if (i + 1 == arguments.size() || arguments[i + 1].startsWith(QLatin1Char('-'))) {
      arguments[i] = QStringLiteral("--gpsd=");
    }
  }
  return arguments;
}

// Why the recorded file cannot be loaded, or nothing when the user may read it; a folder is
// no recording. Looked at without opening it: the name may be a device.
std::string UnreadableReason(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0 || ::access(name.c_str(), R_OK) != 0) {
    return std::strerror(errno);
  }
  return S_ISDIR(info.st_mode) ? std::string("it is a folder, not a recorded file") : std::string();
}

CommandLine Refused(const QString& program, const QString& message) {
  CommandLine line;
  line.action = CommandLine::Action::kRefuse;
  line.exitStatus = kBadCommandLine;
  // The message may quote what was typed: it is printed escaped, on one line.
  line.text = program + QStringLiteral(": ") +
              QString::fromStdString(Printable(message.toStdString())) + QLatin1Char('\n') +
              QStringLiteral("Try '") + program + QStringLiteral(" --help'.\n");
  return line;
}

// --export FORMAT INPUT OUTPUT, with --talker and --date.
CommandLine ExportLine(const QString& program, const QCommandLineParser& parser,
                       const QCommandLineOption& exportAs, const QCommandLineOption& talker,
                       const QCommandLineOption& date, const RawArguments& raw) {
  CommandLine line;
  line.action = CommandLine::Action::kExport;
  ExportJob& job = line.exportJob;
  const QString format = parser.value(exportAs);
  const auto known = ExportFormatNamed(format.toStdString());
  if (!known) {
    return Refused(
        program,
        QStringLiteral("--export '%1' is not a format; choose gpx, kml or csv").arg(format));
  }
  job.format = *known;
  const QStringList files = parser.positionalArguments();
  if (files.size() != 2) {
    return Refused(program, QStringLiteral("--export takes a format, an input file and an output "
                                           "file (- for standard output), e.g. --export gpx "
                                           "track.gps track.gpx"));
  }
  job.input = BytesOf(files[0], raw);
  job.output = BytesOf(files[1], raw);
  if (parser.isSet(talker)) {
    // Checked as for the selection key.
    job.talker = parser.value(talker).toStdString();
  }
  if (parser.isSet(date)) {
    job.firstDay = ParseIsoDate(parser.value(date).toStdString());
    if (!job.firstDay) {
      return Refused(program, QStringLiteral("--date '%1' is not a date; give it as YYYY-MM-DD, "
                                             "e.g. 2024-05-17")
                                  .arg(parser.value(date)));
    }
  }
  return line;
}

CommandLine Parse(const QStringList& arguments, const RawArguments& raw) {
  const QString program =
      arguments.isEmpty() ? QStringLiteral("gps-capture") : QFileInfo(arguments.first()).fileName();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Shows the NMEA 0183 text of a GPS receiver, from a recorded .gps file or live from the "
      "serial port COM1,\nlists its GGA sentences and decodes them. With no option COM1 is "
      "/dev/ttyS0 at 9600 baud, 8N1,\nand the sentences listed are $GPGGA."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the program's version and exit."));
  const QCommandLineOption com1(
      QStringLiteral("com1"),
      QStringLiteral("The serial device the receiver is on, e.g. /dev/ttyACM0, /dev/ttyUSB0 or "
                     "/dev/rfcomm0. The device command and the port probe use it as COM1; "
                     "default /dev/ttyS0."),
      QStringLiteral("PATH"));
  const QCommandLineOption baud(
      QStringLiteral("baud"),
      QStringLiteral("The speed the device command sets: one of %1; default 9600. Many "
                     "older receivers send at 4800.")
          .arg(SpeedList()),
      QStringLiteral("N"));
  const QCommandLineOption talker(
      QStringLiteral("talker"),
      QStringLiteral("The talker of the sentences to select: two capital letters or digits, "
                     "e.g. GN (multi-GNSS), GL, GA, GB, BD; the key becomes $XXGGA. Default GP."),
      QStringLiteral("XX"));
  const QCommandLineOption listPorts(
      QStringLiteral("list-ports"),
      QStringLiteral("List the serial devices of this machine (path, driver, USB ids and name, "
                     "whether you may open it, whether it is in use or the console) without "
                     "opening any, and exit."));
  const QCommandLineOption gpsd(
      QStringLiteral("gpsd"),
      QStringLiteral("Read the receiver through gpsd instead of opening COM1, for a receiver gpsd "
                     "holds: the device command connects to gpsd at HOST[:PORT[:DEVICE]] "
                     "(default 127.0.0.1:2947, every device; [::1]:2947 for IPv6) and captures "
                     "the NMEA sentences gpsd relays. Not with --com1 or --baud."),
      QStringLiteral("[HOST[:PORT[:DEVICE]]]"));
  const QCommandLineOption tcp(
      QStringLiteral("tcp"),
      QStringLiteral("Read NMEA from a TCP server instead of opening COM1 (ser2net, a phone "
                     "that shares its GPS, a marine multiplexer): the device command connects "
                     "to HOST:PORT ([::1]:10110 for IPv6) and captures the bytes as they come. "
                     "Not with --com1, --baud, --gpsd or --udp."),
      QStringLiteral("HOST:PORT"));
  const QCommandLineOption udp(
      QStringLiteral("udp"),
      QStringLiteral("Read NMEA sent as UDP datagrams instead of opening COM1: the device "
                     "command listens on PORT of every address of this machine, or of HOST "
                     "alone, and captures each datagram whole, in order. Not with --com1, "
                     "--baud, --gpsd or --tcp."),
      QStringLiteral("[HOST:]PORT"));
  const QCommandLineOption exportAs(
      QStringLiteral("export"),
      QStringLiteral("Write the fixes of the recorded file INPUT (one point per GGA fix, with "
                     "the speed, course and date of its RMC, VTG and ZDA) to OUTPUT as gpx "
                     "(GPX 1.1), kml (KML 2.2) or csv, and exit; OUTPUT - is standard output. "
                     "Usage: --export FORMAT INPUT OUTPUT. Exit status 0, 1 when INPUT has no "
                     "fix, 2 when the line, INPUT or OUTPUT cannot be used. With --talker only "
                     "that talker's sentences count."),
      QStringLiteral("FORMAT"));
  const QCommandLineOption date(
      QStringLiteral("date"),
      QStringLiteral("With --export, for a recording without any date of its own (no RMC or "
                     "ZDA): the UTC date of its first fix; later fixes follow it over midnight."),
      QStringLiteral("YYYY-MM-DD"));
  const QCommandLineOption summary(
      QStringLiteral("summary"),
      QStringLiteral("Print for each recorded FILE its byte count, its sentences counted by "
                     "kind and every sentence whose checksum is wrong or missing (byte offset, "
                     "line, expected and found value), and exit: 0 when every checksum is "
                     "good, 1 when any is wrong or missing, 2 when a file cannot be read."));
  const QCommandLineOption check(
      QStringLiteral("check"),
      QStringLiteral("Check each recorded FILE sentence by sentence and the sentences against "
                     "each other (checksums, line length, fields out of range, GSV sets, GSA "
                     "against GSV, GGA against RMC, UTC and dates, talkers) and print every "
                     "finding as FILE:LINE: error|warning: RULE: text, and exit: 0 when there "
                     "is none, 1 when there are findings, 2 when a file cannot be read."));
  const QCommandLineOption compare(
      QStringLiteral("compare"),
      QStringLiteral("Compare two recordings A and B of the same sky second by second (two "
                     "antennas on one receiver, or two receivers on one antenna): for each "
                     "satellite both hear the mean C/N0 difference A - B, the satellites only "
                     "one hears, the mean distance between their fixes, TTFF and fix "
                     "availability side by side; and exit: 0, 1 when they share no second of "
                     "UTC, 2 when a file cannot be read. Usage: --compare A B."));
  const QCommandLineOption report(
      QStringLiteral("report"),
      QStringLiteral("Print for each recorded FILE what the whole session shows: time to the "
                     "first fix and the first 3D fix, fix availability and every outage, the "
                     "mean position with CEP50, CEP95 and 2DRMS, each satellite's time in view "
                     "and in use and its mean C/N0, and a verdict on the antenna; and exit: 0, "
                     "or 2 when a file cannot be read."));
  const QCommandLineOption json(
      QStringLiteral("json"),
      QStringLiteral("With --report: one JSON array, an object per file, instead of text. With "
                     "--check: the findings as a JSON list of objects with file, line, "
                     "severity, rule and message. With --compare: one JSON object."));
  const QCommandLineOption reference(
      QStringLiteral("reference"),
      QStringLiteral("With --report: the surveyed position of the antenna, in decimal degrees "
                     "and metres above mean sea level; the report adds the mean position's "
                     "offset east, north and up from it and the CEP about it."),
      QStringLiteral("LAT,LON[,ALT]"));
  const QCommandLineOption continuous(
      QStringLiteral("continuous"),
      QStringLiteral("Continuous capture (\"Непрерывный приём\"): a live capture does not stop "
                     "when the 100000-byte store is full; the store keeps the newest bytes."));
  const QCommandLineOption record(
      QStringLiteral("record"),
      QStringLiteral("Write every byte the live session receives to FILE, in order, whatever "
                     "the store keeps (\"Записывать приём в файл...\"); FILE is made anew. It "
                     "is an ordinary recording, for --summary, --report, --export or a load."),
      QStringLiteral("FILE"));
  const QCommandLineOption replay(
      QStringLiteral("replay"),
      QStringLiteral("Play the recording FILE as the receiver instead of opening COM1: the "
                     "device command starts it, \"Останов.\" pauses it. Each sentence comes at "
                     "the time its UTC says (GGA, RMC, GNS, GLL, ZDA), the bytes between at the "
                     "line speed of --baud. Not with --gpsd, --tcp or --udp."),
      QStringLiteral("FILE"));
  const QCommandLineOption speed(
      QStringLiteral("speed"),
      QStringLiteral("With --replay: play N times as fast (1, 2, 5, 10 or 20; default 1), or "
                     "max, as fast as the capture takes it."),
      QStringLiteral("N|max"));
  const QCommandLineOption send(
      QStringLiteral("send"),
      QStringLiteral("Send SENTENCE to the receiver on the port of --com1 (at --baud) or through "
                     "gpsd (--gpsd, which must not run with -b), print its reply and exit: 0 on "
                     "an acknowledgement, 1 on a refusal or no reply within --timeout, 2 when "
                     "the sentence cannot be sent as typed or the port or gpsd cannot be "
                     "used. \"$\", the checksum and CR LF are added when left out, e.g. "
                     "--send PMTK220,200. A port another program holds is left untouched."),
      QStringLiteral("SENTENCE"));
  const QCommandLineOption timeout(
      QStringLiteral("timeout"),
      QStringLiteral("With --send: how long the reply may take, in seconds (up to 600; "
                     "default 3)."),
      QStringLiteral("SECONDS"));
  parser.addOptions({help,      version,    com1,   baud,    gpsd,  tcp,     udp,    talker,
                     listPorts, exportAs,   date,   summary, check, compare, report, json,
                     reference, continuous, record, replay,  speed, send,    timeout});
  parser.addPositionalArgument(
      QStringLiteral("FILE"),
      QStringLiteral("With --summary, --check, --compare or --report: the recorded files. "
                     "Without them: one recorded file, which the window opens with, loaded "
                     "as \"Загрузить файл (эмуляция GPS)\" loads it."),
      QStringLiteral("[FILE...]"));

  if (!parser.parse(WithGpsdValue(WithoutQtOptions(arguments)))) {
    return Refused(program, parser.errorText());
  }

  CommandLine line;
  if (parser.isSet(help)) {
    line.action = CommandLine::Action::kHelp;
    QString text = parser.helpText();
    // Without an application object the parser cannot know the program's name.
    text.replace(QStringLiteral("<executable_name>"), program);
    // The value of --gpsd may be left out, which the brackets already say.
    text.replace(QStringLiteral("<[HOST[:PORT[:DEVICE]]]>"),
                 QStringLiteral("[HOST[:PORT[:DEVICE]]]  "));
    line.text = text;
    return line;
  }
  if (parser.isSet(version)) {
    line.action = CommandLine::Action::kVersion;
    // As GNU programs print it: name and version, then the copyright and the licence.
    line.text = program + QLatin1Char(' ') + QStringLiteral(GPS_CAPTURE_VERSION) +
                QStringLiteral(
                    "\nCopyright (c) 2026-2027, the gps-capture developers\n"
                    "License BSD-2-Clause: BSD 2-Clause License "
                    "<https://spdx.org/licenses/BSD-2-Clause.html>.\n"
                    "This is free software: you are free to change and redistribute it.\n"
                    "There is NO WARRANTY, to the extent permitted by law.\n");
    return line;
  }
  if (parser.isSet(date) && !parser.isSet(exportAs)) {
    return Refused(program, QStringLiteral("--date goes with --export"));
  }
  if (parser.isSet(json) && !parser.isSet(report) && !parser.isSet(check) &&
      !parser.isSet(compare)) {
    return Refused(program, QStringLiteral("--json goes with --report, --check or --compare"));
  }
  if (parser.isSet(reference) && !parser.isSet(report)) {
    return Refused(program, QStringLiteral("--reference goes with --report"));
  }
  if (parser.isSet(timeout) && !parser.isSet(send)) {
    return Refused(program, QStringLiteral("--timeout goes with --send"));
  }
  if (parser.isSet(send)) {
    if (parser.isSet(compare) || parser.isSet(check) || parser.isSet(summary) ||
        parser.isSet(report) || parser.isSet(exportAs) || parser.isSet(listPorts) ||
        parser.isSet(tcp) || parser.isSet(udp) || parser.isSet(replay) || parser.isSet(record) ||
        !parser.positionalArguments().isEmpty()) {
      return Refused(program, QStringLiteral("--send goes on a line of its own, with --com1 "
                                             "(and --baud) or --gpsd, and --timeout"));
    }
    SendJob& job = line.sendJob;
    job.sentence = parser.value(send).toStdString();
    if (parser.isSet(timeout)) {
      bool number = false;
      const double seconds = parser.value(timeout).toDouble(&number);
      if (!number || !(seconds > 0) || seconds > 600) {
        return Refused(program, QStringLiteral("--timeout '%1' is not a number of seconds "
                                               "from 0.1 to 600, e.g. 3")
                                    .arg(parser.value(timeout)));
      }
      job.timeoutMs = std::max(100, static_cast<int>(seconds * 1000 + 0.5));
    }
    if (parser.isSet(gpsd) == parser.isSet(com1)) {
      return Refused(program, QStringLiteral("--send needs the receiver named: --com1 PATH (and "
                                             "--baud) or --gpsd, not both"));
    }
    // The port, its speed and gpsd's address are checked below, as for the window.
    line.action = CommandLine::Action::kSend;
  }
  if (parser.isSet(compare)) {
    if (parser.isSet(check) || parser.isSet(summary) || parser.isSet(report) ||
        parser.isSet(exportAs) || parser.isSet(listPorts)) {
      return Refused(program, QStringLiteral("--compare goes on a line of its own"));
    }
    for (const QString& file : parser.positionalArguments()) {
      line.files.push_back(BytesOf(file, raw));
    }
    if (line.files.size() != 2) {
      return Refused(program, QStringLiteral("--compare takes two recorded files, e.g. "
                                             "--compare antenna-a.gps antenna-b.gps"));
    }
    line.action = CommandLine::Action::kCompare;
    line.json = parser.isSet(json);
    return line;
  }
  if (parser.isSet(check)) {
    if (parser.isSet(summary) || parser.isSet(report) || parser.isSet(exportAs) ||
        parser.isSet(listPorts)) {
      return Refused(program, QStringLiteral("--check goes on a line of its own"));
    }
    for (const QString& file : parser.positionalArguments()) {
      line.files.push_back(BytesOf(file, raw));
    }
    if (line.files.empty()) {
      return Refused(program, QStringLiteral("--check needs at least one file name"));
    }
    line.action = CommandLine::Action::kCheck;
    line.json = parser.isSet(json);
    return line;
  }
  if (parser.isSet(report)) {
    if (parser.isSet(summary) || parser.isSet(exportAs) || parser.isSet(listPorts)) {
      return Refused(program, QStringLiteral("--report goes on a line of its own"));
    }
    for (const QString& file : parser.positionalArguments()) {
      line.reportJob.files.push_back(BytesOf(file, raw));
    }
    if (line.reportJob.files.empty()) {
      return Refused(program, QStringLiteral("--report needs at least one file name"));
    }
    line.reportJob.json = parser.isSet(json);
    if (parser.isSet(reference)) {
      line.reportJob.reference = ParseReferencePoint(parser.value(reference).toStdString());
      if (!line.reportJob.reference) {
        return Refused(program, QStringLiteral("--reference '%1' is not LAT,LON[,ALT] in decimal "
                                               "degrees and metres, e.g. 49.2741667,16.45,250")
                                    .arg(parser.value(reference)));
      }
    }
    line.action = CommandLine::Action::kReport;
    return line;
  }
  if (parser.isSet(summary)) {
    if (parser.isSet(exportAs) || parser.isSet(listPorts)) {
      return Refused(program, QStringLiteral("--summary goes on a line of its own"));
    }
    for (const QString& file : parser.positionalArguments())
      line.files.push_back(BytesOf(file, raw));
    if (line.files.empty()) {
      return Refused(program, QStringLiteral("--summary needs at least one file name"));
    }
    line.action = CommandLine::Action::kSummary;
    return line;
  }
  // Without a windowless command one recorded file may be named: the window opens with it.
  if (!parser.isSet(exportAs) && parser.positionalArguments().size() > 1) {
    return Refused(program, QStringLiteral("unexpected argument '%1'; the window opens one "
                                           "recorded file, more are taken only with "
                                           "--summary, --check, --compare, --report or --export")
                                .arg(parser.positionalArguments()[1]));
  }
  if (!parser.isSet(exportAs) && parser.positionalArguments().size() == 1) {
    if (parser.isSet(listPorts)) {
      return Refused(program, QStringLiteral("--list-ports takes no file name"));
    }
    const QString file = parser.positionalArguments().first();
    line.options.openFile = BytesOf(file, raw);
    // Refused before any window exists, as a bad option is.
    if (const std::string problem = UnreadableReason(line.options.openFile); !problem.empty()) {
      return Refused(
          program,
          QStringLiteral("cannot open '%1': %2").arg(file, QString::fromStdString(problem)));
    }
  }

  Options& options = line.options;
  if (parser.isSet(com1)) {
    options.com1Path = parser.value(com1);
    if (options.com1Path.isEmpty()) {
      return Refused(program, QStringLiteral("--com1 needs a device path, e.g. /dev/ttyACM0"));
    }
  }
  if (parser.isSet(baud)) {
    const QString value = parser.value(baud);
    bool number = false;
    const uint value32 = value.toUInt(&number);
    if (!number || !IsReceiverSpeed(value32)) {
      return Refused(program,
                     QStringLiteral("--baud %1 is not a speed this program sets; "
                                    "choose one of %2")
                         .arg(value.isEmpty() ? QStringLiteral("''") : value, SpeedList()));
    }
    options.baud = value32;
  }
  if (parser.isSet(gpsd)) {
    if (parser.isSet(com1) || parser.isSet(baud)) {
      return Refused(program, QStringLiteral("--gpsd reads the receiver through gpsd, which "
                                             "holds its device and speed; leave out --com1 and "
                                             "--baud"));
    }
    const QString value = parser.value(gpsd);
    options.gpsd = ParseGpsdAddress(BytesOf(value, raw));
    if (!options.gpsd) {
      return Refused(program, QStringLiteral("--gpsd '%1' is not HOST[:PORT[:DEVICE]] with a "
                                             "port from 1 to 65535, e.g. localhost:2947 or "
                                             "[::1]:2947:/dev/ttyACM0")
                                  .arg(value));
    }
  }
  if (parser.isSet(tcp) || parser.isSet(udp)) {
    const bool isTcp = parser.isSet(tcp);
    const QString name = isTcp ? QStringLiteral("--tcp") : QStringLiteral("--udp");
    if (parser.isSet(com1) || parser.isSet(baud) || parser.isSet(gpsd) ||
        (parser.isSet(tcp) && parser.isSet(udp))) {
      return Refused(program, QStringLiteral("%1 reads NMEA over the network instead of a port "
                                             "or gpsd; leave out --com1, --baud, --gpsd and "
                                             "the other of --tcp and --udp")
                                  .arg(name));
    }
    const QString value = parser.value(isTcp ? tcp : udp);
    const std::string bytes = value.toStdString();
    options.net = isTcp ? ParseTcpAddress(bytes) : ParseUdpAddress(bytes);
    if (!options.net) {
      return Refused(program,
                     isTcp ? QStringLiteral("--tcp '%1' is not HOST:PORT with a port from 1 to "
                                            "65535, e.g. 192.168.1.20:10110 or [::1]:10110")
                                 .arg(value)
                           : QStringLiteral("--udp '%1' is not [HOST:]PORT with a port from 1 "
                                            "to 65535, e.g. 10110 or 127.0.0.1:10110")
                                 .arg(value));
    }
  }
  if (parser.isSet(replay)) {
    if (parser.isSet(gpsd) || parser.isSet(tcp) || parser.isSet(udp)) {
      return Refused(program, QStringLiteral("--replay plays a recording as the receiver; leave "
                                             "out --gpsd, --tcp and --udp"));
    }
    options.replayPath = BytesOf(parser.value(replay), raw);
    if (options.replayPath.empty()) {
      return Refused(program, QStringLiteral("--replay needs a file name"));
    }
    std::string problem = UnreadableReason(options.replayPath);
    struct stat info {};
    if (problem.empty() && ::stat(options.replayPath.c_str(), &info) == 0 &&
        !S_ISREG(info.st_mode)) {
      problem = "a recording to play is a file, and this is none";
    }
    if (!problem.empty()) {
      return Refused(program, QStringLiteral("cannot open '%1': %2")
                                  .arg(parser.value(replay), QString::fromStdString(problem)));
    }
  }
  if (parser.isSet(speed)) {
    const auto factor = ParseReplaySpeed(parser.value(speed).toStdString());
    if (!parser.isSet(replay) || !factor) {
      return Refused(program, QStringLiteral("--speed goes with --replay and is 1, 2, 5, 10, 20 "
                                             "or max"));
    }
    options.replaySpeed = *factor;
  }
  if (parser.isSet(talker)) {
    const QString value = parser.value(talker);
    // Anchored at the very end: "$" alone would let a final newline through.
    static const QRegularExpression kTalker(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]{2}")));
    if (!kTalker.match(value).hasMatch()) {
      return Refused(program,
                     QStringLiteral("--talker '%1' is not a talker; give two capital letters or "
                                    "digits, e.g. GN")
                         .arg(value));
    }
    options.talker = value;
  }
  options.continuous = parser.isSet(continuous);
  if (parser.isSet(record)) {
    options.recordPath = parser.value(record);
    if (options.recordPath.isEmpty()) {
      return Refused(program, QStringLiteral("--record needs a file name"));
    }
  }
  if (parser.isSet(exportAs)) {
    if (parser.isSet(listPorts)) {
      return Refused(program, QStringLiteral("--export and --list-ports go on separate lines"));
    }
    return ExportLine(program, parser, exportAs, talker, date, raw);
  }
  if (parser.isSet(listPorts)) line.action = CommandLine::Action::kListPorts;
  if (line.action == CommandLine::Action::kSend) {
    line.sendJob.com1Path = BytesOf(options.com1Path, raw);
    line.sendJob.baud = options.baud;
    line.sendJob.gpsd = options.gpsd;
  }
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  return Parse(arguments, {});
}

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  QStringList arguments;
  RawArguments raw;
  for (int i = 0; i < argc; ++i) {
    const QByteArray bytes(argv[i]);
    QString text = QString::fromLocal8Bit(bytes);
    if (text.toLocal8Bit() != bytes) {
      text = QString::fromLatin1(bytes);
      raw.insert(text, bytes.toStdString());
    }
    arguments << text;
  }
  CommandLine line = Parse(arguments, raw);
  line.options.com1Bytes = RawOptionValue(argc, argv, "com1").value_or("");
  if (line.action == CommandLine::Action::kSend && !line.options.com1Bytes.empty()) {
    line.sendJob.com1Path = line.options.com1Bytes;
  }
  return line;
}

std::optional<std::string> RawOptionValue(int argc, const char* const argv[],
                                          std::string_view name) {
  const std::string option = "--" + std::string(name);
  std::optional<std::string> value;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == option && i + 1 < argc) {
      value = argv[++i];
    } else if (a.size() > option.size() && a.substr(0, option.size()) == option &&
               a[option.size()] == '=') {
      value = std::string(a.substr(option.size() + 1));
    }
  }
  return value;
}

}  // namespace gps::app
