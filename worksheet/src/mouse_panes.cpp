// The mouse in the cell matrix and in the title, row and footer panes: a
// press selects, a drag stretches the selection, and while the button is
// held a 55 ms timer scrolls when the pointer is outside the cells.
#include "window_internal.h"

#include <algorithm>

namespace tabrin {

namespace {

constexpr UINT kDragTimer = 1;
constexpr UINT kDragPeriod = 55;

// One dragging flag per pane class; the mouse capture keeps it to one pane.
enum PaneKind { kMatrix, kTitle, kRows, kFooter, kNone };
bool g_dragging[4] = {};

PaneKind KindOf(const WindowRecord& r, HWND pane) {
  if (pane == r.matrix) return kMatrix;
  if (pane == r.title) return kTitle;
  if (pane == r.rows) return kRows;
  if (pane == r.footer) return kFooter;
  return kNone;
}

// The offset from the view's first column or row under a pane coordinate,
// scrolling one step when it is outside the visible cells. Past the far
// edge the offset stays what the pointer is over, so the selection runs on
// ahead of the view; the clamping of points keeps it inside the sheet.
long Part(WindowRecord& r, int pixel, int size, int visible, bool columns) {
  if (size <= 0 || visible <= 0) return 0;
  if (pixel < 0) {
    ScrollBy(r, columns ? -1 : 0, columns ? 0 : -1);
    return 0;
  }
  if (pixel >= size * visible) ScrollBy(r, columns ? 1 : 0, columns ? 0 : 1);
  return pixel / size;
}

void StartTimer(HWND pane) {
  if (!SetTimer(pane, kDragTimer, kDragPeriod, nullptr)) MessageBeep(0);
}

void EndDrag(HWND pane, PaneKind kind) {
  g_dragging[kind] = false;
  KillTimer(pane, kDragTimer);
  ReleaseCapture();
}

void MatrixDrag(WindowRecord& r, int x, int y) {
  const long cp = Part(r, x, r.columnPixels, r.visibleColumns, true);
  const long rp = Part(r, y, r.rowHeight, r.visibleRows, false);
  const WORD column = ClampColumn(static_cast<WORD>(std::min(0xFFFEL, r.leftColumn + cp)));
  const WORD row = ClampRow(static_cast<WORD>(std::min(0xFFFEL, r.topRow + rp)));
  if (column == r.selectColumn && row == r.selectRow) return;
  r.selectColumn = column;
  r.selectRow = row;
  RedrawSelection(r);
}

void HeaderDrag(WindowRecord& r, PaneKind kind, int x, int y, bool press, bool extend) {
  if (kind == kRows) {
    const long part = Part(r, y, r.rowHeight, r.visibleRows, false);
    const WORD row = ClampRow(static_cast<WORD>(std::min(0xFFFEL, r.topRow + part)));
    if (press || row != r.selectRow) SelectRow(r, row, extend ? 2 : 0);
    return;
  }
  const long part = kind == kFooter
                        ? std::clamp<long>(x / std::max<int>(1, r.columnPixels), 0,
                                           std::max<int>(0, r.visibleColumns - 1))
                        : Part(r, x, r.columnPixels, r.visibleColumns, true);
  const WORD column = ClampColumn(static_cast<WORD>(std::min(0xFFFEL, r.leftColumn + part)));
  if (press || column != r.selectColumn) SelectColumn(r, column, extend ? 2 : 0);
}

}  // namespace

bool PaneMouse(WindowRecord& r, HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  const PaneKind kind = KindOf(r, pane);
  if (kind == kNone) return false;
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  const bool shift = (wParam & MK_SHIFT) != 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      if (r.matrix) SetFocus(r.matrix);
      SetCapture(pane);
      if (kind == kMatrix) {
        r.shiftDown = shift ? 1 : 0;
        r.ctrlDown = (wParam & MK_CONTROL) ? 1 : 0;
        const long cp = std::clamp<long>(x / std::max<int>(1, r.columnPixels), 0,
                                         std::max<int>(0, r.visibleColumns - 1));
        const long rp = std::clamp<long>(y / std::max<int>(1, r.rowHeight), 0,
                                         std::max<int>(0, r.visibleRows - 1));
        const WORD column = static_cast<WORD>(std::min(0xFFFEL, r.leftColumn + cp));
        const WORD row = static_cast<WORD>(std::min(0xFFFEL, r.topRow + rp));
        if (shift) {
          // Extending keeps the focus cell, so the edit line stays as it is.
          r.selectColumn = ClampColumn(column);
          r.selectRow = ClampRow(row);
          RedrawSelection(r);
        } else {
          StoreEntry(r);
          SetCell(r, column, row);
        }
      } else {
        HeaderDrag(r, kind, x, y, true, shift);
      }
      g_dragging[kind] = true;
      if (kind != kFooter) StartTimer(pane);
      return true;
    case WM_MOUSEMOVE:
      if (!g_dragging[kind] || GetCapture() != pane) return true;
      if (kind == kMatrix)
        MatrixDrag(r, x, y);
      else if (kind != kFooter)
        HeaderDrag(r, kind, x, y, false, true);
      return true;
    case WM_LBUTTONUP:
      if (!g_dragging[kind]) return true;
      if (kind == kMatrix && r.anchorColumn == r.selectColumn && r.anchorRow == r.selectRow)
        ReloadEditLine(r);
      EndDrag(pane, kind);
      return true;
    default:
      return false;
  }
}

void PaneTimer(WindowRecord& r, HWND pane) {
  const PaneKind kind = KindOf(r, pane);
  if (kind == kNone || kind == kFooter || !g_dragging[kind]) return;
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(pane, &pt);
  PaneMouse(r, pane, WM_MOUSEMOVE, 0, MAKELONG(WORD(pt.x), WORD(pt.y)));
}

}  // namespace tabrin
