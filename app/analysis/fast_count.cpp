// Fast Count: the 8-connected objects of a plane, inside its border rows
// and columns, by provisional labels row by row, a list of equivalent label
// pairs and a parent table resolved to the smallest label.
#include "counting.h"

#include "errors.h"

#include <algorithm>
#include <cstring>

namespace {

bool Update(const CountProgress* p, long y, long total) {
  return p && p->update && p->update(p->context, COUNT_STAGE_FASTCOUNT, y, total);
}

}  // namespace

extern "C" void FastCountCore(const PackedPlane FAR* plane, const CountProgress FAR* p,
                              FastCountOutcome FAR* out) {
  *out = FastCountOutcome{0, 0, 0, 0};
  const long W = plane->width, H = plane->height;
  if (W < 3 || H < 3) return;
  auto* prev = static_cast<DWORD*>(CountBufferAt(0, DWORD(2 * W) * sizeof(DWORD), TRUE));
  auto* cur = static_cast<DWORD*>(CountBufferAt(1, DWORD(2 * W) * sizeof(DWORD), TRUE));
  DWORD capacity = DWORD(6 * W);
  auto* pairs = static_cast<WORD*>(CountBufferAt(2, capacity * sizeof(WORD), FALSE));
  if (!prev || !cur || !pairs) {
    out->result = IDS_NOMEMORY;
    return;
  }
  DWORD used = 0;    // pair entries (two per pair)
  DWORD labels = 0;  // the last label given
  // Only columns 1 to W - 2 are examined.
  const long words = (W + 63) / 64;
  for (long y = 1; y < H - 1; ++y) {
    if (y % 4 == 0 && Update(p, y, H)) {
      out->result = IDS_CANCELED;
      out->row = y;
      out->labels = labels;
      return;
    }
    std::memset(cur, 0, size_t(W) * sizeof(DWORD));
    if (labels > DWORD(65535 - W / 2)) {
      out->result = COUNT_LIMIT_REACHED;
      out->labels = labels;
      out->row = y;
      return;
    }
    if (used > capacity - DWORD(W)) {
      capacity += DWORD(2 * W);
      pairs = static_cast<WORD*>(CountBufferAt(2, capacity * sizeof(WORD), FALSE));
      if (!pairs) {
        out->result = IDS_NOMEMORY;
        return;
      }
    }
    const BYTE* row = plane->bits + size_t(y) * plane->stride;
    for (long w = 0; w < words; ++w) {
      const long base = w * 64;
      uint64_t bits = PlaneWord(row, base, W);
      if (!bits) continue;
      // Column 0 and W - 1 and beyond count as background.
      if (base == 0) bits &= ~(uint64_t(1) << 63);
      const long last = W - 2 - base;  // the last examined bit's index
      if (last < 63) bits &= last < 0 ? 0 : ~((~uint64_t(0)) >> (last + 1));
      while (bits) {
        const long x = base + __builtin_clzll(bits);
        bits &= ~(uint64_t(1) << (63 - (x - base)));
        const DWORD ul = prev[x - 1], u = prev[x], ur = prev[x + 1], l = cur[x - 1];
        DWORD label;
        if (!ul && !u && !ur && !l) {
          label = ++labels;
        } else if (u) {
          label = u;
        } else if (ul) {
          if (ur && ur != ul) {
            label = std::min(ul, ur);
            pairs[used++] = WORD(label);
            pairs[used++] = WORD(std::max(ul, ur));
          } else {
            label = ul;
          }
        } else if (ur && l && ur != l) {
          label = std::min(ur, l);
          pairs[used++] = WORD(label);
          pairs[used++] = WORD(std::max(ur, l));
        } else {
          label = ur ? ur : l;
        }
        cur[x] = label;
      }
    }
    if (p && p->rowLabels) p->rowLabels(p->context, y, cur, W);
    std::swap(prev, cur);
  }
  // The equivalences, each label's parent a smaller label of its class.
  const DWORD entries = std::max(capacity, labels) + 10;
  HGLOBAL hParents = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, entries * sizeof(DWORD));
  auto* parent = hParents ? static_cast<DWORD*>(GlobalLock(hParents)) : nullptr;
  if (!parent) {
    if (hParents) GlobalFree(hParents);
    out->result = IDS_NOMEMORY;
    return;
  }
  for (DWORD k = 0; k + 1 < used; k += 2) {
    DWORD a = pairs[k], b = pairs[k + 1];
    DWORD ra = a, rb = b;
    while (parent[ra]) ra = parent[ra];
    while (parent[rb]) rb = parent[rb];
    // Roots are the smallest of their paths, so the smallest label met is
    // the smaller root; every label met then points at it.
    const DWORD m = std::min(ra, rb);
    for (DWORD v : {a, b}) {
      while (v != m) {
        const DWORD next = parent[v];
        parent[v] = m;
        if (!next) break;
        v = next;
      }
    }
  }
  DWORD objects = 0;
  for (DWORD k = 1; k <= labels; ++k) objects += parent[k] == 0;
  GlobalUnlock(hParents);
  GlobalFree(hParents);
  out->objects = objects;
  out->labels = labels;
  out->row = H - 1;
}
