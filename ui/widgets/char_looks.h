// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Each character's width and glyph in one font, looked up once. Captured receiver text is
// measured and drawn glyph by glyph at the positions these give, without shaping a run of it
// on each paint: in such text a character looks the same whatever its neighbours. A table for
// the characters captured text is made of, a map for others. Control characters (binary
// receivers send them) take the room of a space and show blank.

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRect>
#include <QStringView>
#include <array>

class QPainter;

namespace gps::ui {

bool IsControlChar(QChar c);

class CharLooks {
 public:
  struct Look {
    float advance = -1;  // < 0: not looked up yet
    quint32 glyph = 0;   // 0: the font has none (another font must draw it)
  };

  explicit CharLooks(const QFont& font = QFont());

  const QRawFont& RawFont() const { return rawFont_; }
  // Looks up font's characters from now on; in the font it has, it keeps what it looked up.
  void Use(const QFont& font) {
    if (!(font_ == font)) *this = CharLooks(font);
  }
  const Look& Of(QChar c) const;

  // Draws text as one line aligned in rect with the painter's pen, glyph by glyph; too wide,
  // it ends in an ellipsis where it still fits. False, drawing nothing, when a character of it
  // has no glyph in the font: the text engine is to draw it then.
  bool DrawLine(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                QStringView text) const;

 private:
  QFont font_;
  QRawFont rawFont_;
  qreal ascent_ = 0;
  qreal height_ = 0;
  mutable std::array<Look, 0x500> table_{};
  mutable QHash<char16_t, Look> other_;
};

}  // namespace gps::ui
