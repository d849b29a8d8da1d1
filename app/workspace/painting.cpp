// Painting an image window and the geometry of its zoomed, scrolled image:
// blit rectangles, scroll ranges, sizing to the zoom, coordinate mappings,
// the pixel tracking box and the zoom command.
#include "image_windows.h"

#include "commands.h"
#include "errors.h"
#include "selection.h"
#include "state.h"
#include "task_modes.h"

#include <pixor.h>

namespace {

// Halves go up, so 2.5 gives 3. The cast cuts toward zero, so -1.2 gives 0, not -1.
int Round(double x) { return int(x + 0.5); }

// The tracking box, one for the program.
HWND g_boxWindow;
// In client coordinates of g_boxWindow; empty while no box is on the screen.
RECT g_boxRect;
// Set while UpdateScrollRanges works. Changing a range can show or hide a bar and so resize the
// window, and a call made from inside that returns at once.
BOOL g_rangesRunning;

void ReportNoRecord() {
  SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
}

// DrawFocusRect is an exclusive-or, so drawing the same rectangle again removes it. This works
// only while the pixels beneath are those the box was drawn on.
void EraseBox() {
  if (g_boxWindow && IsWindow(g_boxWindow) && g_boxRect.left != g_boxRect.right) {
    if (HDC dc = GetDC(g_boxWindow)) {
      DrawFocusRect(dc, &g_boxRect);
      ReleaseDC(g_boxWindow, dc);
    } else {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NODC), HWND(), 0);
    }
  }
  // Emptied even when nothing was drawn, so that a second call cannot bring the box back.
  SetRectEmpty(&g_boxRect);
}

// The point is filled in client coordinates whether or not it lies inside.
bool CursorInClient(HWND hwnd, POINT* pt) {
  GetCursorPos(pt);
  ScreenToClient(hwnd, pt);
  RECT rc;
  GetClientRect(hwnd, &rc);
  return PtInRect(&rc, *pt);
}

}  // namespace

// Turns a client rectangle, or the whole client area when lprcUpdate is null, into matching
// destination and source rectangles. The source counts rows from the bottom of the image, as a
// bottom-up DIB does. An area outside the image gives empty rectangles and still returns 0.
extern "C" WORD ComputeImageBlitRects(HWND hwnd, const RECT FAR* lprcUpdate, int FAR* lpxDst,
                                      int FAR* lpyDst, int FAR* lpdxDst, int FAR* lpdyDst,
                                      int FAR* lpxSrc, int FAR* lpySrc, int FAR* lpdxSrc,
                                      int FAR* lpdySrc) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    ReportNoRecord();
    return IDS_NOLOCKIMAGE;
  }
  const double z = p->zoom;
  const int W = p->width, H = p->height;
  const int h = GetScrollPos(hwnd, SB_HORZ), v = GetScrollPos(hwnd, SB_VERT);
  RECT r;
  if (lprcUpdate) r = *lprcUpdate;
  else GetClientRect(hwnd, &r);
  const int n = Round(z);
  // From zoom 2 up the rectangle is aligned to whole image pixels, so that a partial repaint does
  // not begin or end inside an enlarged pixel.
  if (n >= 2) AlignRectToGrid(&r, n);
  int x = r.left, y = r.top, dx = r.right - r.left, dy = r.bottom - r.top;
  // Cuts the destination at the image's right edge. At zoom 1, a width of 100 with x 80 and dx 40
  // leaves dx 20. The next line does the same at the bottom edge.
  if (x + dx + h > W * z) dx = Round(W * z - x - h);
  if (y + dy + v > H * z) dy = Round(H * z - y - v);
  int sx = 0, sy = 0, sdx = 0, sdy = 0;
  WORD result = 0;
  if (dx > 0 && dy > 0) {
    // Distance from the image's bottom up to the lower edge of the rectangle. At zoom 2, height
    // 100, no scroll and client rows 0 to 49, this is (200 - 50) / 2 = 75, and the top 25 image
    // rows are taken.
    sy = Round((H * z - (dy + y) - v) / z);
    sx = Round((x + h) / z);
    // Below zoom 1 a destination height rounded up can reach past the
    // image's top by less than one client pixel, which is many rows of it:
    // that overhang starts at row 0, not below it.
    if (z < 1 && sy < 0 && H * z - (dy + y) - v > -1) sy = 0;
    sdx = Round(dx / z);
    sdy = Round(dy / z);
    // Start and size are rounded separately and can together pass the image's edge by a pixel, so
    // the size is cut back.
    if (sdx > W - sx) sdx = W - sx;
    if (sdy > H - sy) sdy = H - sy;
    if (sx < 0 || sy < 0) result = SHOW_ERROR(IDS_BADBLIT, HWND(), 0);
  } else {
    x = y = dx = dy = 0;
  }
  if (dx < 0) dx = 0;
  if (dy < 0) dy = 0;
  if (sdx < 0) sdx = 0;
  if (sdy < 0) sdy = 0;
  *lpxDst = x, *lpyDst = y, *lpdxDst = dx, *lpdyDst = dy;
  *lpxSrc = sx, *lpySrc = sy, *lpdxSrc = sdx, *lpdySrc = sdy;
  UnlockImageRecord(hwnd);
  return result;
}

// The caller keeps the record locked and must have selected and realized the image's palette in
// hdc.
extern "C" WORD PaintImage(LPIMAGEPRIVDATA lpImage, HWND hwnd, HDC hdc,
                           const RECT FAR* lprcUpdate) {
  int x, y, dx, dy, sx, sy, sdx, sdy;
  // A failed computation has already shown its error, so painting just stops.
  if (ComputeImageBlitRects(hwnd, lprcUpdate, &x, &y, &dx, &dy, &sx, &sy, &sdx, &sdy) != 0)
    return 0;
  if (dx == 0 || dy == 0) return 0;
  auto* bi = static_cast<LPBITMAPINFOHEADER>(GlobalLock(lpImage->hdib));
  if (!bi) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  // The index table keeps the room of the colour table it replaced.
  const BYTE* bits = reinterpret_cast<const BYTE*>(bi) + bi->biSize + PALETTESIZE(bi);
  BeginWaitCursor();
  // With DIB_PAL_COLORS the table after the header holds 16-bit indexes into the palette selected
  // in hdc, not colours. That is why changing the palette's entries recolours the picture.
  StretchDIBits(hdc, x, y, dx, dy, sx, sy, sdx, sdy, bits, reinterpret_cast<LPBITMAPINFO>(bi),
                DIB_PAL_COLORS, SRCCOPY);
  EndWaitCursor();
  GlobalUnlock(lpImage->hdib);
  return 0;
}

// Inverts the frame and its size label, so a second call with the same rectangle removes both.
extern "C" void DrawAoiRectangle(HDC hdc, const RECT FAR* lprc) {
  if (!lprc || IsRectEmpty(lprc)) return;
  const RECT& r = *lprc;
  const int w = r.right - r.left, ht = r.bottom - r.top;
  PatBlt(hdc, r.left, r.top, w, 1, DSTINVERT);
  // The sides start one row below the top line and the bottom line leaves out both corners, so no
  // corner is inverted twice and lost. A 10x5 frame has a top of 10, sides of 4 and a bottom of 8
  // pixels.
  PatBlt(hdc, r.left, r.top + 1, 1, ht - 1, DSTINVERT);
  PatBlt(hdc, r.right - 1, r.top + 1, 1, ht - 1, DSTINVERT);
  PatBlt(hdc, r.left + 1, r.bottom - 1, w - 2, 1, DSTINVERT);
  char label[40];
  const int len = wsprintf(label, "%dx%d", w, ht);
  SIZE ext{};
  GetTextExtentPoint(hdc, label, len, &ext);
  if (ext.cx <= 0 || ext.cy <= 0) return;
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP mono = CreateBitmap(ext.cx, ext.cy, 1, 1, nullptr);
  if (mem && mono) {
    HGDIOBJ oldBm = SelectObject(mem, mono);
    PatBlt(mem, 0, 0, ext.cx, ext.cy, BLACKNESS);
    SetTextColor(mem, RGB(255, 255, 255));
    SetBkColor(mem, RGB(0, 0, 0));
    SetBkMode(mem, TRANSPARENT);
    TextOut(mem, 0, 0, label, len);
    // White on black, exclusive-or: drawn twice, the label is gone.
    const COLORREF text = SetTextColor(hdc, RGB(0, 0, 0));
    // When a monochrome bitmap is copied to a colour device, its 0 bits take the text colour and
    // its 1 bits the background colour. Black and white make the exclusive-or flip the letters and
    // leave the rest alone.
    const COLORREF back = SetBkColor(hdc, RGB(255, 255, 255));
    BitBlt(hdc, (r.right + r.left - ext.cx) / 2, (r.bottom + r.top - ext.cy) / 2, ext.cx, ext.cy,
           mem, 0, 0, SRCINVERT);
    SetTextColor(hdc, text);
    SetBkColor(hdc, back);
    // A bitmap cannot be deleted while it is selected in a device context, so the old one goes
    // back first.
    SelectObject(mem, oldBm);
  }
  if (mono) DeleteObject(mono);
  if (mem) DeleteDC(mem);
}

// Returns 0 when painting went through, and also when the image has no DIB to paint; otherwise it
// is nonzero.
extern "C" WORD AppPaint(HWND hwnd, HDC hdc, int, int, const RECT FAR* lprcUpdate) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return 1;
  SetBkMode(hdc, p->backgroundMode ? p->backgroundMode : OPAQUE);
  SetStretchBltMode(hdc, COLORONCOLOR);
  p->paintable = (p->hbi && p->hdib) ? 1 : 0;
  WORD result = 0;
  if (p->paintable) {
    HPALETTE old = p->hpal ? SelectPalette(hdc, p->hpal, TRUE) : HPALETTE();
    BITMAPINFOHEADER bi{};
    if (!p->hpal) {
      result = 1;
    } else if (!old) {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, "Unable to select hpalCurrent in AppPaint", HWND(), 0);
      result = 1;
    } else {
      // PaintImage draws through palette indexes, so the palette has to be realized before it
      // runs.
      RealizePalette(hdc);
      if (!DIBINFO(p->hdib, &bi)) {
        result = SHOW_ERROR(IDS_BADDIB, HWND(), 0);
      } else {
        // The box must go before the image is repainted. Painting over part of it would make the
        // later exclusive-or draw that part again and not remove it.
        EraseBox();
        PaintImage(p, hwnd, hdc, lprcUpdate);
        POINT pt;
        // Puts the box back on the fresh pixels if the pointer is still over the client area.
        if (CursorInClient(hwnd, &pt)) TrackPixelBox(hwnd, &pt);
      }
      // The old palette is selected again so that the device context goes back without holding the
      // image's own.
      SelectPalette(hdc, old, TRUE);
    }
  }
  // The frame is an inversion, so it has to come after the image pixels it inverts.
  if (result == 0) DrawAoiRectangle(hdc, &p->aoiRect);
  UnlockImageRecord(hwnd);
  return result;
}

// Shrinks the whole image into the given rectangle, whatever the zoom and scroll. Unlike in
// AppPaint, the rectangle must not be null.
extern "C" WORD PaintIcon(HWND hwnd, HDC hdc, const RECT FAR* lprcUpdate, BOOL fRealize) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    ReportNoRecord();
    return 1;
  }
  SetBkMode(hdc, p->backgroundMode ? p->backgroundMode : OPAQUE);
  SetStretchBltMode(hdc, COLORONCOLOR);
  WORD result = 0;
  if (p->hdib) {
    if (!p->hpal) {
      result = 1;
    } else {
      HPALETTE old = SelectPalette(hdc, p->hpal, TRUE);
      if (fRealize) RealizePalette(hdc);
      BITMAPINFOHEADER bi{};
      const int w = lprcUpdate->right - lprcUpdate->left;
      const int ht = lprcUpdate->bottom - lprcUpdate->top;
      if (!DIBINFO(p->hdib, &bi) ||
          !STRETCHDIBBLT(hdc, lprcUpdate->left, lprcUpdate->top, w, ht, p->hdib, 0, 0,
                         int(bi.biWidth), int(bi.biHeight), SRCCOPY, WORD(p->colorUsage)))
        result = 1;
      if (old) SelectPalette(hdc, old, TRUE);
    }
  }
  UnlockImageRecord(hwnd);
  return result;
}

extern "C" LRESULT PaintImageWindow(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) {
    // EndPaint is called even without a device context, to close the paint cycle that BeginPaint
    // opened.
    EndPaint(hwnd, &ps);
    return 1;
  }
  LRESULT result;
  if (IsIconic(hwnd)) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    result = PaintIcon(hwnd, dc, &rc, hwnd != ActiveImageWindow);
  } else {
    // The image comes first because it would cover the overlays and the selection frame.
    result = AppPaint(hwnd, dc, 0, 0, &ps.rcPaint);
    PaintOverlays(hwnd, dc, &ps.rcPaint);
    RedrawSelectionFrame(hwnd, dc, &ps.rcPaint);
  }
  EndPaint(hwnd, &ps);
  return result;
}

extern "C" void UpdateScrollRanges(HWND hwnd) {
  if (g_rangesRunning) return;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return;
  g_rangesRunning = TRUE;
  const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
  const int cyBar = GetSystemMetrics(SM_CYHSCROLL), cxBar = GetSystemMetrics(SM_CXVSCROLL);
  RECT client;
  GetClientRect(hwnd, &client);
  // bare becomes the client area with no scroll bars and barred the one with both. The style bits
  // tell which bars are showing now, so each side is either grown or shrunk from the present
  // client area.
  RECT bare = client, barred = client;
  // The area without bars is the client area the window's frame leaves
  // when no bar is shown: growing the client by a bar's size less one, as
  // on a screen whose bars overlap the frame by a pixel, comes out a pixel
  // short here, and a window sized to its image then keeps both bars.
  RECT frame{0, 0, 0, 0}, outer{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, DWORD(GetWindowLong(hwnd, GWL_EXSTYLE)));
  GetWindowRect(hwnd, &outer);
  const bool framed = !IsIconic(hwnd);
  if (style & WS_HSCROLL)
    bare.bottom = framed ? (outer.bottom - outer.top) - (frame.bottom - frame.top)
                         : bare.bottom + cyBar - 1;
  else
    barred.bottom -= cyBar;
  if (style & WS_VSCROLL)
    bare.right = framed ? (outer.right - outer.left) - (frame.right - frame.left)
                        : bare.right + cxBar - 1;
  else
    barred.right -= cxBar;
  const double z = p->zoom;
  if (z > 1.1) {
    AlignRectToGrid(&bare, Round(z));
    AlignRectToGrid(&barred, Round(z));
  }
  const int zh = int(z * p->height), zw = int(z * p->width);
  // How far the zoomed image sticks out of the window in each direction, if no bar is shown.
  int vex = zh - bare.bottom;
  int hex = zw - bare.right;
  // One bar takes room from the other direction. A 400x300 image in a 400x290 area with 16-pixel
  // bars is 10 too high; the vertical bar leaves a width of 384, so hex becomes 16 and vex grows
  // to 26.
  if (vex > 0) hex = zw - barred.right;
  if (hex > 0) vex = zh - barred.bottom;
  if (vex < 0) vex = 0;
  if (hex < 0) hex = 0;
  UnlockImageRecord(hwnd);
  // A position beyond the new range is pulled back by Windows, which shifts the picture, so the
  // whole window is repainted.
  if (vex < GetScrollPos(hwnd, SB_VERT) || hex < GetScrollPos(hwnd, SB_HORZ))
    InvalidateRect(hwnd, nullptr, TRUE);
  // Range 0 to 0 hides the bar.
  SetScrollRange(hwnd, SB_VERT, 0, vex, TRUE);
  SetScrollRange(hwnd, SB_HORZ, 0, hex, TRUE);
  g_rangesRunning = FALSE;
}

extern "C" void SizeImageWindowToZoom(HWND hwnd, BOOL fPostRedo) {
  if (IsIconic(hwnd)) return;
  // A maximized window keeps its size, and only its scroll ranges follow the zoom.
  if (IsZoomed(hwnd)) {
    UpdateScrollRanges(hwnd);
    return;
  }
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    ReportNoRecord();
    return;
  }
  RECT want{0, 0, int(p->width * p->zoom), int(p->height * p->zoom)};
  UnlockImageRecord(hwnd);
  // Adds the window's frame around the wanted client size.
  AdjustWindowRect(&want, DWORD(GetWindowLong(hwnd, GWL_STYLE)), FALSE);
  RECT now;
  GetWindowRect(hwnd, &now);
  POINT tl{now.left, now.top};
  // MoveWindow places a child in its parent's client coordinates, while GetWindowRect gives screen
  // coordinates.
  ScreenToClient(hWndMDIClient, &tl);
  RECT r{tl.x, tl.y, tl.x + (want.right - want.left), tl.y + (want.bottom - want.top)};
  RECT area;
  GetClientRect(hWndMDIClient, &area);
  if (r.left < 0 || r.top < 0 || r.right > area.right || r.bottom > area.bottom) {
    const int w = r.right - r.left, ht = r.bottom - r.top;
    // A window that would stick out of the MDI area goes to its top left corner and is made no
    // larger than the area.
    r = RECT{0, 0, w < area.right ? w : area.right, ht < area.bottom ? ht : area.bottom};
    MoveWindow(hwnd, r.left, r.top, r.right, r.bottom, TRUE);
    InvalidateRect(hWndMDIClient, nullptr, FALSE);
    if (fPostRedo) PostMessage(hwnd, IWM_REDOSIZE, 0, 0);
  }
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  UpdateScrollRanges(hwnd);
}

namespace {

// One reading of zoom, image size and scroll positions, so the mappings need not keep the record
// locked.
struct View {
  double z;
  int W, H, h, v;
};

bool ReadView(HWND hwnd, View* view) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    ReportNoRecord();
    return false;
  }
  *view = View{p->zoom, p->width, p->height, GetScrollPos(hwnd, SB_HORZ),
               GetScrollPos(hwnd, SB_VERT)};
  UnlockImageRecord(hwnd);
  return true;
}

}  // namespace

namespace {

// Adds the scroll position and divides by the zoom: at zoom 2 and scroll 10, x 5 is pixel 7. A
// point outside the image still gets its pixel written and returns FALSE; only without a record
// does lpPixel stay untouched.
BOOL ClientToPixel(HWND hwnd, POINT pt, bool fromBottom, POINT FAR* lpPixel) {
  View s;
  if (!ReadView(hwnd, &s)) return FALSE;
  lpPixel->x = int((pt.x + s.h) / s.z);
  const int row = int((pt.y + s.v) / s.z);
  // In an image 100 rows high, row 3 from the top is row 96 from the bottom.
  lpPixel->y = fromBottom ? s.H - 1 - row : row;
  return lpPixel->x >= 0 && lpPixel->x < s.W && lpPixel->y >= 0 && lpPixel->y < s.H;
}

}  // namespace

extern "C" BOOL ClientToImagePixel(HWND hwnd, POINT pt, POINT FAR* lpPixel) {
  return ClientToPixel(hwnd, pt, true, lpPixel);
}

extern "C" BOOL ClientToImagePixelTopDown(HWND hwnd, POINT pt, POINT FAR* lpPixel) {
  return ClientToPixel(hwnd, pt, false, lpPixel);
}

// Gives the top left corner of the enlarged pixel, with rows counted from the bottom. At height
// 100, zoom 2 and no scroll, row 96 lands at 198 - 192 = 6. FALSE means the corner is outside the
// client area, but the point is still set.
extern "C" BOOL ImagePixelToClient(HWND hwnd, POINT pixel, POINT FAR* lpPoint) {
  View s;
  if (!ReadView(hwnd, &s)) return FALSE;
  lpPoint->x = int(pixel.x * s.z) - s.h;
  lpPoint->y = int((s.H - 1) * s.z) - int(pixel.y * s.z) - s.v;
  RECT rc;
  GetClientRect(hwnd, &rc);
  return lpPoint->x >= 0 && lpPoint->y >= 0 && lpPoint->x < rc.right && lpPoint->y < rc.bottom;
}

// Image rows count upward, so the client's bottom edge supplies the smaller y, stored as top.
extern "C" BOOL ClientRectToImageRect(HWND hwnd, const RECT FAR* c, RECT FAR* out) {
  if (!IsImageWindow(hwnd)) return FALSE;
  POINT a, b;
  ClientToImagePixel(hwnd, POINT{c->left, c->top}, &a);
  ClientToImagePixel(hwnd, POINT{c->right, c->bottom}, &b);
  *out = RECT{a.x, b.y, b.x, a.y};
  return TRUE;
}

// The reverse flip: the image rectangle's bottom, its larger y, becomes the client top.
extern "C" BOOL ImageRectToClient(HWND hwnd, const RECT FAR* img, RECT FAR* out) {
  if (!IsImageWindow(hwnd)) return FALSE;
  POINT a, b;
  ImagePixelToClient(hwnd, POINT{img->left, img->top}, &a);
  ImagePixelToClient(hwnd, POINT{img->right, img->bottom}, &b);
  *out = RECT{a.x, b.y, b.x, a.y};
  return TRUE;
}

// Moves a point to the corner of its image pixel by mapping it there and back. At zoom 4 without
// scroll, x 10 is pixel 2 and becomes 8. Below zoom 2 the point is left as it is.
extern "C" BOOL SnapPointToPixel(HWND hwnd, POINT FAR* lpPoint) {
  View s;
  if (!ReadView(hwnd, &s)) return FALSE;
  if (int(s.z + 0.01) > 1) {
    POINT pixel;
    ClientToImagePixel(hwnd, *lpPoint, &pixel);
    ImagePixelToClient(hwnd, pixel, lpPoint);
  }
  return TRUE;
}

extern "C" void TrackPixelBox(HWND hwnd, const POINT FAR* lpPoint) {
  if (!lpPoint) {
    EraseBox();
    return;
  }
  View s;
  if (!ReadView(hwnd, &s)) return;
  const int n = int(s.z + 0.01);
  if (n < 2) return;
  const int pen = AnnotationPenWidths[GetAnnotationPenSize()];
  RECT box;
  // Integer division drops the point to its cell's corner: 10 at zoom 4 gives 8. This matches the
  // picture while scroll positions are multiples of the zoom, which ZoomImage sees to.
  box.left = lpPoint->x / n * n;
  box.top = lpPoint->y / n * n;
  box.right = box.left + n * pen;
  box.bottom = box.top + n * pen;
  // While the pointer stays within one cell nothing is redrawn, which avoids flicker.
  if (hwnd == g_boxWindow && EqualRect(&box, &g_boxRect)) return;
  EraseBox();
  HDC dc = GetDC(hwnd);
  if (!dc) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return;
  }
  DrawFocusRect(dc, &box);
  ReleaseDC(hwnd, dc);
  // Remembered only once the box is drawn, so EraseBox never removes one that isn't there.
  g_boxWindow = hwnd;
  g_boxRect = box;
}

extern "C" void ZoomImage(HWND hwnd, BOOL fIn, BOOL fAroundCursor) {
  if (GetTaskMode() == TASK_ANNOTATION) {
    MessageBox(ActiveImageWindow, LoadStringRotating(IDS_NOZOOMANNOTATING), szCaption,
               MB_OK | MB_ICONINFORMATION);
    return;
  }
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  POINT cursor;
  const bool fromCursor = fAroundCursor && CursorInClient(hwnd, &cursor);
  POINT pixel;
  // The pixel to keep in view is found before the zoom changes, because the mapping uses the zoom
  // in the record.
  ClientToImagePixel(hwnd, fromCursor ? cursor : POINT{rc.right / 2, rc.bottom / 2}, &pixel);
  double z = p->zoom * (fIn ? 2.0 : 0.5);
  // Each step doubles or halves, between one sixteenth and sixteen times.
  if (z < 0.0625) z = 0.0625;
  if (z > 16.0) z = 16.0;
  p->zoom = z;
  EraseBox();
  // The ranges come first, since SetScrollPos holds a position within the range in force.
  UpdateScrollRanges(hwnd);
  // With both positions at 0, the mapping below gives the pixel's place in the unscrolled picture.
  // Taking off half the client size then gives the scroll that centres it.
  SetScrollPos(hwnd, SB_HORZ, 0, FALSE);
  SetScrollPos(hwnd, SB_VERT, 0, FALSE);
  POINT at;
  ImagePixelToClient(hwnd, pixel, &at);
  int h = at.x - rc.right / 2, v = at.y - rc.bottom / 2;
  const int n = int(z + 0.001);
  if (n > 1) {
    // Rounds down to a multiple of the zoom, also below zero: at n 4, 10 gives 8 and -5 gives -8.
    // Whole cells then start at the client's edge.
    h = h >= 0 ? h / n * n : -((-h + n - 1) / n * n);
    v = v >= 0 ? v / n * n : -((-v + n - 1) / n * n);
  }
  SetScrollPos(hwnd, SB_HORZ, h, TRUE);
  SetScrollPos(hwnd, SB_VERT, v, TRUE);
  UpdateScrollRanges(hwnd);
  UnlockImageRecord(hwnd);
  // Zooming out can uncover background beside the smaller image, so only then is it erased.
  InvalidateRect(hwnd, nullptr, !fIn);
  if (fAroundCursor) {
    UpdateWindow(hwnd);
    // Mapped again because the real scroll position may have been held at the end of its range.
    // The pointer then follows the pixel to where it really is.
    ImagePixelToClient(hwnd, pixel, &at);
    ClientToScreen(hwnd, &at);
    SetCursorPos(at.x, at.y);
  }
}
