// SPDX-License-Identifier: BSD-2-Clause
// Build tool: renders the program's SVG icon as a square PNG for the icon theme, which asks
// for pixel sizes beside the scalable icon.
// Usage: render_icon_png ICON.svg OUT.png SIZE

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  const int size = args.size() == 4 ? args[3].toInt() : 0;
  if (size <= 0) {
    std::fputs("usage: render_icon_png ICON.svg OUT.png SIZE\n", stderr);
    return 2;
  }
  QImageReader reader(args[1]);
  reader.setScaledSize(QSize(size, size));
  const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull() || image.size() != QSize(size, size)) {
    std::fprintf(stderr, "render_icon_png: cannot render %s at %d pixels: %s\n",
                 qPrintable(args[1]), size, qPrintable(reader.errorString()));
    return 1;
  }
  if (!image.save(args[2], "PNG")) {
    std::fprintf(stderr, "render_icon_png: cannot write %s\n", qPrintable(args[2]));
    return 1;
  }
  return 0;
}
