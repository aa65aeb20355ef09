// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The time-to-first-fix test: sends the chosen restart a number of times, each once the run
// before reached a 3D fix (or its time limit passed), and measures each run from the restart
// to the first fix and to the first 3D fix; then the min, median and max of both, as text the
// user can copy. A run counts what the receiver says from its first sign of the restart (its
// answer, or a sentence without a fix). Its timer runs only while a run waits for its fix.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/first_fix_watch.h"
#include "ui/console/console_link.h"

namespace gps::ui {

class FirstFixRun : public QObject {
 public:
  struct Plan {
    std::string restartBody;  // between "$" and "*"
    QString restartName;      // "холодный"
    int runs = 1;
    int limitMs = 300'000;  // for one run to reach its 3D fix
  };
  using Send = std::function<void(std::string wire, ConsoleLink::Done done)>;
  // The text changed; finished when the test ended (done, stopped or failed).
  using Changed = std::function<void(bool finished)>;

  FirstFixRun(Send send, Changed changed, QObject* parent = nullptr);

  void Start(Plan plan);
  // Ends the test; the runs measured so far stay in the text.
  void Stop();
  bool Running() const { return running_; }
  // A whole sentence from the receiver, checksum good, line end left off, arriving now.
  void Feed(std::string_view line);
  // What was measured so far and, once done, the figures.
  QString Text() const;
  // Milliseconds to the first fix and to the first 3D fix of each run that reached it.
  const std::vector<int64_t>& ToFixRuns() const { return toFix_; }
  const std::vector<int64_t>& To3dFixRuns() const { return to3dFix_; }

 private:
  void NextRun();
  void Sent(const SendResult& result);
  void EndRun();
  void Finish(const QString& why);
  int64_t NowMs() const { return clock_.elapsed(); }

  Send send_;
  Changed changed_;
  Plan plan_;
  bool running_ = false;
  bool sending_ = false;    // the restart is on its way; the run starts when it went out
  int run_ = 0;             // runs started
  bool restarted_ = false;  // the receiver answered the restart or said it has no fix
  nmea::FirstFixWatch watch_;
  std::vector<int64_t> toFix_;
  std::vector<int64_t> to3dFix_;
  QStringList lines_;
  QString summary_;
  QTimer limit_;
  QElapsedTimer clock_;
  uint64_t attempt_ = 0;  // raised by every Start and Stop: a send's answer for an older one goes
};

}  // namespace gps::ui
