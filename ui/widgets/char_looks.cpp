#include "char_looks.h"

#include <QFontMetricsF>
#include <QString>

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

}  // namespace gps::ui
