// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/reference_text_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>
#include <algorithm>

#include "ui/widgets/text_view_accessible.h"

namespace gps::ui {

namespace {

// Room between the frame and the text, as a text view's document keeps.
constexpr qreal kMargin = 2;

// The baseline within a line of the given height: four fifths down, less any leading, which is
// where a text document puts a line of fixed height.
qreal Baseline(const QTextLine& line, qreal height) {
  return height * 4 / 5 - std::max<qreal>(line.leading(), 0);
}

}  // namespace

ReferenceTextView::ReferenceTextView(QWidget* parent) : QFrame(parent) {
  // Screen readers read it as read-only multi-line text.
  InstallTextViewAccessibility<ReferenceTextView>();
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void ReferenceTextView::SetLines(QStringList lines) {
  lines_ = std::move(lines);
  layouts_.clear();
  update();
}

QString ReferenceTextView::toPlainText() const {
  return lines_.join(QLatin1Char('\n'));
}

QRectF ReferenceTextView::TextArea() const {
  return QRectF(contentsRect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

void ReferenceTextView::EnsureLayout() const {
  if (!layouts_.empty() || lines_.isEmpty()) return;
  const QRectF area = TextArea();
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  const qreal height = fontMetrics().height();
  qreal y = area.top();
  for (const QString& text : lines_) {
    auto layout = std::make_unique<QTextLayout>(text, font());
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(std::max<qreal>(area.width(), 1));
      // Lines of the font's height, whatever a fallback font for some character would need.
      line.setPosition(QPointF(area.left(), y + Baseline(line, height) - line.ascent()));
      y += height;
    }
    layout->endLayout();
    layouts_.push_back(std::move(layout));
  }
}

void ReferenceTextView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  EnsureLayout();
  QPainter painter(this);
  painter.setClipRect(contentsRect());
  const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                     : isActiveWindow() ? QPalette::Active
                                                        : QPalette::Inactive;
  painter.setPen(palette().color(group, QPalette::Text));
  const QRect dirty = event->rect();
  for (const auto& layout : layouts_) {
    const QRectF box = layout->boundingRect();
    if (box.bottom() < dirty.top() || box.top() > dirty.bottom()) continue;
    layout->draw(&painter, QPointF());
  }
}

void ReferenceTextView::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  layouts_.clear();
}

void ReferenceTextView::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) layouts_.clear();
}

int ReferenceTextView::ParagraphAt(int offset, int* start) const {
  int at = 0;
  for (int i = 0; i < lines_.size(); ++i) {
    const int end = at + static_cast<int>(lines_[i].size());
    if (offset <= end || i + 1 == lines_.size()) {
      *start = at;
      return i;
    }
    at = end + 1;  // past the line break
  }
  *start = 0;
  return -1;
}

QRect ReferenceTextView::CharacterRect(int offset) const {
  EnsureLayout();
  int start = 0;
  const int paragraph = ParagraphAt(offset, &start);
  if (paragraph < 0 || offset < 0) return {};
  const QTextLayout& layout = *layouts_[static_cast<std::size_t>(paragraph)];
  const int pos = std::min(offset - start, static_cast<int>(layout.text().size()));
  const QTextLine line = layout.lineForTextPosition(pos);
  if (!line.isValid()) return {};
  const qreal x = line.cursorToX(pos);
  const qreal next = pos < layout.text().size() ? line.cursorToX(pos + 1) : x + 1;
  return QRectF(QPointF(x, line.y()), QPointF(std::max(next, x + 1), line.y() + line.height()))
      .toAlignedRect();
}

int ReferenceTextView::PositionAt(QPoint point) const {
  EnsureLayout();
  int start = 0;
  for (const auto& layout : layouts_) {
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      if (point.y() < line.y() + line.height()) return start + line.xToCursor(point.x());
    }
    start += static_cast<int>(layout->text().size()) + 1;
  }
  return std::max(0, start - 1);
}

}  // namespace gps::ui
