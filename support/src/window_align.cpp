// Rectangle alignment against a reference rectangle.
#include <qz_window.h>

namespace {

// The new near edge of a span of `size` placed against the reference span
// [refNear, refFar) by one nibble of the code. Halves truncate toward zero.
int Place(int nibble, int near, int size, int refNear, int refFar) {
  switch (nibble) {
    case 1:
      return refNear - size;
    case 2:
      return refNear - size / 2;
    case 3:
      return refNear;
    case 5:
      return refFar - size;
    case 6:
      return refFar - size / 2;
    case 7:
      return refFar;
    case 8:
      return near;
    default:
      return refNear + (refFar - refNear) / 2 - size / 2;
  }
}

}  // namespace

extern "C" void QZAlignRect(LPRECT lprc, LPCRECT lprcRef, WORD wCode) {
  if (!lprc || !lprcRef) return;
  int width = lprc->right - lprc->left;
  int height = lprc->bottom - lprc->top;
  lprc->left = Place((wCode >> 4) & 0x0F, lprc->left, width, lprcRef->left, lprcRef->right);
  lprc->top = Place(wCode & 0x0F, lprc->top, height, lprcRef->top, lprcRef->bottom);
  lprc->right = lprc->left + width;
  lprc->bottom = lprc->top + height;
}
