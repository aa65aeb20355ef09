// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A line of the main window's status bar that tells the user something about the source: why
// it did not open, or what a replay did where the recording's times could not be followed.
// Beside the live session's line, where a user looks and a screen reader reads it. Until it is
// first shown the window has neither the line nor the status bar.

#include <QString>
#include <utility>

class QLabel;
class QMainWindow;

namespace gps::ui {

class StatusLine {
 public:
  // objectName and accessibleName: of the line's label, made when the line is first shown.
  StatusLine(QMainWindow& window, QString objectName, QString accessibleName)
      : window_(window),
        objectName_(std::move(objectName)),
        accessibleName_(std::move(accessibleName)) {}

  // Shows words; the window grows by what the status bar needs, the design's controls keep
  // their places.
  void Show(const QString& words);
  // Takes the line away, and the room it took.
  void Clear();
  // The words shown; empty when none are.
  QString Text() const;

 private:
  QMainWindow& window_;
  QString objectName_;
  QString accessibleName_;
  QLabel* label_ = nullptr;  // made when first shown
  int grownBy_ = 0;          // the height the window grew by for the line
};

}  // namespace gps::ui
