// SPDX-License-Identifier: BSD-2-Clause
// The commands without a window on files an attacker or an accident may give them: the
// export's output that is its input, devices and FIFOs, names that are not text or that
// carry line ends, a 0x1A in the middle, and a standard output that cannot be written.
// Each case runs the built program with the exact bytes of its arguments.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

enum class Out { kFile, kFull, kClosed, kAppendTo };

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowlessFilesTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    return dir_.Write(name, bytes);
  }

  // The program with args; standard output as chosen (appendTo: that file, appended to).
  Ran Program(std::vector<std::string> args, Out out = Out::kFile, const fs::path& appendTo = {}) {
    const fs::path outFile = dir_ / "stdout", errFile = dir_ / "stderr";
    args.insert(args.begin(), GPS_CAPTURE_BINARY);
    // Through the emulator, word by word, where the build's programs need one.
    std::istringstream runner(GPS_PROGRAM_RUNNER);
    const std::vector<std::string> words{std::istream_iterator<std::string>(runner), {}};
    args.insert(args.begin(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    switch (out) {
      case Out::kFile:
        ::posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
      case Out::kFull:
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
      case Out::kClosed:
        ::posix_spawn_file_actions_addclose(&actions, 1);
        break;
      case Out::kAppendTo:
        ::posix_spawn_file_actions_addopen(&actions, 1, appendTo.c_str(), O_WRONLY | O_APPEND, 0);
        break;
    }
    ::posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    pid_t pid = -1;
    Ran run;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    // Bounded: a program that hangs is ended and fails the case.
    int raw = 0;
    for (int waited = 0; waited < 600 && ::waitpid(pid, &raw, WNOHANG) == 0; ++waited) {
      ::usleep(50 * 1000);
    }
    if (::waitpid(pid, &raw, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
    }
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = out == Out::kFile ? ReadText(outFile) : "";
    run.err = ReadText(errFile);
    return run;
  }

  const gps::test::TempFolder dir_{"gps_windowless"};
};

const std::string kFix =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

// An output that is the input, under any name, is refused and the recording kept.
TEST_F(WindowlessFilesTest, AnExportOverItsInputIsRefused) {
  const fs::path in = Write("in.gps", kFix);
  fs::create_symlink(in, dir_ / "link.gpx");
  fs::create_hard_link(in, dir_ / "hard.gpx");
  fs::current_path(dir_.Path());
  for (const std::string& out : {in.string(), std::string("./in.gps"), (dir_ / "link.gpx").string(),
                                 (dir_ / "hard.gpx").string(), (dir_ / "." / "in.gps").string()}) {
    const Ran run = Program({"--export", "gpx", in.string(), out});
    EXPECT_EQ(run.status, 2) << out;
    EXPECT_NE(run.err.find("is the input"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(in), kFix) << out;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.gpx"));
  }
  // Standard output appended to the input is the input too.
  const Ran appended = Program({"--export", "csv", in.string(), "-"}, Out::kAppendTo, in);
  EXPECT_EQ(appended.status, 2) << appended.err;
  EXPECT_EQ(ReadText(in), kFix);
  // A device is no recording to destroy: /dev/null in and out is an export without a fix.
  const Ran devices = Program({"--export", "csv", "/dev/null", "-"}, Out::kAppendTo, "/dev/null");
  EXPECT_EQ(devices.status, 1) << devices.err;
  // Another file is written as ever.
  const Ran other = Program({"--export", "gpx", in.string(), (dir_ / "out.gpx").string()});
  EXPECT_EQ(other.status, 0) << other.err;
}

// Devices and FIFOs end: a device after what a load takes, a FIFO without writer at once.
TEST_F(WindowlessFilesTest, DevicesAndFifosEnd) {
  const fs::path fifo = dir_ / "fifo.gps";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Ran zero = Program({"--summary", "/dev/zero"});
  EXPECT_EQ(zero.status, 0) << zero.err;
  EXPECT_EQ(zero.out, "file /dev/zero\nbytes 100000\nsentences 0\nunrecognized 0\n");
  EXPECT_NE(zero.err.find("the rest was left out"), std::string::npos) << zero.err;

  const Ran zeroExport = Program({"--export", "gpx", "/dev/zero", (dir_ / "z.gpx").string()});
  EXPECT_EQ(zeroExport.status, 1) << zeroExport.err;
  EXPECT_FALSE(fs::exists(dir_ / "z.gpx"));

  const Ran silent = Program({"--summary", fifo.string()});
  EXPECT_EQ(silent.status, 0) << silent.err;
  EXPECT_EQ(silent.out, "file " + fifo.string() + "\nbytes 0\nsentences 0\nunrecognized 0\n");
  const Ran silentExport = Program({"--export", "csv", fifo.string(), "-"});
  EXPECT_EQ(silentExport.status, 1) << silentExport.err;
}

// The summary reads as the load command does: up to the first 0x1A.
TEST_F(WindowlessFilesTest, TheSummaryStopsAtEndOfText) {
  const fs::path in = Write("eot.gps", "$GPHDT,274.07,T*03\r\n\x1a$GPHDT,274.07,T*99\r\n");
  const Ran run = Program({"--summary", in.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "file " + in.string() +
                         "\nbytes 20\nsentences 1\nunrecognized 0\n"
                         "kind GPHDT count 1 bad 0 missing 0\n");
}

// Names keep their bytes however they are spelt, and are printed escaped.
TEST_F(WindowlessFilesTest, FileNamesKeepTheirBytesAndArePrintedEscaped) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"n\xff\xfe.gps", "n\\xff\\xfe.gps"},
      {"a\nkind GPGGA count 0 bad 99.gps", "a\\nkind GPGGA count 0 bad 99.gps"},
      {"t\x1b]0;owned\x07\x1b[2J.gps", "t\\x1b]0;owned\\x07\\x1b[2J.gps"},
      {"c1\xc2\x9b"
       "31m.gps",
       "c1\\xc2\\x9b31m.gps"},
      {"путь.gps", "путь.gps"},
  };
  for (const Case& c : cases) {
    const fs::path in = Write(c.name, kFix);
    const std::string shownDir = dir_.Path().string() + "/";
    const Ran summary = Program({"--summary", in.string()});
    EXPECT_EQ(summary.status, 0) << c.shown << ": " << summary.err;
    EXPECT_EQ(summary.out.substr(0, summary.out.find('\n')), "file " + shownDir + c.shown);

    const std::string gpx = in.string() + ".gpx";
    const Ran exported = Program({"--export", "gpx", in.string(), gpx});
    EXPECT_EQ(exported.status, 0) << c.shown << ": " << exported.err;
    EXPECT_TRUE(fs::exists(gpx)) << c.shown;
    EXPECT_NE(exported.err.find("'" + shownDir + c.shown + ".gpx'"), std::string::npos)
        << exported.err;

    const std::string missing = (dir_ / ("no-" + c.name)).string();
    const Ran none = Program({"--summary", missing});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "gps-capture: cannot read '" + shownDir + "no-" + c.shown +
                            "': No such file or directory\n");
  }
}

// Standard output that cannot take the text: a message and exit status 2, for each command.
TEST_F(WindowlessFilesTest, AFailedWriteToStandardOutputIsAFailure) {
  const fs::path in = Write("in.gps", kFix);
  const std::vector<std::vector<std::string>> lines = {{"--summary", in.string()},
                                                       {"--list-ports"},
                                                       {"--help"},
                                                       {"--version"},
                                                       {"--export", "gpx", in.string(), "-"}};
  for (const Out out : {Out::kFull, Out::kClosed}) {
    for (const auto& args : lines) {
      const Ran run = Program(args, out);
      EXPECT_EQ(run.status, 2) << args[0] << " " << (out == Out::kFull ? "full" : "closed");
      EXPECT_NE(run.err.find("cannot write to standard output"), std::string::npos)
          << args[0] << ": " << run.err;
    }
  }
}

}  // namespace
