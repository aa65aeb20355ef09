// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The window's live session, beyond what the design shows: continuous capture ("Непрерывный
// приём", --continuous: a full store keeps the newest bytes instead of stopping), the session
// log ("Записывать приём в файл...", --record FILE: every byte received, in a file), and the
// statistics of the whole session that the analysis window's page "Наблюдение" shows. With
// none of them on, the window behaves as designed and the status line stays hidden.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/session_stats.h"
#include "sources/capture_reader.h"
#include "sources/session_log.h"

class QLabel;
class QMainWindow;

namespace gps::ui {

class LiveSession : public QObject {
  Q_OBJECT
 public:
  // Failures of the log are shown in the window through report and on standard error.
  using Report = std::function<void(const QString& message)>;

  LiveSession(QMainWindow& window, const CaptureStore& store, Report report);
  ~LiveSession() override;

  // Every new reader is told what the session asks of it.
  void Configure(CaptureReader& reader) const;
  // UI thread, under no hold: what one frame brought.
  void Take(const Arrived& arrived);
  // The device command began a fresh capture: the statistics start over.
  void FreshCapture();
  // A file was loaded into the capture (the caller holds the store): its bytes count into the
  // statistics.
  void Loaded(std::span<const uint8_t> bytes);

  bool Continuous() const { return continuous_; }
  void SetContinuous(bool on, CaptureReader& reader);
  // Starts the log at path (an empty file); false, with the reason reported, when it cannot.
  bool StartLog(const std::string& path, CaptureReader& reader);
  // Ends the log: synced and closed; a failure of the last sync is reported.
  void StopLog(CaptureReader& reader);
  bool Logging() const { return log_ != nullptr; }

  SessionStats Stats() const { return stats_.Stats(); }
  void SetReference(std::optional<ReferencePoint> reference) { stats_.SetReference(reference); }
  // The status line's text, for tests.
  QString StatusText() const;

 private:
  void ShowStatus();
  void ReportLog(const SessionLogStatus& status);

  QMainWindow& window_;
  const CaptureStore& store_;  // read only under the reader's hold (a load)
  int32_t storeSize_ = 0;      // as last told
  Report report_;
  QLabel* status_ = nullptr;
  bool continuous_ = false;
  std::unique_ptr<SessionLog> log_;
  std::string logPath_;
  uint64_t logWritten_ = 0;  // as the reader last told
  bool logFailed_ = false;
  SessionStatsBuilder stats_;
  uint64_t received_ = 0;  // live bytes since the session began
  uint64_t lost_ = 0;      // of them, those the statistics never saw (a UI far behind)
};

}  // namespace gps::ui
