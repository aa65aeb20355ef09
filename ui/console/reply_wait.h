// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Waits for the receiver's answer to the one sentence last sent: each whole sentence that
// arrives is matched against it, until one answers it or the time limit passes. Its timer
// runs only while it waits, so a console left open costs nothing.

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/command_reply.h"

namespace gps::ui {

class ReplyWait : public QObject {
 public:
  // How long a receiver is given to answer ("нет ответа" after it).
  static constexpr int kLimitMs = 3000;
  // verdict, and the sentence that said it; nothing when the limit passed first.
  using Answered =
      std::function<void(std::optional<nmea::ReplyVerdict> verdict, std::string_view line)>;

  explicit ReplyWait(QObject* parent = nullptr);

  // Waits for the answer to the sentence whose body was sent; a wait under way is given up
  // (answered is not called for it).
  void Await(std::string body, Answered answered, int limitMs = kLimitMs);
  void Cancel();
  bool Waiting() const { return timer_.isActive(); }
  // A whole sentence from the receiver, checksum good, line end left off.
  void Feed(std::string_view line);

 private:
  void Finish(std::optional<nmea::ReplyVerdict> verdict, std::string_view line);

  std::string body_;
  Answered answered_;
  int limitMs_ = kLimitMs;
  QTimer timer_;
};

}  // namespace gps::ui
