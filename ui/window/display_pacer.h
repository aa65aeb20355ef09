// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Paces what a live capture shows. When woken, it asks its source for what arrived (text and
// counters, by value) and shows it: the text at once, unless a frame of text was shown less
// than kTextGapMs ago (so at most about 25 times a second however fast bytes come; a reader at
// line rate wakes it once per frame, kDisplayFrameMs, and is answered at once), the counters at
// most 5 times a second (numbers that change faster cannot be read) and together with a frame
// of text, so both cost one paint. Flush asks and shows everything at once.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "sources/capture_reader.h"

namespace gps::ui {

class DisplayPacer : public QObject {
 public:
  // What one frame shows.
  struct Frame {
    QString text;            // for the end of the raw-text view
    bool rebuilt = false;    // text is the whole store's, in place of what the view shows
    uint64_t textBegin = 0;  // with rebuilt: the capture offset of the text's first byte
    std::optional<StoreCounters> counters;
    bool storeFull = false;  // the reader paused itself: everything it stored is in this frame
  };
  using Source = std::function<Arrived()>;  // what arrived since it was last asked
  using Show = std::function<void(const Frame&)>;

  // A byte is shown within a frame of its arrival; frames of text are at least kTextGapMs
  // apart, a little less than the reader's gathering (kGatherMs), so that the wake of each of
  // its reads is answered at once rather than by a timer's second wake-up.
  static constexpr int kFrameMs = kDisplayFrameMs;
  static constexpr int kTextGapMs = kDisplayFrameMs - 10;
  static_assert(kTextGapMs < kGatherMs && kGatherMs < kFrameMs);
  static constexpr int kCountersMs = 200;

  DisplayPacer(Source source, Show show, QObject* parent = nullptr);

  // Something arrived at the source: it is asked and shown with the next frame.
  void Wake();
  // Asks the source and shows everything now. Called before anything reads the view or the
  // counters.
  void Flush();
  // Shows at once what was taken from the source by other means, with counters still waiting.
  void ShowNow(Arrived arrived);
  bool Pending() const { return woken_ || counters_.has_value(); }

 private:
  void Schedule();
  void ShowDue();
  // Makes a frame of arrived; the counters go in when due (or always when `all`).
  Frame TakeFrame(Arrived arrived, bool all);

  Source source_;
  Show show_;
  bool woken_ = false;
  std::optional<StoreCounters> counters_;  // asked, not yet shown
  QTimer timer_;
  QElapsedTimer sinceText_;
  QElapsedTimer sinceCounters_;
};

}  // namespace gps::ui
