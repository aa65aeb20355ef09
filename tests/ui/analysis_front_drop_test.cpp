// SPDX-License-Identifier: BSD-2-Clause
// The analysis window over a capture that keeps its newest bytes: as the store drops its
// oldest sentences, the window drops them too, and shows what a window opened afresh over the
// same store shows; the sentence chosen and the kind chosen stay while the store holds them.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/capture_store.h"
#include "core/store_step.h"
#include "corpus.h"
#include "model_testers.h"
#include "ui/analysis/analysis_window.h"
#include "ui/pictures/picture_view.h"

namespace gps::test {
namespace {

struct Window {
  explicit Window(const CaptureStore& store)
      : window([&store](const ui::AnalysisWindow::StoreLook& look) { look(store); }) {}
  ui::AnalysisWindow window;

  template <typename T>
  T* Find(const char* name) const {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) ADD_FAILURE() << "no control " << name;
    return found;
  }
  // The picture views have no meta-object of their own.
  template <typename T>
  const T& Picture() const {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      if (const T* picture = dynamic_cast<const T*>(widget)) return *picture;
    }
    ADD_FAILURE() << "no picture";
    static const T none;
    return none;
  }
  QAbstractItemModel& List() const { return *Find<QTableView>("sentenceTable")->model(); }
  QString Title() const { return Find<QLabel>("sentenceTitle")->text(); }
  // Every cell of the table, row by row; rows sorted when their order is not the point.
  std::vector<QString> Rows(const char* table, bool sorted) const {
    const QAbstractItemModel& model = *Find<QTableView>(table)->model();
    std::vector<QString> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
      rows.push_back(cells.join(QLatin1Char('|')));
    }
    if (sorted) std::sort(rows.begin(), rows.end());
    return rows;
  }
  qulonglong CurrentOffset() const {
    return Find<QTableView>("sentenceTable")
        ->currentIndex()
        .siblingAtColumn(0)
        .data()
        .toULongLong();
  }
};

// What the window shows, against a window opened afresh over the same store. The kinds keep
// the order of their first sight in the whole capture, so they are compared as a set.
// A picture is worked out when its page is shown: every page in turn, then the list again.
void TurnEveryPage(const Window& w) {
  auto* pages = w.Find<QTabWidget>("pages");
  for (int i = 1; i <= pages->count(); ++i) pages->setCurrentIndex(i % pages->count());
}

void ExpectShowsWhatAFreshWindowShows(const Window& w, const CaptureStore& store) {
  Window fresh(store);
  fresh.window.Refresh();
  TurnEveryPage(w);
  TurnEveryPage(fresh);
  ASSERT_FALSE(fresh.Picture<ui::TimeStripsView>().Shown().fixes.empty());
  EXPECT_EQ(w.Rows("sentenceTable", false), fresh.Rows("sentenceTable", false));
  EXPECT_EQ(w.Rows("kindTable", true), fresh.Rows("kindTable", true));
  EXPECT_EQ(w.Find<QLabel>("sentenceCount")->text(), fresh.Find<QLabel>("sentenceCount")->text());
  EXPECT_EQ(w.Picture<ui::TimeStripsView>().Shown(), fresh.Picture<ui::TimeStripsView>().Shown());
  EXPECT_EQ(w.Picture<ui::SkyPlotView>().Shown(), fresh.Picture<ui::SkyPlotView>().Shown());
}

// Bytes of a live capture in batches of a gathering at 115200 baud, as the reader stores them.
class Feed {
 public:
  explicit Feed(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // Stores the next batch; false once every byte went in.
  bool Next(CaptureStore& store) {
    if (at_ >= bytes_.size()) return false;
    const std::size_t n = std::min<std::size_t>(520, bytes_.size() - at_);
    store.AppendKeepingNewest(std::span(bytes_).subspan(at_, n), kLiveLineEnd);
    at_ += n;
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t at_ = 0;
};

std::vector<uint8_t> Repeated(const char* file, int times) {
  const std::vector<uint8_t> one = ReadBytes(CorpusDir() / file);
  std::vector<uint8_t> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), one.begin(), one.end());
  return all;
}

// Every recording of the corpus one after another: kinds come and, as the store moves on, go.
TEST(AnalysisFrontDrop, EveryDropLeavesWhatAFreshWindowShows) {
  std::vector<uint8_t> bytes;
  for (const auto& path : CorpusFiles()) {
    const std::vector<uint8_t> one = ReadBytes(path);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  auto store = std::make_unique<CaptureStore>();
  Window w(*store);
  const ModelTesters testers(w.window);
  Feed feed(bytes);
  int drops = 0;
  for (uint64_t begin = 0; feed.Next(*store);) {
    w.window.Refresh();
    if (store->Begin() == begin) continue;
    begin = store->Begin();
    ++drops;
    SCOPED_TRACE("drop " + std::to_string(drops) + " at " + std::to_string(begin));
    ExpectShowsWhatAFreshWindowShows(w, *store);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GE(drops, 10);
}

TEST(AnalysisFrontDrop, TheSentenceAndKindChosenStayWhileHeld) {
  // A greeting sent once, then a receiver's seconds on and on.
  const std::string greeting = "$PGRMT,GPS 15x-W software ver. 3.70,,,,,,,*00\r\n";
  std::vector<uint8_t> bytes(greeting.begin(), greeting.end());
  const std::vector<uint8_t> seconds = Repeated("telit-he910.gps", 4);
  bytes.insert(bytes.end(), seconds.begin(), seconds.end());
  auto store = std::make_unique<CaptureStore>();
  Window w(*store);
  const ModelTesters testers(w.window);
  Feed feed(bytes);
  while (store->Size() + 520 <= kStoreSize && feed.Next(*store)) {
  }
  w.window.Refresh();
  ASSERT_EQ(store->Begin(), 0u);

  // The greeting's kind chosen: it goes with its one sentence, and every kind is shown again.
  auto* kinds = w.Find<QComboBox>("kindFilter");
  kinds->setCurrentIndex(kinds->findText(QStringLiteral("PGRMT")));
  ASSERT_EQ(w.List().rowCount(), 1);
  const uint64_t begin = store->Begin();
  while (store->Begin() == begin && feed.Next(*store)) {
  }
  w.window.Refresh();
  EXPECT_EQ(kinds->currentIndex(), 0);
  EXPECT_EQ(kinds->findText(QStringLiteral("PGRMT")), -1);
  ExpectShowsWhatAFreshWindowShows(w, *store);

  // Another kind chosen and a sentence of it far from the front: both stay as the store drops
  // bytes before it; its line is counted from the oldest byte held, as a fresh window counts.
  kinds->setCurrentIndex(kinds->findText(QStringLiteral("GPGSA")));
  auto* list = w.Find<QTableView>("sentenceTable");
  list->setCurrentIndex(w.List().index(w.List().rowCount() / 2, 1));
  const qulonglong chosen = w.CurrentOffset();
  ASSERT_GT(chosen, store->Begin() + 30000);
  for (int drops = 0; drops < 2;) {
    const uint64_t before = store->Begin();
    ASSERT_TRUE(feed.Next(*store));
    w.window.Refresh();
    if (store->Begin() == before) continue;
    ++drops;
    ASSERT_LT(store->Begin(), chosen);
    EXPECT_EQ(kinds->currentText(), QStringLiteral("GPGSA"));
    EXPECT_EQ(w.CurrentOffset(), chosen);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("GPGSA"));
    Window fresh(*store);
    fresh.window.ShowSentenceAt(chosen);
    EXPECT_EQ(w.Title(), fresh.Title());
    EXPECT_TRUE(w.Title().endsWith(QStringLiteral("смещение %1").arg(chosen)))
        << w.Title().toStdString();
  }

  // Once the store drops it, nothing is chosen, as after a fresh capture.
  while (store->Begin() <= chosen && feed.Next(*store)) {
  }
  ASSERT_GT(store->Begin(), chosen);
  w.window.Refresh();
  EXPECT_FALSE(list->currentIndex().isValid());
  EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
  EXPECT_EQ(w.Title(), QStringLiteral("Выберите предложение в списке."));
  EXPECT_EQ(w.Find<QTableView>("fieldTable")->model()->rowCount(), 0);
  EXPECT_EQ(kinds->currentText(), QStringLiteral("GPGSA"));
}

// "Наблюдение" reads the session alone: while it is shown the window's copy of the store waits,
// and another page shown takes everything the store gained meanwhile.
TEST(AnalysisSessionPage, TheCopyWaitsWhileTheSessionIsShown) {
  auto store = std::make_unique<CaptureStore>();
  Window w(*store);
  const ModelTesters testers(w.window);
  w.window.SetSession({[] { return SessionStats{}; }, {}});
  auto* pages = w.Find<QTabWidget>("pages");
  pages->setCurrentIndex(pages->count() - 1);
  ASSERT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Наблюдение"));
  Feed feed(ReadBytes(CorpusDir() / "telit-he910.gps"));
  for (int i = 0; i < 40 && feed.Next(*store); ++i) w.window.Refresh();
  EXPECT_EQ(w.List().rowCount(), 0);
  pages->setCurrentIndex(0);
  EXPECT_GT(w.List().rowCount(), 0);
  ExpectShowsWhatAFreshWindowShows(w, *store);
}

}  // namespace
}  // namespace gps::test
