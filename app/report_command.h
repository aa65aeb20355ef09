// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// gps-capture --report FILE...: what each recorded session shows over its whole length (time
// to first fix, availability, outages, position spread, every satellite's signal, a verdict on
// the antenna), as plain text or JSON; no window.

#include <QStringList>
#include <optional>
#include <string>

#include "core/session_stats.h"

namespace gps::app {

struct ReportJob {
  QStringList files;
  bool json = false;
  std::optional<ReferencePoint> reference;
};

struct ReportRun {
  std::string out;     // text: one report per readable file, separated by an empty line; JSON:
                       // one array with an object per readable file
  std::string err;     // one line per file that cannot be read
  int exitStatus = 0;  // 0, or 2 when some file cannot be read
};

ReportRun RunReport(const ReportJob& job, const QString& program);

// "LAT,LON" or "LAT,LON,ALT" in decimal degrees and metres; nothing for other text or a
// latitude or longitude out of range.
std::optional<ReferencePoint> ParseReferencePoint(const QString& text);

}  // namespace gps::app
