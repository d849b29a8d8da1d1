// The worksheet columns of a two-dimensional plot's tuples, from the
// column block: stored column numbers, or stored column titles looked up in
// the worksheet and stepped through in runs.
#include <tabrin.h>

#include <algorithm>
#include <array>

#include "page_plot.h"

namespace inkova {
namespace {

constexpr size_t kBlock = 55;  // the column block in the plot record
constexpr size_t kTitleBytes = 15;
constexpr LONG kNone = -1;
constexpr LONG kLastColumn = 0xFFFF;

struct Tuple {
  LONG x, y, x2, y2;
};

void AddTuple(const RWGImport& im, HGLOBAL plot, const Tuple& t) {
  im.set(plot, 0x306, 0);
  im.set(plot, 0x308, 1);
  im.set(plot, 0x30A, WORD(t.x));
  if (t.x2 != kNone) im.set(plot, 0x30B, WORD(t.x2));
  im.set(plot, 0x308, 2);
  im.set(plot, 0x30A, WORD(t.y));
  if (t.y2 != kNone) im.set(plot, 0x30B, WORD(t.y2));
}

void NumberMode(const RWGImport& im, HGLOBAL plot, const BYTE* p, WORD flags) {
  const BYTE* b = p + kBlock;
  const WORD kind = RWGWord(p + 25);
  bool xSwitch = false, ySwitch = false;
  if (kind == 0) {
    (flags & 2 ? xSwitch : ySwitch) = p[213] != 0;
  } else if (kind == 6) {
    xSwitch = p[259] != 0;
    ySwitch = p[219] != 0;
  }
  const bool sharedX = flags & 1, sharedY = flags & 2;
  for (size_t i = 0; i < 10; ++i) {
    const size_t xi = sharedX ? 0 : i, yi = sharedY ? 0 : i;
    const LONG x = RWGShort(b + 8 + 2 * xi), y = RWGShort(b + 28 + 2 * yi);
    if ((x == kNone || sharedX) && (y == kNone || sharedY)) break;
    const LONG x2 = RWGShort(b + 48 + 2 * xi), y2 = RWGShort(b + 68 + 2 * yi);
    AddTuple(im, plot, {x, y, xSwitch ? x2 : kNone, ySwitch ? y2 : kNone});
  }
}

// A title's column; a title the worksheet does not know names none.
LONG TitleColumn(const RWGImport& im, const BYTE* title) {
  const WORD c = RWGColumnReference(im, title, kTitleBytes);
  return c == 0xFFFF ? kNone : LONG(c);
}

// Title mode. A run's step below 1 counts as 1, a repeat that does not
// move ends the repeats, a plot gets no more tuples than the worksheet has
// columns, and columns moved past the last one end the block: stored
// counts and steps cannot make a run without end.
void TitleMode(const RWGImport& im, HGLOBAL plot, const BYTE* p) {
  const BYTE* b = p + kBlock;
  const WORD format = RWGWord(b + 2);
  const WORD kind = RWGWord(p + 25);
  LONG x = format == 8 ? kNone : TitleColumn(im, b + 8);
  LONG xEnd = TitleColumn(im, b + 23);
  LONG y = format == 7 ? kNone : TitleColumn(im, b + 40);
  LONG yEnd = TitleColumn(im, b + 55);
  const LONG xStep = std::max<LONG>(1, RWGShort(b + 38));
  const LONG yStep = std::max<LONG>(1, RWGShort(b + 70));
  LONG x2 = kNone, y2 = kNone;
  if (kind == 0 && p[212] && p[213]) {
    const LONG c = TitleColumn(im, p + 215);
    if (format == 4 || format == 5 || format == 8) y2 = c;
    else if (format == 6 || format == 7) x2 = c;
  } else if (kind == 6) {
    if (p[258] && p[259]) x2 = TitleColumn(im, p + 261);
    if (p[218] && p[219]) y2 = TitleColumn(im, p + 221);
  }
  const DWORD repeats = DWORD(RWGWord(p + 33)) + 1;
  LONG budget =
      LONG(LOWORD(SendMessage(im.worksheet, DWM_DATAWS, DWM_MAXVALIDCOLROW, 0))) + 1;
  const auto add = [&](const Tuple& t) {
    if (budget <= 0) return false;
    --budget;
    AddTuple(im, plot, t);
    return true;
  };

  for (DWORD r = 0; r < repeats && budget > 0; ++r) {
    LONG* const all[] = {&x, &xEnd, &y, &yEnd, &x2, &y2};
    if (std::any_of(std::begin(all), std::end(all), [](LONG* v) { return *v > kLastColumn; }))
      return;
    std::array<LONG, 3> used{kNone, kNone, kNone};
    if (format == 4) {
      add({x, y, x2, y2});
      used = {x, y, kNone};
    } else if (format == 5 || format == 8) {
      if (y > yEnd) std::swap(y, yEnd);
      LONG second = y2;
      for (LONG v = y; v <= yEnd && add({x, v, x2, second}); v += yStep)
        if (second != kNone) second += yStep;
      used = {x, y, yEnd};
    } else if (format == 6 || format == 7) {
      if (x > xEnd) std::swap(x, xEnd);
      LONG second = x2;
      for (LONG v = x; v <= xEnd && add({v, y, second, y2}); v += xStep)
        if (second != kNone) second += xStep;
      used = {x, xEnd, y};
    } else {
      return;
    }
    // The next run starts where this one's columns end; a column that
    // names none takes no part in the span.
    LONG low = kLastColumn + 1, high = kNone;
    for (LONG v : used)
      if (v != kNone) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    const LONG span = high >= low ? high - low : 0;
    // A run that does not move would only make the same tuples again.
    if (span == 0) return;
    for (LONG* v : all)
      if (*v != kNone) *v += span;
  }
}

}  // namespace

WORD RWGPlotFlags(const BYTE* plot) {
  const WORD format = RWGWord(plot + kBlock + 2);
  if (format == 5 || format == 8) return 1;
  if (format == 6 || format == 7) return 2;
  return 0;
}

void SetRWGColumns(const RWGImport& im, HGLOBAL plot, const BYTE* record, WORD flags) {
  im.set(plot, 0x307, 0);
  if (record[kBlock] == 1) TitleMode(im, plot, record);
  else NumberMode(im, plot, record, flags);
}

}  // namespace inkova
