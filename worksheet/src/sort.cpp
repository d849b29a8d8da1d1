// Sorting the rows of a rectangle by one key column. The rows are sorted in
// memory with the worksheet's own quicksort (its pivot rules, bounded scans
// and swaps), which gives the order and the progress broadcasts of sorting
// cell by cell in the store; then every column that travels with the key is
// read once, permuted, and only the rows a swap touched are written back.
#include "tabrin_internal.h"

#include <qz_string.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tabrin {

namespace {

constexpr WORD kSortValue = 204;

// A key cell made ready for comparing.
struct Key {
  long double value;  // numbers
  char text[16];      // texts, folded to lower case and terminated
  WORD rank;          // the tag order used between kinds
  BYTE kind;          // kNumber, kText or kOther
  DWORD row;          // the row it came from (0 = the first sorted row)
};
enum : BYTE { kNumber, kText, kOther };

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

Key MakeKey(const DWCell& cell, DWORD row, const Folding& fold) {
  Key k{};
  k.row = row;
  if (cell.tag == DWT_NUMBER) {
    QZREAL real;
    std::memcpy(real.bytes, cell.value, sizeof real.bytes);
    k.value = QZRealToLongDouble(real);
    k.kind = kNumber;
    k.rank = 0xFFFF;
  } else if (cell.tag >= 1 && cell.tag <= DWT_TEXTMAX) {
    for (int i = 0; i < cell.tag; ++i) k.text[i] = static_cast<char>(fold.lower[cell.value[i]]);
    k.kind = kText;
    k.rank = cell.tag;
  } else {
    k.kind = kOther;
    k.rank = cell.tag == DWT_BLANK ? 255 : cell.tag;
  }
  return k;
}

// Texts compare as QZStrNICmp over 15 characters does: signed characters
// of the lower-case forms, up to the first end.
int CompareTexts(const char* a, const char* b) {
  for (int i = 0; i < DWT_TEXTMAX; ++i) {
    int ca = static_cast<signed char>(a[i]), cb = static_cast<signed char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) break;
  }
  return 0;
}

// The key order: numbers by value and texts without case (both reversed
// when descending), otherwise texts, then blank and missing, then numbers.
// A NaN is neither less nor greater than anything.
int Compare(const Key& a, const Key& b, bool descending) {
  int r;
  if (a.kind == kNumber && b.kind == kNumber)
    r = a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
  else if (a.kind == kText && b.kind == kText)
    r = CompareTexts(a.text, b.text);
  else
    return a.rank < b.rank ? -1 : a.rank > b.rank ? 1 : 0;
  return descending ? -r : r;
}

struct Sorter {
  HDW hdw;
  Key* keys;
  BYTE* touched;
  bool descending;
  int maxDepth;

  bool Less(const Key& a, const Key& b) const { return Compare(a, b, descending) < 0; }

  void Swap(int i, int j) {
    std::swap(keys[i], keys[j]);
    touched[i] = touched[j] = 1;
  }

  // One partition of [lo, hi]: the scans stay inside the range, so an
  // unordered key cannot carry them out of it.
  void Partition(int lo, int hi, int& iOut, int& jOut) {
    Key p = keys[(static_cast<long>(lo) + hi) / 2];
    if (hi - lo > 1) {
      const Key& a = keys[lo];
      const Key& b = keys[hi];
      if (a.kind == kNumber && b.kind == kNumber && p.kind == kNumber) {
        if (hi - lo > 2) {
          p.value = (a.value + b.value + p.value) / 3;
        } else {
          long double low = a.value, mid = p.value;
          if (low > mid) std::swap(low, mid);
          if (b.value < mid) mid = std::max(low, b.value);
          p.value = mid;
        }
      }
    }
    int i = lo, j = hi;
    do {
      while (Compare(keys[i], p, descending) < 0 && i < hi) ++i;
      while (Compare(keys[j], p, descending) > 0 && j > lo) --j;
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

// A zero-filled global buffer, locked for its life; data is null when there
// was no memory.
template <class T>
class Buffer {
 public:
  explicit Buffer(size_t n) {
    handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(n * sizeof(T)));
    if (handle_) data = static_cast<T*>(GlobalLock(handle_));
  }
  ~Buffer() {
    if (data) GlobalUnlock(handle_);
    if (handle_) GlobalFree(handle_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  T* data = nullptr;

 private:
  HGLOBAL handle_;
};

int MaxDepth(DWORD n) {
  int log = 0;
  while ((DWORD{2} << log) <= n) ++log;
  return 2 * log + 2;
}

// Writes the permuted cells of one column back, one store call per run of
// touched rows.
WORD WriteRuns(HDW hdw, WORD column, DWORD first, const DWCell* old, DWCell* out, const Key* keys,
               const BYTE* touched, DWORD n) {
  for (DWORD k = 0; k < n;) {
    if (!touched[k]) {
      ++k;
      continue;
    }
    DWORD end = k;
    while (end < n && touched[end]) {
      out[end] = old[keys[end].row];
      ++end;
    }
    if (WORD e = DWPUTABSOLUTEN(hdw, out + k, column, static_cast<WORD>(first + k),
                                static_cast<WORD>(end - k)))
      return e;
    k = end;
  }
  return 0;
}

WORD Run(HDW hdw, const Sheet& s, WORD key, bool descending, const DWSortRect* rects,
         WORD rectCount, WORD top, WORD bottom) {
  const DWORD n = DWORD{bottom} - top + 1;
  const DWORD first = DWORD{top} + s.reserved;
  if (first + n > State().rowCapacity) return DWERR_BADROW;

  // Everything is allocated before the first cell is read or written.
  Buffer<DWCell> keyCells(n), old(n), out(n);
  Buffer<Key> keys(n);
  Buffer<BYTE> touched(n);
  Buffer<BYTE> travels(0x10000);
  if (!keyCells.data || !old.data || !out.data || !keys.data || !touched.data || !travels.data)
    return DWERR_NOMEMORY;

  if (WORD e =
          DWGETABSOLUTEN(hdw, keyCells.data, key, static_cast<WORD>(first), static_cast<WORD>(n)))
    return e;
  {
    Folding fold;
    for (DWORD k = 0; k < n; ++k) keys.data[k] = MakeKey(keyCells.data[k], k, fold);
  }
  Sorter sorter{hdw, keys.data, touched.data, descending, MaxDepth(n)};
  sorter.Sort(0, static_cast<int>(n - 1), 0);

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
      travels.data[c] ^= 1;
    }
  }
  bool any = false;
  for (DWORD k = 0; k < n && !any; ++k) any = touched.data[k];
  if (!any) return 0;

  // The rows move without saving: saved blocks would name wrong cells.
  DWDiscardUndo(hdw);
  if (WORD e = WriteRuns(hdw, key, first, keyCells.data, out.data, keys.data, touched.data, n))
    return e;
  for (DWORD c = 0; c < State().columnLimit; ++c) {
    if (!travels.data[c]) continue;
    if (WORD e = DWGETABSOLUTEN(hdw, old.data, static_cast<WORD>(c), static_cast<WORD>(first),
                                static_cast<WORD>(n)))
      return e;
    if (WORD e = WriteRuns(hdw, static_cast<WORD>(c), first, old.data, out.data, keys.data,
                           touched.data, n))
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
