// SPDX-License-Identifier: BSD-2-Clause
#include "core/export_format.h"

#include "core/export_csv.h"
#include "core/export_gpx.h"
#include "core/export_kml.h"

namespace gps {

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  for (const ExportFormat f : {ExportFormat::kGpx, ExportFormat::kKml, ExportFormat::kCsv}) {
    if (name == ExportFormatName(f)) return f;
  }
  return std::nullopt;
}

std::string_view ExportFormatName(ExportFormat format) {
  switch (format) {
    case ExportFormat::kGpx:
      return "gpx";
    case ExportFormat::kKml:
      return "kml";
    case ExportFormat::kCsv:
      return "csv";
  }
  return {};
}

std::string ExportText(ExportFormat format, const FixTrack& track) {
  switch (format) {
    case ExportFormat::kGpx:
      return GpxText(track);
    case ExportFormat::kKml:
      return KmlText(track);
    case ExportFormat::kCsv:
      return CsvText(track);
  }
  return {};
}

std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, ExportWriter::Sink sink) {
  switch (format) {
    case ExportFormat::kGpx:
      return std::make_unique<GpxWriter>(std::move(sink));
    case ExportFormat::kKml:
      return std::make_unique<KmlWriter>(std::move(sink));
    case ExportFormat::kCsv:
      break;
  }
  return std::make_unique<CsvWriter>(std::move(sink));
}

}  // namespace gps
