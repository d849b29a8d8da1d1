// The annotation state and its values at start-up, the pen and plane
// cycling, and the rectangles that confine the cursor during a figure.
#include "annotation.h"

#include <cmath>

#include "errors.h"
#include "image_windows.h"
#include "overlay_internal.h"
#include "state.h"

AnnotationState Annotation = {
    1,  // current plane: plane 2
    0,  // pen size index
    1,  // pen width
    0,  // tool
    0,  // click count
    {0, 0}, {0, 0}, {0, 0},
    HDC(), HWND(), 0,
    HDC(), HWND(), HPEN(), nullptr, 0,
    "", {0, 0}, {0, 0}, {0, 0}, 0,
};

extern "C" {
const short AnnotationPenWidths[3] = {1, 5, 9};
}

// The workspace and the tool box read these names.
short& AnnotationOverlay = Annotation.currentPlane;
short& DrawingToolCode = Annotation.tool;
short& FigureClickCount = Annotation.clickCount;
short& AnnotationDrawingCount = Annotation.clickCount;

extern "C" short GetAnnotationPenSize(void) { return Annotation.penSizeIndex; }

extern "C" short NextAnnotationPenSize(void) {
  Annotation.penSizeIndex = annotation::NextPenIndex(Annotation.penSizeIndex);
  Annotation.penWidth = AnnotationPenWidths[Annotation.penSizeIndex];
  return Annotation.penSizeIndex;
}

extern "C" short NextAnnotationOverlay(void) {
  overlay::RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return -1;
  }
  Annotation.currentPlane = short((Annotation.currentPlane + 1) & 3);
  return Annotation.currentPlane;
}

extern "C" void ShrinkRect(RECT FAR* lprc, short a) {
  lprc->left += a;
  lprc->top += a;
  lprc->right -= a;
  lprc->bottom -= a;
}

extern "C" void ClientRectToScreen(HWND hwnd, RECT FAR* lprc) {
  POINT a{lprc->left, lprc->top}, b{lprc->right, lprc->bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  *lprc = RECT{a.x, a.y, b.x, b.y};
}

extern "C" RECT GetAnnotationClipRect(HWND hwnd, short penWidth) {
  RECT image{0, 0, 0, 0};
  {
    overlay::RecordLock rec(hwnd);
    if (rec) image = RECT{0, 0, rec->width - 1, rec->height - 1};
  }
  RECT client;
  ImageRectToClient(hwnd, &image, &client);
  if (client.left > client.right) std::swap(client.left, client.right);
  if (client.top > client.bottom) std::swap(client.top, client.bottom);
  client.right += 1;
  client.bottom += 1;
  ClientRectToScreen(hwnd, &client);
  RECT window, mdi;
  GetClientRect(hwnd, &window);
  ClientRectToScreen(hwnd, &window);
  GetClientRect(hWndMDIClient, &mdi);
  ClientRectToScreen(hWndMDIClient, &mdi);
  const short h = short(penWidth / 2);
  ShrinkRect(&client, h);
  ShrinkRect(&window, h);
  ShrinkRect(&mdi, h);
  RECT both, all{0, 0, 0, 0};
  IntersectRect(&both, &client, &window);
  IntersectRect(&all, &both, &mdi);
  return all;
}

namespace annotation {

void ArrowBarbs(POINT tail, POINT tip, POINT out[2]) {
  // The head's half-angle and length are fixed, so every arrow gets the
  // same head whatever its direction.
  constexpr double kCos = 0.9463267, kSin = 0.3232117, kLength = 10.0;
  const double theta = std::atan2(double(tip.y - tail.y), double(tip.x - tail.x));
  const double c = std::cos(theta), s = std::sin(theta);
  for (int i = 0; i < 2; ++i) {
    const double x = -kLength * kCos, y = (i ? kLength : -kLength) * kSin;
    out[i].x = tip.x + LONG(std::trunc(x * c - y * s));
    out[i].y = tip.y + LONG(std::trunc(x * s + y * c));
  }
}

POINT SnapToAxis(POINT start, POINT pt) {
  if (std::abs(start.x - pt.x) > std::abs(start.y - pt.y))
    pt.y = start.y;
  else
    pt.x = start.x;
  return pt;
}

}  // namespace annotation
