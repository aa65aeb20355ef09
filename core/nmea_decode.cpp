// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_decode.h"

#include <array>
#include <cstdio>

#include "core/nmea_field_values.h"
#include "core/number_text.h"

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

// "12.5" from a double with up to digits decimals, no trailing zeros; a point whatever the
// locale, and any number of digits.
std::string Fixed(double v, int digits) {
  std::string s = DecimalText(v, digits);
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

std::string TwoDigitsEach(const char* format, int a, int b, int c) {
  char buf[40];  // three ints of any value and two separators fit
  const int n = std::snprintf(buf, sizeof buf, format, a, b, c);
  return std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

// The value of a Valid field in words, with its unit.
std::string ValueText(const Sentence& s, std::size_t index, const FieldValue& v) {
  const std::string_view raw = s.Field(index);
  switch (v.kind) {
    case FieldKind::Raw:
      return {};
    case FieldKind::Text:
    case FieldKind::Number:
    case FieldKind::Probability:
      return std::string(raw);
    case FieldKind::Count:
    case FieldKind::Satellite:
    case FieldKind::Day:
    case FieldKind::Month:
    case FieldKind::Year:
      return std::to_string(v.whole);
    case FieldKind::Time: {
      std::string out = TwoDigitsEach("%02d:%02d:%02d", v.time.hour, v.time.minute, v.time.second);
      if (raw.size() > 7) out += raw.substr(6);
      return out + " UTC";
    }
    case FieldKind::Date:
      return TwoDigitsEach("%02d.%02d.%04d", v.date.day, v.date.month, v.date.year);
    case FieldKind::Latitude:
    case FieldKind::Longitude:
      return DegreesMinutesText(raw, s.Field(index + 1), v.kind == FieldKind::Latitude) + " = " +
             Fixed(v.real, 7) + "°";
    case FieldKind::NorthSouth:
      return v.letter == 'N' ? "север" : "юг";
    case FieldKind::EastWest:
      return v.letter == 'E' ? "восток" : "запад";
    case FieldKind::Meters:
      return WithUnit(raw, " м");
    case FieldKind::Seconds:
      return WithUnit(raw, " с");
    case FieldKind::Degrees:
      return WithUnit(raw, "°");
    case FieldKind::KmPerHour:
      return WithUnit(raw, " км/ч");
    case FieldKind::Decibels:
      return WithUnit(raw, " дБ·Гц");
    case FieldKind::Knots:
      return WithUnit(raw, " уз = ") + Fixed(v.real * 1.852, 2) + " км/ч";
    case FieldKind::UnitLetter:
      return std::string(UnitLetterWord(raw));
    case FieldKind::Status:
      return v.letter == 'A' ? "данные достоверны" : "данные недостоверны";
    case FieldKind::Mode:
      return std::string(ModeWord(v.letter));
    case FieldKind::ModePerSystem:
      return ModesPerSystem(raw);
    case FieldKind::NavStatus:
      return std::string(NavStatusWord(raw));
    case FieldKind::FixQuality:
      return std::string(FixQualityWord(static_cast<int>(v.whole)));
    case FieldKind::SelectionMode:
      return v.letter == 'M' ? "ручной" : "автоматический";
    case FieldKind::FixType:
      return v.whole == 1 ? "нет решения" : v.whole == 2 ? "2D" : "3D";
    case FieldKind::SystemId:
      return std::string(SystemWord(static_cast<int>(v.whole)));
    case FieldKind::SignalId:
      return "сигнал " + std::string(raw);
    case FieldKind::TextKind:
      return std::string(TextKindWord(static_cast<int>(v.whole)));
    case FieldKind::Hours:
      return WithUnit(raw, " ч");
    case FieldKind::Minutes:
      return WithUnit(raw, " мин");
  }
  return {};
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

// The label of data field index as the layout places it on table t.
std::string_view LabelOf(const SentenceTable& t, const FieldLayout& l, std::size_t index) {
  if (index <= l.fixed) return t.fields[index - 1].label;
  const std::size_t inGroups = index - l.fixed - 1;
  if (inGroups < l.groups * t.group.size()) {
    const std::size_t j = inGroups % t.group.size();
    return GroupLabel(t, inGroups / t.group.size(), j);
  }
  const std::size_t inTail = inGroups - l.groups * t.group.size();
  if (inTail < l.tail) return t.tail[inTail].label;
  return NumberedLabel(index);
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
  SentenceValues values;
  DecodeValues(s, values);
  DecodedSentence d;
  const SentenceTable* table = values.table;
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
  for (std::size_t i = 1; i < values.fields.size(); ++i) {
    const FieldValue& v = values.fields[i];
    DecodedField f{table ? LabelOf(*table, values.layout, i) : NumberedLabel(i),
                   s.fields[i],
                   {},
                   v.state == ValueState::Faulty};
    if (v.state == ValueState::Valid) f.value = ValueText(s, i, v);
    if (f.faulty) f.value = kFaulty;
    d.fields.push_back(std::move(f));
  }
  using Kind = Problem::Kind;
  if (values.layout.shortGroup) d.problems.push_back({Kind::kShortGroup, 0, 0, {}});
  if (values.count == FieldCount::TooFew) {
    d.problems.push_back({Kind::kTooFewFields, values.layout.have, table->minFields, {}});
  } else if (values.count == FieldCount::TooMany) {
    d.problems.push_back({Kind::kTooManyFields, values.layout.have, values.layout.max, {}});
  }
  for (const DecodedField& f : d.fields) {
    if (f.faulty) d.problems.push_back({Kind::kFaultyField, 0, 0, f.label});
  }
  const bool bad = s.checksum != ChecksumState::Good;
  d.fields.push_back({"контрольная сумма", s.found, ChecksumText(s), bad});
  if (s.checksum == ChecksumState::Bad) d.problems.push_back({Kind::kChecksumBad, 0, 0, {}});
  if (s.checksum == ChecksumState::Missing)
    d.problems.push_back({Kind::kChecksumMissing, 0, 0, {}});
  return d;
}

}  // namespace gps::nmea
