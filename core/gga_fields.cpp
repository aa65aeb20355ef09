// SPDX-License-Identifier: BSD-2-Clause
#include "core/gga_fields.h"

namespace gps {

const std::array<std::string_view, kGgaRows> GgaRowLabels = {
    "Команда",
    "UTC (Гринвичское) время",
    "широта",
    "N-север, S-юг",
    "долгота",
    "E-восток, W-запад",
    "индикатор качества сигнала",
    "количество используемых спутников",
    "геометрический фактор ухудшения точности плановых координат, HDOP",
    "высота над уровнем моря в метрах",
    "единица измерения высоты расположения антенны, метры",
    "Геоидальное различие - различие между земным эллипсоидом WGS-84 и уровнем "
    "моря(геоидом).",
    "M, единица измерения различия, метры",
    "Возраст Дифференциальных данных GPS - Время в секундах с момента последнего SC104 типа "
    "1 или 9 обновления, заполнено нулями, если дифференциальный режим не используется.",
    "контрольная сумма строки",
};

std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ',' || c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // A comma stands for CR LF, so it never pairs with a following LF.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

GgaFields SplitGgaRows(std::string_view item) {
  GgaFields g;
  g.fields = SplitFields(item);
  if (g.fields.size() < kGgaRows) {
    g.missingRow = static_cast<int>(g.fields.size());
  } else {
    g.fields.resize(kGgaRows);
  }
  return g;
}

std::string ListIndexErrorText(int row) {
  return "List index out of bounds (" + std::to_string(row) + ")";
}

}  // namespace gps
