// Cell callbacks and owner-defined cells: the five defaults, the parse and
// format calls that route owner cells to the window's callbacks, and the
// sort of a window's selection.
#include "window_internal.h"

#include <qz_window.h>

#include <algorithm>
#include <cstring>

using tabrin::FindRecord;
using tabrin::Windows;

extern "C" {

WORD DATAWSDEFAULTROW(HWND, WORD row, LPSTR buffer, WORD size) {
  if (!buffer || size == 0) return 0;
  char text[16];
  // Rows count from 0 but show from 1; unsigned arithmetic lets row 65535 show as 65536.
  wsprintf(text, "%u", unsigned{row} + 1);
  lstrcpyn(buffer, text, size);
  return 0;
}

WORD DATAWSDEFAULTFOOTER(HWND, WORD, LPSTR buffer, WORD size) {
  if (buffer && size) buffer[0] = '\0';
  return 0;
}

WORD DATAWSDEFAULTFORMAT(HWND, LPDWCELL, LPSTR buffer, WORD size) {
  if (buffer && size) lstrcpyn(buffer, "@???", size);
  return 0;
}

// Ignores the text: the value bytes are filled as for a missing cell, then the tag is changed to
// owner.
WORD DATAWSDEFAULTPARSE(HWND, LPDWCELL cell, LPCSTR) {
  if (!cell) return 0;
  DWBUILDMISSING(cell);
  cell->tag = DWT_OWNER;
  return 0;
}

WORD DATAWSDEFAULTRENDER(HWND, LPDWCELL, HDC dc, RECT FAR* rect, DWORD) {
  if (!dc || !rect) return 0;
  QZDrawSunkenPanel(dc, rect->left, rect->top, rect->right, rect->bottom, nullptr, 0);
  QZDrawRaisedPanel(dc, rect->left + 2, rect->top + 2, rect->right - 2, rect->bottom - 2, nullptr,
                    0);
  return 0;
}

WORD DATAWSPARSESTRING(HWND window, LPDWCELL cell, LPCSTR text) {
  if (!cell) return 0;
  if (text && text[0] == '@') {
    tabrin::WindowRecord* r = FindRecord(window);
    if (!r || !r->parseProc) {
      DWBUILDBLANK(cell);
      return 0;
    }
    *cell = DWCell{};
    cell->tag = DWT_OWNER;
    r->parseProc(window, cell, text);
    return 0;
  }
  DWPARSESTRING(cell, text ? text : "");
  return 0;
}

LPSTR DATAWSFORMATCELL(HWND window, LPDWCELL cell, WORD FAR* flags, WORD widthPlaces, WORD style) {
  if (cell && cell->tag == DWT_OWNER) {
    char* buffer = Windows().ownerText;
    buffer[0] = '\0';
    tabrin::WindowRecord* r = FindRecord(window);
    if (r && r->formatProc) {
      r->formatProc(window, cell, buffer, sizeof Windows().ownerText);
      // Ends the text within the buffer even if the callback filled it completely.
      buffer[sizeof Windows().ownerText - 1] = '\0';
    }
    if (flags) *flags = 0;
    return buffer;
  }
  return DWFORMATCELL(cell, flags, widthPlaces, style);
}

DWORD DATAWSOWNERDRAWCELLLOCATION(HWND) { return Windows().ownerDrawLocation; }

// The anchor may lie on either side of the selected cell, so the corners are ordered before
// sorting.
WORD DATAWSSORTSELECTION(HWND window, WORD key, WORD descending) {
  tabrin::WindowRecord* r = FindRecord(window);
  if (!r) return DWERR_BADWINDOW;
  return DWSORTRECT(
      r->hdw, key, std::min(r->anchorColumn, r->selectColumn), std::min(r->anchorRow, r->selectRow),
      std::max(r->anchorColumn, r->selectColumn), std::max(r->anchorRow, r->selectRow), descending);
}

}  // extern "C"
