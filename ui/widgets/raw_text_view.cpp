// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/raw_text_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "ui/widgets/char_looks.h"
#include "ui/widgets/colour_contrast.h"
#include "ui/widgets/steady_scroll_bar.h"
#include "ui/widgets/text_view_accessible.h"

namespace gps::ui {
namespace {

bool IsSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString Printable(QStringView text) {
  QString shown = text.toString();
  for (QChar& c : shown) {
    if (IsControlChar(c)) c = QLatin1Char(' ');
  }
  return shown;
}

}  // namespace

RawTextView::RawTextView(QWidget* parent)
    : QAbstractScrollArea(parent), bar_(new SteadyScrollBar(Qt::Vertical, this)) {
  InstallRawTextAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBar(bar_);
  // The bar changes with nearly every append while the view follows a capture. Its style
  // paints all of it; filling its own background, it repaints without the view's frame and
  // the window beneath it.
  bar_->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  bar_->setSingleStep(1);
  ResetFontMetrics();
}

qreal RawTextView::Advance(QChar c) const {
  return looks_.Of(c).advance;
}

void RawTextView::DrawText(QPainter& painter, QPointF origin, qsizetype from, qsizetype to,
                           qreal left, qreal right) const {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(to - from);
  positions.reserve(to - from);
  // A glyph may reach past its advance (a slanted or wide letter), so those a little outside
  // the part to paint are drawn too; the painter's clip keeps them to it.
  const qreal reach = lineHeight_;
  qreal x = 0;
  for (qsizetype i = from; i < to; ++i) {
    const CharLooks::Look& look = looks_.Of(text_[i]);
    if (look.glyph == 0) {
      // A character of another font: the text engine finds it one.
      painter.drawText(origin, Printable(QStringView(text_).mid(from, to - from)));
      return;
    }
    const qreal at = origin.x() + x;
    if (at + look.advance >= left - reach && at <= right + reach) {
      glyphs.append(look.glyph);
      positions.append(QPointF(x, 0));
    }
    x += look.advance;
  }
  if (glyphs.isEmpty()) return;
  QGlyphRun run;
  run.setRawFont(looks_.RawFont());
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(origin, run);
}

void RawTextView::ResetFontMetrics() {
  looks_ = CharLooks(font());
  const QFontMetrics metrics(font());
  lineHeight_ = std::max(1, metrics.height());
  ascent_ = metrics.ascent();
}

qreal RawTextView::WrapWidth() const {
  // From the frame rather than the viewport, which is laid out only once the view is shown.
  int width = contentsRect().width() - 2 * kMargin;
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
    width -= bar_->sizeHint().width();
  }
  return std::max(width, 1);
}

// Greedy wrapping from the start of the given row: a row takes characters while they fit,
// spaces always fit (they hang past the edge), and a character that does not fit moves the
// row's last word to the next row, or itself when the row holds one word only.
void RawTextView::WrapFrom(int row) {
  rows_.resize(static_cast<std::size_t>(row) + 1);
  const qsizetype n = text_.size();
  qsizetype start = RowStart(row);
  qsizetype breakAt = -1;  // after the row's last space
  qreal x = 0;
  qsizetype i = start;
  while (i < n) {
    const QChar c = text_[i];
    if (c == QLatin1Char('\n')) {
      start = i + 1;
      rows_.push_back(start);
      x = 0;
      breakAt = -1;
      i = start;
      continue;
    }
    const qreal a = Advance(c);
    if (IsSpace(c)) {
      x += a;
      breakAt = ++i;
      continue;
    }
    if (x + a > wrapWidth_ && i > start) {
      start = breakAt > start ? breakAt : i;
      rows_.push_back(start);
      x = 0;
      breakAt = -1;
      i = start;
      continue;
    }
    x += a;
    ++i;
  }
}

void RawTextView::RewrapAll() {
  wrapWidth_ = WrapWidth();
  const int firstRow = FirstVisibleRow();
  const qsizetype topPos = firstRow < RowCount() ? RowStart(firstRow) : 0;
  const bool atEnd = ShowsEnd();
  WrapFrom(0);
  UpdateScrollBar();
  bar_->setValue(atEnd ? bar_->maximum() : RowOf(topPos));
  viewport()->update();
}

void RawTextView::Append(QString text) {
  if (text.isEmpty()) return;
  if (endsInCr_ && text.front() == QLatin1Char('\n')) text.remove(0, 1);
  endsInCr_ = text.endsWith(QLatin1Char('\r'));
  if (text.isEmpty()) return;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  AppendLines(std::move(text));
}

namespace {

QString OneLine(QString line) {
  for (QChar& c : line) {
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
  }
  return line;
}

}  // namespace

void RawTextView::AppendNoteAfter(qsizetype from, QString line) {
  from = std::clamp<qsizetype>(from, 0, text_.size());
  qsizetype at = from;
  if (at > 0 && text_[at - 1] != QLatin1Char('\n')) {
    at = text_.indexOf(QLatin1Char('\n'), at);
    if (at < 0) return AppendNote(std::move(line));  // its line is still in progress
    ++at;
  }
  // After the notes already there: they went before it.
  for (const auto& [start, end] : notes_) {
    if (start == at) at = end + 1;
  }
  if (at == text_.size()) return AppendNote(std::move(line));
  line = OneLine(std::move(line));
  const qsizetype length = line.size() + 1;
  const bool follow = ShowsEnd();
  const int row = RowOf(at);
  for (auto& [start, end] : notes_) {
    if (start >= at) {
      start += length;
      end += length;
    }
  }
  const auto place = std::find_if(notes_.begin(), notes_.end(),
                                  [at](const auto& note) { return note.first > at; });
  notes_.insert(place, {at, at + line.size()});
  if (anchor_ >= at) anchor_ += length;
  if (cursor_ >= at) cursor_ += length;
  text_.insert(at, line + QLatin1Char('\n'));
  WrapFrom(row);
  UpdateScrollBar(follow);
  viewport()->update();
  AnnounceInsert(at, text_.mid(at, length));
  emit textChanged();
}

void RawTextView::AppendNote(QString line) {
  waitingNotes_.push_back(OneLine(std::move(line)));
  if (text_.isEmpty() || text_.back() == QLatin1Char('\n')) {
    AppendLines(TakeWaitingNotes(text_.size()));
  }
}

QString RawTextView::TakeWaitingNotes(qsizetype at) {
  QString lines;
  for (const QString& note : waitingNotes_) {
    notes_.emplace_back(at + lines.size(), at + lines.size() + note.size());
    lines += note;
    lines += QLatin1Char('\n');
  }
  waitingNotes_.clear();
  return lines;
}

void RawTextView::AppendLines(QString text) {
  const qsizetype at = text_.size();
  if (!waitingNotes_.empty()) {
    // The line in progress ends in this text: the notes go right after it.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0) text.insert(lineEnd + 1, TakeWaitingNotes(at + lineEnd + 1));
  }
  const bool follow = ShowsEnd();
  const int lastRow = RowCount() - 1;
  if (wrapWidth_ <= 0) wrapWidth_ = WrapWidth();
  text_ += text;
  WrapFrom(lastRow);
  // Following the end scrolls what is shown (see scrollContentsBy); only the rows from the
  // old last one on are new and painted.
  UpdateScrollBar(follow);
  const int top = kMargin + (lastRow - FirstVisibleRow()) * lineHeight_;
  const int width = viewport()->width();
  const int height = viewport()->height();
  if (top < height) {
    // The old last row keeps what it showed unless wrapping moved its last word down: then
    // only its new end is painted, and the rows below it.
    const int left =
        top >= 0 && RowEnd(lastRow) >= at ? kMargin + static_cast<int>(XOf(lastRow, at)) : 0;
    const int from = std::max(0, top);
    viewport()->update(left, from, width - left, top + lineHeight_ - from);
    const int below = top + lineHeight_;
    if (below < height) viewport()->update(0, below, width, height - below);
  }
  AnnounceInsert(at, text);
  emit textChanged();
}

void RawTextView::Clear() {
  const bool hadSelection = anchor_ != cursor_;
  text_.clear();
  text_.squeeze();
  rows_.assign(1, 0);
  endsInCr_ = false;
  notes_.clear();
  waitingNotes_.clear();
  ++clears_;
  anchor_ = cursor_ = 0;
  wantedX_ = -1;
  UpdateScrollBar();
  bar_->setValue(0);
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
  }
  emit textChanged();
  if (hadSelection) emit selectionChanged();
}

void RawTextView::AnnounceInsert(qsizetype at, const QString& text) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextInsertEvent event(this, static_cast<int>(at), text);
  QAccessible::updateAccessibility(&event);
}

QString RawTextView::RowText(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return text_.mid(RowStart(row), RowEnd(row) - RowStart(row));
}

qsizetype RawTextView::RowEnd(int row) const {
  if (row + 1 >= RowCount()) return text_.size();
  const qsizetype next = RowStart(row + 1);
  return text_[next - 1] == QLatin1Char('\n') ? next - 1 : next;
}

int RawTextView::RowOf(qsizetype pos) const {
  const auto it = std::upper_bound(rows_.begin(), rows_.end(), pos);
  return static_cast<int>(it - rows_.begin()) - 1;
}

int RawTextView::FirstVisibleRow() const {
  return bar_->value();
}

int RawTextView::VisibleRows() const {
  return std::max(1, (viewport()->height() - 2 * kMargin) / lineHeight_);
}

bool RawTextView::ShowsEnd() const {
  return bar_->value() >= bar_->maximum();
}

bool RawTextView::IsNote(qsizetype pos) const {
  const auto after = std::upper_bound(
      notes_.begin(), notes_.end(), pos,
      [](qsizetype p, const std::pair<qsizetype, qsizetype>& note) { return p < note.first; });
  return after != notes_.begin() && pos <= std::prev(after)->second;
}

QColor RawTextView::NoteColor() const {
  const QPalette& pal = palette();
  const QColor link = pal.color(QPalette::Link);
  return ContrastRatio(link, pal.color(QPalette::Base)) >= 4.5 ? link : pal.color(QPalette::Text);
}

void RawTextView::UpdateScrollBar(bool followEnd) {
  const int page = VisibleRows();
  bar_->setPageStep(page);
  const int maximum = std::max(0, RowCount() - page);
  bar_->SetRangeAndValue(0, maximum, followEnd ? maximum : bar_->value());
}

qreal RawTextView::XOf(int row, qsizetype pos) const {
  qreal x = 0;
  for (qsizetype i = RowStart(row); i < pos; ++i) x += Advance(text_[i]);
  return x;
}

qsizetype RawTextView::PosInRow(int row, qreal x) const {
  const qsizetype end = RowEnd(row);
  qreal left = 0;
  for (qsizetype i = RowStart(row); i < end; ++i) {
    const qreal a = Advance(text_[i]);
    if (x < left + a / 2) return i;
    left += a;
  }
  return end;
}

qsizetype RawTextView::PositionAt(QPoint point) const {
  const int row = std::clamp(
      FirstVisibleRow() + (point.y() - kMargin) / lineHeight_ - (point.y() < kMargin ? 1 : 0), 0,
      RowCount() - 1);
  return PosInRow(row, point.x() - kMargin);
}

QRect RawTextView::CharacterRect(qsizetype pos) const {
  if (pos < 0 || pos >= text_.size()) return {};
  const int row = RowOf(pos);
  const int x = kMargin + static_cast<int>(XOf(row, pos));
  const int y = kMargin + (row - FirstVisibleRow()) * lineHeight_;
  return {x, y, static_cast<int>(std::ceil(Advance(text_[pos]))), lineHeight_};
}

void RawTextView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QPalette& pal = palette();
  const qsizetype selFrom = std::min(anchor_, cursor_);
  const qsizetype selTo = std::max(anchor_, cursor_);
  const int first = FirstVisibleRow();
  const int last = std::min(RowCount() - 1, first + VisibleRows() + 1);
  const QRegion& region = event->region();
  const int viewWidth = viewport()->width();
  const QColor noteColor = notes_.empty() ? QColor() : NoteColor();
  for (int row = first; row <= last; ++row) {
    const int top = kMargin + (row - first) * lineHeight_;
    // Often only the end of the last row is new.
    const QRect dirty =
        region.intersected(QRect(0, top, viewWidth, lineHeight_ + 1)).boundingRect();
    if (dirty.isEmpty()) continue;
    const qsizetype start = RowStart(row);
    const qsizetype end = RowEnd(row);
    const int baseline = top + ascent_;
    const bool note = !notes_.empty() && IsNote(start);
    // Unselected part, selected part, unselected part.
    const qsizetype cuts[4] = {start, std::clamp(selFrom, start, end),
                               std::clamp(selTo, start, end), end};
    qreal x = kMargin;
    for (int part = 0; part < 3; ++part) {
      const qsizetype a = cuts[part];
      const qsizetype b = cuts[part + 1];
      qreal width = 0;
      for (qsizetype i = a; i < b; ++i) width += Advance(text_[i]);
      const bool selected = part == 1;
      // A selected line end shows as a little space after the row's text.
      const bool lineEndSelected = selected && selFrom <= end && end < selTo && end < text_.size();
      if (selected && (b > a || lineEndSelected)) {
        const qreal extra = lineEndSelected ? Advance(QLatin1Char(' ')) : 0;
        painter.fillRect(QRectF(x, top, width + extra, lineHeight_),
                         pal.brush(QPalette::Highlight));
      }
      if (b > a) {
        painter.setPen(selected ? pal.color(QPalette::HighlightedText)
                                : (note ? noteColor : pal.color(QPalette::Text)));
        DrawText(painter, QPointF(x, baseline), a, b, dirty.left(), dirty.right());
      }
      x += width;
    }
  }
  if (hasFocus() && anchor_ == cursor_) {
    const int row = RowOf(cursor_);
    if (row >= first && row <= last) {
      const qreal x = kMargin + XOf(row, cursor_);
      const int top = kMargin + (row - first) * lineHeight_;
      painter.fillRect(QRectF(x, top, 1, lineHeight_), pal.color(QPalette::Text));
    }
  }
}

void RawTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (WrapWidth() != wrapWidth_) {
    RewrapAll();
  } else {
    const bool atEnd = ShowsEnd();
    UpdateScrollBar();
    if (atEnd) bar_->setValue(bar_->maximum());
  }
}

void RawTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    ResetFontMetrics();
    RewrapAll();
  }
}

void RawTextView::scrollContentsBy(int, int dy) {
  const int pixels = dy * lineHeight_;
  if (pixels == 0) return;
  if (std::abs(pixels) >= viewport()->height()) {
    viewport()->update();
    return;
  }
  // Moves the pixels already painted and repaints only the rows scrolled into view, and the
  // top margin, which holds no row.
  viewport()->scroll(0, pixels);
  viewport()->update(0, 0, viewport()->width(), kMargin);
}

void RawTextView::Select(qsizetype anchor, qsizetype cursor) {
  anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
  MoveCursor(cursor, true);
}

void RawTextView::SelectAll() {
  anchor_ = 0;
  const qsizetype end = text_.size();
  const bool changed = cursor_ != end || anchor_ != 0;
  cursor_ = end;
  viewport()->update();
  if (changed) emit selectionChanged();
}

QString RawTextView::SelectedText() const {
  const qsizetype from = std::min(anchor_, cursor_);
  return text_.mid(from, std::max(anchor_, cursor_) - from);
}

void RawTextView::Copy() const {
  const QString selected = SelectedText();
  if (selected.isEmpty()) return;
  QGuiApplication::clipboard()->setText(selected);
}

void RawTextView::ScrollToStart() {
  const bool hadSelection = anchor_ != cursor_;
  anchor_ = cursor_ = 0;
  wantedX_ = -1;
  bar_->setValue(0);
  viewport()->update();
  if (hadSelection) emit selectionChanged();
}

void RawTextView::EnsureVisible(qsizetype pos) {
  const int row = RowOf(pos);
  if (row < bar_->value()) {
    bar_->setValue(row);
  } else if (row >= bar_->value() + VisibleRows()) {
    bar_->setValue(row - VisibleRows() + 1);
  }
}

void RawTextView::MoveCursor(qsizetype pos, bool keepAnchor) {
  pos = std::clamp<qsizetype>(pos, 0, text_.size());
  const qsizetype oldAnchor = anchor_;
  const qsizetype oldCursor = cursor_;
  cursor_ = pos;
  if (!keepAnchor) anchor_ = pos;
  EnsureVisible(cursor_);
  viewport()->update();
  if (QAccessible::isActive() && oldCursor != cursor_) {
    QAccessibleTextCursorEvent event(this, static_cast<int>(cursor_));
    QAccessible::updateAccessibility(&event);
  }
  const bool hadSelection = oldAnchor != oldCursor;
  if ((hadSelection || anchor_ != cursor_) && (oldAnchor != anchor_ || oldCursor != cursor_)) {
    emit selectionChanged();
  }
}

void RawTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  selectingByMouse_ = true;
  wantedX_ = -1;
  MoveCursor(PositionAt(event->position().toPoint()),
             (event->modifiers() & Qt::ShiftModifier) != 0);
}

void RawTextView::mouseMoveEvent(QMouseEvent* event) {
  if (!selectingByMouse_ || (event->buttons() & Qt::LeftButton) == 0) return;
  MoveCursor(PositionAt(event->position().toPoint()), true);
}

void RawTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selectingByMouse_) return;
  selectingByMouse_ = false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection() && anchor_ != cursor_) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void RawTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const qsizetype at = PositionAt(event->position().toPoint());
  auto inWord = [this](qsizetype i) {
    return i >= 0 && i < text_.size() && !IsSpace(text_[i]) && text_[i] != QLatin1Char('\n');
  };
  qsizetype from = at;
  qsizetype to = at;
  while (inWord(from - 1)) --from;
  while (inWord(to)) ++to;
  anchor_ = from;
  MoveCursor(to, true);
  selectingByMouse_ = false;
}

void RawTextView::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    Copy();
    return;
  }
  if (event == QKeySequence::SelectAll) {
    SelectAll();
    return;
  }
  struct Move {
    QKeySequence::StandardKey plain;
    QKeySequence::StandardKey extend;
    int kind;
  };
  enum { kLeft, kRight, kUp, kDown, kRowStart, kRowEnd, kPageUp, kPageDown, kStart, kEnd };
  static const Move moves[] = {
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, kLeft},
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, kRight},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, kUp},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, kDown},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, kRowStart},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, kRowEnd},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, kPageUp},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, kPageDown},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, kStart},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, kEnd},
  };
  for (const Move& move : moves) {
    const bool extend = event == move.extend;
    if (!extend && event != move.plain) continue;
    const int row = RowOf(cursor_);
    auto toRow = [&](int target) {
      target = std::clamp(target, 0, RowCount() - 1);
      if (wantedX_ < 0) wantedX_ = XOf(row, cursor_);
      const qreal keep = wantedX_;
      MoveCursor(PosInRow(target, keep), extend);
      wantedX_ = keep;
    };
    switch (move.kind) {
      case kUp:
        toRow(row - 1);
        return;
      case kDown:
        toRow(row + 1);
        return;
      case kPageUp:
        toRow(row - VisibleRows());
        return;
      case kPageDown:
        toRow(row + VisibleRows());
        return;
      default:
        break;
    }
    wantedX_ = -1;
    switch (move.kind) {
      case kLeft:
        MoveCursor(cursor_ - 1, extend);
        break;
      case kRight:
        MoveCursor(cursor_ + 1, extend);
        break;
      case kRowStart:
        MoveCursor(RowStart(row), extend);
        break;
      case kRowEnd:
        MoveCursor(RowEnd(row), extend);
        break;
      case kStart:
        MoveCursor(0, extend);
        break;
      default:
        MoveCursor(text_.size(), extend);
        break;
    }
    return;
  }
  // Tab and the rest go on to the window.
  event->ignore();
}

void RawTextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("Копировать"), this, &RawTextView::Copy);
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(anchor_ != cursor_);
  QAction* all = menu.addAction(QStringLiteral("Выделить всё"), this, &RawTextView::SelectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(!text_.isEmpty());
  menu.exec(event->globalPos());
}

void RawTextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void RawTextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// ---- accessibility ----

namespace {

// Also a cursor and a selection, which a screen reader may read and set.
class RawTextAccessible : public TextViewAccessible<RawTextView> {
 public:
  using TextViewAccessible::TextViewAccessible;

  QAccessible::State state() const override {
    QAccessible::State s = TextViewAccessible::state();
    s.selectableText = true;
    s.focusable = true;
    return s;
  }
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0) return;
    const auto a = view()->AnchorPosition();
    const auto c = view()->CursorPosition();
    if (a == c) return;
    *start = static_cast<int>(std::min(a, c));
    *end = static_cast<int>(std::max(a, c));
  }
  int selectionCount() const override {
    return view()->AnchorPosition() != view()->CursorPosition() ? 1 : 0;
  }
  void addSelection(int start, int end) override { view()->Select(start, end); }
  void removeSelection(int index) override {
    if (index == 0) view()->Select(view()->CursorPosition(), view()->CursorPosition());
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) view()->Select(start, end);
  }
  int cursorPosition() const override { return static_cast<int>(view()->CursorPosition()); }
  void setCursorPosition(int position) override { view()->Select(position, position); }
  void scrollToSubstring(int start, int) override { view()->Select(start, start); }

 protected:
  QWidget* Surface() const override { return view()->viewport(); }
};

}  // namespace

void InstallRawTextAccessibility() {
  InstallTextViewAccessibility<RawTextView, RawTextAccessible>();
}

}  // namespace gps::ui
