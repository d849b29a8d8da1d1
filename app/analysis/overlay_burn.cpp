// Burning the visible planes into an 8-bit image: one colour-table entry
// taken over a plane, its palette entry given the plane's colour, pixels
// moved off the taken entries and the planes' pixels written in.
#include "overlay_files.h"

#include <dib_lock.h>
#include <percio.h>
#include <pixor.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "copies.h"
#include "errors.h"
#include "histogram.h"
#include "overlay_internal.h"
#include "resource.h"
#include "pixel_passes.h"
#include "state.h"

namespace overlay {

// The colour-table entry (of count) whose palette colour is nearest; -1
// with the error shown and set.
int NearestTableEntry(const WORD* table, int count, HPALETTE hpal, COLORREF colour, WORD* error) {
  PALETTEENTRY all[256] = {};
  // The return value is the number of entries actually read, so it doubles as the limit for the
  // indices in the table below.
  const UINT got = GetPaletteEntries(hpal, 0, 256, all);
  if (!got) {
    *error = IDS_NOPALETTE;
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOPALETTE), HWND(), 0);
    return -1;
  }
  // LOGPALETTE already contains one entry, so the block has room for one more than count.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(count));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(count);
  for (int k = 0; k < count; ++k)
    // An index beyond the palette names no colour: black.
    lp->palPalEntry[k] = table[k] < got ? all[table[k]] : PALETTEENTRY{0, 0, 0, 0};
  // The temporary palette repeats the table's order, so an index into it is an index into the
  // table. With table {7, 3}, a colour equal to palette entry 3 gives 1, not 3.
  HPALETTE temp = CreatePalette(lp);
  if (!temp) {
    *error = IDS_NOMEMORY;
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return -1;
  }
  const int nearest = int(GetNearestPaletteIndex(temp, colour));
  DeleteObject(temp);
  *error = 0;
  return nearest;
}

}  // namespace overlay

namespace {

// What the burn changed, put back on a failure or cancel.
struct Restore {
  HGLOBAL dib = HGLOBAL(), copy = HGLOBAL();
  HPALETTE hpal = HPALETTE();
  // Each pair is a palette index and the colour it had before the burn.
  std::vector<std::pair<UINT, PALETTEENTRY>> entries;
  bool done = false;
  // Runs on every way out of the burn. Unless done is set, it puts back the palette entries first,
  // then the whole DIB block, and repaints the window; the copy is freed in either case.
  ~Restore() {
    if (!done) {
      for (auto& e : entries) SetPaletteEntries(hpal, e.first, 1, &e.second);
      if (copy) {
        BYTE* to = static_cast<BYTE*>(GlobalLock(dib));
        const BYTE* from = static_cast<const BYTE*>(GlobalLock(copy));
        // Never more than either block holds.
        const DWORD size = std::min(GlobalSize(copy), GlobalSize(dib));
        if (to && from) std::memcpy(to, from, size);
        if (from) GlobalUnlock(copy);
        if (to) GlobalUnlock(dib);
      }
      if (ActiveImageWindow) InvalidateRect(ActiveImageWindow, nullptr, FALSE);
    }
    if (copy) GlobalFree(copy);
  }
};

}  // namespace

// Works in three stages: checks that can refuse the job without changing anything, a saved state
// for undoing, then the changes to palette and pixels. Returns 0 when done or when no visible
// plane exists, otherwise the error. The record must stay locked by the caller, since its handles
// are used throughout.
extern "C" WORD MergeOverlaysIntoDib(ImagePrivData FAR* rec) {
  std::vector<HGLOBAL> planes;
  // From here on i counts the visible planes, not the slots: with slots 0 and 2 visible, n is 2
  // and i = 1 means slot 2. The arrays entries, paletteIndex, nearest and planeRows share this
  // numbering.
  for (int k = 0; k < OVERLAY_USER_PLANES; ++k)
    if (rec->Ovl[k].visible && rec->Ovl[k].plane) planes.push_back(rec->Ovl[k].plane);
  const int n = int(planes.size());
  if (!n) return 0;
  short bitsError = 0;
  if (BITSPERPIXEL(rec->hdib, &bitsError) != 8) return SHOW_ERROR(IDS_BURNNOT8BIT, HWND(), 0);
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(rec->hdib, &bi)) return SHOW_ERROR(IDS_BADDIB, HWND(), 0);
  // The row loop addresses every plane with the image's width and height, so a plane of another
  // size must be refused here.
  for (HGLOBAL p : planes)
    if (!overlay::AcceptablePlane(p, bi.biWidth, bi.biHeight))
      return SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(-6), HWND(), 0);

  DibLock image(rec->hdib);
  if (!image.ok()) return SHOW_ERROR(IDS_BADDIB, HWND(), 0);
  const int numColors = int(image.layout().numColors);
  // Points into the locked image block, so it is valid only as long as image holds its lock.
  const WORD* table = reinterpret_cast<const WORD*>(image.bytes() + image.layout().headerSize);
  std::vector<short> entries(n), nearest(n);
  std::vector<WORD> paletteIndex(n);
  bool present[256];
  {
    HGLOBAL hCounts = HGLOBAL();
    short count = 0;
    if (short e = CountDibPixelValues(rec->hdib, &hCounts, &count)) return WORD(e);
    const DWORD* counts = static_cast<const DWORD*>(GlobalLock(hCounts));
    if (!counts) {
      GlobalFree(hCounts);
      return SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    }
    // Taken before any pixel changes, so it records which values the unburned image uses.
    for (int v = 0; v < 256; ++v) present[v] = counts[v] != 0;
    const WORD picked = overlay::PickEntries(counts, table, numColors, n, entries.data());
    // The counts are released before the result is examined, so a refusal does not leak them.
    GlobalUnlock(hCounts);
    GlobalFree(hCounts);
    if (picked) return SHOW_ERROR(picked, HWND(), 0);
  }
  // The DIB's colour table holds palette indices, not colours, so a picked entry leads to its
  // palette slot through the table.
  for (int i = 0; i < n; ++i) paletteIndex[i] = table[entries[i]];

  // A burn that fails part way leaves the image as it was.
  Restore restore;
  restore.dib = rec->hdib;
  restore.hpal = rec->hpal;
  std::vector<COLORREF> oldColor(n);
  // All old colours are read before the first one is replaced in the later loop; the saved entries
  // are therefore the originals even if two picks shared a palette slot.
  for (int i = 0; i < n; ++i) {
    PALETTEENTRY pe{};
    if (!GetPaletteEntries(rec->hpal, paletteIndex[i], 1, &pe))
      return SHOW_ERROR(IDS_PALETTEFAILURE, HWND(), 0);
    oldColor[i] = RGB(pe.peRed, pe.peGreen, pe.peBlue);
    restore.entries.push_back({paletteIndex[i], pe});
  }
  // Copied as it is: a zero-filled block would be written twice.
  restore.copy = GlobalAlloc(GMEM_MOVEABLE, GlobalSize(rec->hdib));
  {
    const BYTE* from = restore.copy ? static_cast<const BYTE*>(GlobalLock(rec->hdib)) : nullptr;
    BYTE* to = from ? static_cast<BYTE*>(GlobalLock(restore.copy)) : nullptr;
    if (to) std::memcpy(to, from, GlobalSize(rec->hdib));
    if (to) GlobalUnlock(restore.copy);
    if (from) GlobalUnlock(rec->hdib);
    // No palette entry has changed yet, so there is nothing to put back. The copy must be dropped
    // here, or the destructor would write its unfilled bytes over the image.
    if (!to) {
      if (restore.copy) GlobalFree(restore.copy);
      restore.copy = HGLOBAL();
      restore.entries.clear();
      return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    }
  }
  for (int i = 0; i < n; ++i) {
    overlay::PlaneLock plane(planes[i]);
    if (!plane.ok()) return SHOW_ERROR(IDS_BADDIB, HWND(), 0);
    // Entry 1 of a plane's colour table is the colour of its set bits, and it becomes the colour
    // of the taken palette slot.
    const COLORREF c = plane.Entry(1);
    const PALETTEENTRY pe{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    if (!SetPaletteEntries(rec->hpal, paletteIndex[i], 1, &pe))
      return SHOW_ERROR(IDS_PALETTEFAILURE, HWND(), 0);
  }
  for (int i = 0; i < n; ++i) {
    WORD error = 0;
    const int k = overlay::NearestTableEntry(table, numColors, rec->hpal, oldColor[i], &error);
    if (k < 0) return error;
    nearest[i] = short(k);
  }
  BYTE remap[256];
  overlay::BuildRemap(table, numColors, entries.data(), paletteIndex.data(), nearest.data(), n,
                      remap);

  // The rows, in place in the locked blocks; each plane row unpacked once.
  const LONG width = bi.biWidth, height = bi.biHeight;
  // DIB rows are padded to whole 32-bit words. A width of 100 gives 100 bytes for an image row (25
  // words) and 16 for a plane row (4 words).
  const LONG imageStride = ((width * 8 + 31) / 32) * 4, planeStride = ((width + 31) / 32) * 4;
  // The planes stay locked for the whole loop because planeRows points straight into their blocks.
  std::vector<std::unique_ptr<overlay::PlaneLock>> locks;
  for (HGLOBAL p : planes) {
    locks.push_back(std::make_unique<overlay::PlaneLock>(p));
    if (!locks.back()->ok()) return SHOW_ERROR(IDS_BADDIB, HWND(), 0);
  }
  overlay::PackedBurn burn(entries.data(), n, remap, present);
  std::vector<const BYTE*> planeRows(size_t(n), nullptr);
  RowProgress progress(ActiveImageWindow, szCaption, 11, height, 26, false);
  BYTE* bits = image.bits();
  // Image and planes are stored in the same row order, so row y of one lies over row y of the
  // other without a flip.
  for (LONG y = 0; y < height; ++y) {
    // Cancelling leaves the rows above y untouched and those below it burned; the destructor of
    // restore undoes the burned ones.
    if (!progress.Row(y, LoadStringRotating(IDS_BURNPROGRESS))) return IDS_CANCELED;
    for (int i = 0; i < n; ++i) planeRows[size_t(i)] = locks[size_t(i)]->bits() + size_t(y) * size_t(planeStride);
    burn(bits + size_t(y) * size_t(imageStride), int(width), planeRows.data());
  }
  // From here the destructor only frees the copy.
  restore.done = true;
  return 0;
}

extern "C" short FindNearestColorTableIndex(const WORD FAR* lpTable, HPALETTE hpal,
                                            COLORREF colour, WORD FAR* lpError) {
  // The table must have 256 entries, as the search reads them all. The result is -1 when the
  // palette cannot be read or built.
  return short(overlay::NearestTableEntry(lpTable, 256, hpal, colour, lpError));
}

extern "C" short FindNearestDibColorIndex(HGLOBAL hDib, HPALETTE hpal, COLORREF colour,
                                          WORD FAR* lpError) {
  DibLock dib(hDib);
  if (!dib.ok()) {
    *lpError = SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    // 0 is also a valid index, so a caller can recognise this failure only by the error value.
    return 0;
  }
  // Only the entries the DIB has: a short table ends before 256.
  const WORD* table = reinterpret_cast<const WORD*>(dib.bytes() + dib.layout().headerSize);
  return short(overlay::NearestTableEntry(table, int(dib.layout().numColors), hpal, colour,
                                          lpError));
}

extern "C" WORD MergeOverlaysIntoImage(HWND hwnd) {
  WORD result = 0;
  {
    overlay::RecordLock rec(hwnd);
    if (!rec) return overlay::ShowRecordLockFailure();
    // The record lock ends with this block, before the rebuild is called with the window.
    result = MergeOverlaysIntoDib(&*rec);
  }
  // Also runs when there was no visible plane to burn, since that counts as success.
  if (!result) result = RebuildRgbImageDib(hwnd);
  return result;
}
