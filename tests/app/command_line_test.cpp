// SPDX-License-Identifier: BSD-2-Clause
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/utc_text.h"

namespace gps::app {
namespace {

using Action = CommandLine::Action;

CommandLine Parse(std::vector<const char*> args) {
  QStringList list{QStringLiteral("/usr/bin/gps-capture")};
  for (const char* a : args) list << QString::fromUtf8(a);
  return ParseCommandLine(list);
}

struct Accepted {
  std::vector<const char*> args;
  Action action;
  const char* com1;
  uint32_t baud;
  const char* key;  // empty: no talker chosen, the window keeps its design's key
};

TEST(CommandLineTest, AcceptedLinesSetMappingSpeedAndKey) {
  const std::vector<Accepted> cases = {
      {{}, Action::kRun, "", 9600, ""},
      {{"--com1", "/dev/rfcomm0"}, Action::kRun, "/dev/rfcomm0", 9600, ""},
      {{"--com1=/dev/rfcomm0", "--baud", "4800", "--talker", "GN"},
       Action::kRun,
       "/dev/rfcomm0",
       4800,
       "$GNGGA"},
      {{"--baud=115200"}, Action::kRun, "", 115200, ""},
      {{"--baud", "19200", "--baud", "38400"}, Action::kRun, "", 38400, ""},
      {{"--baud", "57600", "--talker", "BD"}, Action::kRun, "", 57600, "$BDGGA"},
      {{"--talker", "G1"}, Action::kRun, "", 9600, "$G1GGA"},
      {{"--list-ports"}, Action::kListPorts, "", 9600, ""},
      {{"--summary", "a.gps", "b.gps"}, Action::kSummary, "", 9600, ""},
      {{"--check", "a.gps", "b.gps"}, Action::kCheck, "", 9600, ""},
      {{"--check", "--json", "a.gps"}, Action::kCheck, "", 9600, ""},
      {{"--compare", "a.gps", "b.gps"}, Action::kCompare, "", 9600, ""},
      // Qt's own options stay for QApplication.
      {{"-platform", "offscreen", "--talker", "GN", "-style=fusion", "-reverse"},
       Action::kRun,
       "",
       9600,
       "$GNGGA"},
  };
  for (const Accepted& c : cases) {
    const CommandLine line = Parse(c.args);
    SCOPED_TRACE(line.text.toStdString());
    EXPECT_EQ(line.action, c.action) << c.args.size();
    EXPECT_EQ(line.options.com1Path, QString::fromUtf8(c.com1));
    EXPECT_EQ(line.options.baud, c.baud);
    EXPECT_EQ(line.options.SelectionKey(), QString::fromUtf8(c.key));
  }
}

TEST(CommandLineTest, OneRecordedFileOpensWithTheWindow) {
  const std::string file = (std::filesystem::path(GPS_TEST_DATA) / "corpus" / "hemi.gps").string();
  const CommandLine alone = Parse({file.c_str()});
  EXPECT_EQ(alone.action, Action::kRun) << alone.text.toStdString();
  EXPECT_EQ(alone.options.openFile, file);
  const CommandLine withOptions = Parse({"--talker", "GN", file.c_str(), "--baud", "4800"});
  EXPECT_EQ(withOptions.action, Action::kRun) << withOptions.text.toStdString();
  EXPECT_EQ(withOptions.options.openFile, file);
  EXPECT_EQ(withOptions.options.baud, 4800u);
  EXPECT_EQ(Parse({}).options.openFile, "");
  // Windowless commands keep their files.
  const CommandLine summary = Parse({"--summary", file.c_str()});
  EXPECT_EQ(summary.action, Action::kSummary);
  EXPECT_EQ(summary.options.openFile, "");
}

TEST(CommandLineTest, RefusedLinesExitTwoNamingTheProblem) {
  const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
      {{"--frobnicate"}, "frobnicate"},
      {{"-x"}, "'x'"},
      {{"--baud", "1234"}, "--baud 1234"},
      {{"--baud", "fast"}, "--baud fast"},
      {{"--baud", "-9600"}, "--baud -9600"},
      {{"--baud"}, "--baud"},
      {{"--talker", "G"}, "--talker 'G'"},
      {{"--talker", "gn"}, "--talker 'gn'"},
      {{"--talker", "GNS"}, "--talker 'GNS'"},
      {{"--talker", "G$"}, "--talker 'G$'"},
      {{"--com1"}, "--com1"},
      {{"--com1", ""}, "--com1 needs a device path"},
      {{"no_such_capture.gps"}, "cannot open 'no_such_capture.gps': No such file"},
      {{"/"}, "cannot open '/': it is a folder"},
      {{"/dev/null", "extra.gps"}, "'extra.gps'; the window opens one recorded file"},
      {{"--list-ports", "/dev/null"}, "--list-ports takes no file name"},
      {{"--com1", "/dev/rfcomm1", "extra"}, "cannot open 'extra'"},
      {{"--summary"}, "--summary needs at least one file name"},
      {{"--gpsd", "--com1", "/dev/rfcomm0"}, "leave out --com1 and --baud"},
      {{"--baud", "4800", "--gpsd=localhost"}, "leave out --com1 and --baud"},
      {{"--gpsd", "host:99999"}, "--gpsd 'host:99999' is not HOST[:PORT[:DEVICE]]"},
      {{"--gpsd", "[::1"}, "--gpsd '[::1'"},
      {{"--tcp", "10110"}, "--tcp '10110' is not HOST:PORT"},
      {{"--tcp", "host:0"}, "--tcp 'host:0' is not HOST:PORT"},
      {{"--tcp"}, "--tcp"},
      {{"--udp", "host:"}, "--udp 'host:' is not [HOST:]PORT"},
      {{"--tcp", "h:1", "--udp", "2"}, "the other of --tcp and --udp"},
      {{"--udp", "10110", "--gpsd"}, "leave out --com1, --baud, --gpsd"},
      {{"--tcp", "h:1", "--com1", "/dev/rfcomm0"}, "leave out --com1, --baud, --gpsd"},
      {{"--baud", "4800", "--udp", "10110"}, "leave out --com1, --baud, --gpsd"},
      {{"--export", "gpz", "in.gps", "out.gpx"}, "--export 'gpz' is not a format"},
      {{"--export", "GPX", "in.gps", "out.gpx"}, "--export 'GPX'"},
      {{"--export", "gpx", "in.gps"}, "an input file and an output file"},
      {{"--export", "gpx", "in.gps", "out.gpx", "more"}, "an input file and an output file"},
      {{"--export", "kml", "in.gps", "-", "--date", "2024-02-30"}, "--date '2024-02-30'"},
      {{"--export", "kml", "in.gps", "-", "--date", "17.05.2024"}, "--date '17.05.2024'"},
      {{"--export", "csv", "in.gps", "-", "--talker", "gp"}, "--talker 'gp'"},
      {{"--export", "csv", "in.gps", "-", "--list-ports"}, "separate lines"},
      {{"--date", "2024-05-17"}, "--date goes with --export"},
      {{"--summary", "a.gps", "--export", "gpx", "in.gps", "-"}, "a line of its own"},
      {{"--check"}, "--check needs at least one file name"},
      {{"--compare", "a.gps"}, "--compare takes two recorded files"},
      {{"--compare", "a.gps", "b.gps", "c.gps"}, "--compare takes two recorded files"},
      {{"--compare", "a.gps", "b.gps", "--check"}, "--compare goes on a line of its own"},
      {{"--check", "a.gps", "--summary"}, "--check goes on a line of its own"},
      {{"--json", "a.gps"}, "--json goes with --report, --check or --compare"},
      {{"--report"}, "--report needs at least one file name"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--record"}, "--record"},
      {{"--report", "a.gps", "--summary", "b.gps"}, "--report goes on a line of its own"},
      {{"--json", "a.gps"}, "--json goes with --report"},
      {{"--reference", "49,16", "a.gps"}, "--reference goes with --report"},
      {{"--report", "a.gps", "--reference", "91,16"}, "--reference '91,16'"},
      {{"--report", "a.gps", "--reference", "49"}, "--reference '49'"},
      {{"--report", "a.gps", "--reference", "49,16,x"}, "--reference '49,16,x'"},
      {{"--report", "a.gps", "--reference", "nan,16"}, "--reference 'nan,16'"},
  };
  for (const auto& [args, problem] : cases) {
    const CommandLine line = Parse(args);
    const std::string text = line.text.toStdString();
    SCOPED_TRACE(text);
    EXPECT_EQ(line.action, Action::kRefuse) << problem;
    EXPECT_EQ(line.exitStatus, kBadCommandLine) << problem;
    EXPECT_EQ(text.rfind("gps-capture: ", 0), 0u);
    EXPECT_NE(text.find(problem), std::string::npos) << problem;
    EXPECT_NE(text.find("gps-capture --help"), std::string::npos);
  }
  // A bad speed names the ones that are taken.
  EXPECT_TRUE(Parse({"--baud", "1234"})
                  .text.contains(QStringLiteral("4800, 9600, 19200, 38400, 57600, 115200")));
}

TEST(CommandLineTest, ContinuousCaptureAndTheSessionLogGoWithTheWindow) {
  const CommandLine plain = Parse({});
  EXPECT_FALSE(plain.options.continuous);
  EXPECT_TRUE(plain.options.recordPath.isEmpty());
  const CommandLine line =
      Parse({"--com1", "/dev/rfcomm0", "--continuous", "--record", "/tmp/afternoon.gps"});
  EXPECT_EQ(line.action, Action::kRun);
  EXPECT_TRUE(line.options.continuous);
  EXPECT_EQ(line.options.recordPath, QStringLiteral("/tmp/afternoon.gps"));
}

TEST(CommandLineTest, GpsdTakesAnOptionalAddressAndGoesWithTheTalker) {
  struct Case {
    std::vector<const char*> args;
    const char* host;
    uint16_t port;
    const char* device;
    const char* key;
  };
  const std::vector<Case> cases = {
      {{"--gpsd"}, "127.0.0.1", 2947, "", ""},  // the window's own key stays
      {{"--gpsd", "--talker", "GN"}, "127.0.0.1", 2947, "", "$GNGGA"},
      {{"--talker", "GN", "--gpsd"}, "127.0.0.1", 2947, "", "$GNGGA"},
      {{"--gpsd", "gpshost"}, "gpshost", 2947, "", ""},
      {{"--gpsd=[::1]:2948:/dev/pts/7"}, "::1", 2948, "/dev/pts/7", ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.args);
    SCOPED_TRACE(line.text.toStdString());
    ASSERT_EQ(line.action, Action::kRun);
    ASSERT_TRUE(line.options.gpsd);
    EXPECT_EQ(line.options.gpsd->host, c.host);
    EXPECT_EQ(line.options.gpsd->port, c.port);
    EXPECT_EQ(line.options.gpsd->device, c.device);
    EXPECT_EQ(line.options.SelectionKey(), QString::fromUtf8(c.key));
  }
  EXPECT_FALSE(Parse({}).options.gpsd);
  EXPECT_TRUE(Parse({"--help"}).text.contains(QStringLiteral("--gpsd [HOST[:PORT[:DEVICE]]]")));
}

TEST(CommandLineTest, TcpAndUdpTakeTheirAddressesAndGoWithTheTalker) {
  const CommandLine tcp = Parse({"--tcp", "[::1]:10110", "--talker", "GN"});
  ASSERT_EQ(tcp.action, Action::kRun) << tcp.text.toStdString();
  ASSERT_TRUE(tcp.options.net);
  EXPECT_EQ(tcp.options.net->kind, NetAddress::Kind::kTcp);
  EXPECT_EQ(tcp.options.net->host, "::1");
  EXPECT_EQ(tcp.options.net->port, 10110);
  EXPECT_EQ(tcp.options.SelectionKey(), QStringLiteral("$GNGGA"));
  const CommandLine udp = Parse({"--udp=10110"});
  ASSERT_EQ(udp.action, Action::kRun) << udp.text.toStdString();
  ASSERT_TRUE(udp.options.net);
  EXPECT_EQ(udp.options.net->kind, NetAddress::Kind::kUdp);
  EXPECT_EQ(udp.options.net->host, "0.0.0.0");
  EXPECT_FALSE(Parse({}).options.net);
  EXPECT_FALSE(Parse({"--gpsd"}).options.net);
  const QString help = Parse({"--help"}).text;
  EXPECT_TRUE(help.contains(QStringLiteral("--tcp <HOST:PORT>")));
  EXPECT_TRUE(help.contains(QStringLiteral("--udp <[HOST:]PORT>")));
}

TEST(CommandLineTest, ReplayTakesARecordingAndASpeed) {
  const std::string file = (std::filesystem::path(GPS_TEST_DATA) / "corpus" / "hemi.gps").string();
  const CommandLine plain = Parse({"--replay", file.c_str(), "--baud", "4800"});
  ASSERT_EQ(plain.action, Action::kRun) << plain.text.toStdString();
  EXPECT_EQ(plain.options.replayPath, file);
  EXPECT_EQ(plain.options.replaySpeed, 1);
  EXPECT_EQ(plain.options.baud, 4800u);
  const CommandLine fast = Parse({"--replay", file.c_str(), "--speed", "max"});
  ASSERT_EQ(fast.action, Action::kRun) << fast.text.toStdString();
  EXPECT_EQ(fast.options.replaySpeed, 0);
  EXPECT_EQ(Parse({"--replay", file.c_str(), "--speed=20"}).options.replaySpeed, 20);
  EXPECT_TRUE(Parse({}).options.replayPath.empty());
  const std::vector<std::vector<const char*>> refused = {
      {"--replay", file.c_str(), "--speed", "3"},
      {"--speed", "2"},
      {"--replay", "/nonexistent/x.gps"},
      {"--replay", "/dev/null"},
      {"--replay", file.c_str(), "--gpsd"},
      {"--replay", file.c_str(), "--tcp", "127.0.0.1:10110"},
  };
  for (const auto& args : refused) {
    const CommandLine line = Parse(args);
    EXPECT_EQ(line.action, Action::kRefuse) << args[0] << " " << args[1];
    EXPECT_EQ(line.exitStatus, kBadCommandLine);
  }
  const QString help = Parse({"--help"}).text;
  EXPECT_TRUE(help.contains(QStringLiteral("--replay <FILE>")));
  EXPECT_TRUE(help.contains(QStringLiteral("--speed <N|max>")));
}

TEST(CommandLineTest, ExportLines) {
  const CommandLine plain = Parse({"--export", "kml", "in.gps", "-"});
  ASSERT_EQ(plain.action, Action::kExport);
  EXPECT_EQ(plain.exportJob.format, ExportFormat::kKml);
  EXPECT_EQ(plain.exportJob.input, "in.gps");
  EXPECT_EQ(plain.exportJob.output, "-");
  EXPECT_EQ(plain.exportJob.talker, "");  // every talker, not the selection key's GP
  EXPECT_FALSE(plain.exportJob.firstDay);

  const CommandLine full =
      Parse({"--talker", "GN", "--export=csv", "--date", "2024-05-17", "путь.gps", "out.csv"});
  ASSERT_EQ(full.action, Action::kExport);
  EXPECT_EQ(full.exportJob.format, ExportFormat::kCsv);
  EXPECT_EQ(full.exportJob.input, "путь.gps");
  EXPECT_EQ(full.exportJob.output, "out.csv");
  EXPECT_EQ(full.exportJob.talker, "GN");
  EXPECT_EQ(full.exportJob.firstDay, DayNumber(2024, 5, 17));
}

TEST(CommandLineTest, HelpAndVersion) {
  for (const char* option : {"--help", "-h"}) {
    const CommandLine line = Parse({option});
    EXPECT_EQ(line.action, Action::kHelp);
    EXPECT_EQ(line.exitStatus, 0);
    for (const char* listed :
         {"gps-capture [options]", "--com1 <PATH>", "--baud <N>", "--talker <XX>", "--list-ports",
          "--summary", "[FILE...]", "--version", "--help"}) {
      EXPECT_TRUE(line.text.contains(QString::fromUtf8(listed))) << listed;
    }
  }
  const CommandLine version = Parse({"--version", "--baud", "1"});
  EXPECT_EQ(version.action, Action::kVersion);
  const QStringList lines = version.text.split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("gps-capture 1.0.0"));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Copyright (c) "))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("License BSD-2-Clause: ")))
      << lines[2].toStdString();
}

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The built program with args, its output collected; it must end by itself.
ProgramRun RunProgram(const std::string& args) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path();
  const fs::path out = dir / ("gps_cl_out_" + std::to_string(::getpid()));
  const fs::path err = dir / ("gps_cl_err_" + std::to_string(::getpid()));
  // No display at all: none of these may need one.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 60 " +
                              std::string(GPS_PROGRAM_RUNNER) + " " + GPS_CAPTURE_BINARY + " " +
                              args + " >" + out.string() + " 2>" + err.string() + " </dev/null";
  ProgramRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  run.out = read(out);
  run.err = read(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

TEST(ProgramCommandLineTest, EndsBeforeAnyWindow) {
  const ProgramRun bad = RunProgram("--baud 1234");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--baud 1234"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out, "");

  // A recording to open that is not there is refused as a bad option is, with no display.
  const ProgramRun missing = RunProgram("--baud 4800 no_such_capture.nmea");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot open 'no_such_capture.nmea'"), std::string::npos)
      << missing.err;
  EXPECT_EQ(missing.out, "");

  const ProgramRun unknown = RunProgram("--colour blue");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("colour"), std::string::npos) << unknown.err;

  const ProgramRun help = RunProgram("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--list-ports"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");

  const ProgramRun version = RunProgram("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("gps-capture 1.0.0\n", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("\nLicense BSD-2-Clause: "), std::string::npos) << version.out;
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The golden summary of a recording, for the file named as given.
std::string Golden(const std::filesystem::path& recording) {
  auto golden = recording;
  golden.replace_extension(".summary");
  std::string text = ReadText(golden);
  return "file " + recording.string() + text.substr(text.find('\n'));
}

TEST(ProgramSummaryTest, ExitStatusSaysWhetherEveryChecksumIsGood) {
  const auto corpus = std::filesystem::path(GPS_TEST_DATA) / "corpus";
  const auto clean = corpus / "hemi.gps";
  const auto damaged = corpus / "firefly-II.gps";

  const ProgramRun good = RunProgram("--summary " + clean.string());
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, Golden(clean));
  EXPECT_EQ(good.err, "");

  // A wrong checksum anywhere makes it 1; the summaries follow each other in order.
  const ProgramRun bad = RunProgram("--summary " + clean.string() + " " + damaged.string());
  EXPECT_EQ(bad.status, 1) << bad.err;
  EXPECT_EQ(bad.out, Golden(clean) + "\n" + Golden(damaged));
  EXPECT_NE(bad.out.find("\nbad offset "), std::string::npos);

  // An unreadable file is named on standard error; the readable ones are still summarized.
  const ProgramRun missing = RunProgram("--summary /nonexistent/x.gps " + clean.string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("'/nonexistent/x.gps'"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, Golden(clean));

  const ProgramRun directory = RunProgram("--summary " + corpus.string());
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.out, "");

  const ProgramRun none = RunProgram("--summary");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("--summary needs"), std::string::npos) << none.err;
}

TEST(ProgramSummaryTest, MissingChecksumCountsAsFaulty) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("gps_summary_" + std::to_string(::getpid()) + ".gps");
  {
    std::ofstream out(path, std::ios::binary);
    out << "$GPHDT,274.07,T*03\r\n$GPHDT,274.07,T\r\n";
  }
  const ProgramRun run = RunProgram("--summary " + path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "file " + path.string() +
                         "\nbytes 37\nsentences 2\nunrecognized 0\n"
                         "kind GPHDT count 2 bad 0 missing 1\n"
                         "missing offset 20 line 2 kind GPHDT expected 03\n");
}

// The golden findings of a recording, for the file named as given.
std::string GoldenCheck(const std::filesystem::path& recording) {
  auto golden = recording;
  golden.replace_extension(".check");
  const std::string name = recording.filename().string();
  std::string text = ReadText(golden);
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    out += recording.string() + text.substr(at + name.size(), end - at - name.size());
    at = end;
  }
  return out;
}

TEST(ProgramCheckTest, PrintsFindingsAsACompilerDoesWithItsExitStatus) {
  const auto corpus = std::filesystem::path(GPS_TEST_DATA) / "corpus";
  const auto clean = corpus / "hemi.gps";
  const auto faulty = corpus / "tr737A+.gps";

  const ProgramRun good = RunProgram("--check " + clean.string());
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "");

  const ProgramRun bad = RunProgram("--check " + clean.string() + " " + faulty.string());
  EXPECT_EQ(bad.status, 1) << bad.err;
  EXPECT_EQ(bad.out, GoldenCheck(faulty));
  EXPECT_NE(bad.out.find(": error: out-of-range: "), std::string::npos) << bad.out;

  const ProgramRun json = RunProgram("--check --json " + faulty.string());
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out.rfind("[\n  {\"file\": \"" + faulty.string() +
                               "\", \"line\": 1, "
                               "\"severity\": \"error\", \"rule\": \"out-of-range\", ",
                           0),
            0u)
      << json.out;
  ASSERT_GE(json.out.size(), 4u);
  EXPECT_EQ(json.out.substr(json.out.size() - 4), "}\n]\n");
  // One object a finding, as many as the text gives.
  std::size_t objects = 0;
  for (std::size_t at = 0; (at = json.out.find("{\"file\"", at)) != std::string::npos; ++at) {
    ++objects;
  }
  EXPECT_EQ(objects, static_cast<std::size_t>(std::count(bad.out.begin(), bad.out.end(), '\n')));

  const ProgramRun none = RunProgram("--check --json " + clean.string());
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "[]\n");

  // An unreadable file is named on standard error; the readable ones are still checked.
  const ProgramRun missing = RunProgram("--check /nonexistent/x.gps " + faulty.string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("'/nonexistent/x.gps'"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, GoldenCheck(faulty));

  const ProgramRun directory = RunProgram("--check " + corpus.string());
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.out, "");
}

// A recording against a copy whose every GSV C/N0 is 3 dB higher.
TEST(ProgramCompareTest, RaisedCopyIsThreeDecibelsStronger) {
  const auto corpus = std::filesystem::path(GPS_TEST_DATA) / "corpus";
  const auto a = corpus / "navika-100-fix.gps";
  const auto b = std::filesystem::temp_directory_path() /
                 ("gps_compare_" + std::to_string(::getpid()) + ".gps");
  {
    std::ifstream in(a, std::ios::binary);
    std::ofstream out(b, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> f;
      const std::string body = line.substr(1, line.find('*') - 1);
      for (std::size_t at = 0;;) {
        const std::size_t comma = body.find(',', at);
        f.push_back(body.substr(at, comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      if (f[0].ends_with("GSV")) {
        for (std::size_t n = 7; n < f.size(); n += 4) {
          if (!f[n].empty()) f[n] = std::to_string(std::stoi(f[n]) + 3);
        }
      }
      std::string joined;
      for (std::size_t i = 0; i < f.size(); ++i) joined += (i == 0 ? "" : ",") + f[i];
      unsigned sum = 0;
      for (const char c : joined) sum ^= static_cast<unsigned char>(c);
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", sum);
      out << "$" << joined << "*" << hex << "\r\n";
    }
  }
  const ProgramRun run = RunProgram("--compare --json " + a.string() + " " + b.string());
  std::filesystem::remove(b);
  EXPECT_EQ(run.status, 0) << run.err;
  std::size_t satellites = 0;
  for (std::size_t at = 0;
       (at = run.out.find("\"mean_cnr_difference_db\": ", at)) != std::string::npos; ++at) {
    ++satellites;
    EXPECT_EQ(run.out.substr(at + 26, 6), "-3.00}") << run.out;
  }
  EXPECT_GT(satellites, 0u) << run.out;
  EXPECT_NE(run.out.find("\"only_a\": []"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"position_difference_mean_m\": 0.000"), std::string::npos);

  const ProgramRun missing = RunProgram("--compare " + a.string() + " /nonexistent/x.gps");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("'/nonexistent/x.gps'"), std::string::npos) << missing.err;
}

TEST(ProgramReportTest, TextJsonAndUnreadableFiles) {
  const auto corpus = std::filesystem::path(GPS_TEST_DATA) / "corpus";
  const auto recording = corpus / "bu353-glonass.gps";
  auto golden = recording;
  golden.replace_extension(".report");
  const std::string text = ReadText(golden);

  const ProgramRun run = RunProgram("--report " + recording.string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "file " + recording.string() + text.substr(text.find('\n')));

  const ProgramRun json =
      RunProgram("--report --json --reference 55.6866,37.6215,60 " + recording.string());
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.front(), '[');
  for (const char* key : {"\"file\"",
                          "\"sentences\"",
                          "\"epochs\"",
                          "\"ttff_s\"",
                          "\"ttff_3d_s\"",
                          "\"availability_percent\"",
                          "\"outages\": [{\"start\"",
                          "\"mean\": {\"lat\"",
                          "\"cep50_m\"",
                          "\"cep95_m\"",
                          "\"drms2_m\"",
                          "\"reference\": {",
                          "\"east_m\"",
                          "\"north_m\"",
                          "\"up_m\"",
                          "\"satellites\": [{\"id\": \"G03\"",
                          "\"epochs_in_view\"",
                          "\"epochs_used\"",
                          "\"mean_cnr_dbhz\"",
                          "\"verdict\""}) {
    EXPECT_NE(json.out.find(key), std::string::npos) << key;
  }

  // An unreadable file is named on standard error; the others are still reported.
  const ProgramRun missing = RunProgram("--report /nonexistent/x.gps " + recording.string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("'/nonexistent/x.gps'"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, run.out);
}

}  // namespace
}  // namespace gps::app
