// SPDX-License-Identifier: BSD-2-Clause
// The analysis window at its opening size on a screen of 1280 by 1024: each pane of the
// sentences page shows its content, and the window fits the screen. The offscreen platform
// is given that screen before the application starts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <memory>

#include "core/capture_store.h"
#include "corpus.h"
#include "ui/analysis/analysis_window.h"
#include "ui/widgets/char_looks.h"

namespace gps::ui {
namespace {

class LargeScreenApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString config = dir_.filePath(QStringLiteral("screen.json"));
    std::ofstream(config.toStdString())
        << R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
        << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    static int argc = 1;
    static char name[] = "analysis_layout_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const ::testing::Environment* const kApp =
    ::testing::AddGlobalTestEnvironment(new LargeScreenApplication);

// Rows of view that its viewport shows whole.
int RowsShown(const QTableView& view) {
  return view.viewport()->height() / view.verticalHeader()->defaultSectionSize();
}

TEST(AnalysisLayout, PanesShowTheirContentAtTheOpeningSize) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1280, 1024));
  auto store = std::make_unique<CaptureStore>();
  AnalysisWindow window([&](const AnalysisWindow::StoreLook& look) { look(*store); });
  store->Append(test::ReadBytes(test::CorpusDir() / "garmin17n.gps"), '\n');
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window.geometry()));

  auto* kinds = window.findChild<QTableView*>(QStringLiteral("kindTable"));
  auto* sentences = window.findChild<QTableView*>(QStringLiteral("sentenceTable"));
  auto* fields = window.findChild<QTableView*>(QStringLiteral("fieldTable"));
  ASSERT_TRUE(kinds && sentences && fields);
  ASSERT_EQ(kinds->model()->rowCount(), 11);
  EXPECT_GE(RowsShown(*kinds), 6);
  EXPECT_GE(RowsShown(*sentences), 6);

  // The GGA: its address, 14 fields and its checksum, all in view, every name whole.
  sentences->setCurrentIndex(sentences->model()->index(1, 0));
  ASSERT_EQ(fields->model()->rowCount(), 16);
  EXPECT_GE(RowsShown(*fields), 16);
  const CharLooks looks(fields->font());
  const int margin =
      fields->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, fields) + 1;
  for (int row = 0; row < fields->model()->rowCount(); ++row) {
    const QString name = fields->model()->index(row, 0).data().toString();
    double drawn = 0;
    for (const QChar c : name) drawn += looks.Of(c).advance;
    EXPECT_LE(drawn + 2 * margin + 1, fields->columnWidth(0)) << name.toStdString();
  }
}

}  // namespace
}  // namespace gps::ui
