// SPDX-License-Identifier: BSD-2-Clause
#include "ui/console/first_fix_run.h"

#include "core/command_reply.h"
#include "core/nmea_command.h"
#include "core/nmea_sentence.h"
#include "ui/console/command_words.h"

namespace gps::ui {

namespace {

QString FiguresLine(const QString& what, const std::vector<int64_t>& runs) {
  const std::optional<nmea::FirstFixFigures> f = nmea::FiguresOf(runs);
  if (!f) return what + QStringLiteral(": не было ни разу");
  return what + QStringLiteral(" (%1 из запусков): мин %2, медиана %3, макс %4")
                    .arg(runs.size())
                    .arg(SecondsText(f->minMs), SecondsText(f->medianMs), SecondsText(f->maxMs));
}

// The line says the receiver has no fix (GGA quality 0, RMC status V, GNS mode N, GSA mode 1).
bool SaysNoFix(std::string_view line) {
  const std::optional<nmea::Sentence> s = nmea::ParseSentence(line);
  if (!s || s->Proprietary()) return false;
  if (s->type == "GGA") return s->Field(6).empty() || s->Field(6) == "0";
  if (s->type == "RMC") return s->Field(2) == "V";
  if (s->type == "GNS") return s->Field(6).find_first_not_of('N') == std::string_view::npos;
  if (s->type == "GSA") return s->Field(2) == "1";
  return false;
}

}  // namespace

FirstFixRun::FirstFixRun(Send send, Changed changed, QObject* parent)
    : QObject(parent), send_(std::move(send)), changed_(std::move(changed)), limit_(this) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] { EndRun(); });
  clock_.start();
}

void FirstFixRun::Start(Plan plan) {
  plan_ = std::move(plan);
  ++attempt_;
  running_ = true;
  run_ = 0;
  toFix_.clear();
  to3dFix_.clear();
  lines_.clear();
  summary_.clear();
  lines_ << QStringLiteral("Перезапуск: %1 ($%2), запусков: %3, предел одного: %4")
                .arg(plan_.restartName, QString::fromStdString(plan_.restartBody))
                .arg(plan_.runs)
                .arg(SecondsText(plan_.limitMs));
  NextRun();
}

void FirstFixRun::NextRun() {
  if (run_ >= plan_.runs) return Finish({});
  ++run_;
  watch_ = {};
  sending_ = true;
  lines_ << QStringLiteral("Запуск %1: перезапуск отправляется...").arg(run_);
  changed_(false);
  send_(nmea::WireSentence(plan_.restartBody),
        [this, attempt = attempt_](const SendResult& result) {
          if (attempt == attempt_) Sent(result);
        });
}

void FirstFixRun::Sent(const SendResult& result) {
  sending_ = false;
  if (result.outcome != SendOutcome::Sent) return Finish(SendFailureWords(result));
  // Measured from the moment the restart went out; what the receiver says counts once it shows
  // that it restarted, so that the tail of the epoch before the restart is not taken for a fix.
  restarted_ = false;
  watch_.Start(NowMs());
  limit_.start(plan_.limitMs);
  lines_.back() = QStringLiteral("Запуск %1: ждём решения...").arg(run_);
  changed_(false);
}

void FirstFixRun::Feed(std::string_view line) {
  if (!running_ || sending_ || !limit_.isActive()) return;
  if (!restarted_) {
    restarted_ = nmea::MatchReply(plan_.restartBody, line).has_value() || SaysNoFix(line);
    if (!restarted_) return;
  }
  watch_.Feed(line, NowMs());
  // Both the first fix and the first 3D fix seen: the next run may start.
  if (!watch_.Running()) EndRun();
}

void FirstFixRun::EndRun() {
  limit_.stop();
  const std::optional<int64_t> fix = watch_.ToFix();
  const std::optional<int64_t> fix3d = watch_.To3dFix();
  if (fix) toFix_.push_back(*fix);
  if (fix3d) to3dFix_.push_back(*fix3d);
  QString text = QStringLiteral("Запуск %1: решение ").arg(run_);
  text += fix ? SecondsText(*fix) : QStringLiteral("нет");
  text += QStringLiteral(", 3D ");
  text += fix3d ? SecondsText(*fix3d) : QStringLiteral("нет за предел");
  lines_.back() = text;
  watch_ = {};
  NextRun();
}

void FirstFixRun::Stop() {
  if (!running_) return;
  lines_.back() += QStringLiteral(" — прерван");
  Finish(QStringLiteral("Тест прерван."));
}

void FirstFixRun::Finish(const QString& why) {
  ++attempt_;
  running_ = false;
  sending_ = false;
  limit_.stop();
  watch_ = {};
  summary_ = FiguresLine(QStringLiteral("До решения"), toFix_) + QLatin1Char('\n') +
             FiguresLine(QStringLiteral("До 3D-решения"), to3dFix_);
  if (!why.isEmpty()) summary_ = why + QLatin1Char('\n') + summary_;
  changed_(true);
}

QString FirstFixRun::Text() const {
  QString text = lines_.join(QLatin1Char('\n'));
  if (!summary_.isEmpty()) text += QLatin1Char('\n') + summary_;
  return text;
}

}  // namespace gps::ui
