// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A receiver's passport, read from what it sends: its talkers and satellite systems, each
// kind of sentence with its rate, the signs of the NMEA 0183 version it speaks, how often it
// updates its fix, and how much of the line it fills. One pass; what is kept grows only with
// the kinds, talkers and signals seen, not with the capture.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/gnss_system.h"
#include "core/nmea_sentence.h"
#include "core/sentence_feed.h"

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
  // For a walk over the capture shared with other readers: each sentence in order, and the
  // capture's bytes counted apart (AddBytes does both).
  void Add(const nmea::Sentence& s);
  void CountBytes(uint64_t n) { bytes_ += n; }
  ReceiverPassport Passport() const;

 private:
  // An address or a talker and how many sentences named it, by value; its key holds the
  // name's bytes and its length as two words.
  struct Counted {
    std::array<uint64_t, 2> key{};
    std::array<char, 12> name{};
    uint8_t size = 0;
    uint8_t signs = 0;  // of an address: the version signs its sentences showed, a bit each
    uint64_t count = 0;
    std::string_view View() const { return {name.data(), size}; }
  };
  // Every sentence asks: a name is found by its hash's slot, which remembers the entry that
  // last had that hash, and only when that entry has another name by a look along all.
  struct Tally {
    static constexpr int kSlotBits = 8;
    std::vector<Counted> entries;
    std::array<uint32_t, 1u << kSlotBits> bySlot{};  // an entry's index + 1; 0 for none
    Counted& Add(std::string_view name);
    std::vector<std::pair<std::string, uint64_t>> Sorted() const;
  };
  void Sign(Counted& kind, uint8_t bit, std::string_view what, std::string_view since);

  uint64_t bytes_ = 0;
  uint64_t sentences_ = 0;
  Tally talkers_;
  Tally kinds_;
  uint32_t systems_ = 0;  // a bit for each GnssSystem seen
  std::vector<VersionSign> signs_;
  std::vector<std::pair<std::string, std::string>> signals_;  // in order of first sight
  std::optional<int64_t> firstMs_, lastMs_;
  int64_t elapsedMs_ = 0;              // summed steps, past midnights
  std::map<int64_t, uint64_t> steps_;  // step in ms between seconds, and how often
  nmea::SentenceFeed feed_;
};

ReceiverPassport PassportOf(std::span<const uint8_t> capture);

}  // namespace gps
