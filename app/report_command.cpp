// SPDX-License-Identifier: BSD-2-Clause
#include "app/report_command.h"

#include <QFile>
#include <cmath>
#include <cstring>

#include "core/session_report.h"
#include "sources/printable_text.h"

namespace gps::app {

namespace {

constexpr qint64 kPiece = 64 * 1024;

// Feeds the file to builder in pieces, up to its end or its first 0x1A, as the load command
// reads a recording. False with the reason when it cannot be read.
bool FeedFile(const QString& name, SessionStatsBuilder& builder, QString& error) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  QByteArray piece(kPiece, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(piece.data(), kPiece);
    if (n < 0) {
      error = file.errorString();
      return false;
    }
    if (n == 0) return true;
    const auto size = static_cast<std::size_t>(n);
    const void* end = std::memchr(piece.constData(), 0x1A, size);
    const std::size_t used =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - piece.constData()) : size;
    builder.AddBytes(std::string_view(piece.constData(), used));
    if (end) return true;
  }
}

}  // namespace

ReportRun RunReport(const ReportJob& job, const QString& program) {
  ReportRun run;
  std::string objects;
  for (const QString& name : job.files) {
    SessionStatsBuilder builder(job.reference);
    QString error;
    if (!FeedFile(name, builder, error)) {
      run.exitStatus = 2;
      run.err += program.toStdString() + ": cannot read '" +
                 Printable(name.toLocal8Bit().toStdString()) +
                 "': " + Printable(error.toLocal8Bit().toStdString()) + "\n";
      continue;
    }
    const SessionStats stats = builder.Stats();
    const std::string shownName = Printable(name.toLocal8Bit().toStdString());
    if (job.json) {
      if (!objects.empty()) objects += ",\n";
      objects += SessionReportJson(name.toLocal8Bit().toStdString(), stats);
    } else {
      if (!run.out.empty()) run.out += '\n';
      run.out += SessionReportText(shownName, stats);
    }
  }
  if (job.json) run.out = "[" + objects + "]\n";
  return run;
}

std::optional<ReferencePoint> ParseReferencePoint(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  double values[3] = {0, 0, 0};
  for (qsizetype i = 0; i < parts.size(); ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(values[i])) return std::nullopt;
  }
  if (std::fabs(values[0]) > 90 || std::fabs(values[1]) > 180) return std::nullopt;
  ReferencePoint point{values[0], values[1], std::nullopt};
  if (parts.size() == 3) point.altitude = values[2];
  return point;
}

}  // namespace gps::app
