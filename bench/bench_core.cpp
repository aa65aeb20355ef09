// SPDX-License-Identifier: BSD-2-Clause
// Selection, decoding and file loading over a full store of real sentences, beside the memchr
// floor; built with GPS_MINMEA_DIR, also the decoding of the same store by minmea's
// minmea_parse_* (a peer's decoder, built from the checkout given), in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/capture_store.h"
#include "core/fix_track.h"
#include "core/nmea_decode.h"
#include "core/nmea_field_values.h"
#include "core/picture_feed.h"
#include "core/selection.h"
#include "core/sentence_index.h"
#include "corpus.h"
#include "perf_results.h"
#include "perf_verdict.h"
#include "sources/gps_file.h"

#ifdef GPS_MINMEA
#include <minmea.h>

#include <string>
#include <vector>
#endif

namespace {

// A full store built from the corpus's ordinary NMEA captures, repeated as needed.
const gps::CaptureStore& FullStore() {
  static const gps::CaptureStore store = [] {
    gps::CaptureStore s;
    const auto bytes = gps::test::ReadBytes(gps::test::CorpusDir() / "telit-he910.gps");
    while (!s.Full()) s.Append(bytes, '\r');
    return s;
  }();
  return store;
}

void BM_MemchrDollarScan(benchmark::State& state) {
  const auto& store = FullStore();
  const uint8_t* buf = store.Bytes().data();
  const std::size_t end = static_cast<std::size_t>(store.Size());
  for (auto _ : state) {
    std::size_t i = 0;
    std::size_t found = 0;
    while (i < end) {
      const void* d = std::memchr(buf + i, '$', end - i);
      if (d == nullptr) break;
      ++found;
      i = static_cast<std::size_t>(static_cast<const uint8_t*>(d) - buf) + 1;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(end));
}
BENCHMARK(BM_MemchrDollarScan);

void BM_SelectSentencesFullStore(benchmark::State& state) {
  gps::CaptureStore store = FullStore();
  for (auto _ : state) {
    auto r = gps::SelectSentences(store, gps::test::kGpggaKey);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * store.Size());
}
BENCHMARK(BM_SelectSentencesFullStore);

// A pass over every sentence of the full store: pass(bytes) returns a count the compiler must
// keep.
template <typename Pass>
void EverySentence(benchmark::State& state, Pass pass) {
  const auto& store = FullStore();
  const std::span<const uint8_t> bytes(store.Bytes().data(),
                                       static_cast<std::size_t>(store.Size()));
  for (auto _ : state) benchmark::DoNotOptimize(pass(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * store.Size());
}

// Every sentence of the full store split into one reused Sentence: count(sentence) for each
// adds to a number the compiler must keep.
template <typename Count>
void EverySplitSentence(benchmark::State& state, Count count) {
  gps::nmea::Sentence sentence;
  EverySentence(state, [&](std::span<const uint8_t> bytes) {
    std::size_t total = 0;
    gps::nmea::ForEachParsedSentenceFrom(
        bytes, {}, true, gps::nmea::Split::Fields, sentence,
        [&](const gps::nmea::SentenceSpan&, const gps::nmea::Sentence* s) {
          if (s != nullptr) total += count(*s);
          return true;
        });
    return total;
  });
}

// Decoding: every sentence split at its commas, its checksum checked, and every field turned
// into its value (numbers, times, dates, angles, letter codes) by the field tables. No display
// text is made: the window makes that for the one sentence the user selects.
void BM_DecodeEverySentenceFullStore(benchmark::State& state) {
  gps::nmea::SentenceValues values;
  EverySplitSentence(state, [&values](const gps::nmea::Sentence& s) {
    gps::nmea::DecodeValues(s, values);
    return values.fields.size() - values.faulty +
           (s.checksum == gps::nmea::ChecksumState::Good ? 1 : 0);
  });
}
BENCHMARK(BM_DecodeEverySentenceFullStore);

#ifdef GPS_MINMEA
// minmea over the same store: each sentence handed over as its own C string (made once, outside
// the timing), its kind and checksum found by minmea_sentence_id, then decoded by the
// minmea_parse_* of its kind into minmea's frame of that kind.
void BM_MinmeaEverySentenceFullStore(benchmark::State& state) {
  const auto& store = FullStore();
  std::vector<std::string> lines(1);
  for (int32_t i = 0; i < store.Stored(); ++i) {
    const char c = static_cast<char>(store.CaptureBuffer[static_cast<std::size_t>(i)]);
    lines.back() += c;
    if (c == '\n') lines.emplace_back();
  }
  for (auto _ : state) {
    std::size_t decoded = 0;
    for (const std::string& line : lines) {
      const char* s = line.c_str();
      switch (minmea_sentence_id(s, false)) {
        case MINMEA_SENTENCE_GGA: {
          minmea_sentence_gga f;
          decoded += minmea_parse_gga(&f, s) ? 1 : 0;
          break;
        }
        case MINMEA_SENTENCE_RMC: {
          minmea_sentence_rmc f;
          decoded += minmea_parse_rmc(&f, s) ? 1 : 0;
          break;
        }
        case MINMEA_SENTENCE_GSA: {
          minmea_sentence_gsa f;
          decoded += minmea_parse_gsa(&f, s) ? 1 : 0;
          break;
        }
        case MINMEA_SENTENCE_GSV: {
          minmea_sentence_gsv f;
          decoded += minmea_parse_gsv(&f, s) ? 1 : 0;
          break;
        }
        case MINMEA_SENTENCE_GLL: {
          minmea_sentence_gll f;
          decoded += minmea_parse_gll(&f, s) ? 1 : 0;
          break;
        }
        case MINMEA_SENTENCE_VTG: {
          minmea_sentence_vtg f;
          decoded += minmea_parse_vtg(&f, s) ? 1 : 0;
          break;
        }
        case MINMEA_SENTENCE_ZDA: {
          minmea_sentence_zda f;
          decoded += minmea_parse_zda(&f, s) ? 1 : 0;
          break;
        }
        case MINMEA_SENTENCE_GST: {
          minmea_sentence_gst f;
          decoded += minmea_parse_gst(&f, s) ? 1 : 0;
          break;
        }
        case MINMEA_SENTENCE_GBS: {
          minmea_sentence_gbs f;
          decoded += minmea_parse_gbs(&f, s) ? 1 : 0;
          break;
        }
        default:
          break;
      }
    }
    if (decoded == 0) state.SkipWithError("minmea decoded nothing");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * store.Stored());
}
BENCHMARK(BM_MinmeaEverySentenceFullStore);
#endif

// The first part of decoding alone: every sentence split at its commas, its checksum checked.
void BM_SplitEverySentenceFullStore(benchmark::State& state) {
  EverySplitSentence(state, [](const gps::nmea::Sentence& s) { return s.fields.size(); });
}
BENCHMARK(BM_SplitEverySentenceFullStore);

// The same with every field's Russian label and value text as the window shows them.
void BM_DisplayTextOfEverySentenceFullStore(benchmark::State& state) {
  EverySplitSentence(
      state, [](const gps::nmea::Sentence& s) { return gps::nmea::Decode(s).fields.size(); });
}
BENCHMARK(BM_DisplayTextOfEverySentenceFullStore);

// What the analysis window does with a store: where each sentence lies, its kind, its checksum.
void BM_IndexEverySentenceFullStore(benchmark::State& state) {
  EverySentence(state, [](std::span<const uint8_t> bytes) {
    gps::nmea::SentenceIndex index;
    index.Update(bytes, true);
    return index.Sentences().size();
  });
}
BENCHMARK(BM_IndexEverySentenceFullStore);

// What the export and the pictures read from a store through the same walk: its fixes, and
// the sky with the fixes as the pictures follow a capture.
void BM_FixTrackFullStore(benchmark::State& state) {
  EverySentence(state, [](std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return gps::BuildFixTrack(text).fixes.size();
  });
}
BENCHMARK(BM_FixTrackFullStore);

void BM_PictureFeedFullStore(benchmark::State& state) {
  EverySentence(state, [](std::span<const uint8_t> bytes) {
    gps::PictureFeed feed;
    feed.Follow(bytes, true);
    return feed.Sky().satellites.size();
  });
}
BENCHMARK(BM_PictureFeedFullStore);

void BM_LoadFileIntoStoreAndViewText(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "gps-bench-100000.gps";
  {
    const auto& store = FullStore();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(store.Bytes().data()), gps::kStoreSize);
  }
  auto store = std::make_unique<gps::CaptureStore>();
  for (auto _ : state) {
    store->StartFresh();
    auto load = gps::LoadGpsFileInto(*store, path.string());
    benchmark::DoNotOptimize(load);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * gps::kStoreSize);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFileIntoStoreAndViewText);

// A file far beyond the store: only what fits is read, the rest is counted from its size.
void BM_LoadSparse32GbFile(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "gps-bench-32g.gps";
  std::ofstream(path, std::ios::binary).write("$GPGGA,1\r\n", 10);
  std::filesystem::resize_file(path, std::uintmax_t{32} << 30);  // holes: no disk is used
  auto store = std::make_unique<gps::CaptureStore>();
  for (auto _ : state) {
    store->StartFresh();
    auto load = gps::LoadGpsFileInto(*store, path.string());
    if (load.stored != gps::kStoreSize) state.SkipWithError("the store was not filled");
    benchmark::DoNotOptimize(load);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSparse32GbFile);

}  // namespace

int main(int argc, char** argv) {
  gps::bench::CollectingReporter results;
  if (!gps::bench::RunBenchmarks(&argc, argv, results)) return 1;

  using gps::bench::Fixed;
  const double scan = results.Seconds("BM_MemchrDollarScan");
  const double select = results.Seconds("BM_SelectSentencesFullStore");
  const double load = results.Seconds("BM_LoadFileIntoStoreAndViewText");
  const double huge = results.Seconds("BM_LoadSparse32GbFile");
  const double decode = results.Seconds("BM_DecodeEverySentenceFullStore");
  const double index = results.Seconds("BM_IndexEverySentenceFullStore");
  const double display = results.Seconds("BM_DisplayTextOfEverySentenceFullStore");
  const double split = results.Seconds("BM_SplitEverySentenceFullStore");
  if (results.AnyFailed() || scan <= 0 || select <= 0 || load <= 0 || huge <= 0 || decode <= 0 ||
      index <= 0 || display <= 0 || split <= 0) {
    return 1;
  }
  gps::bench::Figure("2. memchr scan for \"$\", full store (us)", Fixed(scan * 1e6, 1));
  gps::bench::Figure("2. SelectSentences, full store (us)", Fixed(select * 1e6, 1));
  const bool holds = gps::bench::Verdict(
      "2. selection / memchr scan", Fixed(select / scan, 2) + "x", "<= 3x", select / scan <= 3.0);
  gps::bench::Figure("decoding: every sentence split, checked, each field to its value (us)",
                     Fixed(decode * 1e6, 1));
  gps::bench::Figure("  of which split at commas and checksum checked (us)", Fixed(split * 1e6, 1));
  gps::bench::Figure("index: every sentence's place, kind and checksum (us)",
                     Fixed(index * 1e6, 1));
  gps::bench::Figure("display text of every sentence, as shown for the one selected (us)",
                     Fixed(display * 1e6, 1));
  const bool decodeHolds =
      gps::bench::Verdict("decoding every sentence / $GPGGA selection scan",
                          Fixed(decode / select, 2) + "x", "<= 3x", decode / select <= 3.0);
  gps::bench::Figure("index of every sentence / $GPGGA selection scan",
                     Fixed(index / select, 2) + "x");
  bool minmeaHolds = true;
#ifdef GPS_MINMEA
  const double minmea = results.Seconds("BM_MinmeaEverySentenceFullStore");
  if (minmea <= 0) return 1;
  gps::bench::Figure("minmea: every sentence, minmea_sentence_id and minmea_parse_* (us)",
                     Fixed(minmea * 1e6, 1));
  minmeaHolds =
      gps::bench::Verdict("decoding every sentence / minmea's minmea_parse_*",
                          Fixed(decode / minmea, 2) + "x", "<= 0.5x", decode / minmea <= 0.5);
#endif
  gps::bench::Figure("8. load of a 100000-byte file (us)", Fixed(load * 1e6, 1));
  gps::bench::Figure("8. load of a 32 GB sparse file (us)", Fixed(huge * 1e6, 1));
  const bool hugeHolds =
      gps::bench::Verdict("17. 32 GB sparse file / 100000-byte file load",
                          Fixed(huge / load, 2) + "x", "<= 2x", huge / load <= 2.0);
  return holds && hugeHolds && decodeHolds && minmeaHolds ? 0 : 1;
}
