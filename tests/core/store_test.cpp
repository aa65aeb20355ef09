// SPDX-License-Identifier: BSD-2-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/capture_store.h"
#include "core/status_texts.h"
#include "core/store_follower.h"
#include "core/store_step.h"

namespace gps {
namespace {

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string Text(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(CaptureStore, StartsEmpty) {
  auto store = std::make_unique<CaptureStore>();
  EXPECT_EQ(store->Size(), 0);
  EXPECT_TRUE(store->Bytes().empty());
  EXPECT_EQ(store->LineCount(), 0);
  EXPECT_EQ(store->FreeRoom(), kStoreSize);
  EXPECT_EQ(store->Generation(), 1u);
  EXPECT_EQ(StoreSizeText(store->Size()), "Размер: 1");
}

TEST(CaptureStore, ElevenCharactersAndCrLfShowSize14) {
  auto store = std::make_unique<CaptureStore>();
  for (uint8_t b : Bytes("$GPGGA,1234\r\n")) ASSERT_EQ(store->Append({&b, 1}, '\n').stored, 1);
  EXPECT_EQ(store->Size(), 13);
  EXPECT_EQ(StoreSizeText(store->Size()), "Размер: 14");
  EXPECT_EQ(Text(store->Bytes()), "$GPGGA,1234\r\n");
}

TEST(CaptureStore, StartFreshEmptiesItAndChangesTheGeneration) {
  auto store = std::make_unique<CaptureStore>();
  store->Append(Bytes("abcdefgh\n"), '\n');
  store->MarkLoaded();
  ASSERT_EQ(store->LineCount(), 1);
  const uint64_t generation = store->Generation();
  store->StartFresh();
  EXPECT_EQ(store->Size(), 0);
  EXPECT_EQ(store->LineCount(), 0);
  EXPECT_EQ(store->End(), 0u);
  EXPECT_EQ(store->LoadedEnd(), 0u);
  EXPECT_NE(store->Generation(), generation);
  store->Append(Bytes("XYZ"), '\n');
  EXPECT_EQ(Text(store->Bytes()), "XYZ");
}

TEST(CaptureStore, AppendCountsOnlyTheGivenLineEnd) {
  auto store = std::make_unique<CaptureStore>();
  const AppendResult cr = store->Append(Bytes("a\r\nb\r\nc"), '\r');
  EXPECT_EQ(cr.stored, 7);
  EXPECT_EQ(cr.lineEnds, 2);
  EXPECT_EQ(cr.sizeAtLastLineEnd, 5);  // right after the second CR
  const AppendResult lf = store->Append(Bytes("x\ny"), '\n');
  EXPECT_EQ(lf.lineEnds, 1);
  EXPECT_EQ(lf.sizeAtLastLineEnd, 9);
  EXPECT_EQ(store->LineCount(), 3);
  EXPECT_EQ(store->Size(), 10);
  EXPECT_EQ(store->End(), 10u);
  EXPECT_EQ(store->Append(Bytes("zz"), '\n').sizeAtLastLineEnd, 0);
}

TEST(CaptureStore, NeverWritesPastItsEnd) {
  auto store = std::make_unique<CaptureStore>();
  const std::string almost(kStoreSize - 2, 'x');
  ASSERT_EQ(store->Append(Bytes(almost), '\n').stored, kStoreSize - 2);
  const AppendResult r = store->Append(Bytes("\n\n\n\n"), '\n');
  EXPECT_EQ(r.stored, 2);
  EXPECT_EQ(r.lineEnds, 2);
  EXPECT_EQ(r.sizeAtLastLineEnd, kStoreSize);
  EXPECT_TRUE(store->Full());
  EXPECT_EQ(store->Size(), kStoreSize);
  EXPECT_EQ(store->Append(Bytes("q"), '\n').stored, 0);
  EXPECT_EQ(store->Size(), kStoreSize);
  EXPECT_EQ(store->End(), static_cast<uint64_t>(kStoreSize));
  EXPECT_EQ(store->LineCount(), 2);
  EXPECT_EQ(StoreSizeText(store->Size()), "Размер: 100001");
}

// A reader learns from each look what changed: a fresh capture, new bytes, a loaded file's end.
TEST(StoreFollower, TellsWhatChangedSinceTheLastLook) {
  auto store = std::make_unique<CaptureStore>();
  StoreFollower follower;
  StoreChange c = follower.Follow(*store);
  EXPECT_TRUE(c.fresh);  // the first look finds the program's first capture
  EXPECT_TRUE(c.added.empty());

  store->Append(Bytes("$GPGGA,1\r"), '\r');
  store->MarkLoaded();
  c = follower.Follow(*store);
  EXPECT_FALSE(c.fresh);
  EXPECT_EQ(Text(c.added), "$GPGGA,1\r");
  EXPECT_TRUE(c.loadedMoved);
  EXPECT_EQ(c.loadedEnd, 9u);

  EXPECT_FALSE(follower.Follow(*store).Any());

  store->Append(Bytes("\n$GP"), '\n');
  c = follower.Follow(*store);
  EXPECT_EQ(Text(c.added), "\n$GP");
  EXPECT_FALSE(c.loadedMoved);

  // A fresh capture that grew past what the reader had seen is still told as fresh.
  store->StartFresh();
  store->Append(Bytes("$GNRMC,long enough to pass the old end\n"), '\n');
  c = follower.Follow(*store);
  EXPECT_TRUE(c.fresh);
  EXPECT_EQ(Text(c.added), "$GNRMC,long enough to pass the old end\n");
  EXPECT_FALSE(c.loadedMoved);
  EXPECT_EQ(c.loadedEnd, 0u);

  store->Append(Bytes("more"), '\n');
  follower.CatchUp(*store);
  EXPECT_FALSE(follower.Follow(*store).Any());
}

// Both roads store through one step; only the byte that ends a line differs.
TEST(StoreStep, CountsTheRoadsLineEndAndGivesTheStoredText) {
  struct Case {
    uint8_t lineEnd;
    int32_t lines;
  };
  for (const Case c : {Case{kFileLineEnd, 2}, Case{kLiveLineEnd, 1}}) {
    auto store = std::make_unique<CaptureStore>();
    std::string text = "before:";
    const AppendResult r = StoreBytes(*store, Bytes({"a\r\nb\r\xC4\0", 7}), c.lineEnd, text);
    EXPECT_EQ(r.stored, 7);
    EXPECT_EQ(r.lineEnds, c.lines);
    EXPECT_EQ(store->LineCount(), c.lines);
    EXPECT_EQ(text, "before:a\r\nb\r\u0414");  // Windows-1251 text; the 0 byte adds nothing
  }
}

TEST(StoreStep, TextCoversOnlyWhatFitInTheStore) {
  auto store = std::make_unique<CaptureStore>();
  store->Append(Bytes(std::string(kStoreSize - 2, 'a')), '\n');
  std::string text;
  const AppendResult r = StoreBytes(*store, Bytes("xy\nz"), kLiveLineEnd, text);
  EXPECT_EQ(r.stored, 2);
  EXPECT_EQ(r.lineEnds, 0);
  EXPECT_EQ(text, "xy");
  EXPECT_TRUE(store->Full());
}

// A capture that does not stop at a full store: after every batch the store holds the newest
// bytes of everything appended, from the start of a line, never more than it has room for.
TEST(CaptureStore, KeepingTheNewestDropsWholeOldLines) {
  struct Case {
    const char* name;
    std::string line;   // repeated
    std::size_t batch;  // bytes a batch
    std::size_t total;  // bytes appended in all
    bool lines;         // the text has line ends near enough to cut at
  };
  const std::vector<Case> cases = {
      {"sentences, small batches", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M*47\r\n",
       64, 350000, true},
      {"sentences, one batch bigger than the store",
       "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n", 150001, 450000,
       true},
      {"no line ends", "abcdefghij", 256, 250000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = std::make_unique<CaptureStore>();
    std::string all;
    StoreFollower follower;
    int drops = 0;
    while (all.size() < c.total) {
      std::string batch;
      while (batch.size() < c.batch) batch += c.line;
      batch.resize(c.batch);
      all += batch;
      const AppendResult r = store->AppendKeepingNewest(Bytes(batch), '\n');
      ASSERT_EQ(static_cast<std::size_t>(r.stored), batch.size());
      ASSERT_EQ(store->End(), all.size());
      ASSERT_LE(store->Size(), kStoreSize);
      ASSERT_EQ(Text(store->Bytes()), all.substr(static_cast<std::size_t>(store->Begin())));
      const StoreChange change = follower.Follow(*store);
      if (change.dropped) {
        ++drops;
        EXPECT_GE(store->Size(), kStoreSize - kStoreDropAtLeast - 1024);
        if (c.lines) {
          EXPECT_EQ(all[static_cast<std::size_t>(store->Begin()) - 1], '\n');
        }
      }
      if (r.sizeAtLastLineEnd > 0) {
        EXPECT_EQ(store->Bytes()[static_cast<std::size_t>(r.sizeAtLastLineEnd) - 1], '\n');
      }
    }
    EXPECT_EQ(store->LineCount(), std::count(all.begin(), all.end(), '\n'));
    // Drops come a tenth of the store at a time, not with every batch.
    EXPECT_GT(drops, 0);
    EXPECT_LE(drops, static_cast<int>(c.total / kStoreDropAtLeast) + 1);
  }
}

}  // namespace
}  // namespace gps