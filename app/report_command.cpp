// SPDX-License-Identifier: BSD-2-Clause
#include "app/report_command.h"

#include <cstring>

#include "app/recording_pieces.h"
#include "core/sentence_feed.h"
#include "core/session_report.h"
#include "sources/printable_text.h"

namespace gps::app {

namespace {

// The passport's line load is given at the design's speed.
constexpr uint32_t kReportBaud = 9600;

// Feeds the file to both in pieces, as the load command reads a recording, in one walk over
// its sentences. False with the reason when it cannot be read.
bool FeedFile(const std::string& name, SessionStatsBuilder& builder,
              ReceiverPassportBuilder& passport, std::string& error) {
  nmea::SentenceFeed feed;
  const nmea::SentenceFeed::Visit both = [&](const nmea::Sentence& s) {
    builder.Add(s);
    passport.Add(s);
  };
  const bool read = ReadRecordingPieces(
      name,
      [&](std::span<const uint8_t> piece) {
        passport.CountBytes(piece.size());
        feed.Add(piece, both);
      },
      error, stderr);
  if (read) feed.Finish(both);
  return read;
}

}  // namespace

ReportRun RunReport(const ReportJob& job, const QString& program) {
  ReportRun run;
  std::string objects;
  for (const std::string& name : job.files) {
    SessionStatsBuilder builder(job.reference);
    ReceiverPassportBuilder passportBuilder;
    std::string error;
    if (!FeedFile(name, builder, passportBuilder, error)) {
      run.exitStatus = 2;
      run.err += program.toStdString() + ": cannot read '" + Printable(name) + "': " + error + "\n";
      continue;
    }
    const SessionStats stats = builder.Stats();
    const ReceiverPassport passport = passportBuilder.Passport();
    const std::string shownName = Printable(name);
    if (job.json) {
      if (!objects.empty()) objects += ",\n";
      objects += SessionReportJson(shownName, stats, &passport, kReportBaud);
    } else {
      if (!run.out.empty()) run.out += '\n';
      run.out += SessionReportText(shownName, stats);
      run.out += PassportReportText(passport, kReportBaud);
    }
  }
  if (job.json) run.out = "[" + objects + "]\n";
  return run;
}

}  // namespace gps::app
