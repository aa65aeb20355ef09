// SPDX-License-Identifier: BSD-2-Clause
#include "app/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <cstddef>

namespace gps {

namespace {
#include "window_icon_pixels.inc"
}  // namespace

QIcon WindowIcon() {
  QIcon icon;
  std::size_t offset = 0;
  for (const int size : kIconSizes) {
    const QImage image(reinterpret_cast<const uchar*>(kIconPixels + offset), size, size, size * 4,
                       QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
    offset += static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  }
  return icon;
}

}  // namespace gps
