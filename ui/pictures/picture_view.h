// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A widget that shows one picture; each kind of picture is a class below it that holds its
// data and paints it. The picture is painted by a function that takes any QPainter, so the
// same code paints the widget, a PNG and an SVG. A widget smaller than the
// picture's minimum size shows it scaled down, whole, rather than cut.

#include <QSizeF>
#include <QString>
#include <QWidget>
#include <optional>

#include "core/fix_series.h"
#include "core/sky_view.h"
#include "ui/pictures/picture_style.h"
#include "ui/pictures/position_plot.h"
#include "ui/pictures/sky_plot.h"

namespace gps::ui {

class PictureView : public QWidget {
 public:
  PictureView(const QString& accessibleName, QWidget* parent);

  // Worked out from the palette and font once, and again when either changes.
  const PictureStyle& Style() const;
  // The size a saved picture has: the widget's, but never below the picture's minimum.
  QSizeF SaveSize() const;
  // Paints the whole picture, background included, into (0, 0, size).
  void Render(QPainter& painter, const QSizeF& size) const;
  // What the picture shows in words; also the screen reader's description.
  virtual QString Caption() const = 0;
  virtual QSizeF MinimumPictureSize(const PictureStyle& style) const = 0;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {160, 120}; }

 protected:
  virtual void Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const = 0;
  // After the data changed: new description, new size hint, a repaint.
  void ContentChanged();
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Tells the layout of a new size hint; a layout request repaints the whole window.
  void CheckSizeHint();
  // MinimumPictureSize, worked out once for each change of the data or the style.
  QSizeF Least() const;

  mutable std::optional<PictureStyle> style_;
  mutable std::optional<QSizeF> least_;
  QSize hint_;  // the size hint the layout was last told of
};

// "Спутники": the sky plot, signal bars and caption.
class SkyPlotView : public PictureView {
 public:
  explicit SkyPlotView(QWidget* parent = nullptr);
  void Set(SkyView shown);
  const SkyView& Shown() const { return shown_; }
  QString Caption() const override;
  QSizeF MinimumPictureSize(const PictureStyle& style) const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const override;

 private:
  SkyView shown_;
  mutable SkyBackdrop backdrop_;
};

// "Положение": the fixes around their mean with the precision circles.
class PositionPlotView : public PictureView {
 public:
  explicit PositionPlotView(QWidget* parent = nullptr);
  void SetSeries(FixSeries series);
  const PositionPicture& Shown() const { return shown_; }
  QString Caption() const override;
  QSizeF MinimumPictureSize(const PictureStyle& style) const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const override;

 private:
  PositionPicture shown_;
};

// "Во времени": satellites used, HDOP, altitude and quality against time.
class TimeStripsView : public PictureView {
 public:
  explicit TimeStripsView(QWidget* parent = nullptr);
  void Set(FixSeries shown);
  const FixSeries& Shown() const { return shown_; }
  QString Caption() const override;
  QSizeF MinimumPictureSize(const PictureStyle& style) const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const override;

 private:
  FixSeries shown_;
};

}  // namespace gps::ui
