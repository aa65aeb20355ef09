// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/status_bar_items.h"

#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>

namespace gps::ui {
namespace {

constexpr char kItem[] = "gpsStatusItem";

}  // namespace

int ShowStatusItem(QMainWindow& window, QWidget& item) {
  QStatusBar* bar = window.statusBar();
  item.setProperty(kItem, true);
  const bool barShown = !bar->isHidden() && bar->isVisible();
  const int before = barShown ? bar->sizeHint().height() : 0;
  item.show();
  bar->show();
  if (bar->layout() != nullptr) bar->layout()->invalidate();
  // The design's controls keep their places: the window grows by the status line.
  const int grow = std::max(0, bar->sizeHint().height() - before);
  int height = window.height() + grow;
  // No taller than the screen leaves room for: there the design scrolls.
  if (const QScreen* screen = window.screen()) {
    const int frame = window.frameGeometry().height() - window.geometry().height();
    height =
        std::max(window.height(), std::min(height, screen->availableGeometry().height() - frame));
  }
  const int grown = height - window.height();
  if (grown != 0) window.resize(window.width(), height);
  return grown;
}

void HideStatusItem(QMainWindow& window, QWidget& item) {
  QStatusBar* bar = window.statusBar();
  item.hide();
  for (const QWidget* other : bar->findChildren<QWidget*>()) {
    if (other->property(kItem).toBool() && !other->isHidden()) return;
  }
  bar->hide();
}

}  // namespace gps::ui
