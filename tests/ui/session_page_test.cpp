// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/session_page.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <string>

#include "core/session_stats.h"
#include "corpus.h"
#include "ui/analysis/session_satellite_model.h"
#include "ui/pictures/session_plot.h"

namespace gps::ui {
namespace {

SessionStats StatsOf(const std::string& name, std::size_t upTo = std::string::npos) {
  const auto bytes = test::ReadBytes(test::CorpusDir() / name);
  SessionStatsBuilder builder;
  const std::string text(bytes.begin(), bytes.end());
  builder.AddBytes(std::string_view(text).substr(0, upTo));
  return builder.Stats();
}

TEST(SessionPage, ShowsTheSessionInWordsAndItsSatellitesAsRows) {
  std::optional<ReferencePoint> given;
  int told = 0;
  SessionPage page([&](std::optional<ReferencePoint> point) {
    given = point;
    ++told;
  });
  QAbstractItemModelTester tester(page.SatelliteModel(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  // The session grows: the rows change in place or are made anew as satellites appear.
  for (std::size_t upTo :
       {std::size_t{0}, std::size_t{2000}, std::size_t{6000}, std::string::npos}) {
    page.Show(StatsOf("bu353-glonass.gps", upTo));
  }
  const SessionStats full = StatsOf("bu353-glonass.gps");
  EXPECT_EQ(page.SatelliteModel()->rowCount(), static_cast<int>(full.satellites.size()));
  EXPECT_EQ(page.SatelliteModel()->index(0, SessionSatelliteModel::kSatellite).data().toString(),
            QStringLiteral("G03"));
  EXPECT_EQ(page.FigureText(QStringLiteral("Решение в эпохах")), QStringLiteral("47.4 %"));
  EXPECT_TRUE(
      page.FigureText(QStringLiteral("Разброс")).startsWith(QStringLiteral("CEP50 2.04 м")));
  EXPECT_TRUE(page.FigureText(QStringLiteral("Оценка антенны"))
                  .startsWith(QStringLiteral("Сеанс слишком короткий")));
  EXPECT_FALSE(page.Plot()->accessibleDescription().isEmpty());
  // Rounded as --report rounds it ("strongest_four_mean_dbhz 24.2" in the golden report).
  EXPECT_TRUE(page.FigureText(QStringLiteral("Сигналы"))
                  .startsWith(QStringLiteral("четыре сильнейших в среднем 24.2 дБ·Гц")))
      << page.FigureText(QStringLiteral("Сигналы")).toStdString();

  // A surveyed point typed by the user reaches the owner of the figures; text that is none
  // says so and counts as none.
  page.ReferenceEdit()->setText(QStringLiteral("55.6866, 37.6215, 60"));
  emit page.ReferenceEdit()->editingFinished();
  ASSERT_TRUE(given);
  EXPECT_DOUBLE_EQ(given->latitude, 55.6866);
  EXPECT_DOUBLE_EQ(*given->altitude, 60);
  page.ReferenceEdit()->setText(QStringLiteral("север"));
  emit page.ReferenceEdit()->editingFinished();
  EXPECT_FALSE(given);
  EXPECT_EQ(told, 2);
  EXPECT_TRUE(page.FigureText(QStringLiteral("Смещение от опорной точки"))
                  .startsWith(QStringLiteral("не понять")));
}

TEST(SessionPage, VerdictInTheWindowsWords) {
  struct Case {
    VerdictGrade grade;
    const char* start;
  };
  for (const Case& c :
       {Case{VerdictGrade::Good, "Хорошо: четыре сильнейших спутника в среднем 44.0"},
        Case{VerdictGrade::Fair, "Удовлетворительно:"}, Case{VerdictGrade::Poor, "Плохо:"},
        Case{VerdictGrade::TooShort, "Сеанс слишком короткий"},
        Case{VerdictGrade::NoSignals, "Оценить антенну нельзя"}}) {
    SessionVerdict v;
    v.grade = c.grade;
    v.strongestFourDbHz = 44;
    v.fixSharePercent = 99.5;
    const QString words = VerdictWords(v, 120);
    EXPECT_TRUE(words.startsWith(QString::fromUtf8(c.start))) << words.toStdString();
  }
}

// Drawn whole and within its area, for an empty session, a short one and a day-long one whose
// time broke.
TEST(SessionPlot, PaintsEverySessionWithinItsArea) {
  SessionStats day;
  for (int t = 0; t < 86400; t += 30) {
    // The receiver's signal over a day, with six hours unheard in the middle.
    if (t > 30000 && t < 51600) continue;
    day.strongestFour.Add(t, 40 + (t / 3600) % 7);
    day.fixMode.Add(t, 3);
  }
  day.durationS = 86400;
  day.epochs = 2000;
  day.sky.Add(45, 10, 44);
  for (const SessionStats& s : {SessionStats{}, StatsOf("bu353-glonass.gps"), day}) {
    SessionPlotView view;
    view.Set(s);
    const QSize size(700, 320);
    QImage image(size + QSize(40, 40), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
      QPainter painter(&image);
      painter.translate(20, 20);
      view.Render(painter, size);
    }
    // Nothing outside the picture's own area.
    for (int x = 0; x < image.width(); ++x) {
      ASSERT_EQ(image.pixel(x, 5), QColor(Qt::magenta).rgb());
      ASSERT_EQ(image.pixel(x, image.height() - 5), QColor(Qt::magenta).rgb());
    }
    for (int y = 0; y < image.height(); ++y) {
      ASSERT_EQ(image.pixel(5, y), QColor(Qt::magenta).rgb());
      ASSERT_EQ(image.pixel(image.width() - 5, y), QColor(Qt::magenta).rgb());
    }
  }
  EXPECT_EQ(SessionSpanText(7500), QStringLiteral("2 ч 05 мин"));
  EXPECT_EQ(SessionSpanText(750), QStringLiteral("12 мин 30 с"));
  EXPECT_EQ(SessionSpanText(45), QStringLiteral("45 с"));
}

}  // namespace
}  // namespace gps::ui
