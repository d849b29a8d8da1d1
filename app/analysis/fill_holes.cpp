// Fill Holes: every background region of a plane that does not reach the
// border (rows 1 and H - 1, columns 1 and W - 1; row 0 and column 0 count as
// outside) is set. Background runs of each row take provisional labels and
// join the runs below them that share a column; a second pass sets the
// runs whose class is not the outside.
#include "counting.h"

#include "errors.h"

#include <algorithm>
#include <cstring>

namespace {

// A growable array in a movable global block, locked while it lives.
template <class T>
struct GlobalArray {
  HGLOBAL handle = HGLOBAL();
  T* data = nullptr;
  DWORD size = 0, capacity = 0;

  ~GlobalArray() {
    if (data) GlobalUnlock(handle);
    if (handle) GlobalFree(handle);
  }
  bool Reserve(DWORD n) {
    if (n <= capacity) return true;
    const DWORD want = std::max<DWORD>(n, capacity + capacity / 2 + 1024);
    if (want > 0xFFFFFFFFu / sizeof(T)) return false;
    if (data) GlobalUnlock(handle);
    data = nullptr;
    HGLOBAL h = handle ? GlobalReAlloc(handle, want * sizeof(T), GMEM_MOVEABLE)
                       : GlobalAlloc(GMEM_MOVEABLE, want * sizeof(T));
    if (h) {
      handle = h;
      capacity = want;
    }
    data = handle ? static_cast<T*>(GlobalLock(handle)) : nullptr;
    return h && data;
  }
  bool Push(const T& v) {
    if (size == capacity && !Reserve(size + 1)) return false;
    data[size++] = v;
    return true;
  }
};

struct Run {
  WORD x0, x1;  // inclusive
  DWORD label;
};

// The background runs of a row within columns 1 to W - 1, in order.
template <class Add>
bool RowRuns(const BYTE* row, long W, Add add) {
  long x = 1;
  const long words = (W + 63) / 64;
  long start = -1;
  for (long w = 0; w < words; ++w) {
    const long base = w * 64;
    // Background bits are 1 here; pixels past the width are not.
    uint64_t bg = ~PlaneWord(row, base, W);
    const long n = std::min<long>(64, W - base);
    if (n < 64) bg &= ~(~uint64_t(0) >> n);
    if (base == 0) bg &= ~(uint64_t(1) << 63);  // column 0 is outside anyway
    long pos = std::max(x, base) - base;
    while (pos < n) {
      if (start < 0) {
        const uint64_t rest = pos ? bg << pos : bg;
        if (!rest) break;
        pos += __builtin_clzll(rest);
        if (pos >= n) break;
        start = base + pos;
      }
      const uint64_t rest = pos ? (~bg) << pos : ~bg;
      const long len = rest ? __builtin_clzll(rest) : 64 - pos;
      if (pos + len >= n) {
        pos = n;  // the run goes on into the next word
        break;
      }
      pos += len;
      if (!add(start, base + pos - 1)) return false;
      start = -1;
    }
  }
  if (start >= 0 && !add(start, W - 1)) return false;
  return true;
}

DWORD Find(DWORD* parent, DWORD v) {
  DWORD root = v;
  while (parent[root] != root) root = parent[root];
  while (parent[v] != root) {
    const DWORD next = parent[v];
    parent[v] = root;
    v = next;
  }
  return root;
}

void Join(DWORD* parent, DWORD a, DWORD b) {
  a = Find(parent, a);
  b = Find(parent, b);
  // The smaller label stands for the class: the outside is 1.
  if (a < b)
    parent[b] = a;
  else if (b < a)
    parent[a] = b;
}

bool Update(const CountProgress* p, int stage, long y, long total) {
  return p && p->update && p->update(p->context, stage, y, total);
}

}  // namespace

extern "C" WORD FillHolesCore(PackedPlane FAR* plane, const CountProgress FAR* p,
                              BOOL FAR* lpSecondPass) {
  if (lpSecondPass) *lpSecondPass = FALSE;
  const long W = plane->width, H = plane->height;
  if (W < 3 || H < 3) return 0;
  GlobalArray<Run> runs;
  GlobalArray<DWORD> rowStart;  // the first run of each row, and one past the last
  GlobalArray<DWORD> parent;
  if (!rowStart.Reserve(DWORD(H + 1)) || !parent.Reserve(1024)) return IDS_NOMEMORY;
  rowStart.size = DWORD(H + 1);
  parent.data[0] = 0;
  parent.data[1] = 1;  // the outside
  parent.size = 2;
  rowStart.data[0] = rowStart.data[1] = 0;
  for (long y = 1; y < H; ++y) {
    if (y % 10 == 0 && Update(p, COUNT_STAGE_FILLFIRST, y, H)) return IDS_CANCELED;
    const DWORD below0 = rowStart.data[y - 1], below1 = rowStart.data[y];
    DWORD k = below0;
    const bool border = y == 1 || y == H - 1;
    const bool ok = RowRuns(plane->bits + size_t(y) * plane->stride, W, [&](long x0, long x1) {
      DWORD label = 0;
      if (border || x0 == 1 || x1 == W - 1) label = 1;
      // The runs of the row below that share a column join this one.
      while (k < below1 && runs.data[k].x1 < x0) ++k;
      for (DWORD j = k; j < below1 && runs.data[j].x0 <= x1; ++j) {
        if (!label)
          label = runs.data[j].label;
        else
          Join(parent.data, label, runs.data[j].label);
      }
      if (k < below1 && runs.data[k].x1 <= x1) {
        while (k < below1 && runs.data[k].x1 <= x1) ++k;
      }
      if (!label) {
        if (!parent.Push(parent.size)) return false;
        label = parent.size - 1;
      }
      return runs.Push(Run{WORD(x0), WORD(x1), label});
    });
    if (!ok) return IDS_NOMEMORY;
    rowStart.data[y + 1] = runs.size;
  }
  // Every run's class; the outside is class 1.
  if (lpSecondPass) *lpSecondPass = TRUE;
  for (long y = 1; y < H - 1; ++y) {
    if (y % 10 == 0 && Update(p, COUNT_STAGE_FILLSECOND, y, H)) return IDS_CANCELED;
    BYTE* row = plane->bits + size_t(y) * plane->stride;
    for (DWORD k = rowStart.data[y]; k < rowStart.data[y + 1]; ++k) {
      const Run& r = runs.data[k];
      if (r.label <= 1 || Find(parent.data, r.label) == 1) continue;
      // The run's bits a byte (or a word of bytes) at a time.
      long x = r.x0;
      const long end = r.x1 + 1;
      while (x < end && (x & 7)) {
        row[x >> 3] |= BYTE(0x80u >> (x & 7));
        ++x;
      }
      if (end - x >= 8) {
        std::memset(row + (x >> 3), 0xFF, size_t((end - x) >> 3));
        x += (end - x) & ~7L;
      }
      while (x < end) {
        row[x >> 3] |= BYTE(0x80u >> (x & 7));
        ++x;
      }
      if (p && p->holeRun) p->holeRun(p->context, y, r.x0, r.x1);
    }
  }
  return 0;
}
