// SPDX-License-Identifier: BSD-2-Clause
// Drives the capture store, the sentence selection and the field split with operations taken
// from the input, and checks every result against a plain model of the store.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture_store.h"
#include "core/cp1251.h"
#include "core/gga_fields.h"
#include "core/selection.h"
#include "fuzz_support.h"
#include "selection_oracle.h"

namespace gps::fuzz {
namespace {

// The selection key of the window's design.
constexpr std::string_view kGpggaKey = "$GPGGA";

constexpr int kMaxOps = 64;
// A full store holds thousands of sentences: the round trip and the decoding are checked on a
// few from each end of the list, which keeps the fuzzer fast; the field split also gets
// arbitrary text of its own (op 8). Likewise a few selections per input are enough.
constexpr std::size_t kDecodedPerEnd = 16;
constexpr int kMaxSelections = 8;

// What the store must hold: every byte, its counters and its generation.
struct Model {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kStoreSize, 0);
  int32_t size = 0;
  int32_t lineCount = 0;
  uint64_t loadedEnd = 0;
  uint64_t generation = 0;

  void StartFresh(uint64_t newGeneration) {
    size = 0;
    lineCount = 0;
    loadedEnd = 0;
    generation = newGeneration;
  }
  int32_t Room() const { return kStoreSize - size; }
};

void CheckCounters(const CaptureStore& store, const Model& m) {
  GPS_CHECK(store.Size() == m.size);
  GPS_CHECK(store.Bytes().size() == static_cast<std::size_t>(m.size));
  GPS_CHECK(store.LineCount() == m.lineCount);
  GPS_CHECK(store.Full() == (m.size == kStoreSize));
  GPS_CHECK(store.End() == static_cast<uint64_t>(m.size));  // nothing is dropped
  GPS_CHECK(store.Begin() == 0);
  GPS_CHECK(store.LoadedEnd() == m.loadedEnd);
  GPS_CHECK(store.Generation() == m.generation);
}

void CheckAllBytes(const CaptureStore& store, const Model& m) {
  GPS_CHECK(std::equal(m.bytes.begin(), m.bytes.begin() + m.size, store.Bytes().begin()));
}

// Appends a chunk and checks what the store reports and what it wrote.
void AppendChunk(CaptureStore& store, Model& m, const std::vector<uint8_t>& chunk,
                 uint8_t lineEnd) {
  const int32_t before = m.size;
  const auto room = static_cast<std::size_t>(m.Room());
  const std::size_t n = std::min(chunk.size(), room);
  int32_t ends = 0;
  int32_t after = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(before) + i;
    m.bytes[at] = chunk[i];
    if (chunk[i] == lineEnd) {
      ++ends;
      after = before + static_cast<int32_t>(i) + 1;
    }
  }
  m.size += static_cast<int32_t>(n);
  m.lineCount += ends;

  const AppendResult r = store.Append(chunk, lineEnd);
  GPS_CHECK(r.stored == static_cast<int32_t>(n));
  GPS_CHECK(r.lineEnds == ends);
  GPS_CHECK(r.sizeAtLastLineEnd == after);
  CheckCounters(store, m);
  if (n > 0) {
    const auto from = static_cast<std::ptrdiff_t>(before);
    const auto to = from + static_cast<std::ptrdiff_t>(n);
    GPS_CHECK(
        std::equal(m.bytes.begin() + from, m.bytes.begin() + to, store.Bytes().begin() + from));
  }
}

void AppendOne(CaptureStore& store, Model& m, uint8_t b) {
  const bool room = m.Room() > 0;
  if (room) m.bytes[static_cast<std::size_t>(m.size++)] = b;
  GPS_CHECK(store.Append({&b, 1}, '\n').stored == (room ? 1 : 0));
  if (room && b == '\n') ++m.lineCount;
  CheckCounters(store, m);
  if (room) GPS_CHECK(store.Bytes().back() == b);
}

void CheckSplitAndDecode(std::string_view text) {
  const std::vector<std::string> fields = SplitFields(text);
  GPS_CHECK(fields == test::ReferenceFields(text));
  std::size_t kept = 0;
  for (const std::string& f : fields) {
    GPS_CHECK(f.find_first_of(",\r\n") == std::string::npos);
    kept += f.size();
  }
  const auto separators = static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return c == ',' || c == '\r' || c == '\n'; }));
  GPS_CHECK(kept + separators == text.size());  // the split loses only separators

  const GgaFields g = SplitGgaRows(text);
  GPS_CHECK(g.fields.size() <= static_cast<std::size_t>(kGgaRows));
  if (fields.size() >= static_cast<std::size_t>(kGgaRows)) {
    GPS_CHECK(g.missingRow == -1);
    GPS_CHECK(g.fields.size() == static_cast<std::size_t>(kGgaRows));
  } else {
    GPS_CHECK(g.missingRow == static_cast<int>(fields.size()));
    GPS_CHECK(g.fields.size() == fields.size());
  }
  GPS_CHECK(std::equal(g.fields.begin(), g.fields.end(), fields.begin()));
}

// The selection as a plain scan over the written bytes only.
std::vector<test::ReferenceSentence> ReferenceOf(const Model& m, const std::string& key) {
  return test::ReferenceSelection({m.bytes.data(), static_cast<std::size_t>(m.size)}, key);
}

// What every item listed for key starts with: the key without its "$", ended early by a 0
// byte (which ends the item's text) or by an LF (which ends the sentence).
std::string ItemLead(const std::string& key) {
  if (key.size() != 6) return {};
  std::string lead = key.substr(1);
  lead = lead.substr(0, lead.find('\0'));
  if (const auto lf = lead.find('\n'); lf != std::string::npos) lead.resize(lf + 1);
  return lead;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

void Select(CaptureStore& store, const Model& m, const std::string& key) {
  const SelectionResult sel = SelectSentences(store, key);
  CheckCounters(store, m);  // the selection changes neither counter

  const std::vector<test::ReferenceSentence> ref = ReferenceOf(m, key);
  int32_t refCount = 0;
  for (const test::ReferenceSentence& r : ref) refCount += r.bytes;
  GPS_CHECK(sel.byteCount == refCount);
  GPS_CHECK(sel.items.size() == ref.size());
  GPS_CHECK(sel.byteCount <= m.size);
  const std::string lead = ItemLead(key);
  for (std::size_t i = 0; i < sel.items.size(); ++i) {
    const std::string& item = sel.items[i];
    GPS_CHECK(item == Cp1251ToUtf8(ref[i].text));
    // An ASCII lead shows unchanged in the text; any other is checked through the round trip.
    if (IsAscii(lead)) GPS_CHECK(item.starts_with(lead));
    if (key == kGpggaKey) GPS_CHECK(item.starts_with("GPGGA"));
    if (i >= kDecodedPerEnd && sel.items.size() - i > kDecodedPerEnd) continue;
    // The item's text leads back to exactly the bytes it came from.
    const auto back = Utf8ToCp1251(item);
    GPS_CHECK(back.has_value());
    GPS_CHECK(std::equal(back->begin(), back->end(), ref[i].text.begin(), ref[i].text.end(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    GPS_CHECK(back->starts_with(lead));
    CheckSplitAndDecode(item);
  }
}

std::string PickOtherKey(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return in.PickValueInArray({"$GPRMC", "$GPGSV", "$GPGG", "$GPGGAX", "", "GPGGA,"});
    case 1: {
      std::string key = in.ConsumeBytesAsString(5);
      return "$" + key;
    }
    default:
      return in.ConsumeRandomLengthString(8);
  }
}

}  // namespace
}  // namespace gps::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace gps;
  using namespace gps::fuzz;
  GuardedStore& guarded = TheGuardedStore();
  CaptureStore& store = guarded.Store();
  // Every input starts from a store as it is at program start. The model and the chunk
  // buffer are kept across inputs: fresh 100 KB allocations per input cost more than the run.
  store.StartFresh();
  static Model m;
  m.StartFresh(store.Generation());
  static std::vector<uint8_t> chunk;

  FuzzedDataProvider in(data, size);
  int selections = 0;
  for (int op = 0; op < kMaxOps && in.remaining_bytes() > 0; ++op) {
    switch (in.ConsumeIntegralInRange<int>(0, 8)) {
      case 0:
        AppendOne(store, m, in.ConsumeIntegral<uint8_t>());
        break;
      case 1:
      case 2: {
        const uint8_t lineEnd = in.ConsumeBool() ? '\r' : '\n';
        const auto len = in.ConsumeIntegralInRange<std::size_t>(0, 512);
        AppendChunk(store, m, in.ConsumeBytes<uint8_t>(len), lineEnd);
        break;
      }
      case 3: {
        // A pattern repeated up to the whole store: reaches the full store from short inputs.
        const uint8_t lineEnd = in.ConsumeBool() ? '\r' : '\n';
        const auto len = in.ConsumeIntegralInRange<std::size_t>(1, 96);
        const std::vector<uint8_t> pattern = in.ConsumeBytes<uint8_t>(len);
        const auto total = in.ConsumeIntegralInRange<std::size_t>(0, kStoreSize + 64);
        chunk.clear();
        while (!pattern.empty() && chunk.size() < total) {
          const std::size_t take = std::min(pattern.size(), total - chunk.size());
          chunk.insert(chunk.end(), pattern.begin(),
                       pattern.begin() + static_cast<std::ptrdiff_t>(take));
        }
        AppendChunk(store, m, chunk, lineEnd);
        break;
      }
      case 4: {
        const uint64_t was = store.Generation();
        store.StartFresh();
        GPS_CHECK(store.Generation() != was);
        m.StartFresh(store.Generation());
        CheckCounters(store, m);
        break;
      }
      case 5:
        // What a file loaded so far: the capture's bytes up to here are whole.
        store.MarkLoaded();
        m.loadedEnd = static_cast<uint64_t>(m.size);
        CheckCounters(store, m);
        break;
      case 6:
        if (++selections <= kMaxSelections) Select(store, m, std::string(kGpggaKey));
        break;
      case 7:
        if (++selections <= kMaxSelections) Select(store, m, PickOtherKey(in));
        break;
      default:
        CheckSplitAndDecode(in.ConsumeRandomLengthString(256));
        break;
    }
    guarded.CheckGuards();
  }
  Select(store, m, std::string(kGpggaKey));
  CheckAllBytes(store, m);
  guarded.CheckGuards();
  return 0;
}
