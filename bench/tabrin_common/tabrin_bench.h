// What TABRIN's benchmarks share: a started library with one open
// worksheet (8 reserved rows, overwrite mode, no windows) and cell makers.
#ifndef TABRIN_BENCH_H
#define TABRIN_BENCH_H

#include <tabrin.h>

#include <vector>

namespace tabrin_bench {

class OpenWorksheet {
 public:
  explicit OpenWorksheet(const char* name = "Bench");
  ~OpenWorksheet();
  OpenWorksheet(const OpenWorksheet&) = delete;
  OpenWorksheet& operator=(const OpenWorksheet&) = delete;
  HDW hdw() const { return hdw_; }

 private:
  HDW hdw_ = 0;
};

DWCell Number(long double value);
DWCell TextCell(const char* text);
// count numbers from first, one apart.
std::vector<DWCell> Numbers(WORD count, long double first = 0);

}  // namespace tabrin_bench

#endif  // TABRIN_BENCH_H
