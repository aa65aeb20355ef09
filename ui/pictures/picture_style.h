// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The colours and fonts every picture is drawn with, taken from the palette and font of the
// widget that shows it, so light and dark themes both stay readable.

#include <QColor>
#include <QFont>
#include <array>

#include "ui/widgets/colour_contrast.h"

class QPalette;

namespace gps::ui {

struct PictureStyle {
  QColor background;
  QColor text;   // at least 4.5:1 against background, as the palette's own text
  QColor faint;  // grid lines and rings
  // Marks of satellite systems (by gps::GnssSystem) and of fix qualities (by slot): hues spread
  // apart, each at least 3:1 against background; the precision circles in greys as strong.
  std::array<QColor, 8> systems;
  std::array<QColor, 10> qualities;  // by QualitySlot
  QColor line;                       // the plotted lines of the time strips
  QColor cep50, cep95, drms2;
  QFont font;       // labels and captions, sized in pixels so every device draws it alike
  QFont smallFont;  // axis marks
};

// hue made lighter or darker until it stands at least ratio:1 against background.
QColor WithContrast(QColor hue, const QColor& background, double ratio);

PictureStyle StyleFor(const QPalette& palette, const QFont& font);

}  // namespace gps::ui
