// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The marks that tell satellite systems and fix qualities apart by shape as well as colour,
// and the text helpers the pictures share.

#include <QPointF>
#include <QRectF>
#include <QString>

#include "core/gnss_system.h"

class QColor;
class QPainter;

namespace gps::ui {

enum class MarkShape {
  Circle,
  Square,
  Diamond,
  TriangleUp,
  TriangleDown,
  Hexagon,
  Pentagon,
  Cross
};

MarkShape ShapeOfSystem(GnssSystem system);
// By the slot of a fix quality (gps::QualitySlot).
MarkShape ShapeOfQuality(int slot);

// A mark of the given width centred on centre; filled, or drawn as an outline of width 1.5.
void DrawMark(QPainter& painter, MarkShape shape, QPointF centre, double size, const QColor& color,
              bool filled);

// The name of a system as the captions say it ("ГЛОНАСС").
QString SystemName(GnssSystem system);

// The words for the slot of a GGA fix quality ("автономное", "RTK фиксированное").
QString QualityName(int slot);

// "12,5": a number with the decimal comma, fixed decimals.
QString Number(double value, int decimals);

// Text drawn with its reference point placed by alignment (Qt::AlignLeft/Right/HCenter with
// Qt::AlignTop/Bottom/VCenter) at anchor; returns the rectangle it took.
QRectF DrawTextAt(QPainter& painter, QPointF anchor, Qt::Alignment alignment, const QString& text);

}  // namespace gps::ui
