// SPDX-License-Identifier: BSD-2-Clause
#include "core/export_writer.h"

namespace gps {
namespace {
constexpr std::size_t kPiece = 64 * 1024;
}

void ExportWriter::Write(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= kPiece) Flush();
}

bool ExportWriter::Flush() {
  if (ok_ && !buffer_.empty() && !sink_(buffer_)) ok_ = false;
  buffer_.clear();
  return ok_;
}

}  // namespace gps
