// The toolkit's floor for any window that shows text: an empty window holding one label. Beside
// perf_empty_window it shows what the font database and the first font cost at start-up.

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("Пример работы с GPS"));
  window.show();
  return QApplication::exec();
}
