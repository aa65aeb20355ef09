// SPDX-License-Identifier: BSD-2-Clause
// Renders the three pictures of a recording as PNG files, in the light palette of the window or
// a dark one, to look at them; the screenshots in docs/ are of the window itself.
// Usage: picture_render <recording.gps> <output-prefix> [dark] [WIDTHxHEIGHT]

#include <QApplication>
#include <QPalette>
#include <QTabWidget>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "ui/pictures/picture_files.h"
#include "ui/pictures/picture_pages.h"
#include "ui/pictures/picture_view.h"
#include "ui/support/window_palette.h"

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <recording.gps> <output-prefix> [dark] [WxH]\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  gps::ui::PicturePages pages(
      [](const QString& reason) { std::fprintf(stderr, "%s\n", qPrintable(reason)); });
  QTabWidget tabs;
  for (const auto& page : pages.Pages()) tabs.addTab(page.widget, page.title);
  QPalette palette = gps::ui::WindowPalette();
  if (argc > 3 && QString::fromLocal8Bit(argv[3]) == QStringLiteral("dark")) {
    palette = QPalette(QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  }
  tabs.setPalette(palette);
  QSize size(720, 760);
  if (argc > 4) {
    const QStringList wh = QString::fromLocal8Bit(argv[4]).split(QLatin1Char('x'));
    size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
  }
  tabs.resize(size);
  pages.Read(bytes, bytes.size());
  pages.Show();
  const char* names[] = {"sky", "position", "time"};
  int failures = 0;
  for (int i = 0; i < 3; ++i) {
    tabs.setCurrentIndex(i);
    tabs.show();
    QApplication::processEvents();
    const QString path = QString::fromLocal8Bit(argv[2]) + QLatin1Char('-') +
                         QLatin1String(names[i]) + QStringLiteral(".png");
    if (!tabs.grab().save(path)) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
