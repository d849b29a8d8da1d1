/*
 * Runs input that passes the text check through the reader with a comma as separator, and traps if
 * the sheet exceeds its cell, row or column limit.
 */
#include <cstdint>

#include "sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sheetfile::Limits limits;
  limits.cells = 500;
  limits.rows = 200;
  limits.columns = 40;
  limits.textBytes = 1 << 16;
  sheetfile::Sheet sheet;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!sheetfile::LooksLikeText(input)) return 0;
  sheetfile::ReadText(input, ',', sheet, limits);
  if (sheet.count() > limits.cells || sheet.rows() > limits.rows ||
      sheet.columns() > limits.columns)
    __builtin_trap();
  return 0;
}
