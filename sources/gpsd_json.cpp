// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gpsd_json.h"

#include <cstddef>
#include <cstdint>

namespace gps {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      ++at_;
    }
  }
  bool Take(char c) {
    SkipSpace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  std::size_t At() const { return at_; }
  bool Peek(char c) {
    SkipSpace();
    return at_ < text_.size() && text_[at_] == c;
  }

  // A string at the reader, decoded; none when there is none or it breaks off.
  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          const auto unit = Hex4();
          if (!unit) return std::nullopt;
          AppendUtf8(out, *unit);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Any value, passed over; false when it breaks off.
  bool SkipValue() {
    SkipSpace();
    if (Peek('"')) return String().has_value();
    int depth = 0;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        if (!String()) return false;
        continue;
      }
      if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (depth == 0) return true;
        --depth;
      } else if (c == ',' && depth == 0) {
        return true;
      }
      ++at_;
    }
    return false;
  }

 private:
  std::optional<uint32_t> Hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      uint32_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
      value = value * 16 + digit;
    }
    return value;
  }

  // A UTF-16 unit as UTF-8; a lone surrogate half stays as its three bytes, as it came.
  static void AppendUtf8(std::string& out, uint32_t u) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xc0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3f));
    } else {
      out += static_cast<char>(0xe0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (u & 0x3f));
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

bool IsGpsdClass(std::string_view json, std::string_view name) {
  return JsonStringMember(json, "class") == name;
}

std::string GpsdMessage(std::string_view json) {
  return JsonStringMember(json, "message").value_or(std::string(json));
}

std::optional<std::string> JsonStringMember(std::string_view json, std::string_view key) {
  Reader r(json);
  if (!r.Take('{')) return std::nullopt;
  if (r.Take('}')) return std::nullopt;
  for (;;) {
    const auto name = r.String();
    if (!name || !r.Take(':')) return std::nullopt;
    if (*name == key) {
      if (!r.Peek('"')) return std::nullopt;
      return r.String();
    }
    if (!r.SkipValue()) return std::nullopt;
    if (r.Take('}')) return std::nullopt;
    if (!r.Take(',')) return std::nullopt;
  }
}

std::vector<std::string_view> JsonObjectsOfMember(std::string_view json, std::string_view key) {
  Reader r(json);
  if (!r.Take('{') || r.Take('}')) return {};
  for (;;) {
    const auto name = r.String();
    if (!name || !r.Take(':')) return {};
    if (*name == key) break;
    if (!r.SkipValue() || r.Take('}') || !r.Take(',')) return {};
  }
  if (!r.Take('[')) return {};
  std::vector<std::string_view> objects;
  if (r.Take(']')) return objects;
  for (;;) {
    if (!r.Peek('{')) return {};
    const std::size_t begin = r.At();
    if (!r.SkipValue()) return {};
    objects.push_back(json.substr(begin, r.At() - begin));
    if (r.Take(']')) return objects;
    if (!r.Take(',')) return {};
  }
}

}  // namespace gps
