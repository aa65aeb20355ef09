// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/display_pacer.h"

#include <algorithm>

namespace gps::ui {

namespace {
// Milliseconds until a thing last shown `since` ago may be shown again; the first change after
// a quiet spell is shown on the next pass of the event loop.
qint64 Due(const QElapsedTimer& since, int interval) {
  return since.isValid() ? std::max<qint64>(0, interval - since.elapsed()) : 0;
}
}  // namespace

DisplayPacer::DisplayPacer(Source source, Show show, QObject* parent)
    : QObject(parent), source_(std::move(source)), show_(std::move(show)) {
  timer_.setSingleShot(true);
  // A coarse timer may fire a little early, before what it waits for is due.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &DisplayPacer::ShowDue);
}

void DisplayPacer::Wake() {
  woken_ = true;
  Schedule();
}

void DisplayPacer::Schedule() {
  qint64 due = -1;
  if (woken_) due = Due(sinceText_, kTextGapMs);
  if (counters_) {
    // Counters wait for a frame of text, so that a capture paints once per frame and its timer
    // wakes nobody while text comes; when none comes within a frame after they are due, they
    // are shown alone.
    const qint64 countersDue =
        std::max(Due(sinceCounters_, kCountersMs), Due(sinceText_, kTextGapMs)) + kFrameMs;
    due = due < 0 ? countersDue : std::min(due, countersDue);
  }
  if (due < 0) return;
  // An earlier wake-up already asked for stays; a later one is brought forward.
  if (timer_.isActive() && timer_.remainingTime() <= due) return;
  timer_.start(static_cast<int>(due));
}

DisplayPacer::Frame DisplayPacer::TakeFrame(Arrived arrived, bool all) {
  Frame frame;
  frame.text = QString::fromStdString(arrived.text);
  frame.rebuilt = arrived.rebuilt;
  frame.textBegin = arrived.textBegin;
  frame.storeFull = arrived.storeFull;
  if (arrived.counters) counters_ = arrived.counters;
  if (!frame.text.isEmpty() || all) sinceText_.start();
  if (counters_ && (all || frame.storeFull || Due(sinceCounters_, kCountersMs) == 0)) {
    sinceCounters_.start();
    frame.counters = std::exchange(counters_, std::nullopt);
  }
  return frame;
}

void DisplayPacer::ShowDue() {
  if (Due(sinceText_, kTextGapMs) == 0) {
    Arrived arrived;
    if (std::exchange(woken_, false)) arrived = source_();
    const Frame frame = TakeFrame(std::move(arrived), false);
    if (!frame.text.isEmpty() || frame.rebuilt || frame.counters || frame.storeFull) show_(frame);
  }
  Schedule();
}

void DisplayPacer::Flush() {
  woken_ = false;
  timer_.stop();
  show_(TakeFrame(source_(), true));
}

void DisplayPacer::ShowNow(Arrived arrived) {
  // A wake still due stays: the source is asked again with the next frame.
  const Frame frame = TakeFrame(std::move(arrived), true);
  if (!woken_) timer_.stop();
  show_(frame);
}

}  // namespace gps::ui
