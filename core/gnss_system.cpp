// SPDX-License-Identifier: BSD-2-Clause
#include "core/gnss_system.h"

namespace gps {

char SystemLetter(GnssSystem system) {
  switch (system) {
    case GnssSystem::Gps:
      return 'G';
    case GnssSystem::Sbas:
      return 'S';
    case GnssSystem::Glonass:
      return 'R';
    case GnssSystem::Galileo:
      return 'E';
    case GnssSystem::Beidou:
      return 'C';
    case GnssSystem::Qzss:
      return 'J';
    case GnssSystem::Navic:
      return 'I';
    case GnssSystem::Unknown:
      break;
  }
  return '?';
}

namespace {

GnssSystem SystemOfNumber(int prn) {
  if (prn >= 1 && prn <= 32) return GnssSystem::Gps;
  if (prn >= 33 && prn <= 64) return GnssSystem::Sbas;
  if (prn >= 65 && prn <= 96) return GnssSystem::Glonass;
  if (prn >= 193 && prn <= 200) return GnssSystem::Qzss;
  if ((prn >= 201 && prn <= 263) || (prn >= 401 && prn <= 463)) return GnssSystem::Beidou;
  if (prn >= 301 && prn <= 336) return GnssSystem::Galileo;
  return GnssSystem::Unknown;
}

}  // namespace

GnssSystem SystemOfSatellite(std::string_view talker, int prn) {
  const std::optional<GnssSystem> own = SystemOfTalker(talker);
  if (!own) return SystemOfNumber(prn);
  if (*own == GnssSystem::Gps) {
    const GnssSystem byNumber = SystemOfNumber(prn);
    if (byNumber == GnssSystem::Sbas || byNumber == GnssSystem::Qzss) return byNumber;
  }
  return *own;
}

std::optional<GnssSystem> SystemOfGsaId(int id) {
  switch (id) {
    case 1:
      return GnssSystem::Gps;
    case 2:
      return GnssSystem::Glonass;
    case 3:
      return GnssSystem::Galileo;
    case 4:
      return GnssSystem::Beidou;
    case 5:
      return GnssSystem::Qzss;
    case 6:
      return GnssSystem::Navic;
    default:
      return std::nullopt;
  }
}

}  // namespace gps
