// The live display's pacer: text with the next frame, counters less often, both at once on
// Flush, and the counters shown always the last ones given.

#include "display_pacer.h"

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
};

struct Rig {
  Rig() { clock.start(); }
  QElapsedTimer clock;
  Shown shown;
  DisplayPacer pacer{[this](const QString& t) {
                       shown.text += t;
                       shown.textAt.push_back(clock.elapsed());
                     },
                     [this](int32_t pos, int32_t lines) {
                       shown.counters.emplace_back(pos, lines);
                       shown.countersAt.push_back(clock.elapsed());
                     }};
};

TEST(DisplayPacerTest, ShowsTextEachFrameAndCountersLessOften) {
  Rig r;
  // A receiver's pace: a few characters every 5 ms, a line end now and then, for 1 s.
  QString sent;
  int32_t pos = 1;
  for (int i = 0; i < 200; ++i) {
    const QString piece = QStringLiteral("abc%1").arg(i % 10);
    r.pacer.AddText(piece);
    sent += piece;
    pos += 4;
    if (i % 3 == 0) r.pacer.SetCounters(pos, i / 3 + 1);
    QTest::qWait(5);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !r.pacer.Pending(); }, 2000));
  EXPECT_EQ(r.shown.text, sent);
  ASSERT_FALSE(r.shown.counters.empty());
  EXPECT_EQ(r.shown.counters.back(), std::make_pair(pos - 4 * (199 % 3), 199 / 3 + 1));
  // Never closer together than their intervals (a loaded machine only spaces them out more).
  for (std::size_t i = 1; i < r.shown.textAt.size(); ++i) {
    EXPECT_GE(r.shown.textAt[i] - r.shown.textAt[i - 1], DisplayPacer::kFrameMs - 1);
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
}

TEST(DisplayPacerTest, FlushShowsEverythingWaitingAtOnce) {
  Rig r;
  r.pacer.AddText(QStringLiteral("first"));
  r.pacer.SetCounters(6, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !r.pacer.Pending(); }, 1000));  // after a quiet spell
  r.pacer.AddText(QStringLiteral("\nsecond"));
  r.pacer.SetCounters(7, 1);
  r.pacer.SetCounters(14, 1);
  EXPECT_TRUE(r.pacer.Pending());
  r.pacer.Flush();
  EXPECT_FALSE(r.pacer.Pending());
  EXPECT_EQ(r.shown.text, QStringLiteral("first\nsecond"));
  EXPECT_EQ(r.shown.counters.back(), std::make_pair(14, 1));
  EXPECT_EQ(r.shown.counters.size(), 2u);
}

// A source the pacer collects from, as the window collects the store's new text.
struct PullRig {
  PullRig() { clock.start(); }
  QElapsedTimer clock;
  QString source;  // stored, not yet taken
  std::vector<qint64> collectedAt;
  Shown shown;
  DisplayPacer pacer{[this](const QString& t) {
                       shown.text += t;
                       shown.textAt.push_back(clock.elapsed());
                     },
                     [](int32_t, int32_t) {},
                     [this] {
                       collectedAt.push_back(clock.elapsed());
                       pacer.AddText(std::exchange(source, QString()));
                     }};
};

TEST(DisplayPacerTest, AWakeIsCollectedWithTheNextFrameAndFlushCollectsAtOnce) {
  PullRig r;
  // Bytes stored every 5 ms for half a second, each time with a wake, as a reader wakes a
  // window that has not yet collected.
  QString sent;
  for (int i = 0; i < 100; ++i) {
    const QString piece = QStringLiteral("x%1").arg(i % 10);
    r.source += piece;
    sent += piece;
    r.pacer.Wake();
    QTest::qWait(5);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !r.pacer.Pending(); }, 2000));
  EXPECT_EQ(r.shown.text, sent);
  EXPECT_TRUE(r.source.isEmpty());
  // One collection per frame, whatever the number of wakes.
  ASSERT_GE(r.collectedAt.size(), 2u);
  for (std::size_t i = 1; i < r.collectedAt.size(); ++i) {
    EXPECT_GE(r.collectedAt[i] - r.collectedAt[i - 1], DisplayPacer::kFrameMs - 1);
  }

  // Whatever waits at the source is shown at once on Flush, woken or not.
  r.source = QStringLiteral("tail");
  r.pacer.Flush();
  EXPECT_EQ(r.shown.text, sent + QStringLiteral("tail"));
  EXPECT_FALSE(r.pacer.Pending());
}

}  // namespace
}  // namespace gps::test
