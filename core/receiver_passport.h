// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A receiver's passport, read from what it sends: its talkers and satellite systems, each
// kind of sentence with its rate, the signs of the NMEA 0183 version it speaks, how often it
// updates its fix, and how much of the line it fills. One pass; what is kept grows only with
// the kinds, talkers and signals seen, not with the capture.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/gnss_system.h"
#include "core/nmea_sentence.h"

namespace gps {

struct KindRate {
  std::string address;  // "GPGGA"
  uint64_t count = 0;
  double hz = 0;  // sentences a second over the capture's span of UTC; 0 when unknown
};

// One sign of the version: which sentence showed it and what it shows.
struct VersionSign {
  std::string address;  // "GPRMC"
  std::string what;     // English: "mode indicator (field 12)"
  std::string since;    // the first version with it: "2.3", "4.10"
  friend bool operator==(const VersionSign&, const VersionSign&) = default;
};

struct ReceiverPassport {
  uint64_t bytes = 0;
  uint64_t sentences = 0;
  std::vector<std::pair<std::string, uint64_t>> talkers;  // "GP" and its sentences, by talker
  std::vector<GnssSystem> systems;                        // named by talkers or satellites
  std::vector<KindRate> kinds;                            // by address
  std::vector<VersionSign> versionSigns;                  // in order of first sight
  // (talker, signal identifier) pairs seen in GSV sentences of NMEA 0183 4.10 and later.
  std::vector<std::pair<std::string, std::string>> signalIds;
  std::optional<double> seconds;   // the capture's span of UTC, one update step included
  std::optional<double> updateHz;  // 1 / the most frequent step between two seconds
  std::optional<double> BytesPerSecond() const;
  // Bytes a second over what the line carries at baud with 8N1 (ten bits a byte), 0 to 1 and
  // more.
  std::optional<double> LineLoad(uint32_t baud) const;
  // The newest version all the signs point to at least: "4.10", "2.3", or "" with no sign.
  std::string VersionAtLeast() const;
  // Plain English text, one "key value" line each, for the command line.
  std::string Text(uint32_t baud) const;
};

class ReceiverPassportBuilder {
 public:
  // Bytes of the capture, in any pieces.
  void AddBytes(std::span<const uint8_t> bytes);
  // No more bytes: the last sentence counts without its line end.
  void Finish();
  ReceiverPassport Passport() const;

 private:
  void Add(const nmea::Sentence& s);
  void Sign(std::string_view address, std::string what, std::string since);

  uint64_t bytes_ = 0;
  uint64_t sentences_ = 0;
  std::map<std::string, uint64_t> talkers_;
  std::map<std::string, uint64_t> kinds_;
  std::set<GnssSystem> systems_;
  std::vector<VersionSign> signs_;
  std::set<std::pair<std::string, std::string>> signals_;
  std::optional<int64_t> firstMs_, lastMs_;
  int64_t elapsedMs_ = 0;              // summed steps, past midnights
  std::map<int64_t, uint64_t> steps_;  // step in ms between seconds, and how often
  std::vector<uint8_t> pending_;
  nmea::Sentence scratch_;
};

ReceiverPassport PassportOf(std::span<const uint8_t> capture);

}  // namespace gps
