#pragma once
// A widget that shows one picture. The picture is painted by a function that takes any
// QPainter, so the same code paints the widget, a PNG and an SVG. A widget smaller than the
// picture's minimum size shows it scaled down, whole, rather than cut.

#include <QSizeF>
#include <QString>
#include <QWidget>

#include "fix_series.h"
#include "picture_style.h"
#include "position_plot.h"
#include "sky_view.h"

namespace gps::ui {

class PictureView : public QWidget {
 public:
  PictureView(const QString& accessibleName, QWidget* parent);

  PictureStyle Style() const { return StyleFor(palette(), font()); }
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
};

class SkyPlotView : public PictureView {
 public:
  explicit SkyPlotView(QWidget* parent = nullptr);
  void SetView(SkyView view);
  const SkyView& View() const { return view_; }
  QString Caption() const override;
  QSizeF MinimumPictureSize(const PictureStyle& style) const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const override;

 private:
  SkyView view_;
};

class PositionPlotView : public PictureView {
 public:
  explicit PositionPlotView(QWidget* parent = nullptr);
  void SetSeries(FixSeries series);
  const PositionPicture& Picture() const { return picture_; }
  QString Caption() const override;
  QSizeF MinimumPictureSize(const PictureStyle& style) const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const override;

 private:
  PositionPicture picture_;
};

class TimeStripsView : public PictureView {
 public:
  explicit TimeStripsView(QWidget* parent = nullptr);
  void SetSeries(FixSeries series);
  QString Caption() const override;
  QSizeF MinimumPictureSize(const PictureStyle& style) const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const override;

 private:
  FixSeries series_;
};

}  // namespace gps::ui
