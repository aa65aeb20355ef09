// The program as its main builds it, which then loads one recorded file through the load
// button with the file chooser answering, lets the window paint, and ends. Its peak memory is
// the program's after loading that file.
// With --analysis it then opens the analysis window ("Анализ предложений...") over the full
// store, and writes the nanoseconds from that command to the window's first paint, as decimal
// text, to the descriptor GPS_PERF_SHOWN_FD names.
// Usage: perf_load_driver FILE [--analysis]   (exit status 0 when the whole file reached the
//        store, and the analysis window painted)

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis_window.h"
#include "capture_store.h"
#include "capture_window.h"
#include "perf_qt.h"
#include "port_names.h"
#include "program_application.h"
#include "sentence_index.h"
#include "serial_port.h"

namespace {

// Notes when a window other than the main one is first exposed and painted, as the start-up
// probe does for the main window: the report is queued behind the expose, whose handling
// paints the window.
class OtherWindowPainted : public QObject {
 public:
  explicit OtherWindowPainted(QWindow* main) : main_(main) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (paintedAt_ == 0 && !queued_ && event->type() == QEvent::Expose) {
      const auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window != main_ && window->isExposed()) {
        queued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { paintedAt_ = timer_.nsecsElapsed(); }, Qt::QueuedConnection);
      }
    }
    return false;
  }
  void Start() { timer_.start(); }
  // Nanoseconds from Start to the paint; 0 until then.
  qint64 PaintedAt() const { return paintedAt_; }

 private:
  QWindow* main_;
  QElapsedTimer timer_;
  bool queued_ = false;
  qint64 paintedAt_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bool analysis = argc == 3 && std::strcmp(argv[2], "--analysis") == 0;
  if (argc != 2 && !analysis) {
    std::fprintf(stderr, "usage: perf_load_driver FILE [--analysis]\n");
    return 2;
  }
  gps::app::SetUpProgramApplication(app);
  gps::SerialPort port(&gps::SystemPortPath);
  gps::ui::CaptureWindow form(gps::ProgramStore(), port);
  const QString file = QString::fromLocal8Bit(argv[1]);
  form.SetFileChooser([file] { return file; });
  int messages = 0;
  form.SetMessageReporter([&messages](const gps::ui::MessageBoxRequest&) { ++messages; });
  form.show();
  if (!gps::bench::WaitExposed(form)) return 3;
  form.LoadRecordedFile();
  gps::bench::Serve(100);  // repaints after the load
  const bool loaded = gps::ProgramStore().WritePos == gps::kStoreSize + 1 && messages == 0;
  if (!analysis) return loaded ? 0 : 1;

  OtherWindowPainted probe(form.windowHandle());
  app.installEventFilter(&probe);
  probe.Start();
  form.OpenAnalysis();
  QElapsedTimer waited;
  waited.start();
  while (probe.PaintedAt() == 0 && waited.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  if (probe.PaintedAt() == 0) return 4;
  bool ok = false;
  const int fd = qEnvironmentVariableIntValue("GPS_PERF_SHOWN_FD", &ok);
  if (ok) {
    const std::string text = std::to_string(probe.PaintedAt()) + "\n";
    if (::write(fd, text.data(), text.size()) < 0) return 5;
    ::close(fd);
  }
  // The window lists every sentence of the store.
  const auto* window = form.findChild<gps::ui::AnalysisWindow*>();
  const auto* list =
      window ? window->findChild<QTableView*>(QStringLiteral("sentenceTable")) : nullptr;
  gps::nmea::SentenceIndex index;
  index.Update(gps::ProgramStore().CaptureBuffer, true);
  return loaded && list != nullptr &&
                 list->model()->rowCount() == static_cast<int>(index.Sentences().size())
             ? 0
             : 1;
}
