#include "display_pacer.h"

#include <algorithm>

namespace gps::ui {

namespace {
// Milliseconds until a thing last shown `since` ago may be shown again; the first change after
// a quiet spell is shown on the next pass of the event loop.
qint64 Due(const QElapsedTimer& since, int interval) {
  return since.isValid() ? std::max<qint64>(0, interval - since.elapsed()) : 0;
}
}  // namespace

DisplayPacer::DisplayPacer(TextSink showText, CountersSink showCounters, Collector collect,
                           QObject* parent)
    : QObject(parent),
      showText_(std::move(showText)),
      showCounters_(std::move(showCounters)),
      collect_(std::move(collect)) {
  timer_.setSingleShot(true);
  // A coarse timer may fire a little early, before what it waits for is due.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &DisplayPacer::ShowDue);
}

void DisplayPacer::Wake() {
  woken_ = true;
  Schedule();
}

void DisplayPacer::Collect() {
  woken_ = false;
  if (collect_) collect_();
}

void DisplayPacer::AddText(const QString& text) {
  if (text.isEmpty()) return;
  text_ += text;
  Schedule();
}

void DisplayPacer::SetCounters(int32_t writePos, int32_t lineCount) {
  counters_ = std::make_pair(writePos, lineCount);
  Schedule();
}

void DisplayPacer::Schedule() {
  qint64 due = -1;
  if (woken_ || !text_.isEmpty()) due = Due(sinceText_, kFrameMs);
  if (counters_) {
    // Counters wait for the next frame, so that a capture paints once per frame.
    const qint64 countersDue =
        std::max(Due(sinceCounters_, kCountersMs), Due(sinceText_, kFrameMs));
    due = due < 0 ? countersDue : std::min(due, countersDue);
  }
  if (due < 0) return;
  // An earlier wake-up already asked for stays; a later one is brought forward.
  if (timer_.isActive() && timer_.remainingTime() <= due) return;
  timer_.start(static_cast<int>(due));
}

void DisplayPacer::ShowDue() {
  if (Due(sinceText_, kFrameMs) == 0) {
    if (woken_) Collect();
    const bool countersDue = counters_ && Due(sinceCounters_, kCountersMs) == 0;
    if (!text_.isEmpty()) ShowText();
    if (countersDue) ShowCounters();
  }
  Schedule();
}

void DisplayPacer::Flush() {
  Collect();
  ShowWaiting();
}

void DisplayPacer::ShowWaiting() {
  woken_ = false;
  timer_.stop();
  ShowText();
  ShowCounters();
}

void DisplayPacer::ShowText() {
  sinceText_.start();
  if (text_.isEmpty()) return;
  const QString text = std::move(text_);
  text_.clear();
  showText_(text);
}

void DisplayPacer::ShowCounters() {
  if (!counters_) return;
  sinceCounters_.start();
  const auto [writePos, lineCount] = *counters_;
  counters_.reset();
  showCounters_(writePos, lineCount);
}

}  // namespace gps::ui
