// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// KML 2.2: the track as one LineString, and a Placemark with its time for every fix.

#include <string>

#include "core/fix_track.h"

namespace gps {

std::string KmlText(const FixTrack& track);

}  // namespace gps
