// SPDX-License-Identifier: BSD-2-Clause
// Arbitrary bytes as a typed command and the receiver's lines after it: no crash and no read
// outside the input; whatever composes is one clean sentence whose checksum the parser finds
// good and that composes again to itself; a speed the library names is one the port opens,
// for a command that changes the speed; the first fix comes no later than the first 3D fix.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/checksum_explain.h"
#include "core/command_library.h"
#include "core/command_reply.h"
#include "core/first_fix_watch.h"
#include "core/nmea_command.h"
#include "core/nmea_sentence.h"
#include "core/receiver_speeds.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace gps;
  using namespace gps::nmea;
  const std::string bytes(reinterpret_cast<const char*>(data), size);  // exactly sized
  const std::string_view text(bytes);
  const std::size_t firstEnd = text.find('\n');
  const std::string_view typed = text.substr(0, firstEnd);

  const ComposedCommand composed = ComposeCommand(typed);
  GPS_CHECK(composed.checksum == ChecksumOf(composed.body));
  bool refused = false;
  for (const CommandProblem p : composed.problems) refused = refused || IsRefusal(p);
  GPS_CHECK(composed.Sendable() == !refused);
  if (composed.Sendable()) {
    const std::string& wire = composed.wire;
    GPS_CHECK(wire == WireSentence(composed.body));
    GPS_CHECK(!composed.body.empty());
    for (const char c : composed.body) GPS_CHECK(IsSentenceChar(c) && c != '*');
    GPS_CHECK(composed.Has(CommandProblem::TooLong) == (wire.size() > kMaxSentenceChars));
    const std::string line = wire.substr(0, wire.size() - 2);
    const auto parsed = ParseSentence(line);
    if (parsed) GPS_CHECK(parsed->checksum == ChecksumState::Good);
    GPS_CHECK(ExplainChecksum(line).good);
    const ComposedCommand again = ComposeCommand(wire);
    GPS_CHECK(again.wire == wire && !again.leadAdded && !again.checksumAdded);
  }

  const std::string_view body = composed.body;
  const CommandRisk risk = RiskOf(body);
  if (const auto speed = SpeedAfter(body)) {
    GPS_CHECK(IsReceiverSpeed(*speed));
    GPS_CHECK(risk == CommandRisk::ChangesSpeed);
  }
  static_cast<void>(ExpectsReply(body));

  FirstFixWatch watch;
  watch.Start(0, size % 2 == 0 ? FixBeforeLoss::Counts : FixBeforeLoss::Skipped);
  int64_t at = 0;
  std::size_t from = firstEnd == std::string_view::npos ? text.size() : firstEnd + 1;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    const std::string_view line = text.substr(from, end - from);
    if (const auto verdict = MatchReply(body, line)) GPS_CHECK(!ReplyWords(*verdict).empty());
    watch.Feed(line, ++at);
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  if (watch.To3dFix()) GPS_CHECK(watch.ToFix() && *watch.ToFix() <= *watch.To3dFix());
  GPS_CHECK(watch.Running() == (!watch.ToFix() || !watch.To3dFix()));
  return 0;
}
