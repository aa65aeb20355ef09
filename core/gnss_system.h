// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The satellite systems a receiver reports, and which one a satellite number belongs to.

#include <optional>
#include <string_view>

namespace gps {

// In the order the pictures list them.
enum class GnssSystem { Gps, Sbas, Glonass, Galileo, Beidou, Qzss, Navic, Unknown };

inline constexpr int kGnssSystemCount = 8;

// The one-letter code of the system as RINEX writes it: G, S, R, E, C, J, I; "?" for Unknown.
char SystemLetter(GnssSystem system);

// The system a talker speaks for alone ("GL" is GLONASS); nothing for "GN" (several systems
// combined) and talkers that name no system.
inline std::optional<GnssSystem> SystemOfTalker(std::string_view talker) {
  // Asked of every sentence: the two letters as one number, not six compares.
  if (talker.size() != 2) return std::nullopt;
  switch (static_cast<unsigned char>(talker[0]) << 8 | static_cast<unsigned char>(talker[1])) {
    case 'G' << 8 | 'P':
      return GnssSystem::Gps;
    case 'G' << 8 | 'L':
      return GnssSystem::Glonass;
    case 'G' << 8 | 'A':
      return GnssSystem::Galileo;
    case 'G' << 8 | 'B':
    case 'B' << 8 | 'D':
      return GnssSystem::Beidou;
    case 'G' << 8 | 'Q':
    case 'Q' << 8 | 'Z':
      return GnssSystem::Qzss;
    case 'G' << 8 | 'I':
      return GnssSystem::Navic;
    default:
      return std::nullopt;
  }
}

// The system of satellite number prn reported by talker. A system talker decides, except that
// "GP" also reports SBAS (33 to 64) and QZSS (193 to 200) satellites; for "GN" and unknown
// talkers the number ranges of NMEA 0183 4.x decide (1-32 GPS, 33-64 SBAS, 65-96 GLONASS,
// 193-200 QZSS, 201-263 and 401-463 BeiDou, 301-336 Galileo).
GnssSystem SystemOfSatellite(std::string_view talker, int prn);

// The GSA system identifier of NMEA 0183 4.10 (1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou,
// 5 QZSS, 6 NavIC).
std::optional<GnssSystem> SystemOfGsaId(int id);

}  // namespace gps
