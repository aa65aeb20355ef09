#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "capture_store.h"
#include "status_texts.h"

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

TEST(StatusTexts, PrefixAndPlainDecimal) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {StoreSizeText(1), "Размер: 1"},
      {StoreSizeText(501), "Размер: 501"},
      {SelectionSizeText(0), "Размер: 0"},
      {SelectionSizeText(72), "Размер: 72"},
      {SelectionSizeText(-3), "Размер: -3"},
      {LineCountText(0), "Количество строк:  0"},
      {LineCountText(1234), "Количество строк:  1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
  EXPECT_EQ(kSizeDesignText, "Размер: 00000");
  EXPECT_EQ(kLineCountDesignText, "Количество строк:  00000");
}

}  // namespace
}  // namespace gps
