// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/picture_frame.h"

#include <QFontMetricsF>

#include "ui/pictures/picture_style.h"

namespace gps::ui {

PictureFrame::PictureFrame(const QRectF& area, const PictureStyle& style)
    : margin_(QFontMetricsF(style.font).height() * 0.5),
      rest_(area.adjusted(margin_, margin_, -margin_, -margin_)) {}

QRectF PictureFrame::TakeFromFoot(double height) {
  const QRectF block(rest_.left(), rest_.bottom() - height, rest_.width(), height);
  rest_.setBottom(block.top() - margin_);
  return block;
}

}  // namespace gps::ui
