// SPDX-License-Identifier: BSD-2-Clause
// The pictures drawn from fixed input: where things land on the rendered image, the calm text
// of an empty capture, scaling down, colours in both themes, and the saved files.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>

#include "ui/pictures/picture_files.h"
#include "ui/pictures/picture_pages.h"
#include "ui/pictures/picture_view.h"
#include "ui/pictures/position_plot.h"
#include "ui/pictures/sky_plot.h"
#include "ui/pictures/time_strips.h"
#include "ui/support/window_palette.h"

namespace gps::ui {
namespace {

// The mean of the pixels of exactly this colour within area (the whole image when empty), or
// nothing when there are none.
std::optional<QPointF> Centroid(const QImage& image, const QColor& color, QRect area = {}) {
  const QRgb wanted = color.rgb() & 0xFFFFFF;
  if (area.isEmpty()) area = image.rect();
  area &= image.rect();
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((row[x] & 0xFFFFFF) == wanted) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
    }
  }
  if (n == 0) return std::nullopt;
  return QPointF(sx / n, sy / n);
}

QImage Rendered(const PictureView& view, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  view.Render(painter, QSizeF(size));
  return image;
}

SkySatellite Satellite(GnssSystem system, int prn, int azimuth, int elevation) {
  SkySatellite s;
  s.system = system;
  s.prn = prn;
  s.azimuth = azimuth;
  s.elevation = elevation;
  s.snr = 40;
  s.used = true;
  return s;
}

SkyView Compass() {
  SkyView view;
  view.satellites = {Satellite(GnssSystem::Gps, 1, 90, 0),        // east, on the horizon
                     Satellite(GnssSystem::Sbas, 40, 0, 0),       // north, on the horizon
                     Satellite(GnssSystem::Glonass, 70, 0, 90),   // the zenith
                     Satellite(GnssSystem::Galileo, 5, 180, 0)};  // south, on the horizon
  for (const SkySatellite& s : view.satellites) view.systems.push_back({s.system, 1, 1});
  return view;
}

// Where the sky plot is, with room for a mark on its horizon ring.
QRect SkyArea(const SkyPlotView& view, QSizeF size) {
  const SkyPlotLayout l = LayOutSkyPlot(QRectF(QPointF(0, 0), size), view.Shown(), view.Style());
  const double reach = l.radius + l.markSize;
  return QRectF(l.centre.x() - reach, l.centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

QColor SystemColor(const PictureStyle& style, GnssSystem system) {
  return style.systems[static_cast<std::size_t>(system)];
}

TEST(SkyPlot, HorizonAtTheEdgeZenithInTheCentre) {
  SkyPlotView view;
  view.setPalette(WindowPalette());
  view.Set(Compass());
  const QSize size(640, 760);
  const QImage image = Rendered(view, size);
  const PictureStyle style = view.Style();
  // Only the plot: the legend and the signal bars below it use the same colours.
  const QRect plot = SkyArea(view, size);
  const auto east = Centroid(image, SystemColor(style, GnssSystem::Gps), plot);
  const auto north = Centroid(image, SystemColor(style, GnssSystem::Sbas), plot);
  const auto zenith = Centroid(image, SystemColor(style, GnssSystem::Glonass), plot);
  const auto south = Centroid(image, SystemColor(style, GnssSystem::Galileo), plot);
  ASSERT_TRUE(east && north && zenith && south);
  // North is up and the zenith halfway between north and south on the horizon ring.
  EXPECT_NEAR(zenith->x(), north->x(), 1.5);
  EXPECT_NEAR(zenith->x(), south->x(), 1.5);
  EXPECT_NEAR(zenith->y(), (north->y() + south->y()) / 2, 1.5);
  EXPECT_LT(north->y(), zenith->y());
  // East at the same height as the zenith, as far from it as the north satellite.
  const double radius = zenith->y() - north->y();
  EXPECT_GT(radius, 100);
  EXPECT_NEAR(east->y(), zenith->y(), 1.5);
  EXPECT_NEAR(east->x() - zenith->x(), radius, 1.5);
  // And that distance is the horizon ring of the layout the rings are drawn from.
  const SkyPlotLayout layout =
      LayOutSkyPlot(QRectF(QPointF(0, 0), QSizeF(size)), view.Shown(), style);
  EXPECT_NEAR(radius, layout.radius, 1.5);
  EXPECT_NEAR(zenith->x(), layout.centre.x(), 1.5);
}

// The rings' elevation marks stay clear of the satellites: beside 45° on an open sky, beside
// another azimuth when satellites stand there.
TEST(SkyPlot, RingMarksLeaveTheSatellitesVisible) {
  SkyPlotView view;
  view.setPalette(WindowPalette());
  const QRectF area(0, 0, 640, 760);
  // How often the marks cover a satellite's mark or number.
  auto clashes = [&](const std::vector<QRectF>& marks, const SkyView& sky) {
    const SkyPlotLayout l = LayOutSkyPlot(area, sky, view.Style());
    const QFontMetricsF small(view.Style().smallFont);
    int count = 0;
    for (const QRectF& mark : marks) {
      for (const SkySatellite& s : sky.satellites) {
        const QPointF at = SkyPoint(l, *s.azimuth, *s.elevation);
        // The satellite's mark and its number to the right of it.
        const QRectF taken(at.x() - l.markSize / 2, at.y() - l.markSize / 2,
                           l.markSize + 2 + small.horizontalAdvance(QString::number(s.prn)),
                           l.markSize);
        count += mark.intersects(taken) ? 1 : 0;
      }
    }
    return count;
  };
  auto marksOf = [&](const SkyView& sky) {
    return RingMarkBoxes(LayOutSkyPlot(area, sky, view.Style()), sky, view.Style());
  };
  const SkyView open = Compass();
  const std::vector<QRectF> openMarks = marksOf(open);
  EXPECT_EQ(clashes(openMarks, open), 0);
  const SkyPlotLayout l = LayOutSkyPlot(area, open, view.Style());
  EXPECT_NEAR(openMarks[1].left(), SkyPoint(l, 45, 30).x() + 3, 0.5);
  // A satellite on each of the marks as they stand on the open sky.
  SkyView crowded = Compass();
  int prn = 10;
  for (const QRectF& mark : openMarks) {
    const QPointF off = mark.center() - l.centre;
    const double azimuth = std::atan2(off.x(), -off.y()) * 180 / std::numbers::pi;
    const double elevation = 90 - 90 * std::hypot(off.x(), off.y()) / l.radius;
    crowded.satellites.push_back(
        Satellite(GnssSystem::Gps, ++prn, static_cast<int>(std::lround(azimuth)),
                  static_cast<int>(std::lround(std::max(elevation, 0.0)))));
  }
  ASSERT_GT(clashes(openMarks, crowded), 0) << "at 45° the marks would be under the satellites";
  EXPECT_EQ(clashes(marksOf(crowded), crowded), 0);
}

// The view keeps the rings as an image, drawn again only when the layout changes: the picture
// drawn through it is the one drawn afresh, also after the sky and the size changed.
TEST(SkyPlot, KeptRingsDrawAsRingsDrawnAfresh) {
  SkyPlotView view;
  view.setPalette(WindowPalette());
  SkyView crowded = Compass();
  for (GnssSystem system : {GnssSystem::Beidou, GnssSystem::Qzss, GnssSystem::Navic}) {
    crowded.satellites.push_back(Satellite(system, 7, 250, 35));
    crowded.systems.push_back({system, 1, 0});
  }
  crowded.satellites.back().snr = 57;  // a higher signal axis
  crowded.satellites.back().used = false;
  // Sky, picture size, and the scale it is drawn at (below 1 in a view too small for it).
  const std::vector<std::tuple<SkyView, QSize, double>> cases = {{Compass(), QSize(640, 760), 1},
                                                                 {Compass(), QSize(501, 703), 1},
                                                                 {crowded, QSize(501, 703), 1},
                                                                 {crowded, QSize(640, 760), 0.7}};
  for (const auto& [sky, size, scale] : cases) {
    view.Set(sky);
    const QSize pixels = (QSizeF(size) * scale).toSize();
    QImage kept(pixels, QImage::Format_RGB32);
    QImage fresh(pixels, QImage::Format_RGB32);
    {
      QPainter painter(&kept);
      painter.scale(scale, scale);
      view.Render(painter, QSizeF(size));
    }
    {
      QPainter painter(&fresh);
      painter.scale(scale, scale);
      PaintSkyPlot(painter, QRectF(QPointF(0, 0), QSizeF(size)), view.Shown(), view.Style());
    }
    EXPECT_TRUE(kept == fresh) << size.width() << "x" << size.height() << " at " << scale << ", "
                               << sky.satellites.size() << " satellites";
  }
}

TEST(SkyPlot, TooSmallAWidgetScalesThePictureDown) {
  SkyPlotView view;
  view.setPalette(WindowPalette());
  view.Set(Compass());
  const QSizeF least = view.MinimumPictureSize(view.Style());
  view.resize(static_cast<int>(least.width() / 2), static_cast<int>(least.height() / 2));
  const QImage small = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage full = Rendered(view, least.toSize());
  const double scale = std::min(small.width() / least.width(), small.height() / least.height());
  const QRect plot = SkyArea(view, least);
  const QRect smallPlot =
      QRectF(QPointF(plot.topLeft()) * scale, QPointF(plot.bottomRight()) * scale).toAlignedRect();
  for (GnssSystem system : {GnssSystem::Gps, GnssSystem::Sbas, GnssSystem::Galileo}) {
    const auto inSmall = Centroid(small, SystemColor(view.Style(), system), smallPlot);
    const auto inFull = Centroid(full, SystemColor(view.Style(), system), plot);
    ASSERT_TRUE(inSmall && inFull);
    EXPECT_NEAR(inSmall->x(), inFull->x() * scale, 2.0);
    EXPECT_NEAR(inSmall->y(), inFull->y() * scale, 2.0);
  }
}

FixSample FixAt(double latitude, std::optional<int> quality, int64_t timeMs) {
  FixSample f;
  f.timeMs = timeMs;
  f.position = {latitude, 4.0};
  f.quality = quality;
  f.satellites = 7;
  f.hdop = 1.1;
  f.altitude = 50;
  return f;
}

// The longest run of pixels near colour in the rows around y.
int LongestRun(const QImage& image, int y, const QColor& color) {
  int best = 0;
  for (int row = y - 3; row <= y + 3; ++row) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, row);
      const int distance = std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                           std::abs(c.blue() - color.blue());
      run = distance < 60 ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

TEST(PositionPlot, TenMetresNorthIsTenMetresUpOnTheScaleBar) {
  // 10 m of latitude at 50° N: the meridian radius there is 6373368 m, so 1° is 111236.5 m.
  const double tenMetres = 10 / 111236.5;
  FixSeries series;
  series.fixes = {FixAt(50 + tenMetres, 1, 0), FixAt(50 - tenMetres, 2, 1000)};
  PositionPlotView view;
  view.setPalette(WindowPalette());
  view.SetSeries(series);
  const QSize size(700, 820);
  const QImage image = Rendered(view, size);
  const PictureStyle style = view.Style();
  const PositionPlotLayout layout =
      LayOutPositionPlot(QRectF(QPointF(0, 0), QSizeF(size)), view.Shown(), style);
  // Only the plot: the legend below it shows the same marks.
  const auto north = Centroid(image, style.qualities[1], layout.plot.toAlignedRect());
  const auto south = Centroid(image, style.qualities[2], layout.plot.toAlignedRect());
  ASSERT_TRUE(north && south);
  EXPECT_NEAR(north->x(), south->x(), 1.0);
  const double up = (south->y() - north->y()) / 2;  // from the mean, halfway between them
  const int barPixels = LongestRun(image, static_cast<int>(layout.scaleBar.y1()), style.text);
  ASSERT_GT(barPixels, 40);

  // The drawn bar is the pen's width longer than its length.
  const double pixelsPerMetre = (barPixels - 2) / layout.scaleBarMetres;
  EXPECT_NEAR(up, 10 * pixelsPerMetre, 2.0);
  EXPECT_NEAR(view.Shown().spread->cep50, 10, 1e-3);
}

double Seconds(const FixSample& f) {
  return static_cast<double>(f.timeMs) / 1000;
}

// Fixes a second apart from each start, in seconds after midnight, each list a stretch of
// continuous time.
FixSeries FixesFrom(std::initializer_list<std::pair<int, int>> startsAndCounts) {
  FixSeries series;
  int32_t stretch = 0;
  for (const auto& [start, count] : startsAndCounts) {
    for (int i = 0; i < count; ++i) {
      FixSample f;
      f.timeMs = int64_t{start + i} * 1000;
      f.quality = 1;
      f.satellites = 5 + i % 4;
      f.hdop = 1.0 + 0.1 * (i % 5);
      f.altitude = 100.0 + i % 7;
      f.stretch = stretch;
      series.fixes.push_back(f);
    }
    ++stretch;
  }
  return series;
}

// A receiver reset or two recordings: time goes back. Each stretch has its part of the axis, in
// capture order, and no line leaves its frame.
TEST(TimeStrips, TimeGoingBackBreaksTheAxis) {
  constexpr int k105352 = 10 * 3600 + 53 * 60 + 52;
  constexpr int k105250 = 10 * 3600 + 52 * 60 + 50;
  TimeStripsView view;
  view.setPalette(WindowPalette());
  view.Set(FixesFrom({{k105352, 69}, {k105250, 21}}));
  EXPECT_EQ(view.Caption().indexOf(QStringLiteral("по 10:52:50")), -1)
      << qPrintable(view.Caption());
  EXPECT_NE(view.Caption().indexOf(QStringLiteral("Фиксации с 10:53:52 по 10:55:00, с 10:52:50 по "
                                                  "10:53:10 UTC: 90, перерывов без фиксаций: 0.")),
            -1)
      << qPrintable(view.Caption());
  const QSize size(700, 600);
  const TimeStripsLayout l =
      LayOutTimeStrips(QRectF(QPointF(0, 0), size), view.Shown(), view.Style());
  ASSERT_EQ(l.spans.size(), 2u);
  EXPECT_LT(l.spans[0].right, l.spans[1].left);
  EXPECT_GT(l.spans[0].right - l.spans[0].left, l.spans[1].right - l.spans[1].left);
  for (const TimeSpan& span : l.spans) {
    EXPECT_LT(span.left, span.right);
    EXPECT_LE(span.time.low, Seconds(view.Shown().fixes[span.first]));
    EXPECT_GE(span.time.high, Seconds(view.Shown().fixes[span.last - 1]));
    EXPECT_GE(span.time.marks.size(), 2u);
  }
  // The line's own colour only inside the spans' frames.
  const QImage image = Rendered(view, size);
  const QRgb line = view.Style().line.rgb() & 0xFFFFFF;
  int inside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != line) continue;
      bool framed = false;
      for (const QRectF& strip : l.strips) {
        for (const TimeSpan& span : l.spans) {
          framed = framed || QRectF(span.left, strip.top(), span.right - span.left, strip.height())
                                 .contains(x + 0.5, y + 0.5);
        }
      }
      ASSERT_TRUE(framed) << x << "," << y;
      ++inside;
    }
  }
  EXPECT_GT(inside, 100);
}

// A whole day at one fix a minute: marks whole hours apart, labelled to the minute.
TEST(TimeStrips, ADayLongSessionHasHourMarks) {
  FixSeries day = FixesFrom({});
  for (int m = 0; m <= 24 * 60; ++m) {
    FixSample f;
    f.timeMs = int64_t{m} * 60'000;
    f.quality = 1;
    day.fixes.push_back(f);
  }
  TimeStripsView view;
  view.Set(day);
  for (const int width : {560, 900, 1600}) {
    const TimeStripsLayout l =
        LayOutTimeStrips(QRectF(0, 0, width, 600), view.Shown(), view.Style());
    ASSERT_EQ(l.spans.size(), 1u);
    const AxisTicks& t = l.spans[0].time;
    EXPECT_EQ(std::fmod(t.step, 3600), 0) << width;
    EXPECT_GE(t.marks.size(), 3u) << width;
    EXPECT_EQ(t.low, 0);
    EXPECT_EQ(t.high, 86400);
  }
  EXPECT_NE(view.Caption().indexOf(QStringLiteral("UTC: 1441, перерывов без фиксаций: 0.")), -1)
      << qPrintable(view.Caption());
}

TEST(Pictures, EmptyCaptureShowsCalmText) {
  SkyPlotView sky;
  PositionPlotView position;
  TimeStripsView time;
  FixSeries noPosition;
  noPosition.withoutPosition = 3;
  PositionPlotView onlyWithout;
  onlyWithout.SetSeries(noPosition);
  for (PictureView* view :
       std::initializer_list<PictureView*>{&sky, &position, &time, &onlyWithout}) {
    view->setPalette(WindowPalette());
    EXPECT_TRUE(view->Caption().startsWith(QStringLiteral("Нет"))) << qPrintable(view->Caption());
    EXPECT_EQ(view->accessibleDescription(), view->Caption());
    // A screen reader meets an image that says what it shows, not a filler.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Graphic);
    EXPECT_EQ(reader->text(QAccessible::Description), view->Caption());
    const QSizeF least = view->MinimumPictureSize(view->Style());
    EXPECT_TRUE(std::isfinite(least.width()) && std::isfinite(least.height()));
    // Something is written (the text), on the calm background.
    const QImage image = Rendered(*view, QSize(400, 300));
    EXPECT_TRUE(Centroid(image, view->Style().background));
    EXPECT_TRUE(Centroid(image, view->Style().text));
  }
  EXPECT_NE(onlyWithout.Caption().indexOf(QStringLiteral("3 без положения")), -1);
}

TEST(Pictures, ColoursReadableInLightAndDarkThemes) {
  QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::WindowText, QColor(0xdd, 0xdd, 0xdd));
  for (const QPalette& palette : {WindowPalette(), dark}) {
    const PictureStyle s = StyleFor(palette, QApplication::font());
    EXPECT_GE(ContrastRatio(s.text, s.background), 4.5);
    for (const QColor& c : s.systems) EXPECT_GE(ContrastRatio(c, s.background), 3.0);
    for (const QColor& c : s.qualities) EXPECT_GE(ContrastRatio(c, s.background), 3.0);
    for (const QColor& c : {s.line, s.cep50, s.cep95, s.drms2}) {
      EXPECT_GE(ContrastRatio(c, s.background), 3.0);
    }
  }
}

// A saved picture's size need not be whole pixels: the last row and column, which the picture
// covers only in part, show the background rather than whatever the new image held.
TEST(Pictures, SavedPngHasNoUnpaintedEdge) {
  TimeStripsView time;
  time.setPalette(WindowPalette());
  QString error;
  const auto encoded = PictureBytes(time, QSizeF(300.2, 200.3), PictureFormat::Png, &error);
  ASSERT_TRUE(encoded) << qPrintable(error);
  const QImage image = QImage::fromData(*encoded, "PNG");
  ASSERT_EQ(image.size(), QSize(301, 201));
  const QRgb background = time.Style().background.rgb();
  for (int x = 0; x < image.width(); ++x) EXPECT_EQ(image.pixel(x, 200), background) << x;
  for (int y = 0; y < image.height(); ++y) EXPECT_EQ(image.pixel(300, y), background) << y;
}

TEST(Pictures, PagesFollowTheStoreAndSaveWholeFiles) {
  PicturePages pages([](const QString&) {});
  QTabWidget tabs;
  for (const auto& page : pages.Pages()) tabs.addTab(page.widget, page.title);
  const std::string capture =
      "$GPGSV,1,1,02,05,30,090,44,12,90,000,40*7A\r\n"
      "$GPGSA,A,3,05,12,,,,,,,,,,,1.8,1.0,1.5*38\r\n"
      "$GPGGA,120000,4807.038,N,01131.000,E,1,02,1.0,545.4,M,46.9,M,,*4B\r\n";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(capture.data()),
                                       capture.size());
  EXPECT_TRUE(pages.Read(bytes, 0));
  pages.Show();
  EXPECT_EQ(pages.Sky().Shown().satellites.size(), 2u);
  EXPECT_EQ(pages.Position().Shown().series.fixes.size(), 1u);
  EXPECT_NE(pages.Sky().accessibleDescription().indexOf(QStringLiteral("в решении: 2")), -1);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (PictureFormat format : {PictureFormat::Png, PictureFormat::Svg}) {
    QString error;
    const auto encoded = PictureBytes(pages.Sky(), QSizeF(500, 600), format, &error);
    ASSERT_TRUE(encoded) << qPrintable(error);
    const QString path = dir.filePath(format == PictureFormat::Png ? QStringLiteral("sky.png")
                                                                   : QStringLiteral("sky.svg"));
    EXPECT_EQ(FormatOfPath(path), format);
    EXPECT_FALSE(WritePictureFile(path, *encoded));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), *encoded);
    if (format == PictureFormat::Png) {
      EXPECT_EQ(QImage(path).size(), QSize(500, 600));
    } else {
      EXPECT_TRUE(encoded->contains("<svg"));
      EXPECT_TRUE(encoded->contains(pages.Sky().Caption().toUtf8().left(20)));
    }
  }
  // Nothing else is left in the folder: no temporary file beside the pictures.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  // A file that cannot be written leaves a reason and nothing behind.
  EXPECT_TRUE(WritePictureFile(dir.filePath(QStringLiteral("missing/sky.png")), "x"));

  pages.Restart();
  EXPECT_TRUE(pages.Sky().Shown().Empty());
  EXPECT_TRUE(pages.Position().Shown().series.fixes.empty());
}

}  // namespace
}  // namespace gps::ui
