// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How every picture divides its area: a margin of half a line of its font all round and
// between its parts, blocks stacked up from the foot across the whole width inside the margin
// (the caption first), and the drawing in what is left above them.

#include <QRectF>

namespace gps::ui {

struct PictureStyle;

class PictureFrame {
 public:
  PictureFrame(const QRectF& area, const PictureStyle& style);

  // The width inside the margin, which every block has.
  double Width() const { return rest_.width(); }
  // The next block of height, a margin above those taken so far.
  QRectF TakeFromFoot(double height);
  // What is left above the blocks taken, inside the margin.
  const QRectF& Rest() const { return rest_; }

 private:
  double margin_;
  QRectF rest_;
};

}  // namespace gps::ui
