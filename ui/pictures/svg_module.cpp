// SPDX-License-Identifier: BSD-2-Clause
// The SVG module: Qt SVG's generator behind one plain function, loaded on demand.

#include "ui/pictures/svg_module.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

extern "C" Q_DECL_EXPORT void gps_render_svg(const std::function<void(QPainter&)>& paint,
                                             QSizeF size, const QString& title,
                                             const QString& description, QByteArray& svg) {
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setResolution(96);
  generator.setSize(size.toSize());
  generator.setViewBox(QRectF(QPointF(0, 0), size));
  generator.setTitle(title);
  generator.setDescription(description);
  QPainter painter(&generator);
  paint(painter);
}

// Checked by the compiler against the type the program looks the function up by.
[[maybe_unused]] static constexpr gps::ui::SvgRenderFunction kChecked = &gps_render_svg;
