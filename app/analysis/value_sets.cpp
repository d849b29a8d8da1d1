// Value sets (256 bits, value v at bit v % 32 of word v / 32) and the pair
// lists of the threshold editor, in both directions and through the maps
// between palette indices and colour ranks.
#include "errors.h"
#include "threshold.h"

namespace {

// Turns a 256-bit set into a list of inclusive first/last pairs and turns pairs back into a set,
// if asked through a value map. The functions that take a memory handle lock it, cut the count to
// what the block holds and hand over to those that take a plain pointer, which clear the set
// before adding to it. InSet and Add index the words unchecked, so v must already lie in 0 to 255;
// ForEachValue's clamping and IsValue see to that.
bool InSet(const DWORD* set, int v) { return (set[v >> 5] >> (v & 31)) & 1u; }
void Add(DWORD* set, int v) { set[v >> 5] |= DWORD(1) << (v & 31); }
bool IsValue(unsigned v) { return v <= 255; }

void Clear(DWORD* set) {
  for (int i = 0; i < 8; ++i) set[i] = 0;
}

// A pair's values that are values at all: typed bounds may lie anywhere.
template <class F>
void ForEachValue(const ThresholdPair& p, F&& f) {
  // Clamping keeps f within the set: {-5, 300} visits 0 to 255. A reversed pair such as {9, 4}
  // visits nothing.
  const int first = p.first < 0 ? 0 : p.first;
  const int last = p.last > 255 ? 255 : p.last;
  for (int v = first; v <= last; ++v) f(v);
}

// The pairs a list block holds: never more than its size allows.
short PairsInBlock(HGLOBAL h, short count) {
  const DWORD room = GlobalSize(h) / sizeof(ThresholdPair);
  if (count < 0) return 0;
  // The cast runs when room is below count, itself a short, so it can't overflow.
  return DWORD(count) > room ? short(room) : count;
}

}  // namespace

extern "C" WORD ValueSetToPairs(const DWORD FAR* lpSet, short FAR* lpCount,
                                HGLOBAL FAR* lphPairs) {
  short count = 0;
  // Counts run starts, values whose predecessor is absent: {3, 4, 5, 9} gives two pairs, {3, 5}
  // and {9, 9}.
  for (int v = 0; v < 256; ++v)
    if (InSet(lpSet, v) && (v == 0 || !InSet(lpSet, v - 1))) ++count;
  *lpCount = count;
  *lphPairs = HGLOBAL();
  if (count == 0) return 0;
  HGLOBAL h = GlobalAlloc(GHND, DWORD(count) * sizeof(ThresholdPair));
  auto* pairs = h ? static_cast<ThresholdPair*>(GlobalLock(h)) : nullptr;
  if (!pairs) {
    // GHND memory is moveable, so a block can exist although locking it failed.
    if (h) GlobalFree(h);
    *lpCount = 0;
    return SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOMEMORY), HWND(), 0);
  }
  short k = 0;
  for (int v = 0; v < 256; ++v) {
    // The same start test as in the counting loop, so k stays within the allocation.
    if (!InSet(lpSet, v) || (v > 0 && InSet(lpSet, v - 1))) continue;
    int last = v;
    while (last < 255 && InSet(lpSet, last + 1)) ++last;
    pairs[k++] = ThresholdPair{short(v), short(last)};
  }
  GlobalUnlock(h);
  *lphPairs = h;
  return 0;
}

extern "C" void MapValueSet(const WORD FAR* lpMap, const DWORD FAR* lpSet, DWORD FAR* lpOut) {
  // Built aside, so lpOut may be the same set as lpSet.
  DWORD out[8] = {};
  for (int v = 0; v < 256; ++v)
    if (InSet(lpSet, v) && IsValue(lpMap[v])) Add(out, lpMap[v]);
  for (int i = 0; i < 8; ++i) lpOut[i] = out[i];
}

extern "C" WORD RangesToValueSet(DWORD FAR* lpSet, short nCount, const ThresholdPair FAR* lpPairs) {
  Clear(lpSet);
  for (short i = 0; lpPairs && i < nCount; ++i)
    ForEachValue(lpPairs[i], [&](int v) { Add(lpSet, v); });
  return 0;
}

extern "C" WORD RangesToMappedValueSet(DWORD FAR* lpSet, short nCount,
                                       const ThresholdPair FAR* lpPairs, const WORD FAR* lpMap) {
  Clear(lpSet);
  for (short i = 0; lpPairs && lpMap && i < nCount; ++i)
    ForEachValue(lpPairs[i], [&](int v) {
      if (IsValue(lpMap[v])) Add(lpSet, lpMap[v]);
    });
  return 0;
}

extern "C" WORD PairsToValueSet(DWORD FAR* lpSet, short nCount, HGLOBAL hPairs) {
  if (!hPairs) {
    // No list at all means an empty set, not an error.
    Clear(lpSet);
    return 0;
  }
  auto* pairs = static_cast<const ThresholdPair*>(GlobalLock(hPairs));
  if (!pairs) return SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_CANTLOCK), HWND(), 0);
  RangesToValueSet(lpSet, PairsInBlock(hPairs, nCount), pairs);
  GlobalUnlock(hPairs);
  return 0;
}

extern "C" short PairsToMappedValueSet(DWORD FAR* lpSet, short nCount, HGLOBAL hPairs,
                                       const WORD FAR* lpMap) {
  if (!hPairs) {
    Clear(lpSet);
    return 0;
  }
  auto* pairs = static_cast<const ThresholdPair*>(GlobalLock(hPairs));
  if (!pairs) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    // Unlike PairsToValueSet, failure is -1 here; the set is left as it was.
    return -1;
  }
  RangesToMappedValueSet(lpSet, PairsInBlock(hPairs, nCount), pairs, lpMap);
  GlobalUnlock(hPairs);
  return 0;
}
