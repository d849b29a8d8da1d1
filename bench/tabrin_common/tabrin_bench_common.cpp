#include "tabrin_bench.h"

#include <cstdlib>

namespace tabrin_bench {

namespace {

// The library finds the store's module in the build's module folder.
struct ModulePath {
  ModulePath() { setenv("PEXAL_MODULE_PATH", TABRIN_BENCH_MODULES, 0); }
} g_modulePath;

}  // namespace

OpenWorksheet::OpenWorksheet(const char* name) {
  INITDATAWS(HINSTANCE());
  hdw_ = DWOPENWORKSHEET(name, 1, DWOPENFLAGS(0, 8));
}

OpenWorksheet::~OpenWorksheet() {
  DWCLOSEWORKSHEET(hdw_, 1);
  SHUTDOWNDATAWS(HINSTANCE());
}

DWCell Number(long double value) {
  QZREAL real = QZRealFromLongDouble(value);
  DWCell cell;
  DWBUILDNUMERIC(&cell, &real);
  return cell;
}

DWCell TextCell(const char* text) {
  DWCell cell;
  DWBUILDTEXT(&cell, text);
  return cell;
}

std::vector<DWCell> Numbers(WORD count, long double first) {
  std::vector<DWCell> cells;
  cells.reserve(count);
  for (WORD k = 0; k < count; ++k) cells.push_back(Number(first + k));
  return cells;
}

}  // namespace tabrin_bench
