// SPDX-License-Identifier: BSD-2-Clause
#include "ui/console/speed_follow.h"

namespace gps::ui {

SpeedFollow::SpeedFollow(const ConsoleLink& link, Said said, QObject* parent)
    : QObject(parent), link_(link), said_(std::move(said)), timer_(this) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    said_(QStringLiteral("На скорости %1 бод приёмник за %2 с не прислал ни одного верного "
                         "предложения: возможно, он не сменил скорость.")
              .arg(now_)
              .arg(kListenMs / 1000),
          before_);
  });
}

QString SpeedFollow::Reopen(uint32_t baud) {
  timer_.stop();
  const QString why = link_.reopenAt ? link_.reopenAt(baud) : QStringLiteral("нет порта");
  if (!why.isEmpty()) return why;
  now_ = baud;
  timer_.start(kListenMs);  // started after the reopen: what came before it does not count
  return {};
}

void SpeedFollow::Follow(uint32_t baud) {
  const std::optional<uint32_t> speed = link_.portSpeed ? link_.portSpeed() : std::nullopt;
  if (!speed) {
    timer_.stop();
    said_(
        QStringLiteral("Порт открыт gpsd: он сам подстроится под новую скорость %1 бод.").arg(baud),
        std::nullopt);
    return;
  }
  before_ = *speed;
  if (const QString why = Reopen(baud); !why.isEmpty()) {
    said_(QStringLiteral("Порт не открылся на скорости %1 бод: %2").arg(baud).arg(why), before_);
    return;
  }
  said_(QStringLiteral("Порт открыт заново на скорости %1 бод; ждём предложений приёмника...")
            .arg(baud),
        std::nullopt);
}

void SpeedFollow::GoBack() {
  if (!before_) return;
  const uint32_t old = *before_;
  before_ = now_;
  if (const QString why = Reopen(old); !why.isEmpty()) {
    said_(QStringLiteral("Порт не открылся на скорости %1 бод: %2").arg(old).arg(why), before_);
    return;
  }
  said_(
      QStringLiteral("Порт открыт заново на прежней скорости %1 бод; ждём предложений...").arg(old),
      std::nullopt);
}

void SpeedFollow::Feed(std::string_view) {
  if (!Listening()) return;
  timer_.stop();
  said_(QStringLiteral("Приёмник работает на скорости %1 бод.").arg(now_), std::nullopt);
}

}  // namespace gps::ui
