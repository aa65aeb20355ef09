// SPDX-License-Identifier: BSD-2-Clause
// The window's style draws what Fusion draws from PNG images, the same way, without them.

#include "ui/support/form_style.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/window_icon.h"

namespace gps::test {
namespace {

QImage GroupBoxIn(QStyle* style) {
  QGroupBox box(QStringLiteral("Пример работы с GPS"));
  box.setStyle(style);
  box.resize(282, 118);
  return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}

TEST(FormStyle, DrawsTheGroupBoxFrameAsFusionDoes) {
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  std::unique_ptr<QStyle> ours(ui::NewFormStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  const QImage expected = GroupBoxIn(fusion.get());
  const QImage drawn = GroupBoxIn(ours.get());
  ASSERT_EQ(drawn.size(), expected.size());
  // The frame is there: the box is not plain window colour below its title.
  EXPECT_NE(drawn.pixel(1, 60), drawn.pixel(140, 5));
  // Fusion's frame is a scaled image; ours is drawn, to within a level or two of it.
  EXPECT_LE(LargestDifference(drawn, expected), 2);
}

TEST(FormStyle, DrawsTheExtensionArrowOfANarrowMenuBar) {
  std::unique_ptr<QStyle> ours(ui::NewFormStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  for (const auto which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    const QImage arrow = ours->standardIcon(which).pixmap(16, 16).toImage();
    ASSERT_EQ(arrow.size(), QSize(16, 16));
    int inked = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) inked += qAlpha(arrow.pixel(x, y)) > 128 ? 1 : 0;
    }
    EXPECT_GT(inked, 10) << which;
    EXPECT_LT(inked, 16 * 16 / 2) << which;
  }
}

TEST(WindowIcon, IsTheInstalledIconAtEachSize) {
  const QIcon icon = WindowIcon();
  for (const int size : {16, 24, 32, 48, 64}) {
    QImageReader reader(QStringLiteral(GPS_ICON_SVG));
    reader.setScaledSize(QSize(size, size));
    const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull()) << reader.errorString().toStdString();
    const QImage shown =
        icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shown, expected) << size;
  }
}

}  // namespace
}  // namespace gps::test
