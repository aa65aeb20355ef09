// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The console's send, over the command channel of the source the device command opened (the
// program's port, or gpsd's device request): the outcome, which the channel may tell from any
// thread, is handed to the UI thread through a descriptor and put in the console's words.

#include <QObject>
#include <memory>
#include <string>

#include "sources/command_channel.h"
#include "ui/console/console_link.h"

namespace gps::ui {

// The console's words for a channel's outcome.
SendResult ConsoleResult(const gps::SendResult& result);

class ConsoleChannel : public QObject {
 public:
  explicit ConsoleChannel(QObject* parent = nullptr);
  // Outcomes told after this object went are dropped.
  ~ConsoleChannel() override;
  ConsoleChannel(const ConsoleChannel&) = delete;
  ConsoleChannel& operator=(const ConsoleChannel&) = delete;

  // Sends wire through channel (nullptr: the source takes no commands, which done is told);
  // done is called on the UI thread from its event loop, once.
  void Send(CommandChannel* channel, std::string wire, ConsoleLink::Done done);

 private:
  struct Told;
  void Deliver();

  std::shared_ptr<Told> told_;
};

}  // namespace gps::ui
