// SPDX-License-Identifier: BSD-2-Clause
#include "app/send_command.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "app/output_check.h"
#include "core/command_library.h"
#include "core/command_reply.h"
#include "core/nmea_command.h"
#include "sources/byte_source.h"
#include "sources/command_channel.h"
#include "sources/gpsd_device_request.h"
#include "sources/gpsd_source.h"
#include "sources/port_failure_text.h"
#include "sources/port_names.h"
#include "sources/printable_text.h"
#include "sources/serial_port.h"

namespace gps::app {
namespace {

using Clock = std::chrono::steady_clock;
using nmea::CommandProblem;

// The longest a send may take before its outcome is told: gpsd's identification and its
// answers, with room to spare (a limit against a hang only).
constexpr std::chrono::milliseconds kSendLimit{kGpsdIdentifyMs + 4 * kGpsdAnswerMs};

std::string ProblemText(const nmea::ComposedCommand& c, CommandProblem p) {
  switch (p) {
    case CommandProblem::Empty:
      return "there is nothing to send";
    case CommandProblem::ControlCharacter:
      return "it holds a control character";
    case CommandProblem::BadCharacter:
      return "it holds a character a sentence may not carry ($ ! \\ ~, a second *, or one past "
             "~)";
    case CommandProblem::WrongChecksum: {
      std::string text = "its checksum *";
      text += c.typedChecksum ? nmea::HexByte(*c.typedChecksum) : "";
      text += " is wrong: the XOR of ";
      text += Printable(c.body);
      text += " is *";
      text += nmea::HexByte(c.checksum);
      return text;
    }
    case CommandProblem::BadChecksumText:
      return "the * is not followed by two hex digits";
    case CommandProblem::TooLong:
      return "it is longer than NMEA's 82 characters; the receiver may not take it";
  }
  return {};
}

std::string ResultText(const SendResult& r) {
  using K = SendResult::Kind;
  const std::string device = r.device.empty() ? std::string("the device") : Printable(r.device);
  switch (r.kind) {
    case K::kSent:
      return "sent";
    case K::kNoSource:
      return "no source is open to send to";
    case K::kWriteFailed:
      return "the write to " + device + " failed: " + r.detail;
    case K::kGpsdReadOnly:
      return "gpsd has " + device +
             " open read-only (gpsd -b) and writes nothing to it; start gpsd without -b to send";
    case K::kGpsdUnknownDevice:
      return "gpsd has no device to send to (" + Printable(r.detail) +
             "); name it with --gpsd HOST:PORT:DEVICE";
    case K::kGpsdNotIdentified:
      return "gpsd has not yet identified " + device +
             " and refuses to send to it; wait until "
             "the receiver has sent a few sentences";
    case K::kGpsdGone:
      return "gpsd did not answer: " + Printable(r.detail);
    case K::kGpsdRefused:
      return "gpsd refused: " + Printable(r.detail);
  }
  return {};
}

// Collects the whole lines a source reads, on a thread of its own, until the object ends.
class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {
    thread_ = std::thread([this] { Run(); });
  }
  ~LineReader() {
    stop_ = true;
    source_.CancelRead();
    thread_.join();
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Forgets the lines so far: a reply is looked for only after the sentence went out.
  void Forget() {
    std::lock_guard lock(m_);
    lines_.clear();
  }
  // The next line (line end taken off) before deadline; none when the time is up.
  std::optional<std::string> Next(Clock::time_point deadline) {
    std::unique_lock lock(m_);
    if (!cv_.wait_until(lock, deadline, [this] { return !lines_.empty(); })) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }

 private:
  void Run() {
    uint8_t buffer[4096];
    std::string partial;
    while (!stop_) {
      uint64_t generation = 0;
      const int got = source_.ReadGathering(buffer, sizeof buffer, 0, generation);
      std::lock_guard lock(m_);
      for (int i = 0; i < got; ++i) {
        const char c = static_cast<char>(buffer[i]);
        if (c == '\n') {
          while (!partial.empty() && partial.back() == '\r') partial.pop_back();
          // Bounded: a reply is looked for in a few seconds of lines.
          if (lines_.size() >= 4096) lines_.pop_front();
          lines_.push_back(std::move(partial));
          partial.clear();
        } else if (partial.size() < 1024) {
          partial += c;
        }
      }
      if (got > 0) cv_.notify_all();
    }
  }

  ByteSource& source_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::string> lines_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Sends, waits for the outcome, then for the reply; the exit status.
int SendAndAwait(const nmea::ComposedCommand& command, int timeoutMs, ByteSource& source,
                 CommandChannel& channel, bool throughGpsd, std::FILE* out, std::FILE* err) {
  LineReader reader(source);
  auto told = std::make_shared<std::promise<SendResult>>();
  auto once = std::make_shared<std::once_flag>();
  reader.Forget();
  channel.Send(command.wire, [told, once](const SendResult& r) {
    std::call_once(*once, [&] { told->set_value(r); });
  });
  auto future = told->get_future();
  if (future.wait_for(kSendLimit) != std::future_status::ready) {
    std::fprintf(err, "gps-capture: --send: the sentence was not sent in time\n");
    return 1;
  }
  const SendResult result = future.get();
  const std::string shown = Printable(command.wire.substr(0, command.wire.size() - 2));
  if (!result.ok()) {
    std::fprintf(err, "gps-capture: --send: %s not sent: %s\n", shown.c_str(),
                 ResultText(result).c_str());
    return 1;
  }
  if (!WriteAll(out, "sent: " + shown + "\n")) return OutputFailed(err);
  if (!nmea::ExpectsReply(command.body)) {
    if (!WriteAll(out, "no reply awaited: this receiver family does not answer commands\n")) {
      return OutputFailed(err);
    }
    return 0;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (const std::optional<std::string> line = reader.Next(deadline)) {
    const std::optional<nmea::ReplyVerdict> verdict = nmea::MatchReply(command.body, *line);
    if (!verdict) continue;
    std::string text = "reply: ";
    text += Printable(*line);
    text += " (";
    text += nmea::ReplyWords(*verdict);
    text += ")\n";
    const bool acknowledged = nmea::IsAcknowledgement(*verdict);
    // The receiver now speaks at its new speed: the next --send needs it.
    if (const std::optional<uint32_t> baud = nmea::SpeedAfter(command.body);
        acknowledged && baud && !throughGpsd) {
      text += "the receiver now sends at " + std::to_string(*baud) + " baud: give --baud " +
              std::to_string(*baud) + " from now on\n";
    }
    if (!WriteAll(out, text)) return OutputFailed(err);
    // Taken and being worked on (Quectel's PAIR001 result 1): the outcome follows.
    if (*verdict == nmea::ReplyVerdict::Processing) continue;
    return acknowledged ? 0 : 1;
  }
  std::string text = "no reply within ";
  text += std::to_string(timeoutMs / 1000);
  if (timeoutMs % 1000 != 0) {
    text += '.';
    text += std::to_string(timeoutMs % 1000 / 100);
  }
  text += " s (нет ответа)\n";
  // gpsd -b takes a command as if it wrote it; only on this machine is that seen beforehand.
  if (throughGpsd) text += "a gpsd started with -b (read-only) writes nothing to the receiver\n";
  if (!WriteAll(out, text)) return OutputFailed(err);
  return 1;
}

}  // namespace

int RunSend(const SendJob& job, std::FILE* out, std::FILE* err) {
  const nmea::ComposedCommand command = nmea::ComposeCommand(job.sentence);
  for (const CommandProblem p : command.problems) {
    std::string text = "gps-capture: --send: ";
    text += Printable(job.sentence);
    text += nmea::IsRefusal(p) ? " cannot be sent: " : ": warning: ";
    text += ProblemText(command, p);
    std::fprintf(err, "%s\n", text.c_str());
  }
  if (!command.Sendable()) return 2;
  if (job.gpsd) {
    GpsdSource gpsd(*job.gpsd, [err](const std::string& line) {
      std::fprintf(err, "gps-capture: %s\n", line.c_str());
    });
    gpsd.Open();
    // The connect is bounded by kGpsdAnswerMs; this is a limit against a hang only.
    const auto limit = Clock::now() + std::chrono::milliseconds(2 * kGpsdAnswerMs);
    while (gpsd.Connecting() && Clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!gpsd.IsOpen()) return 2;  // told on standard error by the source
    return SendAndAwait(command, job.timeoutMs, gpsd, gpsd, true, out, err);
  }
  const std::string path = job.com1Path;
  SerialPort port([path](int com) { return com == kReceiverComNumber ? path : std::string(); });
  port.SetSpeed(job.baud);
  PortFailure why;
  if (!port.Open(&why)) {
    std::fprintf(err, "%s\n", PortFailureText(kReceiverComNumber, why).c_str());
    return 2;
  }
  return SendAndAwait(command, job.timeoutMs, port, port, false, out, err);
}

}  // namespace gps::app
