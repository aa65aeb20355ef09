// SPDX-License-Identifier: BSD-2-Clause
#include "ui/console/reply_wait.h"

namespace gps::ui {

ReplyWait::ReplyWait(QObject* parent) : QObject(parent), timer_(this) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Finish(std::nullopt, {}); });
}

void ReplyWait::Await(std::string body, Answered answered, int limitMs) {
  body_ = std::move(body);
  answered_ = std::move(answered);
  limitMs_ = limitMs;
  timer_.start(limitMs_);
}

void ReplyWait::Cancel() {
  timer_.stop();
  answered_ = nullptr;
}

void ReplyWait::Feed(std::string_view line) {
  if (!Waiting()) return;
  const std::optional<nmea::ReplyVerdict> verdict = nmea::MatchReply(body_, line);
  if (!verdict) return;
  if (*verdict == nmea::ReplyVerdict::Processing) {
    // Taken, the result follows: the receiver is given the time limit again for it.
    if (answered_) answered_(verdict, line);
    timer_.start(limitMs_);
    return;
  }
  Finish(verdict, line);
}

void ReplyWait::Finish(std::optional<nmea::ReplyVerdict> verdict, std::string_view line) {
  timer_.stop();
  // Taken out first: the handler may start the next wait.
  Answered answered = std::exchange(answered_, nullptr);
  if (answered) answered(verdict, line);
}

}  // namespace gps::ui
