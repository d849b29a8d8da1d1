// Method 0 of the colour reduction: the sampled colour histogram, the
// choice of at most 256 colours (exactly the used cells, or the most popular
// ones merged by distance) and their palette in stored byte order.
#include <cstdlib>
#include <cstring>

#include <qz_memory.h>

#include "reduce_internal.h"
#include "resource.h"

namespace {

// Entries 241 to 255 of a popularity palette, as (blue, green, red): the
// corners and mid-tones no photograph may happen to sample.
constexpr BYTE kFixedColours[CR_ENTRIES - CR_POPULAR_SLOTS][3] = {
    {0, 0, 0},     {200, 200, 200}, {200, 0, 0},     {0, 200, 0},     {0, 0, 200},
    {0, 200, 200}, {200, 0, 200},   {200, 200, 0},   {0, 141, 141},   {141, 0, 141},
    {141, 141, 0}, {200, 141, 141}, {141, 200, 141}, {141, 141, 200}, {141, 141, 141}};

constexpr char kHistogramText[] = "Creating Histogram";

inline WORD C0(DWORD cell) { return static_cast<WORD>(cell & 31); }
inline WORD C1(DWORD cell) { return static_cast<WORD>((cell >> 5) & 31); }
inline WORD C2(DWORD cell) { return static_cast<WORD>((cell >> 10) & 31); }

void TakeCell(PaletteCandidate& slot, DWORD cell, DWORD count) {
  slot.count = count;
  slot.c0 = C0(cell);
  slot.c1 = C1(cell);
  slot.c2 = C2(cell);
  slot.used = 1;
}

void ExactMethod(const DWORD* histogram, PaletteCandidate* table) {
  for (int i = 0; i < CR_ENTRIES; ++i) table[i].used = 0;
  int next = 0;
  for (DWORD cell = 0; cell < CR_CELLS && next < CR_ENTRIES; ++cell)
    if (histogram[cell] > 1) TakeCell(table[next++], cell, histogram[cell]);
}

// The weakest slot from s on: the smallest count, the first one on ties.
int WeakestSlot(const PaletteCandidate* table, int s) {
  int w = s;
  for (int i = s + 1; i < CR_POPULAR_SLOTS; ++i)
    if (table[i].count < table[w].count) w = i;
  return w;
}

// The first filled slot within Manhattan distance below limit of the
// cell's components, or -1.
int NearSlot(const PaletteCandidate* table, WORD c0, WORD c1, WORD c2, int limit) {
  for (int i = 0; i < CR_POPULAR_SLOTS; ++i) {
    const PaletteCandidate& q = table[i];
    if (q.count == 0) continue;
    int d = std::abs(int(q.c2) - int(c2)) + std::abs(int(q.c1) - int(c1)) +
            std::abs(int(q.c0) - int(c0));
    if (d < limit) return i;
  }
  return -1;
}

// Passes over the cells with a shrinking merge distance: a cell joins a near
// slot when it is more popular than it, or else replaces the weakest slot.
// 0, or 107 after the cancel box.
WORD PopularityMethod(DWORD* histogram, PaletteCandidate* table, ReductionProgress& progress) {
  char text[128];
  PixorLoadString(IDS_CR_FINDING, text, sizeof text);
  for (int i = 0; i < CR_POPULAR_SLOTS; ++i) table[i].count = table[i].used = 0;
  int limit = 4;
  int s = 0;
  DWORD filled = 0;
  bool cancelled = false;
  while (true) {
    TakeCell(table[s], DWORD(s), histogram[s]);
    int w = s;
    for (DWORD cell = 0; cell < CR_CELLS && !cancelled; ++cell) {
      DWORD v = histogram[cell];
      if (v == 0 || v < table[w].count) continue;
      int q = NearSlot(table, C0(cell), C1(cell), C2(cell), limit);
      if (q >= 0) {
        if (v > table[q].count) {
          TakeCell(table[q], cell, v);
          histogram[cell] = 0;
        }
      } else {
        if (table[w].count == 0) ++filled;
        TakeCell(table[w], cell, v);
        histogram[cell] = 0;
      }
      w = WeakestSlot(table, s);
      cancelled = progress.update(filled, CR_ENTRIES, text);
    }
    int next = CR_POPULAR_SLOTS;
    for (int i = 1; i < CR_POPULAR_SLOTS; ++i)
      if (!table[i].used) {
        next = i;
        break;
      }
    s = next;
    limit = limit > 4 ? limit / 2 : limit - 1;
    if (s > CR_POPULAR_SLOTS - 1 || limit <= 0 || cancelled) break;
  }
  if (!cancelled) cancelled = progress.update(1, 1, text);
  if (cancelled) return ReductionCancelBox();
  for (int i = CR_POPULAR_SLOTS; i < CR_ENTRIES; ++i) {
    PaletteCandidate& e = table[i];
    e.count = 0;
    e.used = 1;
  }
  return 0;
}

}  // namespace

WORD BuildHistogram(HGLOBAL hSource, DWORD FAR* histogram, ReductionProgress& progress) {
  DibLock dib(hSource);
  if (!dib.ok() || dib.layout().bitCount != 24) return ReductionErrorBox(CR_INTERNAL);
  const DibLayout& d = dib.layout();
  const DWORD width = static_cast<DWORD>(d.width);
  const DWORD height = static_cast<DWORD>(d.height);
  DWORD* row = static_cast<DWORD*>(QZGlobalAllocPtr(width * 4));
  if (!row) return ReductionErrorBox(CR_LOCK);
  // A tenth of the height, rounded, at least 1.
  DWORD interval = (height + 5) / 10;
  if (interval == 0) interval = 1;
  WORD result = 0;
  for (DWORD r = 0; r < height; r += 2) {
    const BYTE* in = dib.bits() + uint64_t{r} * d.rowBytes;
    for (DWORD x = 0; x < width; x += 2) {
      const BYTE* p = in + uint64_t{x} * 3;
      row[x] = p[0] | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16);
    }
    for (DWORD x = 0; x < width; x += 2) {
      DWORD v = row[x];
      ++histogram[CellOfBytes(BYTE(v), BYTE(v >> 8), BYTE(v >> 16))];
    }
    if (r % interval == 0 && progress.update(r, height, kHistogramText)) {
      result = ReductionCancelBox();
      break;
    }
  }
  QZGlobalFreePtr(row);
  return result;
}

WORD ChooseCandidates(DWORD FAR* histogram, PaletteCandidate FAR* table,
                      ReductionProgress& progress, bool* pPopular) {
  DWORD used = 0;
  for (DWORD cell = 0; cell < CR_CELLS; ++cell)
    if (histogram[cell] > 1) ++used;
  *pPopular = used > CR_USED_MAX;
  if (!*pPopular) {
    ExactMethod(histogram, table);
    return 0;
  }
  return PopularityMethod(histogram, table, progress);
}

WORD MakeCandidatePalette(const PaletteCandidate FAR* table, bool popular, HGLOBAL* phLogPal,
                          HPALETTE* phPal) {
  *phLogPal = HGLOBAL{};
  *phPal = HPALETTE{};
  HGLOBAL h = GlobalAlloc(GHND, 4 + CR_ENTRIES * 4);
  if (!h) return ReductionErrorBox(CR_NOMEMORY);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return ReductionErrorBox(CR_LOCK);
  }
  DibPut16(p, 0, 0x300);
  DibPut16(p, 2, CR_ENTRIES);
  // The entries keep the stored byte order: the first byte of each is the
  // first stored byte of the pixels, which NEWDIB puts back in its place.
  bool grey = true;
  for (int i = 0; i < CR_ENTRIES; ++i) {
    BYTE* e = p + 4 + i * 4;
    if (popular && i >= CR_POPULAR_SLOTS) {
      std::memcpy(e, kFixedColours[i - CR_POPULAR_SLOTS], 3);
    } else {
      e[0] = static_cast<BYTE>(table[i].c0 * 8);
      e[1] = static_cast<BYTE>(table[i].c1 * 8);
      e[2] = static_cast<BYTE>(table[i].c2 * 8);
    }
    e[3] = 0;
    grey = grey && e[0] == e[1] && e[1] == e[2];
  }
  if (grey)
    for (int i = 0; i < CR_ENTRIES; ++i) {
      BYTE* e = p + 4 + i * 4;
      e[0] = e[1] = e[2] = static_cast<BYTE>(i);
    }
  HPALETTE pal = CreatePalette(reinterpret_cast<const LOGPALETTE*>(p));
  GlobalUnlock(h);
  if (!pal) {
    GlobalFree(h);
    return ReductionErrorBox(CR_INTERNAL);
  }
  *phLogPal = h;
  *phPal = pal;
  return 0;
}
