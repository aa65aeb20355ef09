// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Checks over the sentences of a capture, alone and against each other: checksums, line
// length and characters, fields out of range, GSV sets, GSA against GSV, GGA against RMC,
// GNS and GLL of the same second, UTC going backwards, jumping or repeating, dates 1024 weeks
// off, talkers mixed. One pass, sentence by sentence; what is kept does not grow with the
// capture (an epoch's sentences, the latest GSV set of each talker, the last dates).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/nmea_sentence.h"

namespace gps::nmea {

enum class Severity : uint8_t { Warning, Error };

enum class RuleId : uint8_t {
  Checksum,
  LineTooLong,
  BadCharacter,
  OutOfRange,
  GsvSequence,
  GsaNotInGsv,
  GgaRmcDisagree,
  TimeBackwards,
  TimeJump,
  TimeRepeat,
  WeekRollover,
  DateJump,
  TalkerMix,
};

struct CheckRule {
  RuleId id;
  std::string_view name;  // short and fixed, for scripts: "gga-rmc-disagree"
  Severity severity;      // the usual one; a rule may report a lesser case as a warning
  std::string_view summary;
};

// Every rule, in the order docs/checks.md explains them.
std::span<const CheckRule> CheckRules();
const CheckRule& RuleOf(RuleId id);

// A sentence a finding is about: where its lead lies and its line.
struct SentenceRef {
  std::size_t offset = 0;
  std::size_t line = 1;
  friend bool operator==(const SentenceRef&, const SentenceRef&) = default;
};

struct Finding {
  RuleId rule = RuleId::Checksum;
  Severity severity = Severity::Error;
  SentenceRef at;                    // the sentence it is reported on
  std::vector<SentenceRef> related;  // the others it was compared with
  std::string message;               // English, one line
};

// "FILE:LINE: error: RULE: message"
std::string FindingLine(std::string_view file, const Finding& f);
// {"file": ..., "line": N, "severity": "error", "rule": ..., "message": ...}
std::string FindingJson(std::string_view file, const Finding& f);
// text as a JSON string with its quotes.
std::string JsonString(std::string_view text);

class SentenceChecker {
 public:
  using Report = std::function<void(const Finding&)>;
  explicit SentenceChecker(Report report);
  ~SentenceChecker();
  SentenceChecker(const SentenceChecker&) = delete;
  SentenceChecker& operator=(const SentenceChecker&) = delete;

  // Bytes of the capture, in any pieces; a sentence may be cut between two calls.
  void Add(std::span<const uint8_t> bytes);
  // No more bytes: the last sentence counts without its line end, the last epoch closes.
  void Finish();

 private:
  struct State;
  // Walks bytes, whose first byte is at capture offset base, from the point from; keeps what
  // waits for more bytes (unless final) and says where it stopped.
  WalkPoint Walk(std::span<const uint8_t> bytes, WalkPoint from, std::size_t base, bool final);
  std::vector<uint8_t> pending_;  // the last sentence, not yet ended
  std::vector<uint8_t> cut_;      // the one cut between two pieces, with the rest of its line
  std::size_t pendingOffset_ = 0;
  std::size_t pendingLine_ = 1;
  Sentence scratch_;
  std::unique_ptr<State> state_;
};

// Every finding of a whole capture, in order.
std::vector<Finding> CheckCapture(std::span<const uint8_t> bytes);

}  // namespace gps::nmea
