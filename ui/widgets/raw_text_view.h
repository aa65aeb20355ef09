// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The raw-text view: a read-only, word-wrapped view of captured text that grows at its end.
//
// The text is kept as one string with every line end made one LF, beside the start of each
// visual row. An append re-wraps from the start of the last row only (rows above it are
// settled: each ended where a character no longer fitted), measuring characters through a
// per-character cache, so its cost depends on the appended text and the view's width, not on
// the length of the line or of the text. Painting draws the visible rows alone.
//
// Beside the captured text the view shows notes of its own (AppendNote): each a line between
// the text's lines, in a colour of its own, such as a sentence sent to the receiver.

#include <QAbstractScrollArea>
#include <QString>
#include <utility>
#include <vector>

#include "ui/widgets/char_looks.h"

namespace gps::ui {

class SteadyScrollBar;

class RawTextView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit RawTextView(QWidget* parent = nullptr);

  // Adds text at the end. CR LF, a lone CR and a lone LF each end a line; a CR LF split
  // between two appends still ends only one line. While the last row is in view, the view
  // follows the end.
  void Append(QString text);
  // Adds a note as a line of its own: at once when the text ends with a line end (or is
  // empty), else after the line in progress, once it ends. Line ends in it become spaces.
  void AppendNote(QString line);
  // The same for a note whose place is text position from, which the text has grown past
  // since: after the line in progress there (and the notes already after it), or, when that
  // line has not ended yet, as AppendNote. from is taken as the view had it Clears() ago.
  void AppendNoteAfter(qsizetype from, QString line);
  void Clear();
  // How many times the view was cleared: a text position kept is good while this stays.
  uint64_t Clears() const { return clears_; }
  QString toPlainText() const { return text_; }
  // Captured text is shown, never edited.
  bool isReadOnly() const { return true; }

  // Positions are offsets into toPlainText().
  void Select(qsizetype anchor, qsizetype cursor);
  void SelectAll();
  QString SelectedText() const;
  qsizetype CursorPosition() const { return cursor_; }
  qsizetype AnchorPosition() const { return anchor_; }
  // Puts the selection on the clipboard (and on the X11 selection where there is one).
  void Copy() const;
  // The cursor to the start and the first row into view, as after a file load.
  void ScrollToStart();

  // Visual rows after wrapping at the view's width, and their texts (for tests and the
  // accessibility interface).
  int RowCount() const { return static_cast<int>(rows_.size()); }
  QString RowText(int row) const;
  int RowOf(qsizetype pos) const;
  int FirstVisibleRow() const;
  int VisibleRows() const;
  bool ShowsEnd() const;
  // Whether pos lies on a note's line; notes waiting for the line in progress do not count.
  bool IsNote(qsizetype pos) const;
  // The notes' colour: the palette's link colour where it stands 4.5:1 against the base,
  // else its text colour.
  QColor NoteColor() const;

  // Geometry, for the accessibility interface.
  QRect CharacterRect(qsizetype pos) const;  // in viewport coordinates
  qsizetype PositionAt(QPoint viewportPoint) const;

  static constexpr int kMargin = 2;

 signals:
  void textChanged();
  void selectionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  qreal Advance(QChar c) const;
  // Draws text_[from, to) from x on the baseline, the glyphs near left..right (viewport x).
  void DrawText(QPainter& painter, QPointF origin, qsizetype from, qsizetype to, qreal left,
                qreal right) const;
  qreal WrapWidth() const;
  void WrapFrom(int row);
  void RewrapAll();
  qsizetype RowStart(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  qsizetype RowEnd(int row) const;  // before the row's line end, if any
  qreal XOf(int row, qsizetype pos) const;
  qsizetype PosInRow(int row, qreal x) const;
  // Range and page for the rows; with followEnd, the last row into view.
  void UpdateScrollBar(bool followEnd = false);
  void EnsureVisible(qsizetype pos);
  void MoveCursor(qsizetype pos, bool keepAnchor);
  void ResetFontMetrics();
  void AnnounceInsert(qsizetype at, const QString& text);
  // Appends text whose line ends are single LFs already.
  void AppendLines(QString text);
  // The notes waiting, as the lines to insert at text position at; they count as notes.
  QString TakeWaitingNotes(qsizetype at);

  SteadyScrollBar* bar_;
  QString text_;
  std::vector<qsizetype> rows_{0};  // start of each visual row
  bool endsInCr_ = false;
  // Note lines, start and end (before the line end) in text_, in order; and the notes that
  // wait for the line in progress to end.
  std::vector<std::pair<qsizetype, qsizetype>> notes_;
  std::vector<QString> waitingNotes_;
  uint64_t clears_ = 0;
  qsizetype anchor_ = 0;
  qsizetype cursor_ = 0;
  qreal wantedX_ = -1;  // column kept while moving up and down
  qreal wrapWidth_ = 0;
  int lineHeight_ = 1;
  int ascent_ = 0;
  bool selectingByMouse_ = false;
  // The text is wrapped with these widths and drawn glyph by glyph, without shaping a row on
  // each paint.
  CharLooks looks_;
};

// Lets screen readers read the view as multi-line read-only text.
void InstallRawTextAccessibility();

}  // namespace gps::ui
