// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/console_channel.h"

#include <mutex>
#include <utility>
#include <vector>

#include "ui/support/thread_wake.h"
#include "ui/support/utf8_text.h"

namespace gps::ui {

// Shared with the channel's threads, which may tell an outcome after the window went.
struct ConsoleChannel::Told {
  std::mutex mutex;
  ThreadWake* wake = nullptr;  // nullptr once the channel went
  std::vector<std::pair<ConsoleLink::Done, SendResult>> outcomes;
};

SendResult ConsoleResult(const gps::SendResult& result) {
  using K = gps::SendResult::Kind;
  const QString detail = FromUtf8(result.detail);
  const QString device = FromUtf8(result.device);
  switch (result.kind) {
    case K::kSent:
      return {SendOutcome::Sent, {}};
    case K::kNoSource:
      return {SendOutcome::NoSource, {}};
    case K::kWriteFailed:
      return {SendOutcome::WriteFailed, detail.isEmpty() ? QString() : detail + QLatin1Char('.')};
    case K::kGpsdReadOnly:
      return {SendOutcome::Refused,
              QStringLiteral("gpsd открыл устройство только для чтения (запущен с ключом -b) "
                             "и ничего ему не передаёт.")};
    case K::kGpsdUnknownDevice:
      return {SendOutcome::Refused,
              device.isEmpty()
                  ? QStringLiteral("gpsd не знает, какому устройству передать команду.")
                  : QStringLiteral("gpsd не знает устройства %1.").arg(device)};
    case K::kGpsdNotIdentified:
      return {SendOutcome::Refused,
              QStringLiteral("gpsd ещё не определил тип устройства; повторите через несколько "
                             "секунд.")};
    case K::kGpsdGone:
      return {SendOutcome::WriteFailed, QStringLiteral("gpsd недоступен или закрыл соединение.")};
    case K::kGpsdRefused:
      return {SendOutcome::Refused,
              detail.isEmpty() ? QString() : QStringLiteral("Ответ gpsd: %1").arg(detail)};
  }
  return {SendOutcome::WriteFailed, {}};
}

ConsoleChannel::ConsoleChannel(QObject* parent) : QObject(parent), told_(std::make_shared<Told>()) {
  told_->wake = new ThreadWake([this] { Deliver(); }, this);
}

ConsoleChannel::~ConsoleChannel() {
  std::lock_guard lock(told_->mutex);
  told_->wake = nullptr;
  told_->outcomes.clear();
}

void ConsoleChannel::Send(CommandChannel* channel, std::string wire, ConsoleLink::Done done) {
  if (channel == nullptr) {
    std::lock_guard lock(told_->mutex);
    told_->outcomes.emplace_back(std::move(done), SendResult{SendOutcome::NoCommands, {}});
    told_->wake->Wake();
    return;
  }
  channel->Send(std::move(wire), [told = told_, done = std::move(done)](const gps::SendResult& r) {
    std::lock_guard lock(told->mutex);
    if (told->wake == nullptr) return;
    told->outcomes.emplace_back(done, ConsoleResult(r));
    told->wake->Wake();
  });
}

void ConsoleChannel::Deliver() {
  std::vector<std::pair<ConsoleLink::Done, SendResult>> outcomes;
  {
    std::lock_guard lock(told_->mutex);
    outcomes.swap(told_->outcomes);
  }
  for (const auto& [done, result] : outcomes) done(result);
}

}  // namespace gps::ui
