// SPDX-License-Identifier: BSD-2-Clause
// Arbitrary bytes through the checks, the checksum explanation, the passport and the
// comparison: no crash and no read outside the input; the checks and the passport taken in
// two pieces, cut where the input's first byte says, give what they give taken whole; every
// explanation's sum is the parser's, and a sum it calls good the parser calls good.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture_compare.h"
#include "core/checksum_explain.h"
#include "core/nmea_sentence.h"
#include "core/receiver_passport.h"
#include "core/sentence_checks.h"
#include "fuzz_support.h"
#include "sentence_walk.h"

namespace {

std::vector<std::string> Described(const std::vector<gps::nmea::Finding>& findings) {
  std::vector<std::string> out;
  for (const auto& f : findings) {
    out.push_back(std::to_string(f.at.offset) + " " + gps::nmea::FindingLine("x", f));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace gps;
  const std::vector<uint8_t> bytes(data, data + size);  // exactly sized: a read past it shows
  const std::span<const uint8_t> all(bytes);
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);

  const auto whole = Described(nmea::CheckCapture(all));
  std::vector<nmea::Finding> pieces;
  nmea::SentenceChecker checker([&](const nmea::Finding& f) { pieces.push_back(f); });
  checker.Add(all.first(cut));
  checker.Add(all.subspan(cut));
  checker.Finish();
  GPS_CHECK(Described(pieces) == whole);

  ReceiverPassportBuilder passport;
  passport.AddBytes(all.first(cut));
  passport.AddBytes(all.subspan(cut));
  passport.Finish();
  GPS_CHECK(passport.Passport().Text(9600) == PassportOf(all).Text(9600));

  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  test::ForEachSentence(all, [&](const nmea::SentenceSpan& s) {
    const nmea::ChecksumExplanation e = nmea::ExplainChecksum(s.text, 12);
    const auto parsed = nmea::ParseSentence(s.text);
    if (parsed) {
      GPS_CHECK(e.computed == parsed->expected);
      GPS_CHECK(!e.good || parsed->checksum == nmea::ChecksumState::Good);
    }
    const std::size_t end = text.find_first_of("\r\n", s.offset);
    (void)nmea::ChecksumMessage(nmea::ExplainChecksum(
        text.substr(s.offset, (end == std::string_view::npos ? text.size() : end) - s.offset)));
    return true;
  });

  CompareEpochReader a;
  a.AddBytes(text.substr(0, cut));
  a.AddBytes(text.substr(cut));
  const auto epochs = a.Finish();
  (void)ComparisonJson(CompareCaptures(epochs, epochs), "a", "b");
  return 0;
}
