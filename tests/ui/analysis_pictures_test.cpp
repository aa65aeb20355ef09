// SPDX-License-Identifier: BSD-2-Clause
// The picture pages inside the analysis window: there beside the sentences, reached from the
// keyboard, and following the store.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>

#include "core/capture_store.h"
#include "corpus.h"
#include "ui/analysis/analysis_window.h"
#include "ui/pictures/picture_view.h"

namespace gps::ui {
namespace {

TEST(AnalysisPictures, PagesBesideTheSentencesFollowTheStore) {
  auto store = std::make_unique<CaptureStore>();
  AnalysisWindow window([&](const AnalysisWindow::StoreLook& look) { look(*store); });
  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pages"));
  ASSERT_TRUE(pages);
  QStringList titles;
  for (int i = 0; i < pages->count(); ++i) titles << pages->tabText(i);
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Предложения"), QStringLiteral("Спутники"),
                                 QStringLiteral("Положение"), QStringLiteral("Во времени"),
                                 QStringLiteral("Контрольная сумма"), QStringLiteral("Проверки"),
                                 QStringLiteral("Паспорт")}));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // The views have no meta-object of their own, so findChild<SkyPlotView*> cannot tell them.
  SkyPlotView* sky = nullptr;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!sky) sky = dynamic_cast<SkyPlotView*>(w);
  }
  ASSERT_TRUE(sky);
  EXPECT_TRUE(sky->Shown().Empty()) << qPrintable(sky->Caption());
  const std::vector<uint8_t> bytes = test::ReadBytes(test::CorpusDir() / "skytraq-dgps.gps");
  store->Append(bytes, '\n');
  window.Refresh();
  // A picture is brought up to date when its page comes into view, and while it is in view.
  pages->setCurrentIndex(1);
  EXPECT_FALSE(sky->Shown().Empty());
  EXPECT_NE(sky->accessibleDescription().indexOf(QStringLiteral("BeiDou: 3 в обзоре")), -1);
  pages->setCurrentIndex(0);

  // Alt+2 shows the sky, Alt+1 the sentences again.
  QTest::keyClick(&window, Qt::Key_2, Qt::AltModifier);
  EXPECT_EQ(pages->currentIndex(), 1);
  QTest::keyClick(&window, Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(pages->currentIndex(), 0);

  // Ctrl+Tab goes to the next page and Ctrl+Shift+Tab back, wherever the focus is on the page.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const char* name : {"kindFilter", "faultyOnly", "sentenceTable", "fieldTable"}) {
    auto* control = window.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_TRUE(control) << name;
    control->setFocus();
    ASSERT_TRUE(control->hasFocus()) << name;
    QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 1) << name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->currentIndex(), 0) << name;
    pages->setCurrentIndex(0);
  }

  // A fresh capture empties the pictures.
  store->StartFresh();
  window.Refresh();
  EXPECT_TRUE(sky->Shown().Empty());
}

}  // namespace
}  // namespace gps::ui
