// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/form_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <utility>

namespace gps::ui {

namespace {

// Fusion's space between a group box's title and the top of its frame.
constexpr int kGroupBoxTopMargin = 3;

// Fusion's group box frame: a faint grey outline with softened corners, a fainter shade
// inside it and a barely darker inside, all translucent over the window's colour.
void DrawGroupBoxFrame(const QRect& area, QPainter& painter) {
  // The first row and column stay clear, as in Fusion's frame.
  const QRect r = area.adjusted(1, 1, 0, 0);
  if (r.width() < 8 || r.height() < 8) return;
  // The frame is the same seen from each corner: `inset` in from the left or right edge and
  // `from`..`to` along it, mirrored to all four sides, then across the diagonal.
  const auto edges = [&](int inset, int from, int to, const QColor& colour) {
    const int left = r.left() + inset;
    const int right = r.right() - inset;
    const int top = r.top() + inset;
    const int bottom = r.bottom() - inset;
    painter.fillRect(QRect(QPoint(r.left() + from, top), QPoint(r.right() - to, top)), colour);
    painter.fillRect(QRect(QPoint(r.left() + from, bottom), QPoint(r.right() - to, bottom)),
                     colour);
    painter.fillRect(QRect(QPoint(left, r.top() + from), QPoint(left, r.bottom() - to)), colour);
    painter.fillRect(QRect(QPoint(right, r.top() + from), QPoint(right, r.bottom() - to)), colour);
  };
  const auto corners = [&](int dx, int dy, const QColor& colour) {
    for (const QPoint& p :
         {QPoint(r.left() + dx, r.top() + dy), QPoint(r.right() - dx, r.top() + dy),
          QPoint(r.left() + dx, r.bottom() - dy), QPoint(r.right() - dx, r.bottom() - dy)}) {
      painter.fillRect(QRect(p, QSize(1, 1)), colour);
    }
  };
  painter.fillRect(r.adjusted(2, 2, -2, -2), QColor(0, 0, 0, 0x03));  // the inside
  edges(1, 2, 2, QColor(0, 0, 0, 0x07));                              // the shade
  edges(0, 3, 3, QColor(0x75, 0x75, 0x75, 0x32));                     // the outline
  corners(0, 0, QColor(0x27, 0x27, 0x27, 0x0d));
  corners(1, 1, QColor(0x5a, 0x5a, 0x5a, 0x1f));
  // Along each edge, the two pixels next to a corner are a little darker.
  for (const auto& [step, colour] : {std::pair{1, QColor(0x60, 0x60, 0x60, 0x37)},
                                     std::pair{2, QColor(0x6c, 0x6c, 0x6c, 0x34)}}) {
    corners(step, 0, colour);
    corners(0, step, colour);
  }
}

// The arrow of a menu bar or tool bar too narrow for its items, drawn when it is shown.
class ExtensionArrow : public QIconEngine {
 public:
  explicit ExtensionArrow(bool horizontal) : horizontal_(horizontal) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const qreal s = std::min(rect.width(), rect.height()) / 16.0;
    const QPointF origin(rect.center().x() + 0.5 - 8 * s, rect.center().y() + 0.5 - 8 * s);
    // Two chevrons, », pointing the way the bar runs: right, or down.
    auto at = [&](qreal along, qreal across) {
      return origin + (horizontal_ ? QPointF(along, across) : QPointF(across, along)) * s;
    };
    QPainterPath path;
    for (const qreal x : {4.0, 8.5}) {
      path.moveTo(at(x, 4));
      path.lineTo(at(x + 3.5, 8));
      path.lineTo(at(x, 12));
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor ink = QApplication::palette().color(QPalette::WindowText);
    if (mode == QIcon::Disabled) ink.setAlpha(100);
    painter->setPen(QPen(ink, 1.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(path);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  QIconEngine* clone() const override { return new ExtensionArrow(horizontal_); }

 private:
  bool horizontal_;
};

class FormStyle : public QProxyStyle {
 public:
  explicit FormStyle(QStyle* base)
      : QProxyStyle(base),
        fusion_(base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (fusion_ && element == PE_FrameGroupBox) {
      // Below the title, as Fusion places it.
      const int top = std::max(proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                               option->fontMetrics.height()) +
                      kGroupBoxTopMargin;
      DrawGroupBoxFrame(option->rect.adjusted(0, top, 0, 0), *painter);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (fusion_ && (icon == SP_ToolBarHorizontalExtensionButton ||
                    icon == SP_ToolBarVerticalExtensionButton)) {
      return QIcon(new ExtensionArrow(icon == SP_ToolBarHorizontalExtensionButton));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
  }

 private:
  bool fusion_;
};

}  // namespace

QStyle* NewFormStyle(QStyle* base) {
  return new FormStyle(base);
}

void UseFormStyle() {
  // The proxy takes the current style over, so the application does not delete it.
  QApplication::setStyle(NewFormStyle(QApplication::style()));
}

}  // namespace gps::ui
