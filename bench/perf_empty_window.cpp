// SPDX-License-Identifier: BSD-2-Clause
// The yardstick for start-up and memory: a Qt Widgets program that only shows an empty window.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.show();
  return QApplication::exec();
}
