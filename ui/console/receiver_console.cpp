// SPDX-License-Identifier: BSD-2-Clause
#include "ui/console/receiver_console.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMessageBox>
#include <QShowEvent>
#include <QTime>
#include <utility>

#include "core/checksum_explain.h"
#include "core/command_library.h"
#include "core/command_reply.h"
#include "ui/analysis/checksum_steps_model.h"
#include "ui/console/command_tree_model.h"
#include "ui/console/command_words.h"
#include "ui/console/first_fix_run.h"
#include "ui/console/reply_wait.h"
#include "ui/console/sent_history_model.h"
#include "ui/console/speed_follow.h"
#include "ui/support/screen_fit.h"
#include "ui/support/utf8_text.h"
#include "ui/support/window_palette.h"
#include "ui_receiver_console.h"

namespace gps::ui {

namespace {

constexpr nmea::ReceiverFamily kFamilies[] = {
    nmea::ReceiverFamily::MediaTek, nmea::ReceiverFamily::UBlox, nmea::ReceiverFamily::Quectel,
    nmea::ReceiverFamily::Casic, nmea::ReceiverFamily::Sirf};
constexpr nmea::RestartKind kTestRestarts[] = {nmea::RestartKind::Hot, nmea::RestartKind::Warm,
                                               nmea::RestartKind::Cold};

QString Now() {
  return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

// The wire without its line end, as the history and the labels show it.
QString Shown(std::string_view wire) {
  while (!wire.empty() && (wire.back() == '\n' || wire.back() == '\r')) wire.remove_suffix(1);
  return FromUtf8(wire);
}

QString HelpHtml(const nmea::LibraryCommand& command) {
  QString html =
      QStringLiteral("<p><b>%1</b> — <tt>$%2</tt></p><p>%3</p>")
          .arg(FromUtf8(command.title).toHtmlEscaped(), FromUtf8(command.body).toHtmlEscaped(),
               FromUtf8(command.description).toHtmlEscaped());
  if (!command.fields.empty()) {
    html += QStringLiteral("<p>Поля:</p><ol>");
    for (const nmea::CommandField& field : command.fields) {
      html +=
          QStringLiteral("<li><b>%1</b>: %2</li>")
              .arg(FromUtf8(field.name).toHtmlEscaped(), FromUtf8(field.meaning).toHtmlEscaped());
    }
    html += QStringLiteral("</ol>");
  }
  return html;
}

bool AskInBox(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, QStringLiteral("Команды приёмнику"), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

ReceiverConsole::ReceiverConsole(ConsoleLink link, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::ReceiverConsole>()),
      link_(std::move(link)),
      confirm_([this](const QString& question) { return AskInBox(this, question); }) {
  ui_->setupUi(this);
  steps_ = new ChecksumStepsModel(this);
  library_ = new CommandTreeModel(this);
  history_ = new SentHistoryModel(this);
  reply_ = new ReplyWait(this);
  speed_ = new SpeedFollow(
      link_, [this](const QString& words, std::optional<uint32_t> back) { ShowSpeed(words, back); },
      this);
  firstFix_ = new FirstFixRun(
      [this](std::string wire, ConsoleLink::Done done) {
        const uint64_t row = history_->Add(Now(), Shown(wire), QStringLiteral("тест: перезапуск"));
        SendWire(std::move(wire), [this, row, done = std::move(done)](const SendResult& result) {
          if (result.outcome != SendOutcome::Sent)
            history_->SetAnswer(row, SendFailureWords(result));
          done(result);
        });
      },
      [this](bool finished) { FirstFixChanged(finished); }, this);

  ui_->StepsView->setModel(steps_);
  // A row a line of text, as in a list, rather than the style's taller default.
  const int rowHeight = fontMetrics().height() + 4;
  ui_->StepsView->verticalHeader()->hide();
  ui_->StepsView->verticalHeader()->setDefaultSectionSize(rowHeight);
  ui_->StepsView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui_->CommandTree->setModel(library_);
  ui_->CommandTree->expandAll();
  ui_->CommandTree->header()->setSectionResizeMode(CommandTreeModel::kTitle,
                                                   QHeaderView::ResizeToContents);
  ui_->HistoryView->setModel(history_);
  ui_->HistoryView->verticalHeader()->hide();
  ui_->HistoryView->verticalHeader()->setDefaultSectionSize(rowHeight);
  ui_->HistoryView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui_->HistoryView->horizontalHeader()->setStretchLastSection(true);
  auto* copy = new QAction(QStringLiteral("Копировать историю"), ui_->HistoryView);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  ui_->HistoryView->addAction(copy);
  ui_->HistoryView->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(copy, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(history_->Text()); });

  for (const nmea::ReceiverFamily family : kFamilies)
    ui_->FamilyBox->addItem(FromUtf8(nmea::FamilyName(family)), static_cast<int>(family));
  FillRestartKinds();

  connect(ui_->SentenceEdit, &QLineEdit::textChanged, this, &ReceiverConsole::Compose);
  connect(ui_->SentenceEdit, &QLineEdit::returnPressed, this, &ReceiverConsole::SendTyped);
  connect(ui_->SendButton, &QPushButton::clicked, this, &ReceiverConsole::SendTyped);
  connect(ui_->FixButton, &QPushButton::clicked, this, &ReceiverConsole::FixChecksum);
  connect(ui_->CommandTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &ReceiverConsole::ShowCommandHelp);
  connect(ui_->CommandTree, &QTreeView::clicked, this, &ReceiverConsole::PickCommand);
  connect(ui_->CommandTree, &QTreeView::activated, this, &ReceiverConsole::PickCommand);
  connect(ui_->OldSpeedButton, &QPushButton::clicked, this, [this] { speed_->GoBack(); });
  connect(ui_->FamilyBox, &QComboBox::currentIndexChanged, this,
          &ReceiverConsole::FillRestartKinds);
  connect(ui_->FirstFixButton, &QPushButton::clicked, this, &ReceiverConsole::StartFirstFix);
  connect(ui_->StopTestButton, &QPushButton::clicked, this, [this] { firstFix_->Stop(); });
  connect(ui_->CloseButton, &QPushButton::clicked, this, &QWidget::close);

  Compose();
  ApplyWindowPalette(*this);
  FitIntoScreen(*this);
  // The library first, as the keyboard reaches it: a cursor in the line would blink (and
  // repaint) for as long as the console is open and active, even when nobody types.
  ui_->CommandTree->setFocus();
}

ReceiverConsole::~ReceiverConsole() {
  *alive_ = false;
}

void ReceiverConsole::SendWire(std::string wire, ConsoleLink::Done done) {
  if (!link_.send) {
    done({SendOutcome::NoSource, {}});
    return;
  }
  link_.send(std::move(wire), [alive = std::weak_ptr<bool>(alive_),
                               done = std::move(done)](const SendResult& result) {
    if (const auto a = alive.lock(); a && *a) done(result);
  });
}

void ReceiverConsole::Compose() {
  const QString typed = ui_->SentenceEdit->text();
  composed_ = nmea::ComposeCommand(typed.toStdString());
  const bool any = !typed.trimmed().isEmpty();
  std::string line = "$";
  line += composed_.body;
  steps_->Show(any ? nmea::ExplainChecksum(line).steps : std::vector<nmea::ChecksumStep>{});
  ui_->SendButton->setEnabled(composed_.Sendable());

  QString wire;
  if (any && composed_.Sendable()) {
    wire = QStringLiteral("В порт уйдёт: %1 CR LF (%2 знаков); XOR знаков между «$» и «*» = %3")
               .arg(Shown(composed_.wire))
               .arg(composed_.wire.size())
               .arg(QString::fromStdString(nmea::HexByte(composed_.checksum)));
    QStringList added;
    if (composed_.leadAdded) added << QStringLiteral("«$»");
    if (composed_.checksumAdded) added << QStringLiteral("контрольная сумма");
    if (!added.isEmpty())
      wire += QStringLiteral(" (добавлено: %1)").arg(added.join(QStringLiteral(", ")));
  } else if (any) {
    wire = QStringLiteral("XOR знаков между «$» и «*» = %1; в таком виде не отправляется.")
               .arg(QString::fromStdString(nmea::HexByte(composed_.checksum)));
  }
  ui_->WireLabel->setText(wire);
  ui_->ProblemLabel->setText(any ? ProblemsText(composed_) : QString());

  const bool wrong = any && composed_.Has(nmea::CommandProblem::WrongChecksum);
  if (wrong) {
    const QString right =
        QStringLiteral("*") + QString::fromStdString(nmea::HexByte(composed_.checksum));
    ui_->FixButton->setText(QStringLiteral("&Исправить на %1").arg(right));
    ui_->FixButton->setAccessibleName(
        QStringLiteral("Исправить контрольную сумму на %1").arg(right));
  }
  ui_->FixButton->setVisible(wrong);
}

void ReceiverConsole::FixChecksum() {
  QString fixed = QStringLiteral("$") + FromUtf8(composed_.body) + QLatin1Char('*') +
                  QString::fromStdString(nmea::HexByte(composed_.checksum));
  ui_->SentenceEdit->setText(fixed);
  ui_->SentenceEdit->setFocus();
}

void ReceiverConsole::ShowCommandHelp(const QModelIndex& index) {
  const nmea::LibraryCommand* command = library_->CommandAt(index);
  ui_->CommandHelp->setHtml(command ? HelpHtml(*command) : QString());
}

void ReceiverConsole::PickCommand(const QModelIndex& index) {
  const nmea::LibraryCommand* command = library_->CommandAt(index);
  if (command == nullptr) return;
  ShowCommandHelp(index);
  // The body alone: its checksum follows the edits, and is added when it is sent.
  ui_->SentenceEdit->setText(QStringLiteral("$") + FromUtf8(command->body));
  ui_->SentenceEdit->setFocus();
  ui_->SentenceEdit->end(false);
}

void ReceiverConsole::SendTyped() {
  if (!composed_.Sendable() || firstFix_->Running()) return;
  const std::string body = composed_.body;
  const std::string wire = composed_.wire;
  const nmea::CommandRisk risk = nmea::RiskOf(body);
  if (risk != nmea::CommandRisk::None && !confirm_(RiskQuestion(risk, nmea::SpeedAfter(body))))
    return;
  if (reply_->Waiting())
    history_->SetAnswer(awaitedRow_, QStringLiteral("не дождались: отправлено следующее"));
  reply_->Cancel();
  const uint64_t row = history_->Add(Now(), Shown(wire), QStringLiteral("отправляется..."));
  ui_->ReplyLabel->setText(QStringLiteral("Отправляется %1...").arg(Shown(wire)));
  SendWire(wire, [this, row, body](const SendResult& result) { Sent(row, body, result); });
}

void ReceiverConsole::Sent(uint64_t row, const std::string& body, const SendResult& result) {
  if (result.outcome != SendOutcome::Sent) {
    const QString words = SendFailureWords(result);
    history_->SetAnswer(row, words);
    ui_->ReplyLabel->setText(words);
    return;
  }
  const QString sent = QStringLiteral("Отправлено в %1.").arg(Now());
  if (const std::optional<uint32_t> speed = nmea::SpeedAfter(body)) {
    // The answer, if any, would come at the old speed: whether the receiver speaks at the new
    // one tells more.
    history_->SetAnswer(row, QStringLiteral("смена скорости на %1 бод").arg(*speed));
    ui_->ReplyLabel->setText(sent);
    speed_->Follow(*speed);
    return;
  }
  if (!nmea::ExpectsReply(body)) {
    history_->SetAnswer(row, QStringLiteral("семейство не подтверждает команды"));
    ui_->ReplyLabel->setText(
        sent +
        QStringLiteral(" Приёмники этого семейства не подтверждают команды: ответа не ждём."));
    return;
  }
  history_->SetAnswer(row, QStringLiteral("ждём ответа..."));
  QString text = sent + QStringLiteral(" Ждём ответа (до %1 с)...").arg(ReplyWait::kLimitMs / 1000);
  if (link_.receiving && !link_.receiving())
    text += QStringLiteral(" Приём остановлен: ответ не будет виден, пока не нажат «Запуск».");
  ui_->ReplyLabel->setText(text);
  ShowReceiving();
  awaitedRow_ = row;
  reply_->Await(body, [this, row](std::optional<nmea::ReplyVerdict> verdict,
                                  std::string_view line) { Answered(row, verdict, line); });
}

void ReceiverConsole::Answered(uint64_t row, std::optional<nmea::ReplyVerdict> verdict,
                               std::string_view line) {
  if (!verdict) {
    history_->SetAnswer(row, QStringLiteral("нет ответа"));
    ui_->ReplyLabel->setText(QStringLiteral("нет ответа за %1 с.").arg(ReplyWait::kLimitMs / 1000));
    return;
  }
  const QString words = FromUtf8(nmea::ReplyWords(*verdict));
  history_->SetAnswer(row, words + QStringLiteral(": ") + FromUtf8(line));
  ui_->ReplyLabel->setText(QStringLiteral("Ответ: %1 — %2.").arg(FromUtf8(line), words));
}

void ReceiverConsole::ShowSpeed(const QString& words, std::optional<uint32_t> offerBack) {
  ui_->SpeedLabel->setText(words);
  offerBack_ = offerBack;
  if (offerBack) {
    ui_->OldSpeedButton->setText(QStringLiteral("&Вернуть %1 бод").arg(*offerBack));
    ui_->OldSpeedButton->setAccessibleName(
        QStringLiteral("Открыть порт на прежней скорости %1 бод").arg(*offerBack));
  }
  ui_->OldSpeedButton->setVisible(offerBack.has_value());
}

void ReceiverConsole::FillRestartKinds() {
  const auto family = static_cast<nmea::ReceiverFamily>(ui_->FamilyBox->currentData().toInt());
  ui_->RestartBox->clear();
  for (const nmea::RestartKind kind : kTestRestarts) {
    if (nmea::RestartBody(family, kind))
      ui_->RestartBox->addItem(RestartKindWords(kind), static_cast<int>(kind));
  }
  // The cold start is what the test is named for.
  if (const int cold = ui_->RestartBox->findData(static_cast<int>(nmea::RestartKind::Cold));
      cold >= 0) {
    ui_->RestartBox->setCurrentIndex(cold);
  }
  ui_->FirstFixButton->setEnabled(ui_->RestartBox->count() > 0 && !firstFix_->Running());
}

void ReceiverConsole::StartFirstFix() {
  if (firstFix_->Running() || ui_->RestartBox->count() == 0) return;
  const auto family = static_cast<nmea::ReceiverFamily>(ui_->FamilyBox->currentData().toInt());
  const auto kind = static_cast<nmea::RestartKind>(ui_->RestartBox->currentData().toInt());
  const std::optional<std::string_view> body = nmea::RestartBody(family, kind);
  if (!body) return;
  const int runs = ui_->RunsSpin->value();
  const QString question = QStringLiteral("Тест отправит перезапуск ($%1) столько раз: %2. ")
                               .arg(FromUtf8(*body))
                               .arg(runs) +
                           RiskQuestion(nmea::RiskOf(*body), std::nullopt);
  if (!confirm_(question)) return;
  reply_->Cancel();
  ui_->FirstFixButton->setEnabled(false);
  ui_->StopTestButton->setEnabled(true);
  ui_->SendButton->setEnabled(false);
  firstFix_->Start(
      {std::string(*body), RestartKindWords(kind), runs, ui_->LimitSpin->value() * 1000});
}

void ReceiverConsole::FirstFixChanged(bool finished) {
  ui_->FirstFixText->setPlainText(firstFix_->Text());
  if (!finished) return;
  ui_->StopTestButton->setEnabled(false);
  ui_->FirstFixButton->setEnabled(ui_->RestartBox->count() > 0);
  ui_->SendButton->setEnabled(composed_.Sendable());
}

void ReceiverConsole::Received(std::string_view bytes) {
  // What a hold handed over came first.
  if (looking_) TakeReceived();
  lines_.Add(bytes, [this](std::string_view sentence) { Line(sentence); });
}

void ReceiverConsole::ReceivedInHold(std::string_view bytes) {
  received_.append(bytes);
  if (std::exchange(looking_, true)) return;
  QMetaObject::invokeMethod(this, &ReceiverConsole::TakeReceived, Qt::QueuedConnection);
}

void ReceiverConsole::TakeReceived() {
  if (!std::exchange(looking_, false)) return;  // taken already, before later bytes
  const std::string bytes = std::exchange(received_, {});
  lines_.Add(bytes, [this](std::string_view sentence) { Line(sentence); });
}

void ReceiverConsole::Line(std::string_view sentence) {
  reply_->Feed(sentence);
  speed_->Feed(sentence);
  firstFix_->Feed(sentence);
}

void ReceiverConsole::ShowReceiving() {
  const bool receiving = link_.receiving && link_.receiving();
  ui_->ReceivingLabel->setText(
      receiving ? QStringLiteral("Приём идёт: ответы приёмника видны.")
                : QStringLiteral("Приём остановлен: ответы приёмника не видны, пока в главном "
                                 "окне не нажат «Запуск»."));
}

void ReceiverConsole::showEvent(QShowEvent* event) {
  ShowReceiving();
  QWidget::showEvent(event);
}

void ReceiverConsole::SourceChanged() {
  received_.clear();
  lines_.Clear();
}

QString ReceiverConsole::HistoryText() const {
  return history_->Text();
}

QString ReceiverConsole::ReplyText() const {
  return ui_->ReplyLabel->text();
}

}  // namespace gps::ui
