// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// An application event filter that reports the first paint of a window: the report is queued
// behind the window's first expose, whose handling paints it. Qt GUI only, so that the shown
// probe plugin can load it into any Qt program.

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>
#include <functional>
#include <utility>

namespace gps::bench {

class FirstPaintFilter : public QObject {
 public:
  // `wanted` picks the windows watched; `painted` runs once, for the first of them exposed.
  FirstPaintFilter(std::function<bool(const QWindow&)> wanted, std::function<void()> painted)
      : wanted_(std::move(wanted)), painted_(std::move(painted)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!queued_ && event->type() == QEvent::Expose) {
      const auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isExposed() && wanted_(*window)) {
        queued_ = true;
        QMetaObject::invokeMethod(this, painted_, Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  std::function<bool(const QWindow&)> wanted_;
  std::function<void()> painted_;
  bool queued_ = false;
};

}  // namespace gps::bench
