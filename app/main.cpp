// SPDX-License-Identifier: BSD-2-Clause
// Program start: the command line, the application object, the capture store and the
// receiver's port (or gpsd), the main window and its message loop.

#include <QApplication>
#include <cstdio>
#include <optional>

#include "app/check_command.h"
#include "app/command_line.h"
#include "app/compare_command.h"
#include "app/output_check.h"
#include "app/program_application.h"
#include "app/program_options.h"
#include "app/quit_signals.h"
#include "app/send_command.h"
#include "app/summary_command.h"
#include "core/capture_store.h"
#include "sources/gpsd_source.h"
#include "sources/net_source.h"
#include "sources/port_list.h"
#include "sources/replay_source.h"
#include "sources/serial_port.h"
#include "ui/window/capture_window.h"

int main(int argc, char* argv[]) {
  // Read before any window exists: help, the port list, an export and a refused line need no
  // display.
  gps::app::HoldStandardDescriptors();
  const gps::app::CommandLine line = gps::app::ParseCommandLine(argc, argv);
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
      if (!gps::app::WriteAll(stdout,
                              gps::PortListText(gps::ListSerialDevices({}, gps::PortUse())))) {
        return gps::app::OutputFailed(stderr);
      }
      return 0;
    case Action::kSummary:
      return gps::app::RunSummary(line.files, stdout, stderr);
    case Action::kCheck: {
      const int status = gps::app::RunCheck(line.files, line.json, stdout, stderr);
      return gps::app::Flushed(stdout) ? status : gps::app::OutputFailed(stderr);
    }
    case Action::kCompare: {
      const int status =
          gps::app::RunCompare(line.files[0], line.files[1], line.json, stdout, stderr);
      return gps::app::Flushed(stdout) ? status : gps::app::OutputFailed(stderr);
    }
    case Action::kReport: {
      const gps::app::ReportRun run =
          gps::app::RunReport(line.reportJob, QStringLiteral("gps-capture"));
      std::fputs(run.err.c_str(), stderr);
      if (!gps::app::WriteAll(stdout, run.out)) return gps::app::OutputFailed(stderr);
      return run.exitStatus;
    }
    case Action::kSend: {
      const int status = gps::app::RunSend(line.sendJob, stdout, stderr);
      return gps::app::Flushed(stdout) ? status : gps::app::OutputFailed(stderr);
    }
    case Action::kHelp:
    case Action::kVersion:
      if (!gps::app::WriteAll(stdout, line.text.toLocal8Bit().toStdString())) {
        return gps::app::OutputFailed(stderr);
      }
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
  // With --tcp or --udp it reads NMEA over the network.
  std::optional<gps::NetSource> net;
  if (options.net) net.emplace(*options.net);
  // With --replay the device command plays the recording as its receiver.
  std::optional<gps::ReplaySource> replay;
  if (!options.replayPath.empty()) {
    replay.emplace(options.replayPath, options.baud, options.replaySpeed);
  }
  // The window ends its reader before the port's, gpsd's or the network's socket go.
  std::optional<gps::ui::CaptureWindow> form;
  if (net) {
    form.emplace(gps::ProgramStore(), port, *net);
  } else {
    form.emplace(gps::ProgramStore(), port, gpsd ? &*gpsd : nullptr);
  }
  if (replay) form->UseReplay(*replay);
  gps::app::UseWindowOptions(options, *form);
  gps::app::QuitOnSignals(*form);  // a signal ends it like "Выход": the port is let go
  form->show();
  return QApplication::exec();
}
