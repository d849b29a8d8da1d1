// The worksheet window callbacks that show graph values in owner cells
// (tag 21) as "@" texts, read such texts back, draw the cells and label the
// columns. The library installs them on no window; a host does.
#include <gp_model.h>
#include <lorva.h>
#include <qz_window.h>
#include <tabrin.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

WORD CellWord(const DWCell& cell, int at) {
  return WORD(cell.value[at] | (cell.value[at + 1] << 8));
}
void PutCellWord(DWCell& cell, int at, WORD w) {
  cell.value[at] = LOBYTE(w);
  cell.value[at + 1] = HIBYTE(w);
}

long Clamp(long v, long lo, long hi) { return v < lo ? lo : v > hi ? hi : v; }

// The numbers after "(": an optional '-' and digits each, separated by
// ','; an argument that starts with anything else reads 0. The answer is
// how many arguments the text has (a missing one has no ',' before it).
int ReadArguments(LPCSTR p, long (&args)[3]) {
  int count = 0;
  for (;;) {
    long v = 0;
    bool negative = *p == '-';
    if (negative) ++p;
    while (*p >= '0' && *p <= '9') {
      // Past any clamp already: stop growing.
      if (v <= 99999) v = v * 10 + (*p - '0');
      ++p;
    }
    if (count < 3) args[count] = negative ? -v : v;
    ++count;
    while (*p && *p != ',' && *p != ')') ++p;
    if (*p != ',' || count == 3) return count;
    ++p;
  }
}

}  // namespace

extern "C" {

WORD CALLBACK GPDATAWSFOOTERFUNC(HWND, WORD, LPSTR buffer, WORD size) {
  if (buffer && size) lstrcpyn(buffer, "OK", size);
  return 0;
}

WORD CALLBACK GPDATAWSFORMATFUNC(HWND ws, LPDWCELL cell, LPSTR buffer, WORD size) {
  if (!cell) return 0;
  if (!buffer || !size) return 0;
  switch (cell->value[GP_CELLKIND]) {
    case GP_CELLCOLOUR:
      std::snprintf(buffer, size, "@rgb(%u,%u,%u)", unsigned(cell->value[0]),
                    unsigned(cell->value[1]), unsigned(cell->value[2]));
      return 0;
    case GP_CELLPATTERN:
      std::snprintf(buffer, size, "@pattern(%u)", unsigned(CellWord(*cell, 0)));
      return 0;
    case GP_CELLLINE:
      std::snprintf(buffer, size, "@line(%u)", unsigned(CellWord(*cell, 0)));
      return 0;
    case GP_CELLSYMBOL:
      std::snprintf(buffer, size, "@symbol(%u,%u)", unsigned(CellWord(*cell, 0)),
                    unsigned(CellWord(*cell, 2)));
      return 0;
    default:
      return DATAWSDEFAULTFORMAT(ws, cell, buffer, size);
  }
}

WORD CALLBACK GPDATAWSPARSEFUNC(HWND ws, LPDWCELL cell, LPCSTR text) {
  if (!cell || !text) return 0;
  LPCSTR open = std::strchr(text, '(');
  BYTE kind = 0;
  switch (open && text[0] ? std::toupper(static_cast<unsigned char>(text[1])) : 0) {
    case 'N': DWBUILDMISSING(cell); return 0;
    case 'R': kind = GP_CELLCOLOUR; break;
    case 'P': kind = GP_CELLPATTERN; break;
    case 'L': kind = GP_CELLLINE; break;
    case 'S': kind = GP_CELLSYMBOL; break;
    default: return DATAWSDEFAULTPARSE(ws, cell, text);
  }
  std::memset(cell->value, 0, sizeof cell->value);
  cell->value[GP_CELLKIND] = kind;
  cell->tag = DWT_OWNER;
  long args[3] = {0, 0, 0};
  int n = ReadArguments(open + 1, args);
  switch (kind) {
    case GP_CELLCOLOUR:
      for (int i = 0; i < 3; ++i) cell->value[i] = BYTE(i < n ? Clamp(args[i], 0, 255) : 0);
      break;
    case GP_CELLPATTERN:
      PutCellWord(*cell, 0, WORD(Clamp(args[0], 1, 8)));
      PutCellWord(*cell, 2, n > 1 ? WORD(Clamp(args[1], 1, 10000)) : 0);
      break;
    case GP_CELLLINE:
      PutCellWord(*cell, 0, WORD(Clamp(args[0], 1, 8)));
      break;
    case GP_CELLSYMBOL:
      PutCellWord(*cell, 0, WORD(Clamp(args[0], 1, 255)));
      PutCellWord(*cell, 2, n > 1 ? WORD(Clamp(args[1], 0, 7)) : 0);
      break;
  }
  return 0;
}

WORD CALLBACK GPDATAWSRENDERFUNC(HWND matrix, LPDWCELL cell, HDC dc, RECT FAR* rect,
                                 DWORD extra) {
  if (!cell || !dc || !rect) return 0;
  DWORD picture = 0;
  switch (cell->value[GP_CELLKIND]) {
    case GP_CELLCOLOUR: {
      // The flag byte is not drawn: Clear shows as black.
      HBRUSH brush = CreateSolidBrush(RGB(cell->value[0], cell->value[1], cell->value[2]));
      if (brush) {
        RECT inner = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
        FillRect(dc, &inner, brush);
        DeleteObject(brush);
      }
      return 0;
    }
    case GP_CELLPATTERN: picture = GPATTRIBUTEBITMAP(0x801, 0, CellWord(*cell, 0)); break;
    case GP_CELLLINE: picture = GPATTRIBUTEBITMAP(0x602, 0, CellWord(*cell, 0)); break;
    case GP_CELLSYMBOL:
      picture = GPATTRIBUTEBITMAP(0x702, 0, WORD(CellWord(*cell, 2) * 512 + CellWord(*cell, 0)));
      break;
    default:
      return DATAWSDEFAULTRENDER(matrix, cell, dc, rect, extra);
  }
  HBITMAP bitmap(LOWORD(picture));
  if (!bitmap) return 0;
  // A picture taller or wider than the cell keeps within it, as a swatch
  // does, rather than over the grid and the cells around it.
  const RECT inner = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  BITMAP bm{};
  GetObject(bitmap, sizeof bm, &bm);
  const bool clip = bm.bmWidth > inner.right - inner.left || bm.bmHeight > inner.bottom - inner.top;
  const int saved = clip ? SaveDC(dc) : 0;
  if (saved) IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  QZDrawMaskBitmap(dc, rect, bitmap, GetSysColor(COLOR_WINDOWTEXT));
  if (saved) RestoreDC(dc, saved);
  DeleteObject(bitmap);
  return 0;
}

}  // extern "C"
