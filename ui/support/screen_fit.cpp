// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/screen_fit.h"

#include <QScreen>
#include <QWidget>

namespace gps::ui {

QSize ScreenRoom(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return {};
  return screen->availableGeometry().size() - kWindowFrameAllowance;
}

void FitIntoScreen(QWidget& window) {
  const QSize room = ScreenRoom(window);
  if (room.isEmpty()) return;
  const QSize size = window.size().boundedTo(room);
  if (size != window.size()) window.resize(size);
}

}  // namespace gps::ui
