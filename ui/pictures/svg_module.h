// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The one function of the SVG module (gps_picture_svg), as the program looks it up.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

namespace gps::ui {

// Renders paint into an SVG document of size pixels (at 96 dots an inch) titled title and
// described by description; returns it in svg.
using SvgRenderFunction = void (*)(const std::function<void(QPainter&)>& paint, QSizeF size,
                                   const QString& title, const QString& description,
                                   QByteArray& svg);

inline constexpr char kSvgRenderSymbol[] = "gps_render_svg";

}  // namespace gps::ui
