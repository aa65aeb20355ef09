// SPDX-License-Identifier: BSD-2-Clause
// The live display's pacer: it asks its source with the next frame after a wake, shows the
// text each frame and the counters less often, everything at once on Flush, and the counters
// shown are always the last ones that arrived.

#include "ui/window/display_pacer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <utility>
#include <vector>

namespace gps::test {
namespace {

using ui::DisplayPacer;

struct Shown {
  QString text;
  std::vector<std::pair<int32_t, int32_t>> counters;
  std::vector<qint64> textAt;      // ms since start, per text shown
  std::vector<qint64> countersAt;  // the same for counters
  int fullNotices = 0;
};

// A source that holds what arrived until the pacer asks, as the capture reader does.
struct Rig {
  Rig() { clock.start(); }
  void Arrive(const std::string& text, std::optional<StoreCounters> counters = {}) {
    source.text += text;
    if (counters) source.counters = counters;
  }
  QElapsedTimer clock;
  Arrived source;  // arrived, not yet asked for
  std::vector<qint64> askedAt;
  Shown shown;
  DisplayPacer pacer{[this] {
                       askedAt.push_back(clock.elapsed());
                       return std::exchange(source, Arrived());
                     },
                     [this](const DisplayPacer::Frame& frame) {
                       if (!frame.text.isEmpty()) {
                         shown.text += frame.text;
                         shown.textAt.push_back(clock.elapsed());
                       }
                       if (frame.counters) {
                         shown.counters.emplace_back(frame.counters->size,
                                                     frame.counters->lineCount);
                         shown.countersAt.push_back(clock.elapsed());
                       }
                       if (frame.storeFull) ++shown.fullNotices;
                     }};
};

TEST(DisplayPacerTest, ShowsTextEachFrameAndCountersLessOften) {
  Rig r;
  // A receiver's pace: a few characters every 5 ms, a line end now and then, for 1 s, each
  // time with a wake, as a reader wakes a window that has not yet asked.
  QString sent;
  int32_t pos = 1;
  for (int i = 0; i < 200; ++i) {
    const std::string piece = "abc" + std::to_string(i % 10);
    r.Arrive(piece);
    sent += QString::fromStdString(piece);
    pos += 4;
    if (i % 3 == 0) r.Arrive("", StoreCounters{pos, i / 3 + 1});
    r.pacer.Wake();
    QTest::qWait(5);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !r.pacer.Pending(); }, 2000));
  EXPECT_EQ(r.shown.text, sent);
  ASSERT_FALSE(r.shown.counters.empty());
  EXPECT_EQ(r.shown.counters.back(), std::make_pair(pos - 4 * (199 % 3), 199 / 3 + 1));
  // Never closer together than their intervals (a loaded machine only spaces them out more).
  for (std::size_t i = 1; i < r.shown.textAt.size(); ++i) {
    EXPECT_GE(r.shown.textAt[i] - r.shown.textAt[i - 1], DisplayPacer::kTextGapMs - 1);
  }
  for (std::size_t i = 1; i < r.shown.countersAt.size(); ++i) {
    EXPECT_GE(r.shown.countersAt[i] - r.shown.countersAt[i - 1], DisplayPacer::kCountersMs - 1);
  }
  EXPECT_GT(r.shown.textAt.size(), r.shown.countersAt.size());
  // While text comes in, counters are shown with a frame of it (the last ones may come alone).
  for (std::size_t i = 0; i + 1 < r.shown.countersAt.size(); ++i) {
    const qint64 at = r.shown.countersAt[i];
    EXPECT_TRUE(std::any_of(r.shown.textAt.begin(), r.shown.textAt.end(),
                            [at](qint64 t) { return t <= at && at - t <= 1; }))
        << "counters shown at " << at << " ms without text";
  }
  // One question per frame, whatever the number of wakes.
  ASSERT_GE(r.askedAt.size(), 2u);
  for (std::size_t i = 1; i < r.askedAt.size(); ++i) {
    EXPECT_GE(r.askedAt[i] - r.askedAt[i - 1], DisplayPacer::kTextGapMs - 1);
  }
}

TEST(DisplayPacerTest, FlushAsksAndShowsEverythingAtOnce) {
  Rig r;
  r.Arrive("first", StoreCounters{6, 0});
  r.pacer.Wake();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !r.pacer.Pending(); }, 1000));  // after a quiet spell
  r.Arrive("\nsecond", StoreCounters{7, 1});
  r.pacer.Wake();
  r.Arrive("", StoreCounters{14, 1});
  EXPECT_TRUE(r.pacer.Pending());
  r.pacer.Flush();
  EXPECT_FALSE(r.pacer.Pending());
  EXPECT_EQ(r.shown.text, QStringLiteral("first\nsecond"));
  EXPECT_EQ(r.shown.counters.back(), std::make_pair(14, 1));
  EXPECT_EQ(r.shown.counters.size(), 2u);

  // Whatever waits at the source is shown at once on Flush, woken or not.
  r.Arrive("tail");
  r.pacer.Flush();
  EXPECT_EQ(r.shown.text, QStringLiteral("first\nsecondtail"));
  EXPECT_TRUE(r.source.text.empty());
}

TEST(DisplayPacerTest, AFullStoreShowsTheLastCountersAtOnceWithTheNotice) {
  Rig r;
  r.Arrive("a\n", StoreCounters{3, 1});
  r.pacer.Wake();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !r.pacer.Pending(); }, 1000));
  // Counters shown a moment ago would wait 200 ms; at a full store they come with its frame.
  r.source.text = "bc";
  r.source.counters = StoreCounters{5, 1};
  r.source.storeFull = true;
  r.pacer.Wake();
  ASSERT_TRUE(QTest::qWaitFor([&] { return r.shown.fullNotices > 0; }, 1000));
  EXPECT_EQ(r.shown.text, QStringLiteral("a\nbc"));
  EXPECT_EQ(r.shown.counters.back(), std::make_pair(5, 1));
  EXPECT_EQ(r.shown.fullNotices, 1);
  EXPECT_FALSE(r.pacer.Pending());
}

}  // namespace
}  // namespace gps::test
