// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/picture_view.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <cmath>

#include "ui/pictures/sky_plot.h"
#include "ui/pictures/time_strips.h"
#include "ui/widgets/accessible_role.h"

namespace gps::ui {

PictureView::PictureView(const QString& accessibleName, QWidget* parent) : QWidget(parent) {
  // Qt reads a plain widget as a client area, which a screen reader calls a filler and may pass
  // over; a picture reads as an image, by its name, with its caption as the description.
  InstallAccessibleRole<PictureView, QAccessible::Graphic>();
  setAccessibleName(accessibleName);
  // Reached by Tab so a screen reader can read its description; Tab leaves it again.
  setFocusPolicy(Qt::TabFocus);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

const PictureStyle& PictureView::Style() const {
  if (!style_) style_ = StyleFor(palette(), font());
  return *style_;
}

QSizeF PictureView::Least() const {
  if (!least_) least_ = MinimumPictureSize(Style());
  return *least_;
}

QSizeF PictureView::SaveSize() const {
  const QSizeF least = Least();
  return {std::max<double>(width(), least.width()), std::max<double>(height(), least.height())};
}

void PictureView::Render(QPainter& painter, const QSizeF& size) const {
  Paint(painter, QRectF(QPointF(0, 0), size), Style());
}

QSize PictureView::sizeHint() const {
  const QSizeF least = Least();
  return {static_cast<int>(std::ceil(least.width())), static_cast<int>(std::ceil(least.height()))};
}

void PictureView::ContentChanged() {
  least_.reset();
  setAccessibleDescription(Caption());
  // A page not shown is laid out when it is shown.
  if (isVisible()) CheckSizeHint();
  update();
}

void PictureView::CheckSizeHint() {
  // Only a new size hint lays the window out again: every layout request that reaches the
  // page tabs repaints the whole window.
  const QSize hint = sizeHint();
  if (hint != hint_) {
    hint_ = hint;
    updateGeometry();
  }
}

void PictureView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CheckSizeHint();
}

void PictureView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
    style_.reset();
    least_.reset();
    if (isVisible()) CheckSizeHint();
  }
  QWidget::changeEvent(event);
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PictureStyle& style = Style();
  const QSizeF least = Least();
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

void SkyPlotView::Set(SkyView shown) {
  shown_ = std::move(shown);
  ContentChanged();
}

QString SkyPlotView::Caption() const {
  return SkyCaption(shown_);
}

QSizeF SkyPlotView::MinimumPictureSize(const PictureStyle& style) const {
  return SkyPlotMinimumSize(shown_, style);
}

void SkyPlotView::Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const {
  PaintSkyPlot(painter, area, shown_, style, &backdrop_);
}

PositionPlotView::PositionPlotView(QWidget* parent)
    : PictureView(QStringLiteral("Положение: разброс фиксаций"), parent) {
  ContentChanged();
}

void PositionPlotView::SetSeries(FixSeries series) {
  shown_ = MakePositionPicture(std::move(series));
  ContentChanged();
}

QString PositionPlotView::Caption() const {
  return PositionCaption(shown_);
}

QSizeF PositionPlotView::MinimumPictureSize(const PictureStyle& style) const {
  return PositionPlotMinimumSize(shown_, style);
}

void PositionPlotView::Paint(QPainter& painter, const QRectF& area,
                             const PictureStyle& style) const {
  PaintPositionPlot(painter, area, shown_, style);
}

TimeStripsView::TimeStripsView(QWidget* parent)
    : PictureView(QStringLiteral("Во времени: спутники, HDOP, высота и качество"), parent) {
  ContentChanged();
}

void TimeStripsView::Set(FixSeries shown) {
  shown_ = std::move(shown);
  ContentChanged();
}

QString TimeStripsView::Caption() const {
  return TimeCaption(shown_);
}

QSizeF TimeStripsView::MinimumPictureSize(const PictureStyle& style) const {
  return TimeStripsMinimumSize(shown_, style);
}

void TimeStripsView::Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const {
  PaintTimeStrips(painter, area, shown_, style);
}

}  // namespace gps::ui
