#include "picture_view.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <cmath>

#include "sky_plot.h"
#include "time_strips.h"

namespace gps::ui {

PictureView::PictureView(const QString& accessibleName, QWidget* parent) : QWidget(parent) {
  setAccessibleName(accessibleName);
  // Reached by Tab so a screen reader can read its description; Tab leaves it again.
  setFocusPolicy(Qt::TabFocus);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSizeF PictureView::SaveSize() const {
  const QSizeF least = MinimumPictureSize(Style());
  return {std::max<double>(width(), least.width()), std::max<double>(height(), least.height())};
}

void PictureView::Render(QPainter& painter, const QSizeF& size) const {
  Paint(painter, QRectF(QPointF(0, 0), size), Style());
}

QSize PictureView::sizeHint() const {
  const QSizeF least = MinimumPictureSize(Style());
  return {static_cast<int>(std::ceil(least.width())), static_cast<int>(std::ceil(least.height()))};
}

void PictureView::ContentChanged() {
  setAccessibleDescription(Caption());
  updateGeometry();
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PictureStyle style = Style();
  const QSizeF least = MinimumPictureSize(style);
  // Below the minimum the picture is laid out at its minimum and scaled down as a whole.
  const double scale = std::min({1.0, width() / least.width(), height() / least.height()});
  painter.fillRect(rect(), style.background);
  painter.scale(scale, scale);
  Paint(painter, QRectF(0, 0, width() / scale, height() / scale), style);
  painter.resetTransform();
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = style.background;
    this->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

SkyPlotView::SkyPlotView(QWidget* parent)
    : DataPictureView(QStringLiteral("Небо: спутники и их сигналы"),
                      {&SkyCaption, &SkyPlotMinimumSize, &PaintSkyPlot}, parent) {}

PositionPlotView::PositionPlotView(QWidget* parent)
    : DataPictureView(QStringLiteral("Положение: разброс фиксаций"),
                      {&PositionCaption, &PositionPlotMinimumSize, &PaintPositionPlot}, parent) {}

TimeStripsView::TimeStripsView(QWidget* parent)
    : DataPictureView(QStringLiteral("Во времени: спутники, HDOP, высота и качество"),
                      {&TimeCaption, &TimeStripsMinimumSize, &PaintTimeStrips}, parent) {}

}  // namespace gps::ui
