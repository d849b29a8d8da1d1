/*
 * Feeds arbitrary bytes to the sheet part reader under small limits, with three shared strings,
 * and traps if the sheet ends up with too many cells or columns.
 */
#include <cstdint>

#include "sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sheetfile::Limits limits;
  limits.cells = 500;
  limits.depth = 16;
  limits.rows = 1000;
  limits.columns = 50;
  static const std::vector<std::string> strings{"one", "two", "\xc3\xa9t\xc3\xa9"};
  sheetfile::Sheet sheet;
  sheetfile::ReadSheetPart(std::string_view(reinterpret_cast<const char*>(data), size), strings,
                           sheet, limits);
  if (sheet.count() > limits.cells || sheet.columns() > limits.columns) __builtin_trap();
  return 0;
}
