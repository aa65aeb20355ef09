// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The file formats a capture's fixes are exported to: GPX 1.1, KML 2.2 and CSV.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/export_writer.h"
#include "core/fix_track.h"

namespace gps {

enum class ExportFormat { kGpx, kKml, kCsv };

// "gpx", "kml" or "csv".
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
std::string_view ExportFormatName(ExportFormat format);

// The whole file's text (UTF-8) for the dated fixes of track.
std::string ExportText(ExportFormat format, const FixTrack& track);

// A writer of the format that hands its text to sink as the fixes come (core/export_writer.h).
std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, ExportWriter::Sink sink);

// Coordinates are written with this many decimals: 0.1 mm, finer than any receiver.
inline constexpr int kCoordinateDecimals = 9;

}  // namespace gps
