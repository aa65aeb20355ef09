#pragma once
// The two fixed NMEA 0183 reference texts on the right half of the window.

#include <QStringList>

class QTextEdit;

namespace gps::ui {

// Shows lines in view, as tight as the view's font gives them, so every line fits it.
void ShowReferenceText(QTextEdit* view, const QStringList& lines);

// The sentence form: 14 lines, shown in Memo4.
QStringList SentenceFormLines();

// The usual sentence identifiers: 17 lines, shown in Memo3.
QStringList SentenceListLines();

}  // namespace gps::ui
