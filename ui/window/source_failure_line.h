// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The window's line that tells why the receiver's source did not open: in the main window's
// status bar, beside the live session's line, where a user looks and a screen reader reads it.
// Until the first failure the window has neither the line nor the status bar.

#include <QString>

class QLabel;
class QMainWindow;

namespace gps::ui {

class SourceFailureLine {
 public:
  explicit SourceFailureLine(QMainWindow& window) : window_(window) {}

  // Shows words; the window grows by what the status bar needs, the design's controls keep
  // their places.
  void Show(const QString& words);
  // Takes the line away, and the room it took.
  void Clear();
  // The words shown; empty when none are.
  QString Text() const;

 private:
  QMainWindow& window_;
  QLabel* label_ = nullptr;  // made with the first failure
  int grownBy_ = 0;          // the height the window grew by for the line
};

}  // namespace gps::ui
