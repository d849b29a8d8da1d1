// The threshold table of four worksheet columns: membership from a plane's
// pairs, the checks of cells read back, and the pairs they give.
#include "threshold.h"

namespace overlay {
namespace {

// Compared as the real it is: NaNs, infinities and huge values fail here,
// before anything is turned into an integer.
bool IsWholeIn(const ThresholdCell& c, long double high) {
  return c.isNumber && c.value >= 0 && c.value <= high &&
         c.value == static_cast<long double>(static_cast<int>(c.value));
}

bool IsValue(unsigned v) { return v <= 255; }

}  // namespace

void MembershipFromPairs(const ThresholdPair* pairs, short count, bool mono,
                         const WORD* rankToIndex, BYTE member[256]) {
  for (int i = 0; i < 256; ++i) member[i] = 0;
  for (short k = 0; k < count; ++k) {
    const int first = pairs[k].first < 0 ? 0 : pairs[k].first;
    const int last = pairs[k].last > 255 ? 255 : pairs[k].last;
    for (int v = first; v <= last; ++v) {
      const unsigned index = mono ? unsigned(v) : rankToIndex[v];
      if (IsValue(index)) member[index] = 1;
    }
  }
}

WORD CheckThresholdCells(const ThresholdCell (&cells)[4][256], ThresholdColumns* out, int* row,
                         int* column) {
  BYTE* colour[3] = {out->red, out->green, out->blue};
  for (int r = 0; r < 256; ++r) {
    *row = r;
    for (int c = 0; c < 3; ++c) {
      *column = c;
      if (!IsWholeIn(cells[c][r], 255)) return 22839;
      colour[c][r] = BYTE(static_cast<int>(cells[c][r].value));
    }
    *column = 3;
    if (!IsWholeIn(cells[3][r], 1)) return 22838;
    out->state[r] = WORD(static_cast<int>(cells[3][r].value));
  }
  *row = *column = 0;
  return 0;
}

bool ThresholdColumnsAreMono(const ThresholdColumns& c) {
  for (int r = 0; r < 256; ++r)
    if (c.red[r] != c.green[r] || c.red[r] != c.blue[r]) return false;
  return true;
}

bool MembershipByRank(const ThresholdColumns& columns, const WORD* indexToRank, BYTE member[256]) {
  for (int i = 0; i < 256; ++i) member[i] = 0;
  for (int i = 0; i < 256; ++i) {
    if (!IsValue(indexToRank[i])) return false;
    member[indexToRank[i]] = BYTE(columns.state[i] ? 1 : 0);
  }
  return true;
}

short MembershipToPairs(const BYTE member[256], ThresholdPair out[128]) {
  short count = 0;
  int open = -1;
  for (int v = 0; v < 256; ++v) {
    if (member[v] && open < 0) open = v;
    if (!member[v] && open >= 0) {
      out[count++] = ThresholdPair{short(open), short(v - 1)};
      open = -1;
    }
  }
  if (open >= 0) out[count++] = ThresholdPair{short(open), 255};
  return count;
}

}  // namespace overlay
