#include "post_to_ui.h"

#include <QMetaObject>
#include <QObject>

namespace gps::ui {

UiPost UiThreadPoster(QObject* context) {
  return [context](std::function<void()> task) {
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
  };
}

}  // namespace gps::ui
