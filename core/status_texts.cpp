// SPDX-License-Identifier: BSD-2-Clause
#include "core/status_texts.h"

namespace gps {

namespace {
std::string WithNumber(std::string_view prefix, int32_t n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}
}  // namespace

std::string StoreSizeText(int32_t storeSize) {
  return WithNumber("Размер: ", storeSize + 1);
}
std::string SelectionSizeText(int32_t bytes) {
  return WithNumber("Размер: ", bytes);
}
std::string LineCountText(int32_t lineCount) {
  return WithNumber("Количество строк:  ", lineCount);
}

}  // namespace gps
