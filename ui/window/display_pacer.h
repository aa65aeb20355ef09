#pragma once
// Paces what a live capture shows: text and counters are gathered and shown at once on Flush,
// and otherwise the text at most 20 times a second (as often as a reader follows text) and the
// counters at most 5 times a second (numbers that change faster cannot be read), together with
// a frame of text, so both cost one paint. Text and counters are either handed over as they
// come, or taken from their source (the collector) when a frame is shown after a Wake.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

namespace gps::ui {

class DisplayPacer : public QObject {
 public:
  using TextSink = std::function<void(const QString&)>;
  using CountersSink = std::function<void(int32_t writePos, int32_t lineCount)>;
  // Hands what waits at the source to AddText and SetCounters.
  using Collector = std::function<void()>;

  static constexpr int kFrameMs = 50;
  static constexpr int kCountersMs = 200;

  DisplayPacer(TextSink showText, CountersSink showCounters, Collector collect = {},
               QObject* parent = nullptr);

  // Something waits at the source: it is collected and shown with the next frame.
  void Wake();
  // Text for the end of the view; shown with the next frame.
  void AddText(const QString& text);
  // Counters as they stand right after a line end; the last ones given are shown.
  void SetCounters(int32_t writePos, int32_t lineCount);
  // Collects and shows what is waiting now. Called before anything reads the view or the
  // counters.
  void Flush();
  // Shows what is waiting now, the source having just been collected by other means.
  void ShowWaiting();
  bool Pending() const { return woken_ || !text_.isEmpty() || counters_.has_value(); }

 private:
  void Schedule();
  void Collect();
  void ShowDue();
  void ShowText();
  void ShowCounters();

  TextSink showText_;
  CountersSink showCounters_;
  Collector collect_;
  bool woken_ = false;
  QString text_;
  std::optional<std::pair<int32_t, int32_t>> counters_;
  QTimer timer_;
  QElapsedTimer sinceText_;
  QElapsedTimer sinceCounters_;
};

}  // namespace gps::ui
