// Sorting the rows of a rectangle by one key column. The rows are sorted in
// memory with the worksheet's own quicksort (its pivot rules, bounded scans
// and swaps), which gives the order and the progress broadcasts of sorting
// cell by cell in the store; then every column that travels with the key is
// read once, permuted, and only the rows a swap touched are written back.
#include "tabrin_internal.h"

#include <vorta.h>

#include <algorithm>
#include <cstring>

namespace tabrin {

namespace {

constexpr WORD kSortValue = 204;

// A key cell made ready for comparing: the kind's place in the order
// (texts, blank and missing, numbers, by tag) and, inside a kind, one
// unsigned integer whose order is the key order. A number that such an
// integer cannot order exactly (a NaN, an unnormal, a pseudo-denormal) is
// compared by value instead.
using Order = unsigned __int128;
struct Key {
  Order order;
  DWORD row;     // the row it came from (0 = the first sorted row)
  WORD group;    // place of the kind in the key order
  bool byValue;  // a number compared through its value
};

constexpr WORD kNumberGroup = 0xFFFF;
constexpr WORD kTextGroup = 1;  // texts (tags 1..15) lie between tag 0 and tag 16
constexpr WORD kBlankGroup = 255;

// The lower-case form of every character, as the text comparison sees it.
struct Folding {
  signed char lower[256];
  Folding() {
    for (int c = 0; c < 256; ++c) {
      auto lowered = reinterpret_cast<uintptr_t>(
          AnsiLower(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(c))));
      lower[c] = static_cast<signed char>(static_cast<BYTE>(lowered));
    }
  }
};

// The order of an 80-bit real (its ten bytes) among all others, when the
// bits alone give it: zeros (both signs equal), denormals, normals and the
// infinities.
bool RealOrder(const BYTE* bytes, Order& out) {
  uint64_t mantissa;
  std::memcpy(&mantissa, bytes, sizeof mantissa);
  const WORD top = static_cast<WORD>(bytes[8] | (bytes[9] << 8));
  const WORD exponent = top & 0x7FFF;
  const bool negative = top & 0x8000;
  const bool integerBit = mantissa >> 63;
  const bool plain = exponent == 0        ? !integerBit
                     : exponent == 0x7FFF ? mantissa == (uint64_t{1} << 63)
                                          : integerBit;
  if (!plain) return false;
  const Order magnitude = (Order{exponent} << 64) | mantissa;
  const Order middle = Order{1} << 80;
  out = magnitude == 0 ? middle : negative ? middle - magnitude : middle + magnitude;
  return true;
}

Key MakeKey(const DWCell& cell, DWORD row, bool descending, const Folding& fold,
            long double* value) {
  Key k{};
  k.row = row;
  if (cell.tag == DWT_NUMBER) {
    k.group = kNumberGroup;
    k.byValue = !RealOrder(cell.value, k.order);
    // Only the numbers whose bits do not order them need their value kept.
    if (k.byValue) {
      QZREAL real;
      std::memcpy(real.bytes, cell.value, sizeof real.bytes);
      *value = QZRealToLongDouble(real);
    }
  } else if (cell.tag >= 1 && cell.tag <= DWT_TEXTMAX) {
    // Texts compare as QZStrNICmp over 15 characters does: signed
    // lower-case characters up to the first end. Shifted to unsigned, with
    // every place from the end on holding the end, they form one number.
    bool ended = false;
    for (int i = 0; i < DWT_TEXTMAX; ++i) {
      signed char c = ended || i >= cell.tag ? 0 : fold.lower[cell.value[i]];
      ended = ended || c == 0;
      k.order = (k.order << 8) | static_cast<BYTE>(c ^ 0x80);
    }
    k.group = kTextGroup;
  } else {
    k.group = cell.tag == DWT_BLANK ? kBlankGroup : cell.tag;
  }
  // Descending reverses numbers and texts among themselves only.
  if (descending && (k.group == kNumberGroup || k.group == kTextGroup)) k.order = ~k.order;
  return k;
}

// The comparisons of general keys.
struct GeneralKeys {
  using Element = Key;
  const long double* values;  // by row, for numbers compared by value
  bool descending;

  int Compare(const Key& a, const Key& b) const {
    if (a.group != b.group) return a.group < b.group ? -1 : 1;
    if (a.byValue || b.byValue) {
      // A NaN is neither less nor greater than anything.
      long double x = values[a.row], y = values[b.row];
      int r = x < y ? -1 : x > y ? 1 : 0;
      return descending ? -r : r;
    }
    return a.order < b.order ? -1 : a.order > b.order ? 1 : 0;
  }
  static bool IsNumber(const Key& k) { return k.group == kNumberGroup; }
  // The tests "less than the pivot" and "greater than the pivot".
  auto Below(const Key& p) const {
    return [this, p](const Key& k) { return Compare(k, p) < 0; };
  }
  auto Above(const Key& p) const {
    return [this, p](const Key& k) { return Compare(k, p) > 0; };
  }
  static DWORD Row(const Key& k) { return k.row; }
};

// Keys that are all finite numbers ordered by their bits, the commonest
// case, packed as the order over the row so that sorting moves 16 bytes.
struct NumberKeys {
  using Element = Order;
  static constexpr int kRowBits = 17;
  static constexpr Order kOrderMask = (Order{1} << 81) - 1;

  static Order Pack(Order order, DWORD row) { return (order << kRowBits) | row; }
  static int Compare(Order a, Order b) {
    a >>= kRowBits;
    b >>= kRowBits;
    return a < b ? -1 : a > b ? 1 : 0;
  }
  static bool IsNumber(Order) { return true; }
  // Against a pivot the row bits need no shift: below it means below its
  // lowest packing, above it above its highest.
  static constexpr Order kRowMask = (Order{1} << kRowBits) - 1;
  static auto Below(Order p) {
    const Order low = p & ~kRowMask;
    return [low](Order k) { return k < low; };
  }
  static auto Above(Order p) {
    const Order high = p | kRowMask;
    return [high](Order k) { return k > high; };
  }
  static DWORD Row(Order k) { return static_cast<DWORD>(k & kRowMask); }
};

template <class Keys>
struct Sorter {
  using Element = typename Keys::Element;
  HDW hdw;
  Keys ops;
  Element* keys;
  BYTE* touched;
  int maxDepth;

  bool Less(const Element& a, const Element& b) const { return ops.Compare(a, b) < 0; }

  void Swap(int i, int j) {
    std::swap(keys[i], keys[j]);
    touched[i] = touched[j] = 1;
  }

  // The median of three keys by comparison alone: any arithmetic on the
  // keys (a mean) can overflow near the top of the range and give a pivot
  // above every key, which ends the partition with the range unsorted.
  Element Median(const Element& a, const Element& p, const Element& b) const {
    const bool reversed = Less(p, a);
    const Element& low = reversed ? p : a;
    const Element& high = reversed ? a : p;
    if (!Less(b, high)) return high;
    return Less(low, b) ? b : low;
  }

  // One partition of [lo, hi]: the scans stay inside the range, so an
  // unordered key cannot carry them out of it.
  void Partition(int lo, int hi, int& iOut, int& jOut) {
    Element p = keys[(static_cast<long>(lo) + hi) / 2];
    if (hi - lo > 1 && Keys::IsNumber(keys[lo]) && Keys::IsNumber(keys[hi]) && Keys::IsNumber(p))
      p = Median(keys[lo], p, keys[hi]);
    const auto below = ops.Below(p);
    const auto above = ops.Above(p);
    int i = lo, j = hi;
    do {
      while (below(keys[i]) && i < hi) ++i;
      while (above(keys[j]) && j > lo) --j;
      if (i <= j) {
        if (i != j) Swap(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    iOut = i;
    jOut = j;
  }

  // The rest of a range that partitions badly.
  void HeapSort(int lo, int hi) {
    const int n = hi - lo + 1;
    auto sift = [&](int root, int end) {
      for (;;) {
        int child = 2 * root + 1;
        if (child >= end) return;
        if (child + 1 < end && Less(keys[lo + child], keys[lo + child + 1])) ++child;
        if (!Less(keys[lo + root], keys[lo + child])) return;
        Swap(lo + root, lo + child);
        root = child;
      }
    };
    for (int root = n / 2 - 1; root >= 0; --root) sift(root, n);
    for (int end = n - 1; end > 0; --end) {
      Swap(lo, lo + end);
      sift(0, end);
    }
  }

  // The smaller part is sorted by recursion and the larger by the loop, so
  // the stack stays shallow; the order of the parts does not change the
  // result, and each left part is announced as it is found.
  void Sort(int lo, int hi, int depth) {
    for (;;) {
      if (depth > maxDepth) {
        HeapSort(lo, hi);
        return;
      }
      int i, j;
      Partition(lo, hi, i, j);
      ++depth;
      const bool left = lo < j, right = i < hi;
      if (left) DWNotifyWindows(hdw, DWN_OPSTEP, kSortValue, 0);
      if (left && right) {
        if (j - lo < hi - i) {
          Sort(lo, j, depth);
          lo = i;
        } else {
          Sort(i, hi, depth);
          hi = j;
        }
      } else if (left) {
        hi = j;
      } else if (right) {
        lo = i;
      } else {
        return;
      }
    }
  }
};

int MaxDepth(DWORD n) {
  int log = 0;
  while ((DWORD{2} << log) <= n) ++log;
  return 2 * log + 2;
}

// Writes the permuted cells of one column back, one store call per run of
// touched rows; rows[k] is the row whose cell goes to place k.
WORD WriteRuns(HDW hdw, WORD column, DWORD first, const DWCell* old, DWCell* out, const DWORD* rows,
               const BYTE* touched, DWORD n) {
  for (DWORD k = 0; k < n;) {
    if (!touched[k]) {
      ++k;
      continue;
    }
    DWORD end = k;
    while (end < n && touched[end]) {
      out[end] = old[rows[end]];
      ++end;
    }
    if (WORD e = DWPUTABSOLUTEN(hdw, out + k, column, static_cast<WORD>(first + k),
                                static_cast<WORD>(end - k)))
      return e;
    k = end;
  }
  return 0;
}

// How many of the sorted rows of a column are written back: up to its last
// real cell after the sort. Places past the column's end read as blanks;
// moving them about changes nothing but would lengthen the column with
// blank cells, and fill every empty column of a whole-row selection.
DWORD WrittenRows(WORD matrix, WORD column, DWORD first, const DWORD* rows, DWORD n) {
  const WORD length = ColumnLength(matrix, column);
  const DWORD real = length > first ? std::min<DWORD>(length - first, n) : 0;
  DWORD limit = real;
  for (DWORD k = real; k < n; ++k)
    if (rows[k] < real) limit = k + 1;
  return limit;
}

// What the sort writes to one column: its first `limit` sorted rows; and
// the column's length before, to give back when another column cannot be
// lengthened. Rows and lengths fit 16 bits: the store holds fewer rows.
struct ColumnPlan {
  WORD limit;
  WORD length;
  BYTE travels;
};

ColumnPlan Plan(WORD matrix, WORD column, DWORD first, const DWORD* rows, DWORD n) {
  return {static_cast<WORD>(WrittenRows(matrix, column, first, rows, n)),
          ColumnLength(matrix, column), 1};
}

// A column whose cells move past its end is lengthened before any cell is
// written: a put inside a column's length needs no memory, so once every
// column is long enough the writes cannot run out of it half way, and a
// refused lengthening leaves the rows as they were.
WORD Lengthen(const Sheet& s, WORD column, DWORD first, const ColumnPlan& plan) {
  const DWORD needed = first + plan.limit;
  if (plan.limit == 0 || needed <= plan.length) return 0;
  return VORTASETCOLUMNLENGTH(s.matrix, column, static_cast<WORD>(needed), s.owner);
}

void Unlengthen(const Sheet& s, WORD column, DWORD first, const ColumnPlan& plan) {
  if (plan.limit && first + plan.limit > plan.length)
    VORTASETCOLUMNLENGTH(s.matrix, column, plan.length, s.owner);
}

WORD Run(HDW hdw, const Sheet& s, WORD key, bool descending, const DWSortRect* rects,
         WORD rectCount, WORD top, WORD bottom) {
  const DWORD n = DWORD{bottom} - top + 1;
  const DWORD first = DWORD{top} + s.reserved;
  if (first + n > State().rowCapacity) return DWERR_BADROW;

  // Everything is allocated before the first cell is read or written.
  GlobalBuffer<DWCell> keyCells(n, GMEM_MOVEABLE), old(n, GMEM_MOVEABLE), out(n, GMEM_MOVEABLE);
  GlobalBuffer<Key> keys(n, GMEM_MOVEABLE);
  GlobalBuffer<long double> values(n, GMEM_MOVEABLE);
  GlobalBuffer<BYTE> touched(n);
  GlobalBuffer<ColumnPlan> plans(State().columnLimit);
  if (!keyCells.data || !old.data || !out.data || !keys.data || !values.data || !touched.data ||
      !plans.data)
    return DWERR_NOMEMORY;

  if (WORD e =
          DWGETABSOLUTEN(hdw, keyCells.data, key, static_cast<WORD>(first), static_cast<WORD>(n)))
    return e;
  // Keys that are all finite numbers ordered by their bits are packed at
  // once; any other key makes every key a general one.
  auto* packed = reinterpret_cast<Order*>(keys.data);
  bool allPlainNumbers = true;
  for (DWORD k = 0; k < n && allPlainNumbers; ++k) {
    const DWCell& cell = keyCells.data[k];
    Order order = 0;
    const bool infinite = ((cell.value[8] | (cell.value[9] << 8)) & 0x7FFF) == 0x7FFF;
    allPlainNumbers = cell.tag == DWT_NUMBER && !infinite && RealOrder(cell.value, order);
    if (descending) order = ~order & NumberKeys::kOrderMask;
    packed[k] = NumberKeys::Pack(order, k);
  }
  // Once sorted, the values are done with and their place holds the rows
  // in their new order.
  DWORD* rows = reinterpret_cast<DWORD*>(values.data);
  const int maxDepth = MaxDepth(n);
  if (allPlainNumbers) {
    Sorter<NumberKeys> sorter{hdw, {}, packed, touched.data, maxDepth};
    sorter.Sort(0, static_cast<int>(n - 1), 0);
    for (DWORD k = 0; k < n; ++k) rows[k] = NumberKeys::Row(packed[k]);
  } else {
    Folding fold;
    for (DWORD k = 0; k < n; ++k)
      keys.data[k] = MakeKey(keyCells.data[k], k, descending, fold, &values.data[k]);
    Sorter<GeneralKeys> sorter{hdw, {values.data, descending}, keys.data, touched.data, maxDepth};
    sorter.Sort(0, static_cast<int>(n - 1), 0);
    for (DWORD k = 0; k < n; ++k) rows[k] = keys.data[k].row;
  }

  // A column travels when the swaps move it an odd number of times: once
  // for each rectangle that holds it; the key column moves once.
  for (WORD r = 0; r < rectCount; ++r) {
    WORD left = std::min(rects[r].left, rects[r].right),
         right = std::max(rects[r].left, rects[r].right);
    for (DWORD c = left; c <= right; ++c) {
      if (c == key) continue;
      if (c >= State().columnLimit) {
        DWCell probe;
        WORD e = DWGETABSOLUTEN(hdw, &probe, static_cast<WORD>(c), static_cast<WORD>(first), 1);
        return e ? e : DWERR_BADCOLUMN;
      }
      plans.data[c].travels ^= 1;
    }
  }
  bool any = false;
  for (DWORD k = 0; k < n && !any; ++k) any = touched.data[k];
  if (!any) return 0;

  const ColumnPlan keyPlan = Plan(s.matrix, key, first, rows, n);
  for (DWORD c = 0; c < State().columnLimit; ++c)
    if (plans.data[c].travels) plans.data[c] = Plan(s.matrix, static_cast<WORD>(c), first, rows, n);
  if (WORD e = Lengthen(s, key, first, keyPlan)) return e;
  for (DWORD c = 0; c < State().columnLimit; ++c) {
    if (!plans.data[c].travels) continue;
    if (WORD e = Lengthen(s, static_cast<WORD>(c), first, plans.data[c])) {
      Unlengthen(s, key, first, keyPlan);
      for (DWORD done = 0; done < c; ++done)
        if (plans.data[done].travels)
          Unlengthen(s, static_cast<WORD>(done), first, plans.data[done]);
      return e;
    }
  }

  // The rows move without saving: saved blocks would name wrong cells.
  DWDiscardUndo(hdw);
  if (WORD e =
          WriteRuns(hdw, key, first, keyCells.data, out.data, rows, touched.data, keyPlan.limit))
    return e;
  for (DWORD c = 0; c < State().columnLimit; ++c) {
    const ColumnPlan& plan = plans.data[c];
    if (!plan.travels || plan.limit == 0) continue;
    if (WORD e = DWGETABSOLUTEN(hdw, old.data, static_cast<WORD>(c), static_cast<WORD>(first),
                                static_cast<WORD>(n)))
      return e;
    if (WORD e = WriteRuns(hdw, static_cast<WORD>(c), first, old.data, out.data, rows, touched.data,
                           plan.limit))
      return e;
  }
  return 0;
}

}  // namespace

}  // namespace tabrin

using namespace tabrin;

extern "C" {

WORD DWSORT(HDW hdw, const WORD FAR* keys, WORD keyCount, const WORD FAR* descending,
            const DWSortRect FAR* rects, WORD rectCount, DWORD, DWORD, DWORD) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (!keys || !descending || !rects) return DWERR_BADARGUMENT;
  if (keyCount == 0 || rectCount == 0) return 0;
  const WORD key = keys[0];
  if (key >= State().columnLimit) return DWERR_BADCOLUMN;
  // The rows are the first rectangle's from top to bottom; reversed, they
  // hold nothing to sort.
  const WORD top = rects[0].top, bottom = rects[0].bottom;
  if (bottom == 0) return 0;

  DWNotifyWindows(hdw, DWN_OPSTART, kSortValue, 0);
  WORD answer =
      top <= bottom ? Run(hdw, s, key, *descending != 0, rects, rectCount, top, bottom) : 0;
  const WORD left0 = std::min(rects[0].left, rects[0].right);
  const WORD right0 = std::max(rects[0].left, rects[0].right);
  if (key < left0 || key > right0)
    DWNotifyWindows(hdw, DWN_CELLSCHANGED, key,
                    Range(std::min(top, bottom), std::max(top, bottom)));
  for (WORD r = 0; r < rectCount; ++r) {
    const DWSortRect& rect = rects[r];
    WORD left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    LPARAM rows = Range(std::min(rect.top, rect.bottom), std::max(rect.top, rect.bottom));
    for (DWORD c = left; c <= right; ++c)
      DWNotifyWindows(hdw, DWN_CELLSCHANGED, static_cast<WORD>(c), rows);
  }
  DWNotifyWindows(hdw, DWN_OPEND, kSortValue, 0);
  return answer;
}

WORD DWSORTRECT(HDW hdw, WORD key, WORD left, WORD top, WORD right, WORD bottom, WORD descending) {
  Sheet s;
  if (!GetSheet(hdw, s)) return DWERR_BADHANDLE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const DWORD rowLimit =
      State().rowCapacity > s.reserved ? DWORD{State().rowCapacity} - s.reserved : 0;
  // A selection down to the end of the columns ends at the longest one.
  if (DWORD{bottom} + 1 >= rowLimit) {
    WORD longest = 0;
    for (DWORD c = left; c <= right && c < State().columnLimit; ++c) {
      WORD length = ColumnLength(s.matrix, static_cast<WORD>(c));
      WORD size = length > s.reserved ? static_cast<WORD>(length - s.reserved) : 0;
      longest = std::max(longest, size);
    }
    bottom = longest ? static_cast<WORD>(longest - 1) : 0;
  }
  if (bottom == 0) return 0;
  const DWSortRect rect{left, top, right, bottom};
  return DWSORT(hdw, &key, 1, &descending, &rect, 1, 0, 0, 0);
}

WORD DWQUICKSORT(WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD) {
  return DWERR_NOTIMPLEMENTED;
}

}  // extern "C"
