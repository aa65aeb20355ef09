// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// gps-capture --check FILE...: every rule of core/sentence_checks over each recorded file,
// printed as a compiler prints its diagnostics ("FILE:LINE: error: RULE: text") or, with
// --json, as a list of objects; no window.

#include <QString>
#include <QStringList>
#include <cstdio>

namespace gps::app {

// 0: no finding; 1: some finding; 2: some file unreadable (the others are still checked).
int RunCheck(const QStringList& files, bool json, const QString& program, std::FILE* out,
             std::FILE* err);

}  // namespace gps::app
