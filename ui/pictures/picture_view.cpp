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
    : PictureView(QStringLiteral("Небо: спутники и их сигналы"), parent) {
  ContentChanged();
}

void SkyPlotView::SetView(SkyView view) {
  view_ = std::move(view);
  ContentChanged();
}

QString SkyPlotView::Caption() const {
  return SkyCaption(view_);
}

QSizeF SkyPlotView::MinimumPictureSize(const PictureStyle& style) const {
  return SkyPlotMinimumSize(view_, style);
}

void SkyPlotView::Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const {
  PaintSkyPlot(painter, area, view_, style);
}

PositionPlotView::PositionPlotView(QWidget* parent)
    : PictureView(QStringLiteral("Положение: разброс фиксаций"), parent) {
  ContentChanged();
}

void PositionPlotView::SetSeries(FixSeries series) {
  picture_ = MakePositionPicture(std::move(series));
  ContentChanged();
}

QString PositionPlotView::Caption() const {
  return PositionCaption(picture_);
}

QSizeF PositionPlotView::MinimumPictureSize(const PictureStyle& style) const {
  return PositionPlotMinimumSize(picture_, style);
}

void PositionPlotView::Paint(QPainter& painter, const QRectF& area,
                             const PictureStyle& style) const {
  PaintPositionPlot(painter, area, picture_, style);
}

TimeStripsView::TimeStripsView(QWidget* parent)
    : PictureView(QStringLiteral("Во времени: спутники, HDOP, высота и качество"), parent) {
  ContentChanged();
}

void TimeStripsView::SetSeries(FixSeries series) {
  series_ = std::move(series);
  ContentChanged();
}

QString TimeStripsView::Caption() const {
  return TimeCaption(series_);
}

QSizeF TimeStripsView::MinimumPictureSize(const PictureStyle& style) const {
  return TimeStripsMinimumSize(series_, style);
}

void TimeStripsView::Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const {
  PaintTimeStrips(painter, area, series_, style);
}

}  // namespace gps::ui
