// The program's one selection: a rectangle of image pixels dragged in
// selection mode and shown as an inverted dashed frame.
#include "commands.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "selection.h"
#include "selection_state.h"
#include "state.h"
#include "task_modes.h"

// Keeps one rectangular selection as an anchor and an end corner in image pixels, together with
// its window and whether it is shown. The frame is drawn by inverting pixels, so drawing it again
// with the same corners erases it; the shown flag must therefore match the screen, and a frame
// must be hidden before its corners move. SelectionMouseHandler turns presses and drags into
// Anchor and Extend calls, RedrawSelectionFrame restores the frame during painting, and
// OrderedSelection hands the sorted rectangle to the region commands.
ImageSelection g_selection;

namespace {

BOOL g_modeOn;
BOOL g_buttonDown;
// The cursor from before the drag; non-null also means the arrow is already in place.
HCURSOR g_replacedCursor;

// IsWindow comes before the other questions because the remembered window may have been destroyed.
bool IsImageChild(HWND hwnd) {
  return hwnd && IsWindow(hwnd) && GetParent(hwnd) == hWndMDIClient && IsImageWindow(hwnd);
}

void DrawSelectionFrame(HWND hwnd, HDC hdc) {
  const ImageSelection& s = g_selection;
  // A one-pixel selection has no frame. Anchor relies on this when it marks a selection shown
  // without drawing.
  if (s.anchorX == s.endX && s.anchorY == s.endY) return;
  HBITMAP dashes = LoadBitmap(hInst, "Dashed");
  if (!dashes) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return;
  }
  HBRUSH brush = CreatePatternBrush(dashes);
  const RECT image = OrderedSelection();
  // The image rectangle with its lower storage row in "top".
  RECT rc;
  ImageRectToClient(hwnd, &image, &rc);
  const double zoom = *GetZoom(hwnd);
  // An enlarged image pixel covers several client pixels, so the far edges move out to take in the
  // whole last one: by 2 at zoom 3.
  if (int(zoom + 0.001) > 1) {
    rc.right += int(zoom) - 1;
    rc.bottom += int(zoom) - 1;
  }
  const int saved = SaveDC(hdc);
  SelectObject(hdc, brush);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  PatBlt(hdc, rc.left, rc.top, w, 1, PATINVERT);
  PatBlt(hdc, rc.left, rc.top, 1, h, PATINVERT);
  PatBlt(hdc, rc.right, rc.top, 1, h, PATINVERT);
  PatBlt(hdc, rc.left, rc.bottom, w, 1, PATINVERT);
  // Takes the brush out of the DC before it is deleted, as GDI objects must not be deleted while
  // selected.
  RestoreDC(hdc, saved);
  DeleteObject(brush);
  DeleteObject(dashes);
}

WORD DrawThroughWindowDc(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return IDS_NORESOURCES;
  }
  DrawSelectionFrame(hwnd, hdc);
  ReleaseDC(hwnd, hdc);
  return 0;
}

// Hides any frame still shown first, so that two are never on screen through this path, and sets
// the flag only once a window DC was obtained.
WORD ShowSelection(HWND hwnd) {
  if (g_selection.shown) HideSelection(g_selection.window);
  if (!IsImageChild(hwnd)) return IDS_BADEXTEND;
  const WORD drawn = DrawThroughWindowDc(hwnd);
  if (!drawn) g_selection.shown = 1;
  return drawn;
}

// Limits a coordinate to the image: for size 640, -5 becomes 0 and 700 becomes 639.
short Clamp(long v, short size) { return short(v < 0 ? 0 : v >= size ? size - 1 : v); }

void Anchor(HWND hwnd, POINT pixel) {
  ImageSelection& s = g_selection;
  // The size is kept with the selection, and Extend clamps against it until the next Anchor.
  s.imageWidth = short(GetImageWindowInfo(hwnd, IWI_WIDTH));
  s.imageHeight = short(GetImageWindowInfo(hwnd, IWI_HEIGHT));
  s.anchorX = s.endX = Clamp(pixel.x, s.imageWidth);
  s.anchorY = s.endY = Clamp(pixel.y, s.imageHeight);
  s.window = hwnd;
  s.shown = 1;
}

void Extend(HWND hwnd, POINT pixel) {
  // Has to run while the old corners are still in place; after they change, the inversion would
  // draw a second frame instead of erasing the first.
  HideSelection(hwnd);
  g_selection.endX = Clamp(pixel.x, g_selection.imageWidth);
  g_selection.endY = Clamp(pixel.y, g_selection.imageHeight);
  GreyDataEditItems(TRUE);
  ShowSelection(hwnd);
}

}  // namespace

// Sorts the corners, whichever way the drag went. Both ends are inclusive: anchor (50, 20) and end
// (10, 30) give 10 to 50 by 20 to 30, which is 41 by 11 pixels.
RECT OrderedSelection() {
  const ImageSelection& s = g_selection;
  RECT r;
  r.left = s.anchorX < s.endX ? s.anchorX : s.endX;
  r.right = s.anchorX < s.endX ? s.endX : s.anchorX;
  r.top = s.anchorY < s.endY ? s.anchorY : s.endY;  // the lower storage row
  r.bottom = s.anchorY < s.endY ? s.endY : s.anchorY;
  return r;
}

extern "C" short SelectionMouseHandler(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The short casts keep the sign, since with the mouse captured a drag can go left of or above
  // the client area.
  const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
  POINT pixel{0, 0};
  ClientToImagePixel(hwnd, pt, &pixel);
  switch (uMsg) {
    case WM_LBUTTONDOWN:
      ShowPixelInfo(hwnd, pt);
      g_buttonDown = TRUE;
      SetCapture(hwnd);
      // Shift keeps the old anchor and moves only the end corner, which makes sense only in the
      // window that holds the selection.
      if ((wParam & MK_SHIFT) && g_selection.shown) {
        if (g_selection.window == hwnd)
          Extend(hwnd, pixel);
        else
          SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_BADEXTEND), HWND(), 0);
        return 0;
      }
      if (g_selection.shown) HideSelection(hwnd);
      Anchor(hwnd, pixel);
      return 0;
    case WM_MOUSEMOVE:
      ShowPixelInfo(hwnd, pt);
      if (!g_buttonDown || !(wParam & MK_LBUTTON)) return 0;
      // Done once per drag; a second pass would save the arrow over the original cursor.
      if (!g_replacedCursor) {
        HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
        g_replacedCursor = SetCursor(arrow);
        SetClassWord(hwnd, GCW_HCURSOR, WORD(arrow));
      }
      // If the selection was hidden during the drag, it starts again from the current pixel.
      if (!g_selection.shown) {
        Anchor(hwnd, pixel);
        Extend(hwnd, pixel);
      } else if (g_selection.window == hwnd) {
        Extend(hwnd, pixel);
      }
      return 0;
    case WM_LBUTTONUP:
      g_buttonDown = FALSE;
      if (g_replacedCursor) {
        SetCursor(g_replacedCursor);
        SetClassWord(hwnd, GCW_HCURSOR, WORD(g_replacedCursor));
        g_replacedCursor = HCURSOR();
      }
      ReleaseCapture();
      return 0;
  }
  return 1;
}

extern "C" void SetSelectionMode(BOOL fOn) {
  // Compared as bool because two BOOLs can both be true yet differ in value.
  if (bool(fOn) == bool(g_modeOn)) return;
  if (fOn) {
    SetMouseHandler(&SelectionMouseHandler);
    g_modeOn = TRUE;
  } else {
    HideSelection(g_selection.window);
    g_modeOn = FALSE;
  }
}

extern "C" BOOL IsSelectionShown(void) { return g_selection.shown ? TRUE : FALSE; }

extern "C" WORD HideSelection(HWND hwnd) {
  if (!g_selection.shown || g_selection.window != hwnd) return 0;
  // With the window gone there is no frame to erase, so only the flag is cleared.
  if (!IsImageChild(hwnd)) {
    g_selection.shown = 0;
    return IDS_BADEXTEND;
  }
  const WORD drawn = DrawThroughWindowDc(hwnd);
  g_selection.shown = 0;
  return drawn;
}

// Draws into the caller's DC and leaves the shown flag alone. The image beneath must be freshly
// painted, because inverting over a frame still on screen would erase it. A null lprcUpdate skips
// the overlap test.
extern "C" void RedrawSelectionFrame(HWND hwnd, HDC hdc, const RECT FAR* lprcUpdate) {
  if (!g_selection.shown || g_selection.window != hwnd) return;
  RECT client, overlap;
  GetClientRect(hwnd, &client);
  if (lprcUpdate && !IntersectRect(&overlap, &client, lprcUpdate)) return;
  DrawSelectionFrame(hwnd, hdc);
}
