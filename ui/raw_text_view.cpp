#include "raw_text_view.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace gps::ui {

RawTextAppender::RawTextAppender(QPlainTextEdit* view) : view_(view) {
  view_->setUndoRedoEnabled(false);
}

void RawTextAppender::Append(QString text) {
  if (text.isEmpty()) return;
  if (endsInCr_ && text.front() == QLatin1Char('\n')) text.remove(0, 1);
  endsInCr_ = text.endsWith(QLatin1Char('\r'));
  if (text.isEmpty()) return;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QTextCursor cursor(view_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
}

void RawTextAppender::Clear() {
  view_->clear();
  endsInCr_ = false;
}

}  // namespace gps::ui
