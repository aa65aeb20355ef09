// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/picture_style.h"

#include <QFontInfo>
#include <QPalette>
#include <cmath>

namespace gps::ui {

namespace {

QColor Mix(const QColor& a, const QColor& b, double part) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - part) + b.redF() * part),
                          static_cast<float>(a.greenF() * (1 - part) + b.greenF() * part),
                          static_cast<float>(a.blueF() * (1 - part) + b.blueF() * part));
}

}  // namespace

QColor WithContrast(QColor hue, const QColor& background, double ratio) {
  // Towards black on a light background, towards white on a dark one.
  const QColor end = Luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  QColor c = hue;
  for (int step = 1; step <= 20 && ContrastRatio(c, background) < ratio; ++step) {
    c = Mix(hue, end, step / 20.0);
  }
  return c;
}

PictureStyle StyleFor(const QPalette& palette, const QFont& font) {
  PictureStyle s;
  s.background = palette.color(QPalette::Active, QPalette::Window);
  s.text = palette.color(QPalette::Active, QPalette::WindowText);
  if (ContrastRatio(s.text, s.background) < 4.5) s.text = WithContrast(s.text, s.background, 4.5);
  s.faint = WithContrast(Mix(s.background, s.text, 0.35), s.background, 1.6);
  const bool dark = s.background.lightnessF() < 0.5;
  // Saturated hues for a light face, paler ones for a dark face; then made to contrast.
  auto hue = [&](int h) { return QColor::fromHsl(h, 200, dark ? 170 : 90); };
  const int systemHues[8] = {215, 30, 0, 130, 280, 185, 330, 60};
  for (std::size_t i = 0; i < s.systems.size(); ++i) {
    s.systems[i] = WithContrast(hue(systemHues[i]), s.background, 3.0);
  }
  const int qualityHues[10] = {0, 215, 130, 280, 30, 185, 330, 60, 0, 0};
  for (std::size_t i = 0; i < s.qualities.size(); ++i) {
    s.qualities[i] = WithContrast(hue(qualityHues[i]), s.background, 3.0);
  }
  s.qualities[0] = WithContrast(Mix(s.background, s.text, 0.5), s.background, 3.0);
  s.qualities[9] = s.qualities[0];
  s.line = WithContrast(hue(215), s.background, 3.0);
  // The circles are told apart by their dashes and the legend; in greys, so no fix quality's
  // colour is taken for them.
  s.cep50 = s.text;
  s.cep95 = WithContrast(Mix(s.background, s.text, 0.75), s.background, 3.0);
  s.drms2 = s.cep95;

  s.font = font;
  s.font.setPixelSize(std::max(QFontInfo(font).pixelSize(), 11));
  s.smallFont = s.font;
  s.smallFont.setPixelSize(std::max(s.font.pixelSize() * 5 / 6, 10));
  return s;
}

}  // namespace gps::ui
