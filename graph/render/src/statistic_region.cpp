// Statistic regions: a coordinate that shows one statistic of the tuple's
// other data, the mean with an error bar from the accumulator's sums, or a
// box plot's percentiles, mean and outliers from the sorted column.
#include <gp_model.h>
#include <gp_regression.h>
#include <gp_render.h>
#include <gpstat.h>
#include <qz_diag.h>
#include <qz_number.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set, coordinate 0 takes the accumulator's X sums and the other coordinate the Y sums; clear, it
// is the other way round.
constexpr WORD kFitXIsCoordinate0 = 0x4000;
constexpr size_t kRealBytes = sizeof(QZREAL);

// Fills the slot of a percentile that could not be worked out, so the eight fixed slots of a box
// block keep their places.
QZREAL Missing() {
  QZREAL r;
  std::memset(r.bytes, 0xFF, sizeof r.bytes);
  return r;
}

// valueList is a handle only while constantIsList is set; otherwise those bytes belong to the
// constant. Clearing both makes a second call harmless.
void FreeBoxBlock(GPNumberRegion FAR* r) {
  if (r->constantIsList) {
    if (r->valueList) GlobalFree(GPHandle(r->valueList));
    r->valueList = 0;
    r->constantIsList = 0;
  }
}

// The numbers at the start of the sorted scratch column.
class SortedNumbers {
 public:
  // The column must already be sorted, because x() and Percentile() rely on ascending order. A
  // failed read leaves no values and sets failed_, so test failed() before trusting a count of 0,
  // which an empty column also gives.
  explicit SortedNumbers(HDW scratch) {
    WORD size = DWGETCOLUMNSIZE(scratch, 0);
    std::vector<DWCell> cells(size);
    if (size && DWGETN(scratch, cells.data(), 0, 0, size) != 0) {
      failed_ = true;
      return;
    }
    // The worksheet's ascending sort puts text, blank and missing cells
    // before the numbers; those take no part, wherever they lie.
    for (const DWCell& c : cells) {
      QZREAL real;
      if (DWISNUMERIC(&c) && DWGETNUMERIC(&c, &real)) values_.push_back(QZRealToLongDouble(real));
    }
  }
  DWORD count() const { return DWORD(values_.size()); }
  bool failed() const { return failed_; }
  // x_j, one-based.
  long double x(DWORD j) const { return values_[j - 1]; }

  // Percentile P: h = N·P/100 + 0.5; x_j and x_(j+1) must both exist.
  bool Percentile(WORD percent, long double& out) const {
    const DWORD n = count();
    // With N = 4 and P = 25, h = 1.5, so the result lies halfway between x1 and x2. With N = 0, h
    // is 0.5 and the range test refuses it.
    QZREAL hr = QZRealFromLongDouble(static_cast<long double>(uint32_t(n * percent)) / 100 + 0.5L);
    QZSnapRealToInteger(&hr);
    long double h = QZRealToLongDouble(hr);
    if (h < 1 || h > n) return false;
    long double j = std::floor(h), f = h - j;
    DWORD ji = DWORD(j);
    // The right-hand neighbour is required even when f is 0: N = 10 and P = 95 give h = 10
    // exactly, yet the percentile counts as missing because there is no x11.
    if (ji + 1 > n) return false;
    out = (1 - f) * x(ji) + f * x(ji + 1);
    return true;
  }

 private:
  std::vector<long double> values_;
  bool failed_ = false;
};

std::string Text(long double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10Lg", v);
  return buffer;
}

// Sorts a scratch copy, so the source column keeps its order, then builds a block: a two-byte
// count, eight fixed slots, the low outliers and the high outliers. The region changes only once
// the block is complete.
WORD BoxStatistics(GPNumberRegion FAR* region, long double mean) {
  if (region->dataMode != 1 || !region->dataHandle || region->firstColumn == -1)
    return GPERR_CORRUPT;
  HDW scratch = GPScratchWorksheet();
  if (!scratch) return GPERR_NOMEMORY;
  if (GPCopyWorksheetColumn(scratch, 0, region->dataHandle, region->firstColumn) != 1)
    return GPERR_NOMEMORY;
  WORD size = DWGETCOLUMNSIZE(scratch, 0);
  // An empty column skips the sort, since size - 1 would wrap to 65535 as a WORD.
  if (size && DWSORTRECT(scratch, 0, 0, 0, 0, WORD(size - 1), 0) != 0) return GPERR_NOMEMORY;
  const SortedNumbers sorted(scratch);
  if (sorted.failed()) return GPERR_NOMEMORY;
  const DWORD n = sorted.count();

  // The order here is the slot order in the block. Slot 5 holds the mean, so its 0 is never used
  // as a percentile.
  static constexpr WORD kPercents[8] = {25, 50, 75, 10, 90, 0, 5, 95};
  long double values[8];
  bool has[8];
  for (int k = 0; k < 8; ++k) {
    has[k] = k == 5 || sorted.Percentile(kPercents[k], values[k]);
    if (k == 5) values[k] = mean;
  }

  DWORD low = 0, high = 0;
  // The values ascend, so the count stops at the first one not strictly below the bound. With 20
  // distinct numbers the 10th percentile has h = 2.5, and x1 and x2 count as low.
  if (has[3]) {
    AUXprintf(0, "Low Bound %s", Text(values[3]).c_str());
    for (DWORD j = 1; j <= n; ++j) {
      AUXprintf(0, " vs %s", Text(sorted.x(j)).c_str());
      if (!(sorted.x(j) < values[3])) break;
      ++low;
    }
  }
  if (has[4]) {
    AUXprintf(0, "High Bound %s", Text(values[4]).c_str());
    // Runs down from the largest value; j is unsigned, and the test j >= 1 ends the loop at 0.
    for (DWORD j = n; j >= 1; --j) {
      AUXprintf(0, " vs %s", Text(sorted.x(j)).c_str());
      if (!(sorted.x(j) > values[4])) break;
      ++high;
    }
  }
  AUXprintf(0, "Filling %u low and %u high points", unsigned(low), unsigned(high));

  const DWORD count = low + high + 8;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(sizeof(WORD) + kRealBytes * count));
  if (!block) return GPERR_NOMEMORY;
  auto* p = static_cast<BYTE FAR*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return GPERR_NOMEMORY;
  }
  // The count goes in low byte first and includes the eight fixed slots: two low and two high
  // outliers give 12.
  p[0] = BYTE(count);
  p[1] = BYTE(count >> 8);
  BYTE FAR* out = p + sizeof(WORD);
  auto put = [&](const QZREAL& r) {
    std::memcpy(out, r.bytes, kRealBytes);
    out += kRealBytes;
  };
  for (int k = 0; k < 8; ++k) put(has[k] ? QZRealFromLongDouble(values[k]) : Missing());
  for (DWORD j = 1; j <= low; ++j) put(QZRealFromLongDouble(sorted.x(j)));
  // High outliers are stored from the largest down, x(n), x(n-1) and so on, while the low ones
  // ascend.
  for (DWORD j = 0; j < high; ++j) put(QZRealFromLongDouble(sorted.x(n - j)));
  GlobalUnlock(block);
  // The region now owns the block; FreeBoxBlock releases it on the next computation.
  region->valueList = GPWord(block);
  region->constantIsList = 1;
  return 0;
}

}  // namespace

WORD GPComputeStatisticRegion(GPNumberRegion FAR* region, GPNumberRegion FAR* errorBar,
                              const GPAxisRecord FAR* axis, const RegrAccumulator FAR* acc,
                              WORD coordinate, DWORD settings) {
  if (!region || !errorBar || !acc) return GPERR_CORRUPT;
  // True for coordinate 0 with the bit set and for another coordinate with it clear.
  const bool fitX = (coordinate == 0) == ((settings & kFitXIsCoordinate0) != 0);
  const long double n = acc->count;
  const long double sum = QZRealToLongDouble(fitX ? acc->sumX : acc->sumY);
  const long double squares = QZRealToLongDouble(fitX ? acc->sumX2 : acc->sumY2);
  // The old block goes before the count is tested, so a region without data, or with an unknown
  // code, keeps no outdated list.
  FreeBoxBlock(region);
  if (!(n > 0)) return 0;
  const long double mean = sum / n;
  long double bar = 0;
  switch (region->regionValue917) {
    case 95:
    case 99:
      // The code itself, 95 or 99, is handed on as the confidence level.
      bar = StatConfidence(region->regionValue917, StatStdDev(squares, mean, n), n);
      break;
    case 101:
      bar = 0;
      break;
    case 102:
      bar = StatStdDev(squares, mean, n);
      break;
    case 103:
      bar = StatStdErr(StatStdDev(squares, mean, n), n);
      break;
    case 1000:
    case 1001:
      // A box plot returns here, so the error bar's region stays as it was and the axis is not
      // applied.
      return BoxStatistics(region, mean);
    default:
      return GPERR_CORRUPT;
  }
  // The constant's bytes are also where a block's handle sits.
  FreeBoxBlock(errorBar);
  errorBar->constant = QZRealFromLongDouble(bar);
  region->constant = QZRealFromLongDouble(mean);
  // Only the mean goes through the axis's inverse scale; the bar keeps the units of the sums.
  if (axis) GPScaleInverse(axis, &region->constant, &region->constant);
  return 0;
}
