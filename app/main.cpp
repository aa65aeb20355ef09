// SPDX-License-Identifier: BSD-2-Clause
// Program start: the command line, the application object, the capture store and the
// receiver's port (or gpsd), the main window and its message loop.

#include <QApplication>
#include <cstdio>
#include <optional>

#include "app/command_line.h"
#include "app/program_application.h"
#include "app/program_options.h"
#include "app/quit_signals.h"
#include "app/summary_command.h"
#include "core/capture_store.h"
#include "sources/gpsd_source.h"
#include "sources/port_list.h"
#include "sources/serial_port.h"
#include "ui/window/capture_window.h"

namespace {

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Read before any window exists: help, the port list, an export and a refused line need no
  // display.
  gps::app::CommandLine line = gps::app::ParseCommandLine(Arguments(argc, argv));
  line.options.com1Bytes = gps::app::RawOptionValue(argc, argv, "com1").value_or("");
  using Action = gps::app::CommandLine::Action;
  switch (line.action) {
    case Action::kRun:
      break;
    case Action::kRefuse:
      std::fputs(line.text.toLocal8Bit().constData(), stderr);
      return line.exitStatus;
    case Action::kExport:
      return gps::app::RunExport(line.exportJob, stdout, stderr);
    case Action::kListPorts:
      std::fputs(gps::PortListText(gps::ListSerialDevices({}, gps::PortUse())).c_str(), stdout);
      return 0;
    case Action::kSummary: {
      const gps::app::SummaryRun run =
          gps::app::RunSummary(line.files, QStringLiteral("gps-capture"));
      std::fputs(run.out.c_str(), stdout);
      std::fputs(run.err.c_str(), stderr);
      return run.exitStatus;
    }
    case Action::kReport: {
      const gps::app::ReportRun run =
          gps::app::RunReport(line.reportJob, QStringLiteral("gps-capture"));
      std::fputs(run.out.c_str(), stdout);
      std::fputs(run.err.c_str(), stderr);
      return run.exitStatus;
    }
    case Action::kHelp:
    case Action::kVersion:
      std::fputs(line.text.toLocal8Bit().constData(), stdout);
      return line.exitStatus;
  }

  const gps::app::Options& options = line.options;
  QApplication app(argc, argv);
  gps::app::SetUpProgramApplication(app);
  gps::SerialPort port;
  gps::app::UsePortOptions(options, port);  // COMn is the machine's /dev/ttyS{n-1} unless chosen
  // With --gpsd the capture reads the receiver through gpsd; the port stays for the probe.
  std::optional<gps::GpsdSource> gpsd;
  if (options.gpsd) gpsd.emplace(*options.gpsd);
  // The window ends its reader before the port and gpsd's connection go.
  gps::ui::CaptureWindow form(gps::ProgramStore(), port, gpsd ? &*gpsd : nullptr);
  gps::app::UseWindowOptions(options, form);
  gps::app::QuitOnSignals(form);  // a signal ends it like "Выход": the port is let go
  form.show();
  return QApplication::exec();
}
