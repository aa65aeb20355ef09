// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Saving a picture as a PNG or SVG file. The file is written whole or not at all: into a new
// file beside it that then replaces it, as the capture is saved. The SVG writer (Qt SVG) lives
// in a module loaded only when an SVG is saved, so the program starts without it.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace gps::ui {

class PictureView;

enum class PictureFormat { Png, Svg };

// The format a file name asks for by its extension; PNG unless it ends in ".svg".
PictureFormat FormatOfPath(const QString& path);

// The picture at size, encoded; nothing (with the reason in error) when the SVG module
// cannot be loaded.
std::optional<QByteArray> PictureBytes(const PictureView& view, const QSizeF& size,
                                       PictureFormat format, QString* error);

// Writes bytes to path whole; returns the reason when that fails.
std::optional<QString> WritePictureFile(const QString& path, const QByteArray& bytes);

// Tells the user why a picture could not be saved.
using SaveFailureReport = std::function<void(const QString& reason)>;

// Asks for a file name (PNG or SVG) and saves the picture at its SaveSize; a failure goes to
// report.
void SavePictureAs(QWidget* parent, const PictureView& view, const SaveFailureReport& report);

}  // namespace gps::ui
