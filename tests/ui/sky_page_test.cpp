// SPDX-License-Identifier: BSD-2-Clause
// The "Спутники" page: the latest fix at a glance and the table of satellites beside the plot.

#include "ui/pictures/sky_page.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/capture_store.h"
#include "corpus.h"
#include "ui/analysis/analysis_window.h"
#include "ui/pictures/picture_view.h"
#include "ui/pictures/sky_satellite_model.h"

namespace gps::ui {
namespace {

SkySatellite Satellite(GnssSystem system, int prn, std::optional<int> snr, bool used) {
  SkySatellite s;
  s.system = system;
  s.prn = prn;
  s.elevation = 45;
  s.azimuth = 270;
  s.snr = snr;
  s.used = used;
  return s;
}

QStringList Row(const QAbstractItemModel& model, int row) {
  QStringList cells;
  for (int c = 0; c < model.columnCount(); ++c) cells << model.index(row, c).data().toString();
  return cells;
}

TEST(SkySatelliteModel, OneRowASatelliteKeptWhileTheSameOnesMove) {
  SkySatelliteModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  model.Show(
      {Satellite(GnssSystem::Gps, 5, 44, true), Satellite(GnssSystem::Glonass, 70, {}, false)});
  EXPECT_EQ(resets.count(), 1);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Row(model, 0), (QStringList{"GPS", "5", "45", "270", "44", "да"}));
  EXPECT_EQ(Row(model, 1), (QStringList{"ГЛОНАСС", "70", "45", "270", "—", "нет"}));
  EXPECT_EQ(model.headerData(SkySatelliteModel::kSignal, Qt::Horizontal).toString(),
            QStringLiteral("C/N0, дБ·Гц"));
  EXPECT_EQ(model.headerData(SkySatelliteModel::kElevation, Qt::Horizontal, Qt::AccessibleTextRole),
            QStringLiteral("Возвышение, °"));
  // The same satellites with new values: the rows stay.
  model.Show(
      {Satellite(GnssSystem::Gps, 5, 41, false), Satellite(GnssSystem::Glonass, 70, 30, true)});
  EXPECT_EQ(resets.count(), 1);
  // Each changed value alone: the signals and whether they are used.
  std::vector<std::pair<int, int>> cells;
  for (const QList<QVariant>& change : changes) {
    const auto from = change[0].value<QModelIndex>();
    EXPECT_EQ(from, change[1].value<QModelIndex>());
    cells.emplace_back(from.row(), from.column());
  }
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, SkySatelliteModel::kSignal},
                                                     {0, SkySatelliteModel::kUsed},
                                                     {1, SkySatelliteModel::kSignal},
                                                     {1, SkySatelliteModel::kUsed}}));
  EXPECT_EQ(Row(model, 0), (QStringList{"GPS", "5", "45", "270", "41", "нет"}));
  EXPECT_EQ(Row(model, 1), (QStringList{"ГЛОНАСС", "70", "45", "270", "30", "да"}));
  model.Show({Satellite(GnssSystem::Gps, 5, 41, false)});
  EXPECT_EQ(resets.count(), 2);
  EXPECT_EQ(model.rowCount(), 1);
  model.Show({});
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(SkyPage, EpochTexts) {
  EpochFix none;
  EXPECT_EQ(FixModeText(none), QStringLiteral("нет данных"));
  EXPECT_EQ(EpochTimeText(none), QStringLiteral("—"));
  EXPECT_EQ(PositionText(none), QStringLiteral("нет"));
  EXPECT_EQ(DopText(none), QStringLiteral("PDOP — · HDOP — · VDOP —"));
  EpochFix fix;
  fix.timeOfDayMs = (9 * 3600 + 38 * 60 + 3) * 1000 + 250;
  fix.mode = 2;
  fix.latitude = -52.5;
  fix.longitude = 21.25;
  fix.altitude = -3.5;
  fix.pdop = 1.6;
  fix.vdop = 12.0;
  EXPECT_EQ(FixModeText(fix), QStringLiteral("2D"));
  EXPECT_EQ(EpochTimeText(fix), QStringLiteral("09:38:03,25 UTC"));
  EXPECT_EQ(PositionText(fix),
            QStringLiteral("52,5000000° ю. ш., 21,2500000° в. д., высота −3,5 м"));
  EXPECT_EQ(DopText(fix), QStringLiteral("PDOP 1,6 · HDOP — · VDOP 12,0"));
  auto modeOf = [](std::optional<int> mode, std::optional<int> quality) {
    EpochFix f;
    f.mode = mode;
    f.quality = quality;
    return FixModeText(f);
  };
  EXPECT_EQ(modeOf(3, std::nullopt), QStringLiteral("3D"));
  EXPECT_EQ(modeOf(1, 1), QStringLiteral("нет решения"));
  EXPECT_EQ(modeOf(std::nullopt, 0), QStringLiteral("нет решения"));
  EXPECT_EQ(modeOf(std::nullopt, 1), QStringLiteral("есть (2D или 3D — нет GSA)"));
}

// A Garmin 17N sends one GSV message a second: the first lost, the page still shows the
// satellites of the two that came, says so, and tells the fix of the latest epoch.
TEST(SkyPage, LatestFixAndSatellitesOfAnIncompleteGroup) {
  auto store = std::make_unique<CaptureStore>();
  AnalysisWindow window([&](const AnalysisWindow::StoreLook& look) { look(*store); });
  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pages"));
  ASSERT_TRUE(pages);
  pages->setCurrentIndex(1);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  store->Append(test::ReadBytes(test::CorpusDir() / "garmin17n.gps"), '\n');
  window.Refresh();

  auto* page = dynamic_cast<SkyPage*>(pages->widget(1));
  ASSERT_TRUE(page);
  std::map<QString, QString> glance;
  for (QLabel* label : page->findChildren<QLabel*>()) {
    if (!label->accessibleName().isEmpty()) glance[label->accessibleName()] = label->text();
  }
  EXPECT_EQ(glance[QStringLiteral("Решение")], QStringLiteral("3D"));
  EXPECT_EQ(glance[QStringLiteral("Время эпохи")], QStringLiteral("09:38:03 UTC"));
  EXPECT_EQ(glance[QStringLiteral("Положение")],
            QStringLiteral("52,2190650° с. ш., 21,0108517° в. д., высота 137,2 м"));
  EXPECT_EQ(glance[QStringLiteral("Снижение точности")],
            QStringLiteral("PDOP 1,6 · HDOP 0,9 · VDOP 1,3"));

  QTableView& table = page->Table();
  EXPECT_EQ(table.accessibleName(), QStringLiteral("Спутники в обзоре"));
  EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width());  // every column
  ASSERT_EQ(table.model()->rowCount(), 8);
  EXPECT_EQ(Row(*table.model(), 0), (QStringList{"GPS", "18", "50", "135", "50", "да"}));
  SkyPlotView* plot = nullptr;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!plot) plot = dynamic_cast<SkyPlotView*>(w);
  }
  ASSERT_TRUE(plot);
  EXPECT_NE(plot->Caption().indexOf(QStringLiteral("Спутников в обзоре: 8, в решении: 10.")), -1)
      << qPrintable(plot->Caption());
  EXPECT_NE(
      plot->Caption().indexOf(QStringLiteral("Группа GSV GP пришла не вся: 2 из 3 сообщений")), -1)
      << qPrintable(plot->Caption());

  // Tab goes from the plot to the table, to the save button, and on out of the page.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  plot->setFocus();
  ASSERT_TRUE(plot->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &table);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  auto* save = qobject_cast<QPushButton*>(QApplication::focusWidget());
  ASSERT_TRUE(save);
  EXPECT_EQ(save->accessibleName(), QStringLiteral("Сохранить изображение"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_FALSE(page->isAncestorOf(QApplication::focusWidget()));

  // A fresh capture empties the glance and the table.
  store->StartFresh();
  window.Refresh();
  EXPECT_EQ(table.model()->rowCount(), 0);
  for (QLabel* label : page->findChildren<QLabel*>()) {
    if (label->accessibleName() == QStringLiteral("Решение")) {
      EXPECT_EQ(label->text(), QStringLiteral("нет данных"));
    }
  }
}

}  // namespace
}  // namespace gps::ui
