// Editing the selected region of an image: crop it into a window of its
// own, or copy, cut and delete it through the clipboard.
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "image_ops.h"
#include "image_record.h"
#include "image_windows.h"
#include "pixel_passes.h"
#include "selection.h"
#include "selection_state.h"
#include "settings.h"
#include "state.h"

#include <analysis.h>
#include <dib_lock.h>
#include <palette.h>
#include <pixor.h>

#include <cstring>
#include <vector>

namespace {

// A new DIB of the region's rows (bits per pixel as the source), the
// source's colour table copied as it is. 0 after a shown error.
HGLOBAL RegionRows(HGLOBAL hSource, const RECT& r, WORD bits) {
  const LONG width = r.right - r.left + 1, height = r.bottom - r.top + 1;
  HGLOBAL region = NewGreyDib(width, height, bits);
  if (!region) return HGLOBAL();
  if (CopyColorTable(hSource, region)) {
    GlobalFree(region);
    return HGLOBAL();
  }
  DibLock from(hSource), to(region);
  if (!from.ok() || !to.ok()) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(DIBERR_MEMACCESS), HWND(), 0);
    GlobalFree(region);
    return HGLOBAL();
  }
  const uint64_t fromRow = from.layout().rowBytes, toRow = to.layout().rowBytes;
  for (LONG i = 0; i < height; ++i) {
    const BYTE* src = from.bits() + uint64_t(r.top + i) * fromRow;
    BYTE* dst = to.bits() + uint64_t(i) * toRow;
    if (bits == 8) {
      std::memcpy(dst, src + r.left, size_t(width));
    } else {
      for (LONG x = 0; x < width; ++x) {
        const LONG sx = r.left + x;
        if (src[sx / 8] & (0x80 >> (sx % 8))) dst[x / 8] |= BYTE(0x80 >> (x % 8));
      }
    }
  }
  return region;
}

// The checks every region operation starts with; 0 or the shown id.
WORD CheckRegion(HWND hwnd, WORD idDepth) {
  if (!g_selection.shown || g_selection.window != hwnd) {
    SHOW_ERROR(IDS_NOREGION, HWND(), 0);
    return IDS_NOREGION;
  }
  if (g_selection.anchorX == g_selection.endX && g_selection.anchorY == g_selection.endY) {
    SHOW_ERROR(IDS_ONEPIXEL, HWND(), 0);
    return IDS_ONEPIXEL;
  }
  BITMAPINFOHEADER bi{};
  const HGLOBAL hdib = HGLOBAL(WORD(GetImageWindowInfo(hwnd, IWI_HDIB)));
  if (!hdib || !DIBINFO(hdib, &bi)) return IDS_INTERNALERROR;
  if (bi.biBitCount != 8) {
    SHOW_ERROR(idDepth, HWND(), 0);
    return idDepth;
  }
  return 0;
}

bool Confirmed(UINT idQuestion) {
  return MessageBox(hWndFrame, LoadStringRotating(idQuestion), szCaption,
                    MB_YESNO | MB_ICONQUESTION) != IDNO;
}

bool NarrowConfirmed() {
  const RECT r = OrderedSelection();
  if (r.left != r.right && r.top != r.bottom) return true;
  return Confirmed(IDS_NARROWSELECTION);
}

bool AnythingModified(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return false;
  bool modified = p->modified != 0;
  for (int i = 0; i < 4; ++i) modified = modified || p->Ovl[i].modified;
  UnlockImageRecord(hwnd);
  return modified;
}

// An extent of a plane in the region's coordinates: shifted by the region's
// corner and clipped to it; -1 stays -1, and one the region misses becomes -1.
void ShiftExtent(short& low, short& high, LONG origin, LONG size) {
  if (low < 0) return;
  LONG a = low - origin, b = high - origin;
  if (b < 0 || a >= size) {
    low = high = -1;
    return;
  }
  low = short(a < 0 ? 0 : a);
  high = short(b >= size ? size - 1 : b);
}

}  // namespace

// The image's region with an RGB colour table. The display DIB's index
// table is put back byte for byte: converting back by nearest colour could
// change it when the palette holds one colour twice.
HGLOBAL MakeRegionDib(HWND hwnd, WORD FAR* lpError) {
  *lpError = 0;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR(IDS_NOLOCKIMAGE, HWND(), 0);
    *lpError = IDS_NOLOCKIMAGE;
    return HGLOBAL();
  }
  const HGLOBAL hdib = p->hdib;
  const HPALETTE hpal = p->hpal;
  UnlockImageRecord(hwnd);
  const RECT r = OrderedSelection();
  std::vector<BYTE> indexTable;
  {
    DibLock d(hdib);
    if (!d.ok()) {
      *lpError = IDS_INTERNALERROR;
      return HGLOBAL();
    }
    const BYTE* t = d.bytes() + d.layout().headerSize;
    indexTable.assign(t, t + d.layout().tableBytes);
  }
  HGLOBAL region = HGLOBAL();
  if (PALTORGBCOLORS(hdib, hpal) == 0) {
    region = RegionRows(hdib, r, 8);
    DibLock d(hdib);
    std::memcpy(d.bytes() + d.layout().headerSize, indexTable.data(), indexTable.size());
  }
  if (!region) *lpError = IDS_GENERALERROR;
  return region;
}

extern "C" void CropImage(HWND hwnd) {
  if (CheckRegion(hwnd, IDS_CROP8BITS)) return;
  if (AnythingModified(hwnd) && GetWordSetting(SettingConfirmModifications) &&
      !Confirmed(IDS_CONFIRMMONO))
    return;
  if (!NarrowConfirmed()) return;
  WORD error = 0;
  HGLOBAL region = MakeRegionDib(hwnd, &error);
  if (!region) return;
  const RECT r = OrderedSelection();
  const LONG width = r.right - r.left + 1, height = r.bottom - r.top + 1;
  OverlaySlot slots[4];
  bool failed = false;
  if (LPIMAGEPRIVDATA p = LockImageRecord(hwnd)) {
    for (int i = 0; i < 4; ++i) {
      slots[i] = p->Ovl[i];
      // A device-dependent copy of the old plane fits no region.
      slots[i].OvlDD = HGLOBAL();
      slots[i].plane = HGLOBAL();
      ShiftExtent(slots[i].xMin, slots[i].xMax, r.left, width);
      ShiftExtent(slots[i].yMin, slots[i].yMax, r.top, height);
      if (p->Ovl[i].plane) {
        slots[i].plane = RegionRows(p->Ovl[i].plane, r, 1);
        if (!slots[i].plane) failed = true;
      }
    }
    UnlockImageRecord(hwnd);
  } else {
    SHOW_ERROR(IDS_NOLOCKIMAGE, HWND(), 0);
    failed = true;
    for (OverlaySlot& s : slots) s = OverlaySlot{};
  }
  auto freeAll = [&] {
    GlobalFree(region);
    for (OverlaySlot& s : slots)
      if (s.plane) GlobalFree(s.plane);
  };
  if (failed || ReplaceImageWindow(hwnd, region) != 0) {
    freeAll();
    return;
  }
  HWND fresh = ActiveImageWindow;
  g_selection.shown = 0;
  if (!IsImageWindow(fresh) || fresh == hwnd) return;
  SendMessage(fresh, WM_SYSCOMMAND, IDM_OPTIMIZESIZE, 0);
  if (LPIMAGEPRIVDATA q = LockImageRecord(fresh)) {
    for (int i = 0; i < 4; ++i) q->Ovl[i] = slots[i];
    UnlockImageRecord(fresh);
  }
}

extern "C" WORD EditImageRegion(HWND hwnd, WPARAM wCommand) {
  if (const WORD refused = CheckRegion(hwnd, IDS_CUT8BITS)) return refused;
  if (wCommand == 2002 && GetImageWindowInfo(hwnd, IWI_MODIFIED) &&
      GetWordSetting(SettingConfirmModifications) && !Confirmed(IDS_CONFIRMMONO))
    return IDS_CANCELED;
  if (!NarrowConfirmed()) return IDS_CANCELED;
  if (wCommand == 2002 || wCommand == 2003) {
    WORD error = 0;
    HGLOBAL region = MakeRegionDib(hwnd, &error);
    if (!region) return error;
    HGLOBAL log = LOGPALFROMDIB(region);
    HPALETTE hpal = HPALETTE();
    if (auto* lp = log ? static_cast<LOGPALETTE*>(GlobalLock(log)) : nullptr) {
      hpal = CreatePalette(lp);
      GlobalUnlock(log);
    }
    if (log) GlobalFree(log);
    HBITMAP hbm = hpal ? BITMAPFROMDIB(region, hpal, DIB_RGB_COLORS) : HBITMAP();
    if (!hpal || !hbm) {
      if (hpal) DeleteObject(hpal);
      GlobalFree(region);
      return IDS_GENERALERROR;
    }
    if (!OpenClipboard(hwnd)) {
      // Nothing was given to the clipboard: all three are still ours.
      DeleteObject(hbm);
      DeleteObject(hpal);
      GlobalFree(region);
      SHOW_ERROR(IDS_NOCLIPBOARD, HWND(), 0);
      return IDS_NOCLIPBOARD;
    }
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, HANDLE(hbm));
    SetClipboardData(CF_DIB, HANDLE(region));
    SetClipboardData(CF_PALETTE, HANDLE(hpal));
    CloseClipboard();
    if (wCommand == 2003) return 0;
  }
  HideSelection(hwnd);
  const BYTE grey = GetWordSetting(SettingImageWindowBackground) ? 255 : 0;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR(IDS_NOLOCKIMAGE, HWND(), 0);
    return IDS_NOLOCKIMAGE;
  }
  const HGLOBAL hdib = p->hdib;
  const HPALETTE hpal = p->hpal;
  UnlockImageRecord(hwnd);
  WORD error = 0;
  const short entry = FindNearestDibColorIndex(hdib, hpal, RGB(grey, grey, grey), &error);
  if (error || entry < 0) return error ? error : IDS_NOPALETTE;
  // The cleared rows are kept until the RGB copy is rebuilt: when it cannot
  // be, they go back, so that the two DIBs never show different pictures.
  const RECT r = OrderedSelection();
  const size_t width = size_t(r.right - r.left + 1);
  std::vector<BYTE> kept;
  {
    DibLock d(hdib);
    if (!d.ok()) {
      SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
      return IDS_CANTLOCK;
    }
    for (LONG y = r.top; y <= r.bottom; ++y) {
      BYTE* row = d.bits() + uint64_t(y) * d.layout().rowBytes + r.left;
      kept.insert(kept.end(), row, row + width);
      std::memset(row, entry, width);
    }
  }
  if (const WORD rebuilt = RebuildRgbImageDib(hwnd)) {
    DibLock d(hdib);
    for (LONG y = r.top; y <= r.bottom && d.ok(); ++y)
      std::memcpy(d.bits() + uint64_t(y) * d.layout().rowBytes + r.left,
                  kept.data() + size_t(y - r.top) * width, width);
    return rebuilt;
  }
  SetImageWindowInfo(hwnd, 1, IWI_MODIFIED);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}
