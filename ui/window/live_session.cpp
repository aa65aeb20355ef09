// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/live_session.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <cstdio>
#include <cstring>

#include "ui/support/utf8_text.h"
#include "ui/window/status_bar_items.h"

namespace gps::ui {

namespace {

// The reason in the window's words, with what the user can do.
QString LogFailureWords(const SessionLogStatus& status, const QString& path) {
  const QString reason =
      status.errnum != 0
          ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(status.errnum)))
          : QString();
  switch (status.failure) {
    case SessionLogFailure::kNone:
      return {};
    case SessionLogFailure::kNotRegular:
      return QStringLiteral(
                 "Журнал приёма не записывается: «%1» — не обычный файл (ссылка, канал, "
                 "устройство или папка). Выберите другое имя файла.")
          .arg(path);
    case SessionLogFailure::kOpen:
      return QStringLiteral(
                 "Журнал приёма не создан: «%1»%2. Выберите папку, в которую можно "
                 "писать.")
          .arg(path, reason);
    case SessionLogFailure::kWrite:
      return QStringLiteral(
                 "Журнал приёма «%1» остановлен: запись не удалась%2. Приём "
                 "продолжается; освободите место на диске и начните запись заново.")
          .arg(path, reason);
    case SessionLogFailure::kRemoved:
      return QStringLiteral(
                 "Журнал приёма «%1» удалён во время записи. Приём продолжается; "
                 "начните запись заново.")
          .arg(path);
    case SessionLogFailure::kSync:
      return QStringLiteral(
                 "Журнал приёма «%1» не сброшен на диск%2: последние данные могут быть "
                 "потеряны.")
          .arg(path, reason);
  }
  return {};
}

}  // namespace

LiveSession::LiveSession(QMainWindow& window, const CaptureStore& store, Report report)
    : QObject(&window), window_(window), store_(store), report_(std::move(report)) {}

LiveSession::~LiveSession() {
  if (log_) log_->Close();
}

void LiveSession::Configure(CaptureReader& reader) const {
  reader.KeepNewest(continuous_);
  reader.SetLog(log_.get());
}

void LiveSession::Take(const Arrived& arrived) {
  if (!arrived.bytes.empty()) stats_.AddBytes(arrived.bytes);
  received_ += arrived.bytes.size() + arrived.bytesLost;
  lost_ += arrived.bytesLost;
  if (log_) logWritten_ = arrived.logWritten;
  storeSize_ = arrived.storeSize;
  if (arrived.logFailure) {
    logFailed_ = true;
    ReportLog(*arrived.logFailure);
  }
  if (!arrived.bytes.empty() || arrived.logFailure) ShowStatus();
}

void LiveSession::FreshCapture() {
  stats_ = SessionStatsBuilder(std::nullopt);
  received_ = 0;
  lost_ = 0;
  storeSize_ = 0;
  ShowStatus();
}

void LiveSession::Loaded(std::span<const uint8_t> bytes) {
  stats_.AddBytes({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  storeSize_ = store_.Size();  // under the caller's hold
  ShowStatus();
}

void LiveSession::SetContinuous(bool on, CaptureReader& reader) {
  continuous_ = on;
  Configure(reader);
  ShowStatus();
}

bool LiveSession::StartLog(const std::string& path, CaptureReader& reader) {
  StopLog(reader);
  auto log = std::make_unique<SessionLog>();
  const SessionLogStatus status = log->Open(path);
  logPath_ = path;
  if (!status.ok()) {
    ReportLog(status);
    return false;
  }
  log_ = std::move(log);
  logWritten_ = 0;
  logFailed_ = false;
  Configure(reader);
  ShowStatus();
  return true;
}

void LiveSession::StopLog(CaptureReader& reader) {
  if (!log_) return;
  // The reader lets go of the log before it is closed; from then on only this thread has it.
  reader.SetLog(nullptr);
  const bool failedBefore = !log_->Status().ok();
  const SessionLogStatus status = log_->Close();
  log_.reset();
  if (!failedBefore && !status.ok()) ReportLog(status);
  ShowStatus();
}

void LiveSession::ReportLog(const SessionLogStatus& status) {
  std::fprintf(stderr, "gps-capture: %s\n", SessionLogFailureText(status, logPath_).c_str());
  report_(LogFailureWords(status, QString::fromLocal8Bit(logPath_.c_str())));
}

QString LiveSession::StatusText() const {
  return status_ != nullptr ? status_->text() : QString();
}

void LiveSession::ShowStatus() {
  const bool shown = continuous_ || log_ != nullptr;
  if (!shown) {
    if (status_ != nullptr) HideStatusItem(window_, *status_);
    return;
  }
  if (status_ == nullptr) {
    status_ = new QLabel(&window_);
    window_.statusBar()->addWidget(status_, 1);
    window_.statusBar()->setSizeGripEnabled(false);
  }
  if (status_->isHidden() || window_.statusBar()->isHidden() || !window_.statusBar()->isVisible()) {
    ShowStatusItem(window_, *status_);
  }
  QString text = QStringLiteral("Принято за сеанс: %1 байт; в хранилище: %2 байт")
                     .arg(received_)
                     .arg(storeSize_);
  if (continuous_) text += QStringLiteral("; непрерывный приём");
  if (log_) {
    text += logFailed_ ? QStringLiteral("; журнал остановлен")
                       : QStringLiteral("; журнал: %1 байт").arg(logWritten_);
  }
  if (lost_ > 0) text += QStringLiteral("; не учтено в статистике: %1 байт").arg(lost_);
  if (status_->text() != text) status_->setText(text);
}

}  // namespace gps::ui
