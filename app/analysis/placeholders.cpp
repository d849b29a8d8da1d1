// Entries of the overlay, threshold, measurement and calibration code that
// the workspace calls before that code exists. Each answers neutrally and
// goes when its owner lands.
#include "analysis.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "state.h"
#include "task_modes.h"
#include "tools.h"

#include <vector>

// --- Overlay planes and files (replaced by the overlay code) ---
// No plane exists yet, so there is nothing to paint, merge, save or load.

extern "C" WORD MergeOverlaysIntoImage(HWND) { return 0; }

extern "C" short CountOverlayPlanes(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return -1;
  short n = 0;
  for (int i = 0; i < 4; ++i) n += p->Ovl[i].plane ? 1 : 0;
  UnlockImageRecord(hwnd);
  return n;
}

extern "C" void SaveOverlayFiles(HWND, BOOL, BOOL, BOOL, BOOL) {}
extern "C" WORD LoadOverlayFiles(LPCSTR, HWND, short FAR*) { return 0; }
extern "C" void DeleteOverlayFiles(LPCSTR) {}

extern "C" BOOL FileExists(LPCSTR lpszPath) {
  OFSTRUCT of{};
  return lpszPath && OpenFile(lpszPath, &of, OF_READ | OF_EXIST) != HFILE_ERROR;
}

// --- Dialogs and the data plot (replaced by their owners) ---

extern "C" BOOL MAKEBINARYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL OVRLAYCONDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL AUTOMEASSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL CLASSIFYDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
extern "C" BOOL PLOTSETUPDLGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

extern "C" void ShowDataPlot(BOOL) {}

// --- Nearest colours (replaced by the overlay-burning code) ---

extern "C" short FindNearestColorTableIndex(const WORD FAR* lpTable, HPALETTE hpal,
                                            COLORREF color) {
  PALETTEENTRY entries[256];
  WORD count = 0;
  if (!hpal || !GetObject(HGDIOBJ(hpal), sizeof count, &count) || !count ||
      GetPaletteEntries(hpal, 0, count < 256 ? count : 256, entries) == 0) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(16395), HWND(), 0);
    return -1;
  }
  // The colours the table refers to, searched as one palette.
  std::vector<BYTE> block(4 + 256 * 4);
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    const WORD index = lpTable[i] < count && lpTable[i] < 256 ? lpTable[i] : 0;
    log->palPalEntry[i] = PALETTEENTRY{entries[index].peRed, entries[index].peGreen,
                                       entries[index].peBlue, 0};
  }
  HPALETTE search = CreatePalette(log);
  if (!search) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return -1;
  }
  const UINT nearest = GetNearestPaletteIndex(search, color);
  DeleteObject(search);
  return short(nearest);
}

extern "C" short FindNearestDibColorIndex(HGLOBAL hDib, HPALETTE hpal, COLORREF color,
                                          WORD FAR* lpError) {
  if (lpError) *lpError = 0;
  auto* p = hDib ? static_cast<BYTE*>(GlobalLock(hDib)) : nullptr;
  if (!p) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    if (lpError) *lpError = IDS_CANTLOCK;
    return 0;
  }
  WORD table[256] = {};
  const DWORD header = p[0] | (p[1] << 8);
  for (int i = 0; i < 256 && header + 2 * i + 1 < GlobalSize(hDib); ++i)
    table[i] = WORD(p[header + 2 * i] | (p[header + 2 * i + 1] << 8));
  GlobalUnlock(hDib);
  const short found = FindNearestColorTableIndex(table, hpal, color);
  if (found < 0 && lpError) *lpError = 16395;
  return found;
}

