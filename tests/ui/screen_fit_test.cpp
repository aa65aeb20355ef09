// SPDX-License-Identifier: BSD-2-Clause
// Every window opens within the usable area of the screen the test runs on (the test program
// runs once per screen: a 1366x768 laptop less its panel, a 1024x600 netbook, a 1920x1080
// screen at a scale factor of 2) and keeps its buttons where the user can reach them. The main
// window keeps its design: where the screen is smaller, the design scrolls.

#include "ui/support/screen_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "form_fixture.h"
#include "ui/analysis/analysis_window.h"
#include "ui/analysis/compare_window.h"
#include "ui/console/receiver_console.h"
#include "ui/export/export_dialogs.h"
#include "ui/support/gps_file_dialog.h"

namespace gps::test {
namespace {

QRect Usable(const QWidget& window) {
  return window.screen()->availableGeometry();
}

// The buttons of window a user sees: each wholly within the screen's usable area.
void ExpectButtonsOnScreen(const QWidget& window, const char* what) {
  const QRect usable = Usable(window);
  EXPECT_TRUE(usable.contains(window.frameGeometry()))
      << what << ": window " << window.frameGeometry().width() << "x"
      << window.frameGeometry().height() << " on " << usable.width() << "x" << usable.height();
  int seen = 0;
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->window() != &window) continue;
    const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(usable.contains(place))
        << what << ": " << button->text().toStdString() << " at " << place.x() << "," << place.y();
    ++seen;
  }
  EXPECT_GT(seen, 0) << what;
}

TEST_F(FormTest, MainWindowFitsTheScreenAndItsDesignScrollsWhereItIsSmaller) {
  const QRect usable = Usable(*form);
  EXPECT_TRUE(usable.contains(form->frameGeometry()));
  auto* design = Find<QWidget>(*form, "ClientArea");
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->size(),
            QSize(gps::ui::CaptureWindow::kClientWidth, gps::ui::CaptureWindow::kClientHeight));
  auto* view = form->findChild<QScrollArea*>(QStringLiteral("designView"));
  const bool fits =
      form->menuBar()->height() + design->height() + ui::kWindowFrameAllowance.height() <=
      usable.height();
  EXPECT_EQ(view == nullptr, fits);
  // Each control of the design can be brought into view, and then lies within the screen.
  for (const char* name : {"Button3", "Button2", "Button6", "Vybor1", "Button4", "GroupBox1"}) {
    QWidget* control = Get<QWidget>(name);
    if (view != nullptr) view->ensureWidgetVisible(control, 0, 0);
    QApplication::processEvents();
    const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
    EXPECT_TRUE(usable.contains(place)) << name;
    if (view != nullptr) {
      const QRect shown(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size());
      EXPECT_TRUE(shown.contains(place)) << name;
    }
  }
}

// Tab goes round the controls as on a large screen, and the one focused is always in view.
TEST_F(FormTest, TheFocusedControlIsScrolledIntoView) {
  auto* view = form->findChild<QScrollArea*>(QStringLiteral("designView"));
  if (view == nullptr) GTEST_SKIP() << "the design fits this screen";
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Get<QWidget>("Button3")->setFocus();
  std::vector<QWidget*> visited;
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, view);
    visited.push_back(focused);
    if (!view->widget()->isAncestorOf(focused)) continue;  // the menu bar, say
    const QRect shown(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size());
    const QRect place(focused->mapToGlobal(QPoint(0, 0)), focused->size());
    EXPECT_TRUE(shown.intersects(place)) << focused->objectName().toStdString();
  }
  // The controls at the bottom of the design were reached too.
  EXPECT_NE(std::find(visited.begin(), visited.end(), Get<QWidget>("Button4")), visited.end());
}

TEST_F(FormTest, AnalysisAndCompareWindowsOpenWithinTheScreen) {
  LoadByButton(CorpusDir() / "hemi.gps");
  QTest::keyClick(form.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  auto* analysis = form->findChild<ui::AnalysisWindow*>();
  ASSERT_NE(analysis, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(analysis));
  ExpectButtonsOnScreen(*analysis, "analysis");
  analysis->close();

  const std::vector<uint8_t> capture = ReadBytes(CorpusDir() / "hemi.gps");
  ui::OpenComparison(form.get(), capture,
                     QString::fromStdString((CorpusDir() / "hemi.gps").string()));
  QWidget* comparison = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != form.get() && w != analysis && w->isVisible()) comparison = w;
  }
  ASSERT_NE(comparison, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(comparison));
  ExpectButtonsOnScreen(*comparison, "comparison");
  comparison->close();
}

TEST_F(FormTest, TheConsoleOpensWithinTheScreen) {
  QTest::keyClick(form.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  ui::ReceiverConsole* console = form->Console();
  ASSERT_NE(console, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
  ExpectButtonsOnScreen(*console, "console");
}

// The dialogs, each looked at while it runs, then cancelled.
TEST_F(FormTest, DialogsOpenWithinTheScreen) {
  const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
      {"export target", [this] { ui::ChooseExportTarget(form.get()); }},
      {"first fix date", [this] { ui::AskFirstFixDate(form.get(), true); }},
      {"open recording", [this] { ui::ChooseGpsFile(form.get()); }},
      {"save capture", [this] { ui::ChooseCaptureSavePath(form.get()); }},
      {"source", [this] { Find<QAction>(*form, "Istochnik1")->trigger(); }}};
  for (const auto& [what, run] : dialogs) {
    bool looked = false;
    QTimer::singleShot(0, form.get(), [&looked, what = what] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      if (QTest::qWaitForWindowExposed(dialog)) ExpectButtonsOnScreen(*dialog, what);
      looked = true;
      static_cast<QDialog*>(dialog)->reject();
    });
    run();
    EXPECT_TRUE(looked) << what;
  }
}

}  // namespace
}  // namespace gps::test
