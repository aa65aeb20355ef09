// SPDX-License-Identifier: BSD-2-Clause
// The toolkit's floor for any window that shows text: an empty window holding one label. Beside
// perf_empty_window it shows what the font database and the first font cost at start-up.
// Usage: perf_text_window [WIDTH HEIGHT]   (default: the label's own size). At the program's
// window size it also pays for the same backing store: width x height x 4 bytes, each page
// of it touched by the first paint.

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("Пример работы с GPS"));
  if (argc == 3)
    window.resize(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt());
  window.show();
  return QApplication::exec();
}
