// SPDX-License-Identifier: BSD-2-Clause
#include "core/utc_text.h"

#include <chrono>
#include <cstdio>

namespace gps {

std::optional<int32_t> DayNumber(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return static_cast<int32_t>(std::chrono::sys_days{date}.time_since_epoch().count());
}

std::optional<int32_t> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&text](std::size_t from, std::size_t length) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (!year || !month || !day) return std::nullopt;
  return DayNumber(*year, *month, *day);
}

namespace {

// value as exactly `count` decimal digits at `at`; returns the end.
char* PutDigits(char* at, unsigned value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + count;
}

char* PutPair(char* at, char before, unsigned value) {
  *at = before;
  return PutDigits(at + 1, value, 2);
}

}  // namespace

std::string IsoUtcText(int64_t millisSinceEpoch) {
  using namespace std::chrono;
  const sys_time<milliseconds> time{milliseconds{millisSinceEpoch}};
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  // The digits are put in place by hand: a format string per time was half the cost of a
  // GPX point. Only a year outside 0 to 9999 takes the general form.
  char text[40];
  char* end = text;
  const int year = int{date.year()};
  if (year >= 0 && year <= 9999) {
    end = PutDigits(end, static_cast<unsigned>(year), 4);
  } else {
    end += std::snprintf(text, sizeof text, "%04d", year);
  }
  end = PutPair(end, '-', unsigned{date.month()});
  end = PutPair(end, '-', unsigned{date.day()});
  end = PutPair(end, 'T', static_cast<unsigned>(clock.hours().count()));
  end = PutPair(end, ':', static_cast<unsigned>(clock.minutes().count()));
  end = PutPair(end, ':', static_cast<unsigned>(clock.seconds().count()));
  if (const auto millis = clock.subseconds().count(); millis != 0) {
    *end++ = '.';
    end = PutDigits(end, static_cast<unsigned>(millis), 3);
  }
  *end++ = 'Z';
  return std::string(text, end);
}

}  // namespace gps
