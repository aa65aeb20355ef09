#include "command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include "port_speed.h"

#ifndef GPS_CAPTURE_VERSION
#define GPS_CAPTURE_VERSION "1.0"
#endif

namespace gps::app {
namespace {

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

CommandLine Refused(const QString& program, const QString& message) {
  CommandLine line;
  line.action = CommandLine::Action::kRefuse;
  line.exitStatus = kBadCommandLine;
  line.text = program + QStringLiteral(": ") + message + QLatin1Char('\n') +
              QStringLiteral("Try '") + program + QStringLiteral(" --help'.\n");
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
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
  const QCommandLineOption summary(
      QStringLiteral("summary"),
      QStringLiteral("Print for each recorded FILE its byte count, its sentences counted by "
                     "kind and every sentence whose checksum is wrong or missing (byte offset, "
                     "line, expected and found value), and exit: 0 when every checksum is "
                     "good, 1 when any is wrong or missing, 2 when a file cannot be read."));
  parser.addOptions({help, version, com1, baud, talker, listPorts, summary});
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("With --summary: the recorded files."),
                               QStringLiteral("[FILE...]"));

  if (!parser.parse(WithoutQtOptions(arguments))) return Refused(program, parser.errorText());

  CommandLine line;
  if (parser.isSet(help)) {
    line.action = CommandLine::Action::kHelp;
    QString text = parser.helpText();
    // Without an application object the parser cannot know the program's name.
    text.replace(QStringLiteral("<executable_name>"), program);
    line.text = text;
    return line;
  }
  if (parser.isSet(version)) {
    line.action = CommandLine::Action::kVersion;
    line.text =
        program + QLatin1Char(' ') + QStringLiteral(GPS_CAPTURE_VERSION) + QLatin1Char('\n');
    return line;
  }
  if (parser.isSet(summary)) {
    line.files = parser.positionalArguments();
    if (line.files.isEmpty()) {
      return Refused(program, QStringLiteral("--summary needs at least one file name"));
    }
    line.action = CommandLine::Action::kSummary;
    return line;
  }
  if (!parser.positionalArguments().isEmpty()) {
    return Refused(program, QStringLiteral("unexpected argument '%1'; file names are taken "
                                           "only with --summary")
                                .arg(parser.positionalArguments().first()));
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
  if (parser.isSet(talker)) {
    const QString value = parser.value(talker);
    static const QRegularExpression kTalker(QStringLiteral("^[A-Z0-9]{2}$"));
    if (!kTalker.match(value).hasMatch()) {
      return Refused(program,
                     QStringLiteral("--talker '%1' is not a talker; give two capital letters or "
                                    "digits, e.g. GN")
                         .arg(value));
    }
    options.talker = value;
  }
  if (parser.isSet(listPorts)) line.action = CommandLine::Action::kListPorts;
  return line;
}

}  // namespace gps::app
