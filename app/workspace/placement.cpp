// Placing dialogs and tool windows beside a reference window, and small
// window questions.
#include "errors.h"
#include "state.h"
#include "utilities.h"

namespace {

// Positions one window against another in screen coordinates. PlaceWindowRelative does the moving:
// it takes one horizontal and one vertical flag, works out a corner and fits it to the screen.
// PlaceWindowBeside measures the room around the reference and picks those flags, and
// PlaceDialogBesideImage applies it to the active image window. The rest are independent helpers
// for window order, parentage and dialog buttons.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

extern "C" BOOL PlaceWindowRelative(HWND hwndRef, HWND hwnd, WORD wFlags) {
  if (!hwndRef || !hwnd) return FALSE;
  // Restored before measuring, since a minimised window's rectangle is that of its icon.
  if (IsIconic(hwndRef)) ShowWindow(hwndRef, SW_RESTORE);
  RECT r, w;
  GetWindowRect(hwndRef, &r);
  GetWindowRect(hwnd, &w);
  const int cx = (wFlags & PLACE_SAMEWIDTH) ? Width(r) : Width(w);
  const int cy = (wFlags & PLACE_SAMEHEIGHT) ? Height(r) : Height(w);
  // These starting values already are the left and top alignments, so the aligning cases just
  // break, and an unknown flag shows an error but still places the window there.
  int x = r.left;
  int y = r.top;
  switch (wFlags & PLACE_HMASK) {
    case PLACE_TOLEFT:
      x = r.left - cx;
      break;
    case PLACE_HCENTRE:
      x = r.left + (Width(r) - cx) / 2;
      break;
    case PLACE_TORIGHT:
      x = r.right;
      break;
    case PLACE_LEFTALIGN:
    case PLACE_LEFTALIGN2:
      break;
    default:
      SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
      break;
  }
  switch (wFlags & PLACE_VMASK) {
    case PLACE_ABOVE:
      y = r.top - cy;
      break;
    case PLACE_VCENTRE:
      y = r.top + (Height(r) - cy) / 2;
      break;
    case PLACE_BELOW:
      y = r.bottom;
      break;
    case PLACE_TOPALIGN:
    case PLACE_TOPALIGN2:
      break;
    default:
      SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
      break;
  }
  const int screenX = GetSystemMetrics(SM_CXSCREEN);
  const int screenY = GetSystemMetrics(SM_CYSCREEN);
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // With a screen 640 wide and cx 200, an x of 500 is pulled back to 440.
  if (x >= screenX - cx) x = screenX - cx;
  if (y >= screenY - cy) y = screenY - cy;
  SetWindowPos(hwnd, HWND(), x, y, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
  return TRUE;
}

extern "C" WORD PlaceWindowBeside(HWND hwndRef, HWND hwnd, HWND hwndBounds) {
  if (!hwndRef || !hwnd) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_BADPARAMS), HWND(), 0);
    return IDS_INTERNALERROR;
  }
  RECT b{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The bounds only steer the choice of side; the final clamp in PlaceWindowRelative is to the
  // screen.
  if (hwndBounds) GetWindowRect(hwndBounds, &b);
  RECT r, w;
  GetWindowRect(hwndRef, &r);
  GetWindowRect(hwnd, &w);
  const int left = r.left - b.left, right = b.right - r.right;
  const int above = r.top - b.top, below = b.bottom - r.bottom;
  WORD flags;
  // The first side with enough room wins: right, left, below, above. A reference from 100 to 400
  // on a 640 screen leaves 240 on the right, enough for a window 200 wide. When no side fits, the
  // larger gap on each axis gives a diagonal place.
  if (right >= Width(w))
    flags = PLACE_TORIGHT | PLACE_TOPALIGN;
  else if (left >= Width(w))
    flags = PLACE_TOLEFT | PLACE_TOPALIGN;
  else if (below >= Height(w))
    flags = PLACE_LEFTALIGN | PLACE_BELOW;
  else if (above >= Height(w))
    flags = PLACE_LEFTALIGN | PLACE_ABOVE;
  else
    flags = WORD((left > right ? PLACE_TOLEFT : PLACE_TORIGHT) |
                 (above > below ? PLACE_ABOVE : PLACE_BELOW));
  PlaceWindowRelative(hwndRef, hwnd, flags);
  return 0;
}

extern "C" WORD PlaceDialogBesideImage(HWND hDlg) {
  if (ActiveImageWindow) PlaceWindowBeside(ActiveImageWindow, hDlg, HWND());
  return 0;
}

extern "C" void BringWindowToTopIf(HWND hwnd, BOOL fFlag) {
  if (fFlag && IsWindow(hwnd)) BringWindowToTop(hwnd);
}

extern "C" BOOL IsDirectChild(HWND hwndParent, HWND hwnd) {
  if (!hwndParent || !hwnd) return FALSE;
  // Walks one level of siblings only, so a grandchild gives FALSE, unlike IsChild.
  for (HWND c = GetWindow(hwndParent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (c == hwnd) return TRUE;
  return FALSE;
}

extern "C" WORD ShowCloseInsteadOfCancel(HWND hDlg, int idControl) {
  HWND cancel = GetDlgItem(hDlg, IDCANCEL);
  HWND control = GetDlgItem(hDlg, idControl);
  // Both controls are looked up before either changes, so a missing one leaves the dialog as it
  // was.
  if (!cancel || !control) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_BADCONTROLID), HWND(), 0);
    return IDS_BADCONTROLID;
  }
  ShowWindow(cancel, SW_HIDE);
  ShowWindow(control, SW_SHOW);
  return 0;
}
