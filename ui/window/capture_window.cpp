#include "capture_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QScrollBar>
#include <QTextCursor>
#include <cstdio>
#include <optional>
#include <string>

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

namespace gps::ui {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CaptureWindow::CaptureWindow(gps::CaptureStore& store, QWidget* parent)
    : CaptureWindow(store, gps::DefaultPort(), parent) {}

CaptureWindow::CaptureWindow(gps::CaptureStore& store, gps::SerialPort& port, QWidget* parent)
    : QMainWindow(parent),
      store_(store),
      port_(port),
      chooseFile_([this] { return ChooseGpsFile(this); }),
      chooseSaveFile_([this] { return ChooseCaptureSavePath(this); }),
      report_([this](const MessageBoxRequest& r) { ShowMessageBox(this, r); }),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  Ui::CaptureWindow ui;
  {
    const WindowFontWhileBuilding font(*this);
    ui.setupUi(this);
    ApplyFormLook(ui, *this);
  }
  TakeControls(ui);
  pacer_ = new DisplayPacer(
      [this](const QString& text) { Memo1->Append(text); },
      [this](int32_t writePos, int32_t lineCount) { ShowCountersNow(writePos, lineCount); },
      [this] { Reader().Collect(); }, this);
  ConnectCommands();
  PlaceOnScreen(*this, {kClientWidth, kClientHeight});
  Memo1->setFocus();
  StartFreshCapture();
  MakeWindowAccessible(*this, [this](const QString& path) { LoadFile(path); });
}

CaptureWindow::~CaptureWindow() {
  reader_.reset();  // interrupts its read or a batch held in a pause, and waits for it to end
  port_.Close();
}

void CaptureWindow::SetFileChooser(FileChooser chooser) {
  chooseFile_ = std::move(chooser);
}
void CaptureWindow::SetSaveFileChooser(FileChooser chooser) {
  chooseSaveFile_ = std::move(chooser);
}
void CaptureWindow::SetMessageReporter(MessageReporter reporter) {
  report_ = std::move(reporter);
}
void CaptureWindow::SetUrlOpener(UrlOpener opener) {
  openUrl_ = std::move(opener);
}

void CaptureWindow::StartFreshCapture() {
  // A reader being replaced ends first (it posts nothing more); then its context goes, and
  // with it every update it queued, which would otherwise run on the freed reader.
  reader_.reset();
  readerContext_ = std::make_unique<QObject>();
  gps::Reset(store_);
  reader_ = std::make_unique<gps::PortReader>(store_, static_cast<gps::CaptureDisplay&>(*this),
                                              UiThreadPoster(readerContext_.get()),
                                              gps::PortReadFnsOf(port_));
}

void CaptureWindow::LoadRecordedFile() {
  LoadFile(chooseFile_());
}

void CaptureWindow::SaveCapture() {
  const QString path = chooseSaveFile_();
  if (path.isEmpty()) return;
  std::optional<std::string> error;
  {
    const auto hold = HoldStore();
    error = gps::SaveCapture(store_, QFile::encodeName(path).toStdString());
  }
  if (error) ReportError(FromUtf8(*error));
}
void CaptureWindow::Quit() {
  pacer_->Flush();
  QApplication::quit();
}

void CaptureWindow::OpenDevice() {
  auto hold = HoldStore();
  Memo1->Clear();
  gps::Reset(store_);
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

void CaptureWindow::StartCapture() {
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
  Reader().Resume();
}

void CaptureWindow::PauseCapture() {
  Reader().Suspend();
  pacer_->Flush();  // the reader stores nothing more: this shows everything it stored
  Vybor1->setEnabled(true);
}

void CaptureWindow::ProbePorts() {
  ListBox2->clear();
  for (const std::string& name : port_.Probe()) ListBox2->addItem(FromUtf8(name));
}

// The store already holds the bytes; the view and the labels catch up with the next frame.
void CaptureWindow::BytesStored() {
  pacer_->Wake();
}

void CaptureWindow::AppendCapturedText(std::string_view utf8) {
  pacer_->AddText(FromUtf8(utf8));
}

void CaptureWindow::ShowCounters(int32_t writePos, int32_t lineCount) {
  pacer_->SetCounters(writePos, lineCount);
}

void CaptureWindow::ShowCountersNow(int32_t writePos, int32_t lineCount) {
  SetLabelText(Label1, FromUtf8(gps::StoreSizeText(writePos)));
  SetLabelText(Label3, FromUtf8(gps::LineCountText(lineCount)));
}

void CaptureWindow::StoreFull() {
  pacer_->Flush();  // the reader has paused itself: this shows everything it stored
  Vybor1->setEnabled(true);
  report_(InformationBoxRequest(
      QStringLiteral("Хранилище заполнено (%1 байт): приём остановлен.").arg(gps::kStoreSize)));
}

void CaptureWindow::WriteToAuthor() {
  openUrl_(QUrl(QStringLiteral("mailto:") + kMailAddress));
}
void CaptureWindow::OpenWebSite() {
  openUrl_(QUrl(kWebUrl));
}

void CaptureWindow::LoadFile(const QString& path) {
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
      report_(InformationBoxRequest(
          QStringLiteral("Хранилище заполнено (%1 байт): не загружено %2 байт файла.")
              .arg(gps::kStoreSize)
              .arg(load.leftOut)));
    } else if (load.restLeftOut) {
      // A pipe or a device: how much more it had is unknown.
      report_(InformationBoxRequest(
          QStringLiteral("Хранилище заполнено (%1 байт): остаток файла не загружен.")
              .arg(gps::kStoreSize)));
    }
    return;
  }
  EnableSelectionCommands();
}

void CaptureWindow::EnableSelectionCommands() {
  N4->setEnabled(true);
  Vybor1->setEnabled(true);
}

void CaptureWindow::SelectSentences() {
  ListBox1->setEnabled(true);
  const std::string key = gps::Utf8ToCp1251(Edit1->text().toStdString()).value_or(std::string());
  gps::SelectionResult selection;
  {
    const auto hold = HoldStore();
    selection = gps::SelectSentences(store_, key);
  }
  ShowSentenceList(ListBox1, selection.items);
  SetLabelText(Label2, FromUtf8(gps::SelectionSizeText(selection.byteCount)));
}

void CaptureWindow::DecodeSelectedSentence() {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  if (selected.isEmpty()) return;
  const QByteArray text = SentenceOf(selected.front()).toUtf8();
  const gps::GgaFields decoded =
      gps::DecodeGga(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  ShowFieldTable(StringGrid1, decoded);
  if (decoded.missingRow >= 0) ReportError(FromUtf8(gps::ListIndexErrorText(decoded.missingRow)));
}

gps::PortReader::Hold CaptureWindow::HoldStore() {
  auto hold = Reader().HoldStore();
  pacer_->ShowWaiting();  // what the hold collected, before anything changes the store
  return hold;
}

void CaptureWindow::ReportError(const QString& message) {
  report_(ErrorBoxRequest(message));
}

}  // namespace gps::ui
