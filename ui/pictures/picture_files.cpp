// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/picture_files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <cmath>
#include <span>

#include "sources/atomic_file.h"
#include "ui/pictures/picture_view.h"
#include "ui/pictures/svg_module.h"

namespace gps::ui {

namespace {

const QString kPngFilter = QStringLiteral("Изображение PNG (*.png)");
const QString kSvgFilter = QStringLiteral("Рисунок SVG (*.svg)");

// Installed beside the program's libraries; in a build tree, where the build put it.
SvgRenderFunction LoadSvgModule(QString* error) {
  static SvgRenderFunction loaded = nullptr;
  if (loaded) return loaded;
  const QStringList places = {
      QCoreApplication::applicationDirPath() +
          QStringLiteral("/../" GPS_INSTALL_LIBDIR "/gps-capture"),
#ifdef GPS_BUILD_MODULE_DIR
      QStringLiteral(GPS_BUILD_MODULE_DIR),
#endif
  };
  QString reasons;
  for (const QString& place : places) {
    QLibrary library(QDir(place).filePath(QStringLiteral("gps_picture_svg")));
    if (auto f = reinterpret_cast<SvgRenderFunction>(library.resolve(kSvgRenderSymbol))) {
      loaded = f;  // the library stays loaded for the rest of the run
      return loaded;
    }
    reasons = library.errorString();
  }
  if (error) *error = QStringLiteral("Не удалось загрузить модуль записи SVG: %1").arg(reasons);
  return nullptr;
}

}  // namespace

PictureFormat FormatOfPath(const QString& path) {
  return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ? PictureFormat::Svg
                                                                    : PictureFormat::Png;
}

std::optional<QByteArray> PictureBytes(const PictureView& view, const QSizeF& size,
                                       PictureFormat format, QString* error) {
  QByteArray bytes;
  if (format == PictureFormat::Png) {
    QImage image(static_cast<int>(std::ceil(size.width())),
                 static_cast<int>(std::ceil(size.height())), QImage::Format_RGB32);
    // The picture covers the last row and column only in part: they start as its background,
    // not as whatever memory the image was given.
    image.fill(view.Style().background);
    {
      QPainter painter(&image);
      view.Render(painter, size);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }
  const SvgRenderFunction render = LoadSvgModule(error);
  if (!render) return std::nullopt;
  render([&view, size](QPainter& painter) { view.Render(painter, size); }, size,
         view.accessibleName(), view.Caption(), bytes);
  return bytes;
}

// Through the one writer of every file the program writes: symlinks, modes and what is not a
// regular file are treated as for a capture.
std::optional<QString> WritePictureFile(const QString& path, const QByteArray& bytes) {
  const FileWriteResult written =
      WriteFileAtomically(QFile::encodeName(path).toStdString(),
                          std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())));
  if (written.ok()) return std::nullopt;
  return QString::fromStdString(written.text);
}

void SavePictureAs(QWidget* parent, const PictureView& view, const SaveFailureReport& report) {
  QFileDialog dialog(parent, QStringLiteral("Сохранить изображение"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({kPngFilter, kSvgFilter});
  dialog.setDefaultSuffix(QStringLiteral("png"));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
    dialog.setDefaultSuffix(f == kSvgFilter ? QStringLiteral("svg") : QStringLiteral("png"));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  QString error;
  const auto bytes = PictureBytes(view, view.SaveSize(), FormatOfPath(path), &error);
  if (!bytes) {
    report(error);
    return;
  }
  if (auto failure = WritePictureFile(path, *bytes)) report(*failure);
}

}  // namespace gps::ui
