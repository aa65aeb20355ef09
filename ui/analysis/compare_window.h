// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// "Анализ" → "Сравнить с записью...": the capture in the store (A) against a recorded file
// (B), second by second (core/capture_compare): TTFF and fix availability side by side, the
// mean distance between the fixes, each satellite both hear with its mean C/N0 difference, and
// those only one hears.

#include <QLabel>
#include <QTableView>
#include <QWidget>

#include "core/capture_compare.h"

namespace gps::ui {

class SatelliteDifferenceModel;

class CompareWindow : public QWidget {
  Q_OBJECT
 public:
  CompareWindow(const CaptureComparison& comparison, const QString& nameA, const QString& nameB,
                QWidget* parent = nullptr);

  QTableView& Satellites() const { return *satellites_; }
  QLabel& Summary() const { return *summary_; }

 private:
  SatelliteDifferenceModel* model_ = nullptr;
  QLabel* summary_ = nullptr;
  QTableView* satellites_ = nullptr;
};

// The comparison of capture (A, the store's bytes) with the recording at path (B), in a window
// of its own over parent; a file that cannot be read is told in a message box instead.
void OpenComparison(QWidget* parent, std::span<const uint8_t> capture, const QString& path);

}  // namespace gps::ui
