// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// gps-capture --report FILE...: what each recorded session shows over its whole length (time
// to first fix, availability, outages, position spread, every satellite's signal, a verdict on
// the antenna), as plain text or JSON; no window.

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/session_stats.h"

namespace gps::app {

struct ReportJob {
  std::vector<std::string> files;  // each name's bytes as given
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

}  // namespace gps::app
