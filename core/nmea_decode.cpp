#include "nmea_decode.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "nmea_field_kind.h"
#include "nmea_values.h"

namespace gps::nmea {
namespace {

constexpr std::string_view kFaulty = "неверное значение";

struct Talker {
  std::string_view code;
  std::string_view name;
};

constexpr Talker kTalkers[] = {
    {"GP", "GPS"},
    {"GL", "ГЛОНАСС"},
    {"GA", "Galileo"},
    {"GB", "BeiDou"},
    {"BD", "BeiDou"},
    {"GQ", "QZSS"},
    {"QZ", "QZSS"},
    {"GI", "NavIC"},
    {"GN", "несколько спутниковых систем"},
    {"II", "встроенные приборы"},
    {"HC", "магнитный компас"},
    {"HE", "гирокомпас"},
    {"AI", "АИС"},
    {"P", "собственное предложение производителя"},
};

// "12.5" from a double with up to digits decimals, no trailing zeros.
std::string Fixed(double v, int digits) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  std::string s(buf, static_cast<std::size_t>(n > 0 ? n : 0));
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string WithUnit(std::string_view raw, std::string_view unit) {
  std::string s(raw);
  s += unit;
  return s;
}

std::string_view ModeWord(char c) {
  switch (c) {
    case 'A':
      return "автономный";
    case 'D':
      return "дифференциальный";
    case 'E':
      return "счисление пути";
    case 'F':
      return "RTK с плавающим решением";
    case 'M':
      return "ручной ввод";
    case 'N':
      return "нет решения";
    case 'P':
      return "точный";
    case 'R':
      return "RTK с фиксированным решением";
    case 'S':
      return "имитация";
    default:
      return {};
  }
}

std::string_view FixQualityWord(int q) {
  static constexpr std::array<std::string_view, 9> kWords = {
      "нет решения",        "автономное решение", "дифференциальное решение",
      "точный режим (PPS)", "RTK, фиксированное", "RTK, плавающее",
      "счисление пути",     "ручной ввод",        "имитация",
  };
  return q >= 0 && q < static_cast<int>(kWords.size()) ? kWords[static_cast<std::size_t>(q)]
                                                       : std::string_view{};
}

std::string_view SystemWord(int id) {
  static constexpr std::array<std::string_view, 7> kWords = {"",       "GPS",  "ГЛОНАСС", "Galileo",
                                                             "BeiDou", "QZSS", "NavIC"};
  return id >= 0 && id < static_cast<int>(kWords.size()) ? kWords[static_cast<std::size_t>(id)]
                                                         : std::string_view{};
}

std::string_view NavStatusWord(std::string_view raw) {
  if (raw == "S") return "безопасно";
  if (raw == "C") return "внимание";
  if (raw == "U") return "опасно";
  if (raw == "V") return "навигационный статус недоступен";
  return {};
}

std::string_view UnitLetterWord(std::string_view raw) {
  if (raw == "M") return "метры (или магнитный)";
  if (raw == "K") return "км/ч";
  if (raw == "N") return "узлы";
  if (raw == "T") return "истинный";
  return {};
}

std::string_view TextKindWord(int k) {
  switch (k) {
    case 0:
      return "ошибка";
    case 1:
      return "предупреждение";
    case 2:
      return "уведомление";
    case 7:
      return "пользовательский";
    default:
      return "текст";
  }
}

// The mode letters of GNS name the systems in this order.
constexpr std::array<std::string_view, 6> kGnsSystems = {"GPS",    "ГЛОНАСС", "Galileo",
                                                         "BeiDou", "QZSS",    "NavIC"};

std::string ModesPerSystem(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const std::string_view word = ModeWord(raw[i]);
    if (word.empty()) return {};
    if (!out.empty()) out += "; ";
    out += i < kGnsSystems.size() ? kGnsSystems[i] : std::string_view("система");
    out += ": ";
    out += word;
  }
  return out;
}

std::optional<std::string> Interpret(const Sentence& s, std::size_t index, FieldKind kind) {
  const std::string_view raw = s.Field(index);
  switch (kind) {
    case FieldKind::Text:
      return std::string(raw);
    case FieldKind::Count:
    case FieldKind::Satellite: {
      const auto v = ParseInt(raw);
      if (!v || *v < 0) return std::nullopt;
      return std::to_string(*v);
    }
    case FieldKind::Number: {
      const auto v = ParseNumber(raw);
      if (!v) return std::nullopt;
      return std::string(raw);
    }
    case FieldKind::Time: {
      const auto t = ParseTime(raw);
      if (!t) return std::nullopt;
      char buf[32];
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t->hour, t->minute, t->second);
      std::string out(buf);
      if (raw.size() > 7) out += raw.substr(6);
      return out + " UTC";
    }
    case FieldKind::Date: {
      const auto d = ParseDate(raw);
      if (!d) return std::nullopt;
      char buf[32];
      std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d->day, d->month, d->year);
      return std::string(buf);
    }
    case FieldKind::Latitude:
    case FieldKind::Longitude: {
      const bool latitude = kind == FieldKind::Latitude;
      const std::string_view hemisphere = s.Field(index + 1);
      const auto deg = latitude ? ParseLatitude(raw, hemisphere) : ParseLongitude(raw, hemisphere);
      if (!deg) return std::nullopt;
      return DegreesMinutesText(raw, hemisphere, latitude) + " = " + Fixed(*deg, 7) + "°";
    }
    case FieldKind::NorthSouth:
      if (raw == "N") return "север";
      if (raw == "S") return "юг";
      return std::nullopt;
    case FieldKind::EastWest:
      if (raw == "E") return "восток";
      if (raw == "W") return "запад";
      return std::nullopt;
    case FieldKind::Meters:
    case FieldKind::Seconds:
    case FieldKind::Degrees:
    case FieldKind::KmPerHour:
    case FieldKind::Decibels: {
      if (!ParseNumber(raw)) return std::nullopt;
      switch (kind) {
        case FieldKind::Meters:
          return WithUnit(raw, " м");
        case FieldKind::Seconds:
          return WithUnit(raw, " с");
        case FieldKind::Degrees:
          return WithUnit(raw, "°");
        case FieldKind::KmPerHour:
          return WithUnit(raw, " км/ч");
        default:
          return WithUnit(raw, " дБ");
      }
    }
    case FieldKind::Knots: {
      const auto v = ParseNumber(raw);
      if (!v) return std::nullopt;
      return WithUnit(raw, " уз = ") + Fixed(*v * 1.852, 2) + " км/ч";
    }
    case FieldKind::UnitLetter: {
      const std::string_view w = UnitLetterWord(raw);
      if (w.empty()) return std::nullopt;
      return std::string(w);
    }
    case FieldKind::Status:
      if (raw == "A") return "данные достоверны";
      if (raw == "V") return "данные недостоверны";
      return std::nullopt;
    case FieldKind::Mode: {
      const std::string_view w = raw.size() == 1 ? ModeWord(raw[0]) : std::string_view{};
      if (w.empty()) return std::nullopt;
      return std::string(w);
    }
    case FieldKind::ModePerSystem: {
      std::string w = ModesPerSystem(raw);
      if (w.empty()) return std::nullopt;
      return w;
    }
    case FieldKind::NavStatus: {
      const std::string_view w = NavStatusWord(raw);
      if (w.empty()) return std::nullopt;
      return std::string(w);
    }
    case FieldKind::FixQuality: {
      const auto q = ParseInt(raw);
      const std::string_view w = q ? FixQualityWord(*q) : std::string_view{};
      if (w.empty() || raw.size() != 1) return std::nullopt;
      return std::string(w);
    }
    case FieldKind::SelectionMode:
      if (raw == "M") return "ручной";
      if (raw == "A") return "автоматический";
      return std::nullopt;
    case FieldKind::FixType:
      if (raw == "1") return "нет решения";
      if (raw == "2") return "2D";
      if (raw == "3") return "3D";
      return std::nullopt;
    case FieldKind::SystemId: {
      const auto id = ParseInt(raw);
      const std::string_view w = id ? SystemWord(*id) : std::string_view{};
      if (w.empty()) return std::nullopt;
      return std::string(w);
    }
    case FieldKind::SignalId: {
      unsigned v = 0;
      const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v, 16);
      if (ec != std::errc() || end != raw.data() + raw.size()) return std::nullopt;
      return "сигнал " + std::string(raw);
    }
    case FieldKind::Probability: {
      const auto v = ParseNumber(raw);
      if (!v || *v < 0 || *v > 1) return std::nullopt;
      return std::string(raw);
    }
    case FieldKind::TextKind: {
      const auto k = ParseInt(raw);
      if (!k || *k < 0 || *k > 99) return std::nullopt;
      return std::string(TextKindWord(*k));
    }
    case FieldKind::Hours: {
      const auto v = ParseInt(raw);
      if (!v || *v < -13 || *v > 13) return std::nullopt;
      return WithUnit(raw, " ч");
    }
    case FieldKind::Minutes: {
      const auto v = ParseInt(raw);
      if (!v || *v < 0 || *v > 59) return std::nullopt;
      return WithUnit(raw, " мин");
    }
    case FieldKind::Day:
    case FieldKind::Month:
    case FieldKind::Year: {
      const auto v = ParseInt(raw);
      const int high = kind == FieldKind::Day ? 31 : kind == FieldKind::Month ? 12 : 9999;
      if (!v || *v < 1 || *v > high) return std::nullopt;
      return std::to_string(*v);
    }
  }
  return std::nullopt;
}

void AddField(DecodedSentence& d, const Sentence& s, std::size_t index, const FieldSpec& spec) {
  DecodedField f{spec.label, s.Field(index), {}, false};
  if (!f.raw.empty()) {
    if (auto v = Interpret(s, index, spec.kind)) {
      f.value = std::move(*v);
    } else {
      f.value = kFaulty;
      f.faulty = true;
    }
  }
  d.fields.push_back(std::move(f));
}

// "поле 1", "поле 2", ... made once; a sentence with more fields than that is no NMEA 0183.
std::string_view NumberedLabel(std::size_t n) {
  static const auto kLabels = [] {
    std::array<std::string, 200> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = "поле " + std::to_string(i);
    return labels;
  }();
  return n < kLabels.size() ? std::string_view(kLabels[n]) : std::string_view("поле");
}

// "спутник 2: азимут" and the like for the repeated groups.
std::string_view GroupLabel(const SentenceTable& t, std::size_t group, std::size_t j) {
  static const auto kLabels = [] {
    const SentenceTable* gsv = FindTable("GSV");
    std::vector<std::string> labels;
    for (std::size_t g = 0; g < gsv->maxGroups; ++g) {
      for (const FieldSpec& spec : gsv->group) {
        labels.push_back("спутник " + std::to_string(g + 1) + ": " + std::string(spec.label));
      }
    }
    return labels;
  }();
  const std::size_t i = group * t.group.size() + j;
  return i < kLabels.size() ? std::string_view(kLabels[i]) : t.group[j].label;
}

std::string FieldCountText(std::string_view what, std::size_t have, std::size_t limit) {
  return std::string(what) + ": " + std::to_string(have) + ", " +
         (what.starts_with("мало") ? "нужно не меньше " : "положено не больше ") +
         std::to_string(limit);
}

void DecodeTable(DecodedSentence& d, const Sentence& s, const SentenceTable& t) {
  const std::size_t have = s.fields.size() - 1;
  std::size_t index = 1;
  std::size_t max = t.fields.size();
  for (const FieldSpec& spec : t.fields) {
    if (index > have) break;
    AddField(d, s, index++, spec);
  }
  if (!t.group.empty()) {
    // Groups fill what follows the fixed fields; one odd field left over is the tail.
    const std::size_t rest = have > t.fields.size() ? have - t.fields.size() : 0;
    const std::size_t groups = std::min(rest / t.group.size(), t.maxGroups);
    for (std::size_t g = 0; g < groups; ++g) {
      for (std::size_t j = 0; j < t.group.size(); ++j) {
        AddField(d, s, index++, {GroupLabel(t, g, j), t.group[j].kind});
      }
    }
    max = t.fields.size() + groups * t.group.size();
    const std::size_t left = have > max ? have - max : 0;
    if (left > 0 && left <= t.tail.size()) {
      for (const FieldSpec& spec : t.tail) {
        if (index > have) break;
        AddField(d, s, index++, spec);
      }
      max += t.tail.size();
    } else if (groups < t.maxGroups && rest % t.group.size() != 0) {
      d.problems.push_back("спутник описан не полностью");
      max = have;  // the fields are not too many, the last group is short
    }
  }
  for (; index <= have; ++index) {
    d.fields.push_back({NumberedLabel(index), s.Field(index), {}, false});
  }
  if (have < t.minFields) {
    d.problems.push_back(FieldCountText("мало полей", have, t.minFields));
  } else if (have > max) {
    d.problems.push_back(FieldCountText("лишние поля", have, max));
  }
}

}  // namespace

std::string_view TalkerName(std::string_view talker) {
  for (const Talker& t : kTalkers) {
    if (t.code == talker) return t.name;
  }
  return {};
}

std::string DegreesMinutesText(std::string_view value, std::string_view hemisphere, bool latitude) {
  const bool ok = latitude ? ParseLatitude(value, hemisphere).has_value()
                           : ParseLongitude(value, hemisphere).has_value();
  if (!ok) return {};
  // Degrees are all digits but the last two before the point; minutes keep their digits.
  const std::size_t point = std::min(value.find('.'), value.size());
  const std::size_t degreeDigits = point >= 2 ? point - 2 : 0;
  std::string_view degrees = value.substr(0, degreeDigits);
  while (degrees.size() > 1 && degrees.front() == '0') degrees.remove_prefix(1);
  std::string out(degrees.empty() ? "0" : degrees);
  out += "°";
  out += value.substr(degreeDigits);
  out += "′ ";
  out += hemisphere;
  return out;
}

std::string ChecksumText(const Sentence& s) {
  switch (s.checksum) {
    case ChecksumState::Good:
      return "верна";
    case ChecksumState::Bad:
      return "неверна: ожидалось " + HexByte(s.expected) + ", получено " +
             (s.found.empty() ? std::string("ничего") : std::string(s.found));
    case ChecksumState::Missing:
      break;
  }
  return "отсутствует (ожидалось " + HexByte(s.expected) + ")";
}

DecodedSentence Decode(const Sentence& s) {
  DecodedSentence d;
  const SentenceTable* table = s.Proprietary() ? nullptr : FindTable(s.type);
  d.known = table != nullptr;
  if (table) {
    d.title = std::string(table->title) + " (" + std::string(table->type) + ")";
  } else if (s.Proprietary()) {
    d.title = "Собственное предложение производителя " + std::string(s.maker);
  } else {
    d.title = "Предложение " + std::string(s.type) + " (поля не расшифровываются)";
  }

  std::string who(TalkerName(s.talker));
  d.fields.push_back({"адрес", s.address, who.empty() ? std::string(s.talker) : who, false});
  if (table) {
    DecodeTable(d, s, *table);
  } else {
    for (std::size_t i = 1; i < s.fields.size(); ++i) {
      d.fields.push_back({NumberedLabel(i), s.fields[i], {}, false});
    }
  }
  for (const DecodedField& f : d.fields) {
    if (f.faulty) d.problems.push_back(std::string("неверное значение: ") + std::string(f.label));
  }
  const bool bad = s.checksum != ChecksumState::Good;
  d.fields.push_back({"контрольная сумма", s.found, ChecksumText(s), bad});
  if (bad) d.problems.push_back("контрольная сумма " + ChecksumText(s));
  return d;
}

}  // namespace gps::nmea
