// Column titles offered in a combo box: each used column by its title, or
// by its 1-based number when it has cells but no title.
#include "tabrin_internal.h"

#include <vorta.h>

// The combo box's own messages, as the standard control defines them.
#ifndef CB_ADDSTRING
#define CB_ADDSTRING (WM_USER + 3)
#endif

namespace {

// The column's name for the user into text (16 bytes); false when the
// column has neither a title nor cells.
bool ColumnLabel(HDW hdw, WORD column, char* text) {
  if (DWGETCOLUMNTITLE(hdw, column, text) > 0) return true;
  WORD size = DWGETCOLUMNSIZE(hdw, column);
  if (size == 0 || size == DWERR_BADCOLUMN) return false;
  wsprintf(text, "%u", static_cast<unsigned>(column) + 1);
  return true;
}

}  // namespace

extern "C" {

WORD DWLOADCOLUMNTITLECOMBOBOX(HDW hdw, HWND combo) {
  tabrin::Sheet s;
  if (!tabrin::GetSheet(hdw, s)) return DWERR_BADHANDLE;
  WORD c = 0;
  if (tabrin::ColumnLength(s.matrix, 0) == 0 && VORTANEXTCOLUMN(s.matrix, 0, &c) != VORTA_OK)
    return 0;
  for (;;) {
    char label[16];
    if (ColumnLabel(hdw, c, label))
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    WORD next = c;
    if (VORTANEXTCOLUMN(s.matrix, c, &next) != VORTA_OK || next == c) break;
    c = next;
  }
  return 0;
}

WORD DWSELECTCOLUMNTITLECOMBOBOX(HDW hdw, HWND combo, WORD column) {
  tabrin::Sheet s;
  if (!tabrin::GetSheet(hdw, s)) return DWERR_BADHANDLE;
  char label[16] = "";
  if (column != 0xFFFF && DWGETCOLUMNTITLE(hdw, column, label) == 0)
    wsprintf(label, "%u", static_cast<unsigned>(column) + 1);
  SetWindowText(combo, label);
  return 0;
}

WORD DWLOADCOLUMNTITLECB(HDW hdw, HWND combo, WORD column) {
  if (WORD e = DWLOADCOLUMNTITLECOMBOBOX(hdw, combo)) return e;
  return DWSELECTCOLUMNTITLECOMBOBOX(hdw, combo, column);
}

}  // extern "C"
