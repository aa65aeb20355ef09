// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// An export written fix by fix as the fixes come: the text goes to a sink in pieces, so that
// a track of any length costs no more memory than a piece (and, for KML, which lists the
// fixes twice, a temporary file).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/fix_track.h"

namespace gps {

class ExportWriter {
 public:
  // Takes each piece of the text; false when it cannot, which ends the writing.
  using Sink = std::function<bool(std::string_view)>;

  explicit ExportWriter(Sink sink) : sink_(std::move(sink)) {}
  virtual ~ExportWriter() = default;
  ExportWriter(const ExportWriter&) = delete;
  ExportWriter& operator=(const ExportWriter&) = delete;

  // The next fix of the track, dated or not.
  virtual void Add(const Fix& fix) = 0;
  // Writes the rest. False when the sink refused a piece or a temporary file failed.
  virtual bool Finish() = 0;

 protected:
  // Buffers text and hands it on in pieces of about 64 KiB.
  void Write(std::string_view text);
  bool Flush();
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }

 private:
  Sink sink_;
  std::string buffer_;
  bool ok_ = true;
};

}  // namespace gps
