// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Follows a speed command: the port is reopened at the new speed, and if the receiver then
// sends no valid sentence within a few seconds, the user is told and offered the old speed
// back. Its timer runs only while it listens.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "ui/console/console_link.h"

namespace gps::ui {

class SpeedFollow : public QObject {
 public:
  // How long the receiver is given to speak at its new speed.
  static constexpr int kListenMs = 5000;
  // words to show; offerBack: the speed to offer back, when the receiver said nothing valid.
  using Said = std::function<void(const QString& words, std::optional<uint32_t> offerBack)>;

  // link outlives this object.
  SpeedFollow(const ConsoleLink& link, Said said, QObject* parent = nullptr);

  // The speed command went out: the port follows to baud.
  void Follow(uint32_t baud);
  // Back to the speed before the last Follow.
  void GoBack();
  bool Listening() const { return timer_.isActive(); }
  // A whole sentence with a good checksum from the receiver.
  void Feed(std::string_view line);

 private:
  // Reopens at baud; the words why not, empty when it opened.
  QString Reopen(uint32_t baud);

  const ConsoleLink& link_;
  Said said_;
  std::optional<uint32_t> before_;  // the speed before the last Follow
  uint32_t now_ = 0;                // the speed listened at
  QTimer timer_;
};

}  // namespace gps::ui
