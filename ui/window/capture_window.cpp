// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/capture_window.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "core/status_texts.h"
#include "sources/atomic_file.h"
#include "sources/gps_file.h"
#include "sources/replay_source.h"
#include "ui/analysis/compare_window.h"
#include "ui/console/receiver_console.h"
#include "ui/export/capture_export.h"
#include "ui/support/gps_file_dialog.h"
#include "ui/support/thread_wake.h"
#include "ui/support/utf8_text.h"
#include "ui/support/window_palette.h"
#include "ui/widgets/label_fit.h"
#include "ui/widgets/link_label.h"
#include "ui/window/analysis_hand_off.h"
#include "ui/window/console_channel.h"
#include "ui/window/file_drop.h"
#include "ui/window/form_look.h"
#include "ui/window/live_session.h"
#include "ui/window/receiver_source.h"
#include "ui/window/replay_control.h"
#include "ui/window/sentence_selection.h"
#include "ui/window/source_dialog.h"
#include "ui/window/status_line.h"
#include "ui_gps1.h"

namespace gps::ui {

namespace {

QString StoreFullText() {
  return QStringLiteral("Хранилище заполнено (%1 байт): ").arg(kStoreSize);
}

// A sent sentence's line in the raw view: what a reader of the screen hears says it was sent.
QString SentLine(std::string_view wire) {
  const std::string_view line = SentLineText(wire);
  return QStringLiteral("→ отправлено: ") +
         QString::fromStdString(
             Cp1251ToUtf8({reinterpret_cast<const uint8_t*>(line.data()), line.size()}));
}

}  // namespace

CaptureWindow::CaptureWindow(CaptureStore& store, SerialPort& port, GpsdSource* gpsd,
                             QWidget* parent)
    : CaptureWindow(store, port, gpsd, nullptr, parent) {}

CaptureWindow::CaptureWindow(CaptureStore& store, SerialPort& port, NetSource& net, QWidget* parent)
    : CaptureWindow(store, port, nullptr, &net, parent) {}

CaptureWindow::CaptureWindow(CaptureStore& store, SerialPort& port, GpsdSource* gpsd,
                             NetSource* net, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::CaptureWindow>()),
      store_(store),
      receiver_(std::make_unique<ReceiverSource>(port, gpsd, net)),
      failureLine_(std::make_unique<StatusLine>(*this, QStringLiteral("SourceFailure"),
                                                QStringLiteral("Ошибка приёмника"))),
      replayNoticeLine_(std::make_unique<StatusLine>(*this, QStringLiteral("ReplayNotice"),
                                                     QStringLiteral("Замечание о записи"))),
      chooseFile_([this] { return ChooseGpsFile(this); }),
      chooseSaveFile_([this] { return ChooseCaptureSavePath(this); }),
      chooseLogFile_([this] { return ChooseCaptureSavePath(this); }),
      report_([this](const MessageBoxRequest& r) { ShowMessageBox(this, r); }),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      exporter_(std::make_unique<CaptureExport>(this)) {
  {
    const WindowFontWhileBuilding font(*this);
    ui_->setupUi(this);
    ApplyFormLook(*ui_, *this);
  }
  // A source other than COM1 is named in the title: the design's window says nothing of it.
  designTitle_ = windowTitle();
  if (const QString source = receiver_->Name(); !source.isEmpty())
    setWindowTitle(designTitle_ + QStringLiteral(" — ") + source);
  selection_ = std::make_unique<SentenceSelection>(
      SentenceSelection::Controls{ui_->Edit1, ui_->ListBox1, ui_->Label2, ui_->StringGrid1},
      [this](const SentenceSelection::StoreLook& look) {
        const auto hold = HoldStore();
        look(store_);
      },
      [this](const QString& message) { ReportError(message); });
  // The analysis window only reads, so what arrived stays for this window's own next frame
  // rather than being shown at once, which would add a frame to this window for each update
  // of that one.
  analysis_ =
      std::make_unique<AnalysisHandOff>(this, [this](const AnalysisWindow::StoreLook& look) {
        const auto hold = reader_->HoldStore();
        look(store_);
      });
  session_ =
      new LiveSession(*this, store_, [this](const QString& message) { ReportError(message); });
  analysis_->SetSent(&sent_);
  analysis_->SetSession(
      {[this] { return session_->Stats(); },
       [this](std::optional<ReferencePoint> point) { session_->SetReference(point); }});
  pacer_ = new DisplayPacer([this] { return TakeArrived(); },
                            [this](const DisplayPacer::Frame& frame) { ShowFrame(frame); }, this);
  // A full store is shown at once, with its notice, without waiting for the next frame.
  readerWake_ = new ThreadWake(
      [this] {
        if (reader_->StoppedFull()) {
          pacer_->Flush();
        } else {
          pacer_->Wake();
        }
      },
      this);
  ConnectCommands();
  PlaceOnScreen(*this, {kClientWidth, kClientHeight});
  ui_->Memo1->setFocus();
  StartFreshCapture();
  ApplyWindowPalette(*this);
  // A full store ("Размер: 100001") is three pixels wider than the room before the key field.
  new LabelFit(ui_->Label1, ui_->Edit1);
  new FileDrop(this, [this](const QString& path) { LoadFile(path); });
}

CaptureWindow::~CaptureWindow() {
  reader_.reset();  // interrupts its read or a batch held in a pause, and waits for it to end
  receiver_->Close();
}

void CaptureWindow::ConnectCommands() {
  const Ui::CaptureWindow& ui = *ui_;
  connect(ui.Button3, &QPushButton::clicked, this, &CaptureWindow::LoadRecordedFile);
  connect(ui.GPS1, &QAction::triggered, this, &CaptureWindow::LoadRecordedFile);
  connect(ui.N5, &QAction::triggered, this, &CaptureWindow::SaveCapture);
  connect(ui.N6, &QAction::triggered, this, &CaptureWindow::ExportCapture);
  connect(ui.Analiz2, &QAction::triggered, this, &CaptureWindow::OpenAnalysis);
  connect(ui.Sravnit1, &QAction::triggered, this, &CaptureWindow::CompareWithRecording);
  connect(ui.Komandy1, &QAction::triggered, this, &CaptureWindow::OpenConsole);
  connect(ui.Vybor1, &QPushButton::clicked, this, &CaptureWindow::SelectSentences);
  connect(ui.N4, &QAction::triggered, this, &CaptureWindow::SelectSentences);
  connect(ui.N2, &QAction::triggered, this, &CaptureWindow::Quit);
  connect(ui.Vosproizvesti1, &QAction::triggered, this, &CaptureWindow::PlayRecording);
  connect(ui.Button2, &QPushButton::clicked, this, &CaptureWindow::OpenDevice);
  connect(ui.Istochnik1, &QAction::triggered, this, &CaptureWindow::ChooseSource);
  connect(ui.Button4, &QPushButton::clicked, this, &CaptureWindow::ProbePorts);
  connect(ui.N3, &QAction::triggered, this, &CaptureWindow::ProbePorts);
  connect(ui.Button5, &QPushButton::clicked, this, &CaptureWindow::StartCapture);
  connect(ui.Button6, &QPushButton::clicked, this, &CaptureWindow::PauseCapture);
  connect(ui.Priem1, &QAction::toggled, this, &CaptureWindow::SetContinuous);
  connect(ui.Zapis1, &QAction::triggered, this, [this](bool checked) {
    if (!checked) return StopRecording();
    const QString path = chooseLogFile_();
    if (path.isEmpty() || !StartRecording(path)) ui_->Zapis1->setChecked(false);
  });
  // The line the user selects, not the current one: focus alone makes a line current.
  connect(ui.ListBox1, &QListWidget::itemSelectionChanged, this,
          &CaptureWindow::DecodeSelectedSentence);
  // A double click or Enter on a line: its sentence in full in the analysis window. Not
  // "activated", which some desktops raise on a single click.
  connect(ui.ListBox1, &QListWidget::itemDoubleClicked, this,
          &CaptureWindow::AnalyseCurrentSentence);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter =
        new QShortcut(QKeySequence(key), ui.ListBox1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &CaptureWindow::AnalyseCurrentSentence);
  }

  // The design's captions are the address and the site.
  LinkLabel* mail = ui.Label5;
  LinkLabel* site = ui.Label6;
  connect(mail, &LinkLabel::clicked, this,
          [this, mail] { openUrl_(QUrl(QStringLiteral("mailto:") + mail->text())); });
  connect(site, &LinkLabel::clicked, this,
          [this, site] { openUrl_(QUrl(QStringLiteral("https://") + site->text())); });
  for (LinkLabel* link : {mail, site}) {
    connect(link, &LinkLabel::mouseMoved, this, [link] { SetLinkHover(link, true); });
    connect(link, &LinkLabel::mouseLeft, this, [link] { SetLinkHover(link, false); });
  }
}

void CaptureWindow::SetSelectionKey(const QString& key) {
  ui_->Edit1->setText(key);
}

void CaptureWindow::StartFreshCapture() {
  // The reader being replaced ends first. A wake it gave that is not yet answered only makes
  // the pacer ask the new reader, which has nothing yet.
  reader_.reset();
  store_.StartFresh();
  sent_.Clear();
  reader_ = std::make_unique<CaptureReader>(store_, receiver_->Source(),
                                            [wake = readerWake_] { wake->Wake(); });
  if (session_ != nullptr) session_->Configure(*reader_);
  analysis_->StoreChanged();
}

void CaptureWindow::SetContinuous(bool on) {
  if (ui_->Priem1->isChecked() != on) ui_->Priem1->setChecked(on);  // comes back here once
  if (session_->Continuous() != on) session_->SetContinuous(on, *reader_);
}

bool CaptureWindow::StartRecording(const QString& path) {
  const bool started = session_->StartLog(QFile::encodeName(path).toStdString(), *reader_);
  ui_->Zapis1->setChecked(started);
  return started;
}

void CaptureWindow::StopRecording() {
  session_->StopLog(*reader_);
  ui_->Zapis1->setChecked(false);
}

void CaptureWindow::ChangeReceiver(const std::function<void()>& change) {
  if (reader_->Running()) PauseCapture();
  reader_.reset();  // it reads the source being replaced
  receiver_->Close();
  change();
  StartFreshCapture();
  ui_->Memo1->Clear();
  session_->FreshCapture();
  ShowCounters({0, 0});
  failureLine_->Clear();
  replayNoticeLine_->Clear();
  replayNoticesShown_ = 0;
  ui_->Button5->setEnabled(false);
  ui_->Button6->setEnabled(false);
  const QString name = receiver_->Name();
  setWindowTitle(name.isEmpty() ? designTitle_ : designTitle_ + QStringLiteral(" — ") + name);
}

void CaptureWindow::UseReplay(ReplaySource& replay) {
  // As a change of receiver: the capture so far ends, the device command opens the recording.
  ChangeReceiver([this, &replay] { receiver_->UseReplay(&replay); });
  if (replayControl_ == nullptr) replayControl_ = new ReplayControl(this);
  replayControl_->Use(&replay);
  replayControl_->show();
}

void CaptureWindow::ChooseSource() {
  const QString key = ui_->Edit1->text();
  SourceDialog::Choice current{receiver_->Current(), key.mid(1, 2)};
  const std::optional<SourceDialog::Choice> chosen = RunSourceDialog(this, current, portRoots_);
  if (!chosen) return;
  SetSelectionKey(QLatin1Char('$') + chosen->talker + QStringLiteral("GGA"));
  ChangeReceiver([this, &chosen] {
    receiver_->Choose(chosen->source);
    // The recording played before is no longer the receiver.
    if (replayControl_ != nullptr) replayControl_->hide();
  });
}

void CaptureWindow::PlayRecording() {
  const QString path = chooseFile_();
  if (path.isEmpty()) return;
  // The replay in use goes only once the reader on it has ended (in UseReplay).
  auto chosen = std::make_unique<ReplaySource>(QFile::encodeName(path).toStdString(), replayBaud_,
                                               ownReplay_ ? ownReplay_->Position().speed : 1);
  UseReplay(*chosen);
  ownReplay_ = std::move(chosen);
}

void CaptureWindow::OpenDevice() {
  auto hold = HoldStore();
  ui_->Memo1->Clear();
  store_.StartFresh();
  sent_.Clear();
  session_->FreshCapture();
  analysis_->StoreChanged();
  ShowCounters({store_.Size(), store_.LineCount()});
  failureLine_->Clear();
  replayNoticeLine_->Clear();
  replayNoticesShown_ = 0;
  ui_->Button5->setEnabled(true);
  ui_->Button6->setEnabled(true);
  // A source that did not open leaves nothing to start: the window says so (at once, or
  // once a connect fails), rather than offering "Запуск" as if it had opened.
  receiver_->Open([this](const QString& words) { ShowSourceFailure(words); });
  // Bytes of the source just replaced, read but not yet stored, stay out of the fresh capture.
  hold.DiscardOlderThan(receiver_->Source().Generation());
  if (console_ != nullptr) console_->SourceChanged();
}

void CaptureWindow::OpenConsole() {
  if (console_ == nullptr) {
    ConsoleLink link;
    if (consoleChannel_ == nullptr) consoleChannel_ = new ConsoleChannel(this);
    link.send = [this](std::string wire, ConsoleLink::Done done) {
      // What went out is marked in the raw view, where the capture stood as it went, before
      // the answer; what did not, only in the console.
      const SentPlace place = PlaceNow();
      consoleChannel_->Send(receiver_->Channel(), wire,
                            [this, wire, place, done = std::move(done)](const SendResult& result) {
                              if (result.outcome == SendOutcome::Sent) NoteSent(wire, place);
                              done(result);
                            });
    };
    link.receiving = [this] { return reader_->Running(); };
    link.portSpeed = [this]() -> std::optional<uint32_t> {
      if (!receiver_->OnPort()) return std::nullopt;
      return receiver_->PortSpeed();
    };
    link.reopenAt = [this](uint32_t baud) { return ReopenPortAt(baud); };
    console_ = new ReceiverConsole(std::move(link), this);
  }
  console_->show();
  console_->raise();
  console_->activateWindow();
}

QString CaptureWindow::ReopenPortAt(uint32_t baud) {
  // What came at the old speed is taken (and shown) first; the capture goes on.
  const auto hold = HoldStore();
  return receiver_->ReopenPort(baud);
}

void CaptureWindow::ShowSourceFailure(const QString& words) {
  // "Запуск" pressed while connecting: paused as "Останов." would, nothing is left to read.
  if (reader_->Running()) PauseCapture();
  ui_->Button5->setEnabled(false);
  ui_->Button6->setEnabled(false);
  failureLine_->Show(words);
}

QString CaptureWindow::SourceFailureText() const {
  return failureLine_->Text();
}

CaptureWindow::SentPlace CaptureWindow::PlaceNow() {
  // The view then shows everything stored so far.
  const auto hold = HoldStore();
  return {store_.Generation(), store_.End(), ui_->Memo1->toPlainText().size(),
          ui_->Memo1->Clears()};
}

void CaptureWindow::NoteSent(std::string_view wire) {
  NoteSent(wire, PlaceNow());
}

void CaptureWindow::NoteSent(std::string_view wire, const SentPlace& place) {
  {
    const auto hold = HoldStore();
    if (place.generation != store_.Generation()) return;  // sent to the capture before
    sent_.Note(place.at, std::chrono::steady_clock::now(), wire);
  }
  // A view rebuilt since has lost the place: the line goes at its end.
  if (ui_->Memo1->Clears() == place.viewClears) {
    ui_->Memo1->AppendNoteAfter(place.viewAt, SentLine(wire));
  } else {
    ui_->Memo1->AppendNote(SentLine(wire));
  }
  analysis_->StoreChanged();
}

void CaptureWindow::ProbePorts() {
  ui_->ListBox2->clear();
  for (const std::string& name : receiver_->ProbePorts())
    ui_->ListBox2->addItem(QString::fromStdString(name));
}

void CaptureWindow::OpenAnalysis() {
  analysis_->Open();
}

void CaptureWindow::CompareWithRecording() {
  const QString path = ChooseGpsFile(this);
  if (path.isEmpty()) return;
  std::vector<uint8_t> capture;
  {
    const auto hold = HoldStore();
    capture.assign(store_.Bytes().begin(), store_.Bytes().end());
  }
  OpenComparison(this, capture, path);
}

void CaptureWindow::SelectSentences() {
  selection_->Select();
}

void CaptureWindow::DecodeSelectedSentence() {
  selection_->DecodeSelected();
}

void CaptureWindow::AnalyseCurrentSentence() {
  if (const std::optional<uint64_t> offset = selection_->CurrentCaptureOffset()) {
    analysis_->OpenAt(*offset);
  }
}

// The fixes of the capture as it is stored, copied so that no dialog holds up the reader.
void CaptureWindow::ExportCapture() {
  std::string capture;
  std::vector<FileIdentity> loaded;
  {
    const auto hold = HoldStore();
    const std::span<const uint8_t> bytes = store_.Bytes();
    capture.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    loaded = LoadedFiles();
  }
  exporter_->Run(capture, loaded);
}

void CaptureWindow::LoadRecordedFile() {
  LoadFile(chooseFile_());
}

void CaptureWindow::LoadRecording(const QString& path) {
  if (!path.isEmpty()) LoadFile(path);
}

void CaptureWindow::SaveCapture() {
  const QString path = chooseSaveFile_();
  if (path.isEmpty()) return;
  FileWriteResult written;
  {
    // The capture as it is stored, for the file road to load back byte for byte.
    const auto hold = HoldStore();
    written = WriteFileAtomically(QFile::encodeName(path).toStdString(), store_.Bytes());
  }
  if (!written.ok()) ReportError(FromUtf8(written.text));
}

void CaptureWindow::Quit() {
  pacer_->Flush();
  QApplication::quit();
}

void CaptureWindow::StartCapture() {
  ui_->Vybor1->setEnabled(false);
  bool full = false;
  {
    const auto hold = HoldStore();
    full = store_.Full();
  }
  if (full && !session_->Continuous()) {
    pacer_->Flush();
    ReportStoreFull();  // nothing more fits: leave the receiver's bytes in the port
    return;
  }
  reader_->Resume();
  if (console_ != nullptr) console_->ShowReceiving();
}

void CaptureWindow::PauseCapture() {
  reader_->Suspend();
  pacer_->Flush();  // the reader stores nothing more: this shows everything it stored
  ui_->Vybor1->setEnabled(true);
  if (console_ != nullptr) console_->ShowReceiving();
}

void CaptureWindow::ShowFrame(const DisplayPacer::Frame& frame) {
  if (frame.rebuilt) {
    // The store dropped its oldest lines: the view shows what it holds, at its end.
    ShowRebuilt(frame.text, frame.textBegin);
  } else if (!frame.text.isEmpty()) {
    ui_->Memo1->Append(frame.text);
  }
  if (frame.counters) ShowCounters(*frame.counters);
  if (frame.storeFull) ReportStoreFull();  // the reader has paused itself
}

void CaptureWindow::ShowRebuilt(const QString& text, uint64_t begin) {
  ui_->Memo1->Clear();
  sent_.DropBefore(begin);
  // One character for each byte stored (a 0 byte shows as none, so after one a line sent
  // may come a line early).
  qsizetype from = 0;
  for (const SentSentence& sent : sent_.Held(begin)) {
    const auto to = static_cast<qsizetype>(
        std::min<uint64_t>(sent.at - begin, static_cast<uint64_t>(text.size())));
    if (to > from) ui_->Memo1->Append(text.mid(from, to - from));
    from = std::max(from, to);
    ui_->Memo1->AppendNote(SentLine(sent.wire));
  }
  if (from < text.size()) ui_->Memo1->Append(text.mid(from));
}

void CaptureWindow::ShowCounters(StoreCounters counters) {
  SetLabelText(ui_->Label1, FromUtf8(StoreSizeText(counters.size)));
  SetLabelText(ui_->Label3, FromUtf8(LineCountText(counters.lineCount)));
}

void CaptureWindow::ReportStoreFull() {
  if (console_ != nullptr) console_->ShowReceiving();
  ui_->Vybor1->setEnabled(true);
  report_(InformationBoxRequest(StoreFullText() + QStringLiteral("приём остановлен.")));
}

void CaptureWindow::LoadFile(const QString& path) {
  if (path.isEmpty()) return EnableSelectionCommands();
  FileLoad load;
  {
    // Live text the dialog let in goes before the file's.
    const auto hold = HoldStore();
    const auto before = static_cast<std::size_t>(store_.Size());
    load = LoadGpsFileInto(store_, QFile::encodeName(path).toStdString());
    if (load.stored > 0) store_.MarkLoaded();
    session_->Loaded(store_.Bytes().subspan(before));
    RememberLoaded(load.identity);
    // What was stored is shown, also when reading stopped on an error.
    ui_->Memo1->Append(FromUtf8(load.viewText));
    ui_->Memo1->ScrollToStart();
    if (!load.error) ShowCounters({store_.Size(), store_.LineCount()});
  }
  analysis_->StoreChanged();
  if (load.error) return ReportError(FromUtf8(*load.error));
  EnableSelectionCommands();
  if (load.leftOut > 0) {
    report_(InformationBoxRequest(StoreFullText() +
                                  QStringLiteral("не загружено %1 байт файла.").arg(load.leftOut)));
  } else if (load.restLeftOut) {
    // A pipe or a device: how much more it had is unknown.
    report_(InformationBoxRequest(StoreFullText() + QStringLiteral("остаток файла не загружен.")));
  }
}

void CaptureWindow::EnableSelectionCommands() {
  ui_->N4->setEnabled(true);
  ui_->Vybor1->setEnabled(true);
}

CaptureReader::Hold CaptureWindow::HoldStore() {
  auto hold = reader_->HoldStore();
  Arrived arrived = hold.TakeArrived();
  session_->Take(arrived);
  if (arrived.stored) analysis_->StoreChanged();
  if (console_ != nullptr && !arrived.bytes.empty()) console_->ReceivedInHold(arrived.bytes);
  pacer_->ShowNow(std::move(arrived));  // what arrived before the hold, before anything changes
  return hold;
}

Arrived CaptureWindow::TakeArrived() {
  Arrived arrived = reader_->TakeArrived();
  session_->Take(arrived);
  if (arrived.stored) {
    analysis_->StoreChanged();
    ShowReplayState();
  }
  if (console_ != nullptr && !arrived.bytes.empty()) console_->Received(arrived.bytes);
  return arrived;
}

void CaptureWindow::ShowReplayState() {
  ReplaySource* replay = receiver_->Replay();
  if (replay == nullptr) return;
  if (replayControl_ != nullptr && replayControl_->isVisible()) replayControl_->Refresh();
  const unsigned notices = replay->Position().notices;
  if ((notices & ~replayNoticesShown_) == 0) return;
  replayNoticesShown_ |= notices;
  replayNoticeLine_->Show(QStringLiteral("Воспроизведение: ") + ReplayNoticeText(notices));
}

void CaptureWindow::RememberLoaded(const std::optional<FileIdentity>& file) {
  // A fresh capture holds none of the files loaded before it.
  if (loadedGeneration_ != store_.Generation()) loadedFiles_.clear();
  loadedGeneration_ = store_.Generation();
  if (file && std::find(loadedFiles_.begin(), loadedFiles_.end(), *file) == loadedFiles_.end()) {
    loadedFiles_.push_back(*file);
  }
}

std::vector<FileIdentity> CaptureWindow::LoadedFiles() const {
  if (loadedGeneration_ != store_.Generation()) return {};
  return loadedFiles_;
}

void CaptureWindow::ReportError(const QString& message) {
  report_(ErrorBoxRequest(message));
}

}  // namespace gps::ui
