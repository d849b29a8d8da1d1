// Counting an 8-bit image's pixel values, and the order of a colour image's
// palette entries that its histogram bins follow.
#include "errors.h"
#include "histogram.h"
#include "luts.h"

#include <dib_lock.h>
#include <pixor.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

// Adds the row's values into four interleaved tables, eight bytes a load:
// consecutive equal values then land in different tables and do not wait
// on each other's increments.
void CountRow(const BYTE* row, uint64_t width, uint32_t (*tables)[256]) {
  uint64_t x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t w;
    std::memcpy(&w, row + x, 8);
    ++tables[0][w & 0xFF];
    ++tables[1][(w >> 8) & 0xFF];
    ++tables[2][(w >> 16) & 0xFF];
    ++tables[3][(w >> 24) & 0xFF];
    ++tables[0][(w >> 32) & 0xFF];
    ++tables[1][(w >> 40) & 0xFF];
    ++tables[2][(w >> 48) & 0xFF];
    ++tables[3][w >> 56];
  }
  for (; x < width; ++x) ++tables[0][row[x]];
}

}  // namespace

extern "C" short CountDibPixelValues(HGLOBAL hDib, HGLOBAL FAR* lphCounts, short FAR* lpCount) {
  short error = 0;
  const WORD bits = BITSPERPIXEL(hDib, &error);
  if (error) return error;
  if (bits != 8) {
    SHOW_ERROR_TEXT(IDS_NOTYETIMPLEMENTED, "histograms of images other than 8 bits", HWND(), 0);
    return IDS_NOTYETIMPLEMENTED;
  }
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(hDib, &bi)) return IDS_INTERNALERROR;
  if (NUMBITSTODEFAULTNUMCOLORS(8) != 256) {
    SHOW_ERROR(IDS_UNAVAILABLE, HWND(), 0);
    return IDS_UNAVAILABLE;
  }
  HGLOBAL hCounts = GlobalAlloc(GHND, 256 * sizeof(DWORD));
  if (!hCounts) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return IDS_NOMEMORY;
  }
  DWORD* counts = static_cast<DWORD*>(GlobalLock(hCounts));
  if (!counts) {
    GlobalFree(hCounts);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return IDS_CANTLOCK;
  }
  // The fast slot checks the DIB and holds it while the rows are read in
  // place; the tables stand for the row buffer.
  short result = 0;
  HGLOBAL hTables = GlobalAlloc(GHND, 4 * 256 * sizeof(uint32_t));
  if (!hTables) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    result = IDS_NOMEMORY;
  } else {
    auto* tables = static_cast<uint32_t(*)[256]>(GlobalLock(hTables));
    const short slot = OPENFASTIMAGE(hDib, "r", &error);
    if (slot < 0 || error) {
      result = error ? error : slot;
    } else {
      DibLock dib(hDib);
      if (!dib.ok()) {
        result = DIBERR_MEMACCESS;
      } else {
        const DibLayout& d = dib.layout();
        const uint64_t width = static_cast<uint64_t>(d.width);
        for (LONG r = 0; r < d.height; ++r) CountRow(dib.bits() + r * d.rowBytes, width, tables);
        for (int v = 0; v < 256; ++v)
          counts[v] = tables[0][v] + tables[1][v] + tables[2][v] + tables[3][v];
      }
      CLOSEFASTIMAGE(slot);
    }
    GlobalUnlock(hTables);
    GlobalFree(hTables);
  }
  GlobalUnlock(hCounts);
  if (result) {
    GlobalFree(hCounts);
    return result;
  }
  *lphCounts = hCounts;
  *lpCount = 256;
  return 0;
}

extern "C" WORD BuildPaletteOrderMaps(HGLOBAL hLogPal, WORD FAR* lpIndexToPosition,
                                      WORD FAR* lpPositionToIndex, DWORD dwLightnessSplit) {
  for (WORD i = 0; i < HISTOGRAM_BINS; ++i) lpIndexToPosition[i] = lpPositionToIndex[i] = i;
  BlockLock pal(hLogPal);
  if (!pal.bytes() || pal.size() < 4) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return IDS_CANTLOCK;
  }
  const BYTE* p = pal.bytes();
  DWORD n = DibGet16(p, 2);
  n = std::min<DWORD>(n, std::min<DWORD>(HISTOGRAM_BINS, (pal.size() - 4) / 4));
  DWORD keys[HISTOGRAM_BINS];
  for (DWORD i = 0; i < n; ++i) {
    const BYTE* e = p + 4 + i * 4;
    DWORD hls = 0;
    RgbToHls(DWORD(e[0]) | (DWORD(e[1]) << 8) | (DWORD(e[2]) << 16), &hls);
    const BYTE hue = BYTE(hls), sat = BYTE(hls >> 8), light = BYTE(hls >> 16);
    const bool achromatic = BYTE(hls >> 24) == 255;
    const DWORD top = (achromatic ? 0x10 : 0) + (light < dwLightnessSplit ? 0x01 : 0x02);
    keys[i] = (top << 24) | (DWORD(achromatic ? 0 : hue) << 16) | (DWORD(sat) << 8) | light;
  }
  // Equal keys keep index order: a stable order of the indices by key.
  WORD order[HISTOGRAM_BINS];
  std::iota(order, order + n, WORD(0));
  std::stable_sort(order, order + n, [&](WORD a, WORD b) { return keys[a] < keys[b]; });
  for (DWORD r = 0; r < n; ++r) {
    lpPositionToIndex[r] = order[r];
    lpIndexToPosition[order[r]] = WORD(r);
  }
  return 0;
}
