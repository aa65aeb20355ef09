// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/char_looks.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QString>
#include <QStyle>
#include <cmath>

namespace gps::ui {

bool IsControlChar(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

CharLooks::CharLooks(const QFont& font) : font_(font), rawFont_(QRawFont::fromFont(font)) {
  const QFontMetricsF metrics(font);
  ascent_ = metrics.ascent();
  height_ = metrics.height();
}

const CharLooks::Look& CharLooks::Of(QChar c) const {
  if (IsControlChar(c)) c = QLatin1Char(' ');
  const char16_t u = c.unicode();
  Look* look = nullptr;
  if (u < table_.size()) {
    look = &table_[u];
  } else {
    auto it = other_.find(u);
    if (it == other_.end()) it = other_.insert(u, Look{});
    look = &*it;
  }
  if (look->advance < 0) {
    look->advance = static_cast<float>(QFontMetricsF(font_).horizontalAdvance(c));
    const QList<quint32> glyphs = rawFont_.glyphIndexesForString(QString(c));
    look->glyph = glyphs.size() == 1 ? glyphs.front() : 0;
  }
  return *look;
}

bool CharLooks::DrawLine(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                         QStringView text) const {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(text.size() + 1);
  positions.reserve(text.size() + 1);
  qreal width = 0;
  for (const QChar c : text) {
    const Look& look = Of(c);
    if (look.glyph == 0) return false;
    glyphs.append(look.glyph);
    positions.append(QPointF(width, 0));
    width += look.advance;
  }
  if (width > rect.width()) {
    const Look& dots = Of(QChar(0x2026));
    if (dots.glyph == 0) return false;
    qsizetype fit = 0;
    width = 0;
    while (fit < text.size() && width + Of(text[fit]).advance + dots.advance <= rect.width()) {
      width += Of(text[fit]).advance;
      ++fit;
    }
    glyphs.resize(fit);
    positions.resize(fit);
    glyphs.append(dots.glyph);
    positions.append(QPointF(width, 0));
    width += dots.advance;
  }
  const QSize size(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height_)));
  const QPoint at = QStyle::alignedRect(Qt::LeftToRight, alignment, size, rect).topLeft();
  QGlyphRun run;
  run.setRawFont(rawFont_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(QPointF(at.x(), at.y() + ascent_), run);
  return true;
}

}  // namespace gps::ui
