// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// "Команды приёмнику": a window of its own beside the capture window, over the source the
// device command opened. A line to type a sentence, its checksum worked out as it is typed,
// the library of common commands, the receiver's answer matched to what was sent, a history,
// and the time-to-first-fix test. It only wires its form (receiver_console.ui) to the pieces
// that do the work; what the receiver sends reaches it from the capture window's frames.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/command_reply.h"
#include "core/nmea_command.h"
#include "ui/console/console_link.h"
#include "ui/console/received_lines.h"

namespace Ui {
class ReceiverConsole;
}

namespace gps::ui {
class ChecksumStepsModel;
class CommandTreeModel;
class FirstFixRun;
class ReplyWait;
class SentHistoryModel;
class SpeedFollow;

class ReceiverConsole : public QWidget {
  Q_OBJECT
 public:
  // Asks the user before a risky command: true to go on. The default is a message box.
  using Confirm = std::function<bool(const QString& question)>;

  explicit ReceiverConsole(ConsoleLink link, QWidget* parent = nullptr);
  ~ReceiverConsole() override;

  void SetConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

  // What the receiver sent, in the order it came, handed over by the capture window's frames.
  void Received(std::string_view bytes);
  // The same, handed over while the capture window holds the store: looked at from the event
  // loop, after the hold, once for all that came before the look.
  void ReceivedInHold(std::string_view bytes);
  // The source changed (the device command): a sentence cut off and every wait end.
  void SourceChanged();
  // The capture started or stopped reading: the console says whether answers can be seen.
  void ShowReceiving();

  // "Отправить": the typed sentence, after a question for a risky one.
  void SendTyped();
  // The history as text, a row a line.
  QString HistoryText() const;
  // The text of the last answer, as shown.
  QString ReplyText() const;
  // The time-to-first-fix test and what it measured.
  const FirstFixRun& FirstFix() const { return *firstFix_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Compose();
  void FixChecksum();
  void ShowCommandHelp(const QModelIndex& index);
  void PickCommand(const QModelIndex& index);
  void Sent(uint64_t row, const std::string& body, const SendResult& result);
  void Answered(uint64_t row, std::optional<nmea::ReplyVerdict> verdict, std::string_view line);
  void ShowSpeed(const QString& words, std::optional<uint32_t> offerBack);
  void FillRestartKinds();
  void StartFirstFix();
  void FirstFixChanged(bool finished);
  void TakeReceived();
  void Line(std::string_view sentence);
  // The link's send, with its answer dropped once the window is gone.
  void SendWire(std::string wire, ConsoleLink::Done done);

  std::unique_ptr<Ui::ReceiverConsole> ui_;
  ConsoleLink link_;
  Confirm confirm_;
  nmea::ComposedCommand composed_;
  ChecksumStepsModel* steps_ = nullptr;
  CommandTreeModel* library_ = nullptr;
  SentHistoryModel* history_ = nullptr;
  ReceivedLines lines_;
  std::string received_;  // handed over, not yet looked at
  bool looking_ = false;  // a look at received_ is posted
  ReplyWait* reply_ = nullptr;
  SpeedFollow* speed_ = nullptr;
  FirstFixRun* firstFix_ = nullptr;
  std::optional<uint32_t> offerBack_;
  uint64_t awaitedRow_ = 0;  // the history row whose answer is awaited; 0 for none
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gps::ui
