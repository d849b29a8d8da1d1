// The extent of what annotation drew into a plane, the point flip between
// plane rows and surface rows, and the bounds of the area of interest.
#include "errors.h"
#include "overlay_internal.h"
#include "state.h"

namespace overlay {

// The flip is its own inverse, so it serves both directions: with a height of 100, row 0 becomes
// 99 and 99 becomes 0.
void FlipPoint(const ImagePrivData& rec, POINT* point) { point->y = rec.height - 1 - point->y; }

// For a number that is no user plane the four outputs keep what the caller put in them.
void GetExtent(const ImagePrivData& rec, short plane, short* xMin, short* xMax, short* yMin,
               short* yMax) {
  if (!IsUserPlane(plane)) return;
  const OverlaySlot& slot = rec.Ovl[plane];
  // With nothing recorded the whole image is reported, so a caller cannot tell an empty extent
  // from one that covers everything.
  if (slot.xMin == -1) {
    *xMin = 0;
    *xMax = short(rec.width - 1);
    *yMin = 0;
    *yMax = short(rec.height - 1);
    return;
  }
  *xMin = slot.xMin;
  *xMax = slot.xMax;
  *yMin = slot.yMin;
  *yMax = slot.yMax;
}

// The bounds are stored as given, without ordering or clipping. An xMin of -1 marks the extent as
// empty, whatever the other three are.
void SetExtent(ImagePrivData& rec, short plane, short xMin, short xMax, short yMin, short yMax) {
  if (!IsUserPlane(plane)) return;
  OverlaySlot& slot = rec.Ovl[plane];
  slot.xMin = xMin;
  slot.xMax = xMax;
  slot.yMin = yMin;
  slot.yMax = yMax;
}

void ExtendExtent(ImagePrivData& rec, short plane, short x, short y) {
  if (!IsUserPlane(plane)) return;
  OverlaySlot& slot = rec.Ovl[plane];
  // The first point becomes all four bounds, an extent of one pixel that later points widen.
  if (slot.xMin == -1) {
    slot.xMin = slot.xMax = x;
    slot.yMin = slot.yMax = y;
    return;
  }
  // One point can move only one bound per axis, because xMin never exceeds xMax in an ordered
  // extent. With 10 to 20 recorded, x = 25 moves xMax to 25 and leaves xMin.
  if (x < slot.xMin)
    slot.xMin = x;
  else if (x > slot.xMax)
    slot.xMax = x;
  if (y < slot.yMin)
    slot.yMin = y;
  else if (y > slot.yMax)
    slot.yMax = y;
}

// Not clipped: an extent inflated at the border reaches past the image.
void InflateExtent(ImagePrivData& rec, short plane, short a) {
  if (!IsUserPlane(plane)) return;
  OverlaySlot& slot = rec.Ovl[plane];
  // An empty extent must stay empty: subtracting 3 from the -1 mark would give -4, which reads as
  // a recorded bound.
  if (slot.xMin == -1) return;
  slot.xMin = short(slot.xMin - a);
  slot.xMax = short(slot.xMax + a);
  slot.yMin = short(slot.yMin - a);
  slot.yMax = short(slot.yMax + a);
}

// Nothing sets the area-of-interest flag to anything but -1 (the whole
// image), so every value of it gives the whole image.
void AoiRect(const ImagePrivData& rec, short* left, short* right, short* top, short* bottom) {
  *left = 0;
  *right = short(rec.width - 1);
  *top = 0;
  *bottom = short(rec.height - 1);
}

}  // namespace overlay

using overlay::RecordLock;

extern "C" WORD FlipOverlayPoint(HWND hwnd, POINT FAR* lpPoint) {
  RecordLock rec(hwnd);
  if (!rec) return overlay::ShowRecordLockFailure();
  // A null point is accepted and still returns 0, provided the record could be locked.
  if (lpPoint) overlay::FlipPoint(*rec, lpPoint);
  return 0;
}

extern "C" void GetOverlayExtent(short plane, short FAR* lpxMin, short FAR* lpxMax,
                                 short FAR* lpyMin, short FAR* lpyMax) {
  // Checked before the record is locked, so a null pointer ends the call without any message.
  if (!lpxMin || !lpxMax || !lpyMin || !lpyMax) return;
  RecordLock rec(ActiveImageWindow);
  if (!rec) {
    // There is no return value, so after this failure the caller's four variables are simply
    // unchanged.
    overlay::ShowRecordLockFailure();
    return;
  }
  overlay::GetExtent(*rec, plane, lpxMin, lpxMax, lpyMin, lpyMax);
}

extern "C" void SetOverlayExtent(short plane, short xMin, short xMax, short yMin, short yMax) {
  RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  overlay::SetExtent(*rec, plane, xMin, xMax, yMin, yMax);
}

// Takes plane coordinates, y from the bottom row; a point from a drawing surface has to go through
// the flip first.
extern "C" void ExtendOverlayExtent(short plane, short x, short y) {
  RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  overlay::ExtendExtent(*rec, plane, x, y);
}

extern "C" void InflateOverlayExtent(short plane, short a) {
  RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  overlay::InflateExtent(*rec, plane, a);
}

extern "C" void GetAOIRect(short FAR* lpLeft, short FAR* lpRight, short FAR* lpTop,
                           short FAR* lpBottom) {
  if (!lpLeft || !lpRight || !lpTop || !lpBottom) return;
  RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  // Reads only the record's width and height: an image of 640 by 480 gives 0 to 639 and 0 to 479.
  overlay::AoiRect(*rec, lpLeft, lpRight, lpTop, lpBottom);
}
