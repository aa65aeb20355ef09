#include "form_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>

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
  const QColor edge(0x75, 0x75, 0x75, 0x32);
  const QColor corner(0x27, 0x27, 0x27, 0x0d);
  const QColor innerCorner(0x5a, 0x5a, 0x5a, 0x1f);
  const QColor shade(0, 0, 0, 0x07);
  const QColor tint(0, 0, 0, 0x03);
  const int left = r.left();
  const int top = r.top();
  const int right = r.right();
  const int bottom = r.bottom();
  painter.fillRect(QRect(QPoint(left + 2, top + 2), QPoint(right - 2, bottom - 2)), tint);
  // The shade just inside the outline.
  painter.fillRect(QRect(QPoint(left + 2, top + 1), QPoint(right - 2, top + 1)), shade);
  painter.fillRect(QRect(QPoint(left + 2, bottom - 1), QPoint(right - 2, bottom - 1)), shade);
  painter.fillRect(QRect(QPoint(left + 1, top + 2), QPoint(left + 1, bottom - 2)), shade);
  painter.fillRect(QRect(QPoint(right - 1, top + 2), QPoint(right - 1, bottom - 2)), shade);
  // The outline, its corner pixels softened.
  painter.fillRect(QRect(QPoint(left + 3, top), QPoint(right - 3, top)), edge);
  painter.fillRect(QRect(QPoint(left + 3, bottom), QPoint(right - 3, bottom)), edge);
  painter.fillRect(QRect(QPoint(left, top + 3), QPoint(left, bottom - 3)), edge);
  painter.fillRect(QRect(QPoint(right, top + 3), QPoint(right, bottom - 3)), edge);
  for (const QPoint& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
    painter.fillRect(QRect(p, QSize(1, 1)), corner);
  }
  // Along each edge, the two pixels next to a corner are a little darker.
  const QColor nearCorner(0x60, 0x60, 0x60, 0x37);
  const QColor nextToThat(0x6c, 0x6c, 0x6c, 0x34);
  for (const int step : {1, 2}) {
    const QColor& c = step == 1 ? nearCorner : nextToThat;
    for (const QPoint& p :
         {QPoint(left + step, top), QPoint(right - step, top), QPoint(left + step, bottom),
          QPoint(right - step, bottom), QPoint(left, top + step), QPoint(right, top + step),
          QPoint(left, bottom - step), QPoint(right, bottom - step)}) {
      painter.fillRect(QRect(p, QSize(1, 1)), c);
    }
  }
  for (const QPoint& p : {QPoint(left + 1, top + 1), QPoint(right - 1, top + 1),
                          QPoint(left + 1, bottom - 1), QPoint(right - 1, bottom - 1)}) {
    painter.fillRect(QRect(p, QSize(1, 1)), innerCorner);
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
