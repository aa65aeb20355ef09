// SPDX-License-Identifier: BSD-2-Clause
// The analysis window repaints only what an update changed. What it then shows must be what a
// whole repaint of it draws: rows appended into an empty list, at its end while it follows
// the end, below it while the user looks further up, with the row numbers beside them.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <memory>

#include "core/capture_store.h"
#include "corpus.h"
#include "ui/analysis/analysis_window.h"

namespace gps::ui {
namespace {

// The window as it is on the screen, and as it is when painted whole.
struct Shown {
  QImage onScreen;
  QImage whole;
};

Shown Look(QWidget& window) {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return {
      window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32),
      window.grab().toImage().convertToFormat(QImage::Format_RGB32)};
}

// The window shown over a store of its own, and its sentence list.
class AnalysisRepaint : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(800, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list = window.findChild<QTableView*>(QStringLiteral("sentenceTable"));
    ASSERT_NE(list, nullptr);
  }

  std::unique_ptr<CaptureStore> store = std::make_unique<CaptureStore>();
  AnalysisWindow window{[this](const AnalysisWindow::StoreLook& look) { look(*store); }};
  QTableView* list = nullptr;
};

TEST_F(AnalysisRepaint, WhatUpdatesRepaintIsWhatAWholeRepaintDraws) {
  const std::vector<uint8_t> bytes = test::ReadBytes(test::CorpusDir() / "telit-he910.gps");
  std::size_t at = 0;
  auto addSome = [&](std::size_t n) {
    n = std::min(n, bytes.size() - at);
    store->Append(std::span(bytes).subspan(at, n), '\n');
    at += n;
    window.Refresh();
  };
  for (int step = 0; step < 50; ++step) {
    // A sentence at a time into the empty list, then a quarter-second of a live capture at a
    // time, and now and then more than a screenful.
    addSome(step < 10 ? 60 : step % 10 == 9 ? 2000 : 240);
    if (step == 35) list->verticalScrollBar()->setValue(30);  // the user looks further up
    const Shown shown = Look(window);
    ASSERT_FALSE(shown.whole.isNull());
    ASSERT_EQ(shown.onScreen.size(), shown.whole.size());
    ASSERT_TRUE(shown.onScreen == shown.whole)
        << "after step " << step << ", " << list->model()->rowCount() << " rows";
  }
  EXPECT_GT(list->model()->rowCount(), 100);
}

// Every row in view shows its number beside it.
TEST_F(AnalysisRepaint, RowNumbersAreShown) {
  store->Append(test::ReadBytes(test::CorpusDir() / "hemi.gps"), '\n');
  window.Refresh();
  list->scrollToTop();
  QHeaderView* numbers = list->verticalHeader();
  const QImage image = numbers->viewport()->grab().toImage();
  const QColor ink = numbers->palette().color(QPalette::ButtonText);
  for (int row = 0; row < 5; ++row) {
    const QRect section(0, numbers->sectionViewportPosition(row), image.width(),
                        numbers->sectionSize(row));
    int inked = 0;
    for (int y = section.top(); y <= section.bottom(); ++y) {
      for (int x = section.left(); x <= section.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        inked += std::abs(c.lightness() - ink.lightness()) < 60 ? 1 : 0;
      }
    }
    EXPECT_GT(inked, 5) << "row " << row + 1 << " shows no number";
  }
}

}  // namespace
}  // namespace gps::ui
