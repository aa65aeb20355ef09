#include "display_pacer.h"

#include <algorithm>

namespace gps::ui {

DisplayPacer::DisplayPacer(TextSink showText, CountersSink showCounters, QObject* parent)
    : QObject(parent), showText_(std::move(showText)), showCounters_(std::move(showCounters)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &DisplayPacer::Flush);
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
  if (timer_.isActive()) return;
  // The first change after a quiet spell is shown on the next pass of the event loop; later
  // ones wait for the rest of the frame.
  const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : kFrameMs;
  timer_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
}

void DisplayPacer::Flush() {
  timer_.stop();
  sinceFlush_.start();
  if (!text_.isEmpty()) {
    const QString text = std::move(text_);
    text_.clear();
    showText_(text);
  }
  if (counters_) {
    const auto [writePos, lineCount] = *counters_;
    counters_.reset();
    showCounters_(writePos, lineCount);
  }
}

}  // namespace gps::ui
