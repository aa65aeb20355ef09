// SPDX-License-Identifier: BSD-2-Clause
#include "app/summary_command.h"

#include <QFile>
#include <span>

#include "core/capture_summary.h"

namespace gps::app {

SummaryRun RunSummary(const QStringList& files, const QString& program) {
  SummaryRun run;
  bool unreadable = false;
  bool faulty = false;
  for (const QString& name : files) {
    QFile file(name);
    QByteArray bytes;
    bool read = file.open(QIODevice::ReadOnly);
    if (read) {
      bytes = file.readAll();
      read = file.error() == QFileDevice::NoError;
    }
    if (!read) {
      unreadable = true;
      run.err +=
          (program + QStringLiteral(": cannot read '%1': %2\n").arg(name, file.errorString()))
              .toLocal8Bit()
              .toStdString();
      continue;
    }
    if (!run.out.empty()) run.out += '\n';
    const auto counts =
        nmea::AppendSummary(run.out, name.toLocal8Bit().toStdString(),
                            std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
    if (counts.bad > 0 || counts.missing > 0) faulty = true;
  }
  run.exitStatus = unreadable ? 2 : faulty ? 1 : 0;
  return run;
}

}  // namespace gps::app
