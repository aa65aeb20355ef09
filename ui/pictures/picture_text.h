// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Text blocks the pictures share: wrapped captions and the calm "no data" text.

#include <QRectF>
#include <QString>

class QFont;
class QPainter;

namespace gps::ui {

struct PictureStyle;

// The height text takes in font when wrapped at words to width.
double WrappedHeight(const QFont& font, const QString& text, double width);

// text centred in area, wrapped, in the picture's text colour.
void PaintCalmText(QPainter& painter, const QRectF& area, const PictureStyle& style,
                   const QString& text);

}  // namespace gps::ui
