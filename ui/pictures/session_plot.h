// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// "Наблюдение": the whole session in one picture. Left, the sky of the session: the mean C/N0
// heard in each cell of 10° azimuth by 10° elevation, darker where the signals were stronger,
// and every satellite's track; a cell left empty where satellites passed is an obstruction.
// Right, against the session's time: the mean C/N0 of the four strongest satellites (its
// least to greatest in each stretch of time as a band, its mean as a line) and the fix mode.
// A stretch without values is a gap in the lines, never bridged.

#include <QString>

#include "core/session_stats.h"
#include "ui/pictures/picture_view.h"

namespace gps::ui {

class SessionPlotView : public PictureView {
 public:
  explicit SessionPlotView(QWidget* parent = nullptr);
  void Set(SessionStats shown);
  const SessionStats& Shown() const { return shown_; }
  QString Caption() const override;
  QSizeF MinimumPictureSize(const PictureStyle& style) const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const PictureStyle& style) const override;

 private:
  void PaintSky(QPainter& painter, const QRectF& area, const PictureStyle& style) const;
  void PaintSignal(QPainter& painter, const QRectF& area, const PictureStyle& style) const;

  SessionStats shown_;
};

// "2 ч 05 мин", "12 мин 30 с", "45 с": a span of session time for people.
QString SessionSpanText(double seconds);

}  // namespace gps::ui
