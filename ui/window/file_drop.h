// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Takes a recording dropped on the window: exactly one local file named *.gps, *.nmea, *.log
// or *.txt.

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace gps::ui {

// The path of the one local recording the data carries (.gps, .nmea, .log or .txt, the
// suffix in any case), or an empty
// string when it carries anything else: no file, several files, a folder, a remote address.
QString DroppedGpsFile(const QMimeData* data);

// Accepts such a drop anywhere on the window, also over controls that take drops of their own,
// and hands the path to `load` once the drop has finished.
class FileDrop : public QObject {
  Q_OBJECT
 public:
  using Loader = std::function<void(const QString& path)>;

  FileDrop(QWidget* window, Loader load);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Loader load_;
};

}  // namespace gps::ui
