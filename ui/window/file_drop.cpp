// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/file_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace gps::ui {

QString DroppedGpsFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  // file://otherhost/... names a file of another machine, whatever toLocalFile makes of it.
  const QString host = urls.front().host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
    return {};
  }
  const QString path = urls.front().toLocalFile();
  const QFileInfo info(path);
  if (info.isDir()) return {};
  // The names other programs give their NMEA recordings too.
  for (const char* suffix : {"gps", "nmea", "log", "txt"}) {
    if (info.suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0) return path;
  }
  return {};
}

FileDrop::FileDrop(QWidget* window, Loader load) : QObject(window), load_(std::move(load)) {
  // A drop goes to the innermost widget under the pointer that takes drops; read-only views
  // take them and refuse text, so each of them is watched as well as the window.
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (child->acceptDrops()) child->installEventFilter(this);
  }
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedGpsFile(drag->mimeData()).isEmpty()) return false;
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DroppedGpsFile(drop->mimeData());
      if (path.isEmpty()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // Loaded after the drop has finished: a message box inside the drop would hold the
      // dragging program until it is closed.
      QMetaObject::invokeMethod(
          this, [this, path] { load_(path); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace gps::ui
