// SPDX-License-Identifier: BSD-2-Clause
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/capture_store.h"
#include "core/status_texts.h"
#include "core/store_step.h"

namespace gps {
namespace {

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(CaptureStore, StartsEmptyAndZeroFilled) {
  auto store = std::make_unique<CaptureStore>();
  EXPECT_EQ(store->WritePos, 1);
  EXPECT_EQ(store->LineCount, 0);
  EXPECT_EQ(store->At(1), 0);
  EXPECT_EQ(store->At(kStoreSize), 0);
  EXPECT_EQ(StoreSizeText(store->WritePos), "Размер: 1");
}

TEST(CaptureStore, ElevenCharactersAndCrLfLeaveWritePosAt14) {
  auto store = std::make_unique<CaptureStore>();
  for (uint8_t b : Bytes("$GPGGA,1234\r\n")) ASSERT_TRUE(Append(*store, b));
  EXPECT_EQ(store->WritePos, 14);
  EXPECT_EQ(StoreSizeText(store->WritePos), "Размер: 14");
  EXPECT_EQ(store->At(1), '$');
  EXPECT_EQ(store->At(13), '\n');
}

TEST(CaptureStore, ResetRewindsCountersButKeepsOlderBytes) {
  auto store = std::make_unique<CaptureStore>();
  AppendCounting(*store, Bytes("abcdefgh\n"), '\n');
  ASSERT_EQ(store->LineCount, 1);
  Reset(*store);
  EXPECT_EQ(store->WritePos, 1);
  EXPECT_EQ(store->LineCount, 0);
  AppendCounting(*store, Bytes("XYZ"), '\n');
  EXPECT_EQ(store->WritePos, 4);
  const std::string kept(store->CaptureBuffer.begin() + 3, store->CaptureBuffer.begin() + 9);
  EXPECT_EQ(kept, "defgh\n");
  EXPECT_EQ(store->At(1), 'X');
}

TEST(CaptureStore, AppendCountingCountsOnlyTheGivenLineEnd) {
  auto store = std::make_unique<CaptureStore>();
  const AppendResult cr = AppendCounting(*store, Bytes("a\r\nb\r\nc"), '\r');
  EXPECT_EQ(cr.stored, 7);
  EXPECT_EQ(cr.lineEnds, 2);
  EXPECT_EQ(cr.posAfterLast, 6);  // right after the second CR
  const AppendResult lf = AppendCounting(*store, Bytes("x\ny"), '\n');
  EXPECT_EQ(lf.lineEnds, 1);
  EXPECT_EQ(lf.posAfterLast, 10);
  EXPECT_EQ(store->LineCount, 3);
  EXPECT_EQ(store->WritePos, 11);
  EXPECT_EQ(AppendCounting(*store, Bytes("zz"), '\n').posAfterLast, 0);
}

TEST(CaptureStore, NeverWritesPastItsLastPosition) {
  auto store = std::make_unique<CaptureStore>();
  const std::string almost(kStoreSize - 2, 'x');
  ASSERT_EQ(AppendCounting(*store, Bytes(almost), '\n').stored, kStoreSize - 2);
  const AppendResult r = AppendCounting(*store, Bytes("\n\n\n\n"), '\n');
  EXPECT_EQ(r.stored, 2);
  EXPECT_EQ(r.lineEnds, 2);
  EXPECT_EQ(r.posAfterLast, kStoreSize + 1);
  EXPECT_TRUE(store->Full());
  EXPECT_EQ(store->WritePos, kStoreSize + 1);
  EXPECT_FALSE(Append(*store, 'q'));
  EXPECT_EQ(AppendCounting(*store, Bytes("q"), '\n').stored, 0);
  EXPECT_EQ(store->WritePos, kStoreSize + 1);
  EXPECT_EQ(store->LineCount, 2);
  EXPECT_EQ(StoreSizeText(store->WritePos), "Размер: 100001");
}

TEST(CaptureStore, RefusesToWriteWithAWritePosOutsideTheStore) {
  for (int32_t bad : {0, -1, -100000, kStoreSize + 2, INT32_MAX}) {
    auto store = std::make_unique<CaptureStore>();
    store->WritePos = bad;
    EXPECT_FALSE(Append(*store, 'a')) << bad;
    EXPECT_EQ(AppendCounting(*store, Bytes("abc"), '\n').stored, 0) << bad;
    EXPECT_EQ(store->WritePos, bad);
    EXPECT_EQ(store->Stored(), 0);
  }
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
    EXPECT_EQ(store->LineCount, c.lines);
    EXPECT_EQ(text, "before:a\r\nb\r\u0414");  // Windows-1251 text; the 0 byte adds nothing
  }
}

TEST(StoreStep, TextCoversOnlyWhatFitInTheStore) {
  auto store = std::make_unique<CaptureStore>();
  store->WritePos = kStoreSize - 1;
  std::string text;
  const AppendResult r = StoreBytes(*store, Bytes("xy\nz"), kLiveLineEnd, text);
  EXPECT_EQ(r.stored, 2);
  EXPECT_EQ(r.lineEnds, 0);
  EXPECT_EQ(text, "xy");
  EXPECT_TRUE(store->Full());
}

}  // namespace
}  // namespace gps
