// SPDX-License-Identifier: BSD-2-Clause
// The position picture painted with the fixes of a full store, beside QPainter::drawPoints of
// the same points on an image of the same size, in turns in the same run, timed on the UI
// thread's CPU clock. The points are drawn as round dots as wide as the picture's marks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <vector>

#include "core/capture_store.h"
#include "core/picture_feed.h"
#include "perf_qt.h"
#include "perf_recording.h"
#include "perf_results.h"
#include "perf_verdict.h"
#include "ui/pictures/picture_style.h"
#include "ui/pictures/position_plot.h"
#include "ui/support/window_palette.h"

namespace {

using gps::bench::ThreadCpuSeconds;

constexpr QSize kImageSize(720, 720);
constexpr double kMarkSize = 7;

const gps::ui::PositionPicture& FullStorePicture() {
  static const gps::ui::PositionPicture picture = [] {
    gps::PictureFeed feed;
    feed.Follow(gps::bench::Recording(), true);
    return gps::ui::MakePositionPicture(feed.Fixes());
  }();
  return picture;
}

// The fixes where the picture puts them.
std::vector<QPointF> PicturePoints(const gps::ui::PictureStyle& style) {
  const auto& picture = FullStorePicture();
  const auto layout =
      gps::ui::LayOutPositionPlot(QRectF(QPointF(0, 0), QSizeF(kImageSize)), picture, style);
  std::vector<QPointF> points;
  for (const gps::LocalOffset& o : picture.spread->offsets) {
    points.emplace_back(layout.centre.x() + o.east * layout.pixelsPerMetre,
                        layout.centre.y() - o.north * layout.pixelsPerMetre);
  }
  return points;
}

void BM_PositionPictureAndDrawPoints(benchmark::State& state) {
  const gps::ui::PictureStyle style =
      gps::ui::StyleFor(gps::ui::WindowPalette(), QApplication::font());
  const auto& picture = FullStorePicture();
  const std::vector<QPointF> points = PicturePoints(style);
  QImage image(kImageSize, QImage::Format_RGB32);
  double pictureSeconds = 0;
  double pointsSeconds = 0;
  for (auto _ : state) {
    double start = ThreadCpuSeconds();
    {
      QPainter painter(&image);
      gps::ui::PaintPositionPlot(painter, QRectF(QPointF(0, 0), QSizeF(kImageSize)), picture,
                                 style);
    }
    const double pictureTime = ThreadCpuSeconds() - start;
    start = ThreadCpuSeconds();
    {
      QPainter painter(&image);
      painter.fillRect(image.rect(), style.background);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(style.qualities[1], kMarkSize, Qt::SolidLine, Qt::RoundCap));
      painter.drawPoints(points.data(), static_cast<int>(points.size()));
    }
    const double pointsTime = ThreadCpuSeconds() - start;
    pictureSeconds += pictureTime;
    pointsSeconds += pointsTime;
    state.SetIterationTime(pictureTime + pointsTime);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["picture_s"] = pictureSeconds / n;
  state.counters["points_s"] = pointsSeconds / n;
  state.counters["fixes"] = static_cast<double>(points.size());
}
BENCHMARK(BM_PositionPictureAndDrawPoints)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gps::bench::PreferOffscreen();
  QApplication app(argc, argv);
  gps::bench::CollectingReporter results;
  if (!gps::bench::RunBenchmarks(&argc, argv, results)) return 1;

  using gps::bench::Fixed;
  const double picture = results.Counter("BM_PositionPictureAndDrawPoints", "picture_s");
  const double points = results.Counter("BM_PositionPictureAndDrawPoints", "points_s");
  const double fixes = results.Counter("BM_PositionPictureAndDrawPoints", "fixes");
  if (results.AnyFailed() || picture <= 0 || points <= 0) return 1;
  gps::bench::Figure("P1. position picture, fixes of a full store", Fixed(fixes, 0));
  gps::bench::Figure("P1. paint the position picture, 720x720 (ms)", Fixed(picture * 1e3, 3));
  gps::bench::Figure("P1. drawPoints of the same fixes, 720x720 (ms)", Fixed(points * 1e3, 3));
  const bool ok =
      gps::bench::Verdict("P1. position picture / drawPoints", Fixed(picture / points, 2) + "x",
                          "<= 2x", picture / points <= 2.0);
  return ok ? 0 : 1;
}
