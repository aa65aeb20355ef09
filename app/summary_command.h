// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// gps-capture --summary FILE...: what each recorded file holds, checked sentence by
// sentence, as text for scripts; no window.

#include <QString>
#include <QStringList>
#include <string>

namespace gps::app {

struct SummaryRun {
  std::string out;  // one summary per readable file, separated by an empty line
  std::string err;  // one line per file that cannot be read
  // 0: every checksum good; 1: some checksum wrong or missing; 2: some file unreadable.
  int exitStatus = 0;
};

SummaryRun RunSummary(const QStringList& files, const QString& program);

}  // namespace gps::app
