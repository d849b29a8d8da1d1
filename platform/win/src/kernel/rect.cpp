// The rectangle calls. A NULL rectangle is refused quietly (FALSE or no
// effect), so that a bad pointer from a caller never becomes a crash here.
#include <windows.h>

#include <algorithm>

namespace {

// A rectangle is empty when its width or height is zero or negative, so an inverted one (left 5,
// right 3) counts as empty too.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

extern "C" {

void SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (r) *r = RECT{left, top, right, bottom};
}

void SetRectEmpty(LPRECT r) {
  if (r) *r = RECT{0, 0, 0, 0};
}

void CopyRect(LPRECT dest, LPCRECT src) {
  if (dest && src) *dest = *src;
}

BOOL IsRectEmpty(LPCRECT r) { return !r || Empty(*r); }

// Compares edges, not emptiness: two empty rectangles at different places are unequal, and NULL
// equals nothing, not even NULL.
BOOL EqualRect(LPCRECT a, LPCRECT b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

// The left and top edges are inside, the right and bottom ones outside: 0 to 10 holds 0 and 9 but
// not 10.
BOOL PtInRect(LPCRECT r, POINT pt) {
  return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest) return FALSE;
  if (!a || !b) {
    SetRectEmpty(dest);
    return FALSE;
  }
  // Built in a local so that dest may be a or b. Ranges 0-10 and 10-20 give left 10, right 10,
  // which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (Empty(r)) {
    SetRectEmpty(dest);
    return FALSE;
  }
  *dest = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest) return FALSE;
  // An empty input is left out, since its coordinates would otherwise stretch the result.
  bool use_a = a && !Empty(*a);
  bool use_b = b && !Empty(*b);
  if (!use_a && !use_b) {
    SetRectEmpty(dest);
    return FALSE;
  }
  if (!use_a) {
    *dest = *b;
  } else if (!use_b) {
    *dest = *a;
  } else {
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

void OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

void InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
}

}  // extern "C"
