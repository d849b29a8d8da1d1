// Drawing surfaces lent on overlay planes: a memory context over a
// device-dependent copy of the plane in which set bits are white, given back
// into a new plane when the drawing is done.
#include <pixor.h>

#include <vector>

#include "errors.h"
#include "overlay_internal.h"
#include "resource.h"

namespace {

// One entry per slot number, shared by every image window: a slot number is
// lent once at a time, whichever window asks.
struct SurfaceEntry {
  HBITMAP bitmap;      // the plane's device-dependent copy; 0 when not lent
  COLORREF entryOne;   // the plane's colour-table entry 1 before the lend
  HBITMAP previous;    // what the memory context held before
};
SurfaceEntry g_surfaces[OVERLAY_SLOTS];

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The surface's errors as the user sees them: the pairing faults are
// internal errors, a failed plane creation has already spoken.
void ShowSurfaceError(WORD error) {
  if (error == 0 || short(error) < 0) return;
  if (error == IDS_OVERLAYDCTWICE || error == IDS_OVERLAYDCNOTLENT)
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(error), HWND(), 0);
  else
    SHOW_ERROR(error, HWND(), 0);
}

}  // namespace

namespace overlay {

bool SurfaceLent(short n) { return IsSlot(n) && g_surfaces[n].bitmap; }

HDC LendSurface(ImagePrivData& rec, short n, WORD* error) {
  *error = 0;
  if (!IsSlot(n)) {
    *error = IDS_NOOVERLAYPLANE;
    return HDC();
  }
  SurfaceEntry& entry = g_surfaces[n];
  if (entry.bitmap) {
    *error = IDS_OVERLAYDCTWICE;
    return HDC();
  }
  OverlaySlot& slot = rec.Ovl[n];
  if (!slot.plane) {
    if (short made = CreatePlane(rec, n)) {
      *error = WORD(made);
      return HDC();
    }
  }
  PlaneLock dib(slot.plane);
  if (!dib.ok()) {
    *error = IDS_CANTLOCK;
    return HDC();
  }
  // Set bits become white pixels of the bitmap; the table is put back on
  // every path, so the plane keeps its colour whatever happens.
  const COLORREF entryOne = dib.Entry(1);
  dib.SetEntry(1, kWhite);
  HBITMAP bitmap = BITMAPFROMDIB(slot.plane, HPALETTE(), 0);
  dib.SetEntry(1, entryOne);
  dib.SetEntry(0, kBlack);
  if (!bitmap) {
    *error = IDS_GENERALERROR;
    return HDC();
  }
  HDC screen = GetDC(HWND());
  HDC hdc = screen ? CreateCompatibleDC(screen) : HDC();
  if (screen) ReleaseDC(HWND(), screen);
  if (!hdc) {
    DeleteObject(bitmap);
    *error = IDS_NORESOURCES;
    return HDC();
  }
  entry.bitmap = bitmap;
  entry.entryOne = entryOne;
  entry.previous = static_cast<HBITMAP>(SelectObject(hdc, bitmap));
  SetTextColor(hdc, kWhite);
  SetBkColor(hdc, kBlack);
  SetBkMode(hdc, TRANSPARENT);
  return hdc;
}

WORD ReturnSurface(ImagePrivData& rec, short n, HDC hdc) {
  if (!IsSlot(n)) return WORD(OVERLAY_BAD_SLOT);
  SurfaceEntry& entry = g_surfaces[n];
  if (!entry.bitmap) return IDS_OVERLAYDCNOTLENT;
  SelectObject(hdc, entry.previous);
  // The new plane is made before the old one goes: when memory runs out
  // only the strokes of this surface are lost, never the plane.
  HGLOBAL made = DibFromBitmap(entry.bitmap, BI_RGB, 1, HPALETTE());
  DeleteDC(hdc);
  WORD result = 0;
  if (!made) {
    result = IDS_NOMEMORY;
  } else {
    OverlaySlot& slot = rec.Ovl[n];
    if (slot.plane) GlobalFree(slot.plane);
    slot.plane = made;
    PlaneLock dib(made);
    if (dib.ok()) {
      dib.SetEntry(1, entry.entryOne);
      dib.SetEntry(0, kBlack);
    } else {
      result = IDS_CANTLOCK;
    }
  }
  DeleteObject(entry.bitmap);
  entry = SurfaceEntry{};
  return result;
}

WORD CopySurfaceToPlane(HDC hdc, HGLOBAL plane, short* dibError) {
  *dibError = 0;
  LONG width = 0, height = 0;
  {
    PlaneLock dib(plane);
    if (!dib.ok()) return IDS_CANTLOCK;
    width = dib.layout().width;
    height = dib.layout().height;
  }
  char mode[] = "w";
  const short fast = OPENFASTOVERLAY(plane, mode, dibError);
  if (!fast) return IDS_INTERNALERROR;
  // Each context row goes through a one-row bitmap read back as RGB, so
  // that any colour but black sets the bit, whatever the context's depth.
  HDC row = CreateCompatibleDC(hdc);
  HBITMAP rowBitmap = CreateCompatibleBitmap(hdc, int(width), 1);
  WORD result = 0;
  if (!row || !rowBitmap) {
    result = IDS_NORESOURCES;
  } else {
    HGDIOBJ old = SelectObject(row, rowBitmap);
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = width;
    bi.biHeight = 1;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    std::vector<BYTE> rgb(size_t((width * 3 + 3) & ~3));
    std::vector<BYTE> bits(static_cast<size_t>(width));
    for (LONG r = 0; r < height && !result; ++r) {
      BitBlt(row, 0, 0, int(width), 1, hdc, 0, int(r), SRCCOPY);
      SelectObject(row, old);
      GetDIBits(row, rowBitmap, 0, 1, rgb.data(), reinterpret_cast<BITMAPINFO*>(&bi),
                DIB_RGB_COLORS);
      SelectObject(row, rowBitmap);
      for (LONG x = 0; x < width; ++x) {
        const BYTE* p = &rgb[size_t(x) * 3];
        bits[size_t(x)] = (p[0] | p[1] | p[2]) ? 1 : 0;
      }
      if (PUTOVERLAYROW(fast, height - 1 - r, bits.data(), dibError) < 0)
        result = IDS_INTERNALERROR;
    }
    SelectObject(row, old);
  }
  if (rowBitmap) DeleteObject(rowBitmap);
  if (row) DeleteDC(row);
  CLOSEFASTOVERLAY(fast);
  return result;
}

}  // namespace overlay

using overlay::IsSlot;
using overlay::RecordLock;

extern "C" HDC GetOverlayDC(HWND hwnd, short n, WORD FAR* lpError) {
  WORD error = 0;
  HDC hdc = HDC();
  if (!IsSlot(n)) {
    error = IDS_NOOVERLAYPLANE;
  } else if (overlay::SurfaceLent(n)) {
    error = IDS_OVERLAYDCTWICE;
  } else {
    RecordLock rec(hwnd);
    if (!rec)
      error = IDS_NOLOCKIMAGE;
    else
      hdc = overlay::LendSurface(*rec, n, &error);
  }
  ShowSurfaceError(error);
  if (lpError) *lpError = error;
  return hdc;
}

extern "C" WORD ReleaseOverlayDC(HWND hwnd, short n, HDC hdc) {
  if (!IsSlot(n)) return WORD(OVERLAY_BAD_SLOT);
  WORD result = 0;
  if (!overlay::SurfaceLent(n)) {
    result = IDS_OVERLAYDCNOTLENT;
  } else {
    // A record that cannot be locked leaves the surface lent, for a later
    // release to store.
    RecordLock rec(hwnd);
    result = rec ? overlay::ReturnSurface(*rec, n, hdc) : WORD(IDS_NOLOCKIMAGE);
  }
  ShowSurfaceError(result);
  return result;
}

extern "C" WORD CopyDcToPlane(HDC hdc, HGLOBAL hPlane) {
  short dibError = 0;
  WORD result = overlay::CopySurfaceToPlane(hdc, hPlane, &dibError);
  if (result == IDS_INTERNALERROR)
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(dibError), HWND(), 0);
  else if (result)
    SHOW_ERROR(result, HWND(), 0);
  return result;
}
