#include "gps1.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QScrollBar>
#include <QTextCursor>
#include <cstdio>
#include <optional>
#include <string>

#include "analysis_window.h"
#include "capture_save.h"
#include "cp1251.h"
#include "field_table.h"
#include "form_look.h"
#include "gga_fields.h"
#include "gps_file.h"
#include "gps_file_dialog.h"
#include "port_failure_text.h"
#include "post_to_ui.h"
#include "selection.h"
#include "sentence_list.h"
#include "serial_port.h"
#include "status_texts.h"
#include "ui_gps1.h"
#include "window_access.h"

using gps::ui::SetLabelText;

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm1::TForm1(gps::CaptureStore& store, QWidget* parent)
    : TForm1(store, gps::DefaultPort(), parent) {}

TForm1::TForm1(gps::CaptureStore& store, gps::SerialPort& port, QWidget* parent)
    : QMainWindow(parent),
      store_(store),
      port_(port),
      chooseFile_([this] { return gps::ui::ChooseGpsFile(this); }),
      chooseSaveFile_([this] { return gps::ui::ChooseCaptureSavePath(this); }),
      report_([this](const gps::ui::MessageBoxRequest& r) { gps::ui::ShowMessageBox(this, r); }),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  Ui::TForm1 ui;
  {
    const gps::ui::WindowFontWhileBuilding font(*this);
    ui.setupUi(this);
    gps::ui::ApplyFormLook(ui, *this);
  }
  TakeControls(ui);
  pacer_ = new gps::ui::DisplayPacer(
      [this](const QString& text) { Memo1->Append(text); },
      [this](int32_t writePos, int32_t lineCount) { ShowCountersNow(writePos, lineCount); },
      [this] { ComThread->Collect(); }, this);
  ConnectCommands();
  connect(ui.Analiz2, &QAction::triggered, this, &TForm1::OpenAnalysis);
  gps::ui::PlaceOnScreen(*this, {kClientWidth, kClientHeight});
  Memo1->setFocus();
  FormCreate();
  gps::ui::MakeWindowAccessible(*this, [this](const QString& path) { LoadFile(path); });
}

TForm1::~TForm1() {
  ComThread.reset();  // interrupts its read or a batch held in a pause, and waits for it to end
  port_.Close();
}

void TForm1::SetFileChooser(FileChooser chooser) {
  chooseFile_ = std::move(chooser);
}
void TForm1::SetSaveFileChooser(FileChooser chooser) {
  chooseSaveFile_ = std::move(chooser);
}
void TForm1::SetMessageReporter(MessageReporter reporter) {
  report_ = std::move(reporter);
}
void TForm1::SetUrlOpener(UrlOpener opener) {
  openUrl_ = std::move(opener);
}

void TForm1::FormCreate() {
  // A reader being replaced ends first (it posts nothing more); then its context goes, and
  // with it every update it queued, which would otherwise run on the freed reader.
  ComThread.reset();
  readerContext_ = std::make_unique<QObject>();
  gps::Reset(store_);
  if (analysis_) analysis_->StartFresh();
  ComThread = std::make_unique<gps::TCOMTHREAD>(store_, static_cast<gps::CaptureDisplay&>(*this),
                                                gps::ui::UiThreadPoster(readerContext_.get()),
                                                gps::PortReadFnsOf(port_));
}

void TForm1::Button3Click() {
  LoadGpsFile();
}
void TForm1::GPS1Click() {
  LoadGpsFile();
}
// Saves the capture as it is stored, for the file road to load again.
void TForm1::N5Click() {
  const QString path = chooseSaveFile_();
  if (path.isEmpty()) return;
  std::optional<std::string> error;
  {
    const auto hold = HoldStore();
    error = gps::SaveCapture(store_, QFile::encodeName(path).toStdString());
  }
  if (error) ReportError(FromUtf8(*error));
}
void TForm1::Vybor1Click() {
  SelectSentences();
}
void TForm1::N4Click() {
  SelectSentences();
}
void TForm1::ListBox1Click() {
  ShowSentenceFields();
}
void TForm1::N2Click() {
  pacer_->Flush();
  QApplication::quit();
}

// The device command: a fresh capture from COM1.
void TForm1::Button2Click() {
  auto hold = HoldStore();
  Memo1->Clear();
  gps::Reset(store_);
  if (analysis_) analysis_->StartFresh();
  ShowCountersNow(store_.WritePos, store_.LineCount);
  Button5->setEnabled(true);
  Button6->setEnabled(true);
  gps::PortFailure why;
  const bool opened = port_.Open(&why);
  // Bytes of the port just replaced, read but not yet stored, stay out of the fresh capture.
  hold.DiscardOlderThan(port_.Generation());
  if (!opened) {
    // The window stays silent; the reason goes to the terminal the program was started from.
    std::fprintf(stderr, "%s\n", gps::PortFailureText(gps::kReceiverComNumber, why).c_str());
  }
}

void TForm1::Button4Click() {
  ProbePorts();
}
void TForm1::N3Click() {
  ProbePorts();
}

void TForm1::Button5Click() {
  Vybor1->setEnabled(false);
  bool full = false;
  {
    const auto hold = HoldStore();
    full = store_.Full();
  }
  if (full) {
    StoreFull();  // nothing more fits: leave the receiver's bytes in the port
    return;
  }
  ComThread->Resume();
}

void TForm1::Button6Click() {
  ComThread->Suspend();
  pacer_->Flush();  // the reader stores nothing more: this shows everything it stored
  Vybor1->setEnabled(true);
}

void TForm1::ProbePorts() {
  ListBox2->clear();
  for (const std::string& name : port_.Probe()) ListBox2->addItem(FromUtf8(name));
}

// The store already holds the bytes; the view and the labels catch up with the next frame.
void TForm1::BytesStored() {
  pacer_->Wake();
}

void TForm1::AppendCapturedText(std::string_view utf8) {
  pacer_->AddText(FromUtf8(utf8));
}

void TForm1::ShowCounters(int32_t writePos, int32_t lineCount) {
  pacer_->SetCounters(writePos, lineCount);
}

void TForm1::ShowCountersNow(int32_t writePos, int32_t lineCount) {
  SetLabelText(Label1, FromUtf8(gps::StoreSizeText(writePos)));
  SetLabelText(Label3, FromUtf8(gps::LineCountText(lineCount)));
}

void TForm1::StoreFull() {
  pacer_->Flush();  // the reader has paused itself: this shows everything it stored
  Vybor1->setEnabled(true);
  report_(gps::ui::InformationBoxRequest(
      QStringLiteral("Хранилище заполнено (%1 байт): приём остановлен.").arg(gps::kStoreSize)));
}

void TForm1::mail() {
  openUrl_(QUrl(QStringLiteral("mailto:") + gps::ui::kMailAddress));
}
void TForm1::mail_n() {
  gps::ui::SetLinkHover(Label5, true);
}
void TForm1::mail_d() {
  gps::ui::SetLinkHover(Label5, false);
}
void TForm1::sait() {
  openUrl_(QUrl(gps::ui::kWebUrl));
}
void TForm1::sait_n() {
  gps::ui::SetLinkHover(Label6, true);
}
void TForm1::sait_d() {
  gps::ui::SetLinkHover(Label6, false);
}

void TForm1::LoadGpsFile() {
  LoadFile(chooseFile_());
}

void TForm1::LoadFile(const QString& path) {
  if (!path.isEmpty()) {
    gps::FileLoad load;
    {
      // Live text the dialog let in goes before the file's.
      const auto hold = HoldStore();
      load = gps::LoadGpsFileInto(store_, QFile::encodeName(path).toStdString());
      // What was stored is shown, also when reading stopped on an error.
      Memo1->Append(FromUtf8(load.viewText));
      Memo1->ScrollToStart();
      if (!load.error) ShowCountersNow(store_.WritePos, store_.LineCount);
    }
    if (load.error) {
      ReportError(FromUtf8(*load.error));
      return;
    }
    EnableSelectionCommands();
    if (load.leftOut > 0) {
      report_(gps::ui::InformationBoxRequest(
          QStringLiteral("Хранилище заполнено (%1 байт): не загружено %2 байт файла.")
              .arg(gps::kStoreSize)
              .arg(load.leftOut)));
    } else if (load.restLeftOut) {
      // A pipe or a device: how much more it had is unknown.
      report_(gps::ui::InformationBoxRequest(
          QStringLiteral("Хранилище заполнено (%1 байт): остаток файла не загружен.")
              .arg(gps::kStoreSize)));
    }
    return;
  }
  EnableSelectionCommands();
}

void TForm1::EnableSelectionCommands() {
  N4->setEnabled(true);
  Vybor1->setEnabled(true);
}

void TForm1::SelectSentences() {
  ListBox1->setEnabled(true);
  const std::string key = gps::Utf8ToCp1251(Edit1->text().toStdString()).value_or(std::string());
  gps::SelectionResult selection;
  {
    const auto hold = HoldStore();
    selection = gps::SelectSentences(store_, key);
  }
  gps::ui::ShowSentenceList(ListBox1, selection.items);
  SetLabelText(Label2, FromUtf8(gps::SelectionSizeText(selection.byteCount)));
}

void TForm1::ShowSentenceFields() {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  if (selected.isEmpty()) return;
  const QByteArray text = gps::ui::SentenceOf(selected.front()).toUtf8();
  const gps::GgaFields decoded =
      gps::DecodeGga(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  gps::ui::ShowFieldTable(StringGrid1, decoded);
  if (decoded.missingRow >= 0) ReportError(FromUtf8(gps::ListIndexErrorText(decoded.missingRow)));
}

void TForm1::OpenAnalysis() {
  if (!analysis_) {
    analysis_ = new gps::ui::AnalysisWindow(
        [this](const auto& look) {
          const auto hold = HoldStore();
          look(store_);
        },
        this);
  }
  analysis_->show();
  analysis_->raise();
  analysis_->activateWindow();
}

gps::TCOMTHREAD::Hold TForm1::HoldStore() {
  auto hold = ComThread->HoldStore();
  pacer_->ShowWaiting();  // what the hold collected, before anything changes the store
  return hold;
}

void TForm1::ReportError(const QString& message) {
  report_(gps::ui::ErrorBoxRequest(message));
}
