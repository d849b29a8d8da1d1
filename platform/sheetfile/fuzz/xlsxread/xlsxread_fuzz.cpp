/*
 * Feeds the input bytes, as a zip held in memory, to the workbook reader under small limits, and
 * traps if the sheet ends up with more cells or rows than they allow.
 */
#include <cstdint>

#include "memzip.h"
#include "sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sheetfile::Limits limits;
  limits.cells = 500;
  limits.strings = 100;
  limits.partBytes = 1 << 20;
  limits.rows = 1000;
  limits.columns = 50;
  sheetfile::MemoryZip zip{std::string_view(reinterpret_cast<const char*>(data), size)};
  zlib_filefunc64_def f = zip.functions();
  sheetfile::Sheet sheet;
  sheetfile::ReadWorkbook(&f, "fuzz.xlsx", sheet, limits);
  if (sheet.count() > limits.cells || sheet.rows() > limits.rows) __builtin_trap();
  return 0;
}
