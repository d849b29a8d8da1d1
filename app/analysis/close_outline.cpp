// A closed outline is filled into the source and scratch planes, labelled
// from the scratch plane and measured as one object.
#include "measurement.h"

#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "measurement_ids.h"
#include "objects.h"
#include "overlay.h"
#include "settings.h"
#include "state.h"
#include "status.h"

#include <algorithm>
#include <vector>

namespace {

// Fills the region into a plane through a lent surface; false when the
// surface could not be had (shown).
bool FillInto(HWND hwnd, short slot, HRGN region) {
  WORD error = 0;
  HDC dc = GetOverlayDC(hwnd, slot, &error);
  if (!dc) return false;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  if (white) {
    FillRgn(dc, region, white);
    DeleteObject(white);
  }
  ReleaseOverlayDC(hwnd, slot, dc);
  return true;
}

WORD Measure(HWND hwnd, const RECT& box) {
  // Labelling must succeed first, as the measurement below asks for object 1, the number given
  // here.
  if (WORD e = LabelPlaneObject(hwnd, 4, 1, &box)) return e;
  LPIMAGEPRIVDATA image = LockImageRecord(hwnd);
  if (!image) return SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE),
                                     HWND(), 0);
  WORD result = 0;
  // An object table that already exists is reused; otherwise one is allocated and stays with the
  // image record.
  if (!image->hObj) image->hObj = GlobalAlloc(GHND, 2 * sizeof(ObjectRecord));
  if (!image->hObj) {
    SHOW_ERROR(IDS_NOOBJSPACE, HWND(), 0);
    result = IDS_NOMEMORY;
  } else if (!GlobalLock(image->hObj)) {
    result = SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  } else {
    // The table stays locked during the call although the pointer is not kept; MeasureObject
    // receives the image record instead.
    result = MeasureObject(1, image, image->hbi, short(box.left), short(box.right),
                           short(box.top), short(box.bottom), image->width, image->height);
    GlobalUnlock(image->hObj);
  }
  UnlockImageRecord(hwnd);
  return result;
}

}  // namespace

extern "C" WORD CloseOutline(HWND hwnd) {
  MeasurementWorkState& w = MeasurementWork;
  BeginWaitCursor();
  // The destructor ends the wait cursor on each return path, including the early ones for drawing
  // errors.
  struct End {
    ~End() { EndWaitCursor(); }
  } end;
  const short source = MeasurementSourceSlot();
  POINT from{0, 0}, to{0, 0};
  // The casts to short keep the sign of the packed coordinates: a point one pixel left of the
  // client area has low word 0xFFFF and must become -1, not 65535.
  ClientToImagePixel(hwnd, POINT{short(LOWORD(w.recentPoints[2])), short(HIWORD(w.recentPoints[2]))},
                     &from);
  ClientToImagePixel(hwnd, POINT{short(LOWORD(w.startPoint)), short(HIWORD(w.startPoint))}, &to);
  if (WORD e = DrawOverlayLine(source, short(from.x), short(from.y), short(to.x), short(to.y)))
    return e;
  if (WORD e = DrawOverlayLine(4, short(from.x), short(from.y), short(to.x), short(to.y)))
    return e;
  // Without traced pixels there is no area to fill or measure; the closing line stays drawn and
  // the result is success.
  if (!w.tracePixels || w.traceLength == 0) return 0;
  // The box: left and lowest row, one past the last column and row.
  RECT box{w.tracePixels[0].x, w.tracePixels[0].y, w.tracePixels[0].x, w.tracePixels[0].y};
  for (WORD k = 0; k < w.traceLength; ++k) {
    box.left = std::min(box.left, w.tracePixels[k].x);
    box.top = std::min(box.top, w.tracePixels[k].y);
    box.right = std::max(box.right, w.tracePixels[k].x);
    box.bottom = std::max(box.bottom, w.tracePixels[k].y);
  }
  // Turns the inclusive maxima into exclusive bounds: columns 10 to 14 give left 10 and right 15,
  // a width of 5.
  ++box.right;
  ++box.bottom;
  const int height = short(GetImageWindowInfo(hwnd, IWI_HEIGHT));
  // Traced rows count from the bottom, drawing rows from the top: with height 200, row 0 becomes
  // 199. The box keeps the bottom-up rows, which is what Measure is given.
  std::vector<POINT> drawing(w.traceLength);
  for (WORD k = 0; k < w.traceLength; ++k)
    drawing[k] = POINT{w.tracePixels[k].x, int(height - 1 - w.tracePixels[k].y)};
  // ALTERNATE fills by the even-odd rule, so where an outline crosses itself, an area enclosed
  // twice stays empty. The polygon joins its last point to its first.
  HRGN region = CreatePolygonRgn(drawing.data(), int(drawing.size()), ALTERNATE);
  if (region) {
    FillInto(hwnd, source, region);
    RECT pixels{box.left, box.top, box.right, box.bottom}, client{};
    ImageRectToClient(hwnd, &pixels, &client);
    InvalidateRect(hwnd, &client, FALSE);
    UpdateWindow(hwnd);
    // Plane 4 is the one Measure labels, so it has to be filled before that call; the source plane
    // was filled for the image itself.
    FillInto(hwnd, 4, region);
    DeleteObject(region);
  } else {
    DrawOverlayLine(4, short(box.left), short(box.top), short(box.right), short(box.bottom));
  }
  const WORD result = Measure(hwnd, box);
  InvalidateRect(hwnd, nullptr, FALSE);
  return result;
}
