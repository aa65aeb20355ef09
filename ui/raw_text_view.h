#pragma once
// Appends captured text to the raw-text view without rebuilding what it already shows.

#include <QString>

class QPlainTextEdit;

namespace gps::ui {

class RawTextAppender {
 public:
  // The view keeps no undo history: it is read-only, and recording every append would cost
  // as much as the append itself and grow without end during a live capture.
  explicit RawTextAppender(QPlainTextEdit* view);

  // Adds text at the end in one insertion. CR LF, a lone CR and a lone LF each end a line;
  // a CR LF split between two appends still ends only one line.
  void Append(QString text);
  void Clear();

 private:
  QPlainTextEdit* view_;
  bool endsInCr_ = false;
};

}  // namespace gps::ui
