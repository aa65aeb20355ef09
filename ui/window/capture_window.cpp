// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/capture_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <optional>
#include <string>

#include "core/status_texts.h"
#include "sources/capture_save.h"
#include "sources/gps_file.h"
#include "sources/gpsd_source.h"
#include "sources/serial_port.h"
#include "ui/analysis/analysis_window.h"
#include "ui/export/capture_export.h"
#include "ui/support/gps_file_dialog.h"
#include "ui/support/thread_wake.h"
#include "ui/support/window_palette.h"
#include "ui/widgets/label_fit.h"
#include "ui/window/file_drop.h"
#include "ui/window/form_look.h"
#include "ui_gps1.h"

namespace gps::ui {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString StoreFullText() {
  return QStringLiteral("Хранилище заполнено (%1 байт): ").arg(kStoreSize);
}

}  // namespace

CaptureWindow::CaptureWindow(CaptureStore& store, SerialPort& port, GpsdSource* gpsd,
                             QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::CaptureWindow>()),
      store_(store),
      port_(port),
      gpsd_(gpsd),
      chooseFile_([this] { return ChooseGpsFile(this); }),
      chooseSaveFile_([this] { return ChooseCaptureSavePath(this); }),
      report_([this](const MessageBoxRequest& r) { ShowMessageBox(this, r); }),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      exporter_(std::make_unique<CaptureExport>(this)) {
  {
    const WindowFontWhileBuilding font(*this);
    ui_->setupUi(this);
    ApplyFormLook(*ui_, *this);
  }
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
  port_.Close();
  if (gpsd_ != nullptr) gpsd_->Close();
}

void CaptureWindow::SetSelectionKey(const QString& key) {
  ui_->Edit1->setText(key);
}

void CaptureWindow::StartFreshCapture() {
  // The reader being replaced ends first. A wake it gave that is not yet answered only makes
  // the pacer ask the new reader, which has nothing yet.
  reader_.reset();
  store_.StartFresh();
  reader_ = std::make_unique<PortReader>(store_, Source(), [wake = readerWake_] { wake->Wake(); });
  TellAnalysis();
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

void CaptureWindow::StartCapture() {
  ui_->Vybor1->setEnabled(false);
  bool full = false;
  {
    const auto hold = HoldStore();
    full = store_.Full();
  }
  if (full) {
    pacer_->Flush();
    ReportStoreFull();  // nothing more fits: leave the receiver's bytes in the port
    return;
  }
  reader_->Resume();
}

void CaptureWindow::PauseCapture() {
  reader_->Suspend();
  pacer_->Flush();  // the reader stores nothing more: this shows everything it stored
  ui_->Vybor1->setEnabled(true);
}

void CaptureWindow::ShowFrame(const DisplayPacer::Frame& frame) {
  if (!frame.text.isEmpty()) ui_->Memo1->Append(frame.text);
  if (frame.counters) ShowCounters(*frame.counters);
  if (frame.storeFull) ReportStoreFull();  // the reader has paused itself
}

void CaptureWindow::ShowCounters(StoreCounters counters) {
  SetLabelText(ui_->Label1, FromUtf8(StoreSizeText(counters.size)));
  SetLabelText(ui_->Label3, FromUtf8(LineCountText(counters.lineCount)));
}

void CaptureWindow::ReportStoreFull() {
  ui_->Vybor1->setEnabled(true);
  report_(InformationBoxRequest(StoreFullText() + QStringLiteral("приём остановлен.")));
}

void CaptureWindow::LoadFile(const QString& path) {
  if (path.isEmpty()) return EnableSelectionCommands();
  FileLoad load;
  {
    // Live text the dialog let in goes before the file's.
    const auto hold = HoldStore();
    load = LoadGpsFileInto(store_, QFile::encodeName(path).toStdString());
    if (load.stored > 0) store_.MarkLoaded();
    // What was stored is shown, also when reading stopped on an error.
    ui_->Memo1->Append(FromUtf8(load.viewText));
    ui_->Memo1->ScrollToStart();
    if (!load.error) ShowCounters({store_.Size(), store_.LineCount()});
  }
  TellAnalysis();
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

PortReader::Hold CaptureWindow::HoldStore() {
  auto hold = reader_->HoldStore();
  Arrived arrived = hold.TakeArrived();
  if (arrived.stored) TellAnalysis();
  pacer_->ShowNow(std::move(arrived));  // what arrived before the hold, before anything changes
  return hold;
}

Arrived CaptureWindow::TakeArrived() {
  Arrived arrived = reader_->TakeArrived();
  if (arrived.stored) TellAnalysis();
  return arrived;
}

void CaptureWindow::TellAnalysis() {
  if (analysis_) analysis_->StoreChanged();
}

void CaptureWindow::ReportError(const QString& message) {
  report_(ErrorBoxRequest(message));
}

}  // namespace gps::ui
