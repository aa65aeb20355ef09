#pragma once
// Appends captured text to the raw-text view without rebuilding what it already shows.

#include <QString>

class QPlainTextEdit;

namespace gps::ui {

class RawTextAppender {
 public:
  explicit RawTextAppender(QPlainTextEdit* view) : view_(view) {}

  // Adds text at the end in one insertion. CR LF, a lone CR and a lone LF each end a line;
  // a CR LF split between two appends still ends only one line.
  void Append(QString text);
  void Clear();

 private:
  QPlainTextEdit* view_;
  bool endsInCr_ = false;
};

}  // namespace gps::ui
