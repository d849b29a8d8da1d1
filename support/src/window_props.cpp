// 32-bit window properties as two 16-bit halves, and the window user long.
#include <qz_diag.h>
#include <qz_string.h>
#include <qz_window.h>

namespace {

// "Lo" or "Hi" and the first 15 characters of the name.
struct HalfNames {
  char lo[18];
  char hi[18];
};

bool NamesOf(LPCSTR name, HalfNames& out) {
  if (!name || QZ_ISTEXTID(name)) {
    AUXprintf(0, "Not prepared to handle atoms here yet.");
    return false;
  }
  lstrcpy(out.lo, "Lo");
  lstrcpyn(out.lo + 2, name, 16);
  lstrcpy(out.hi, "Hi");
  lstrcpyn(out.hi + 2, name, 16);
  return true;
}

constexpr int kUserLong = 8;

}  // namespace

extern "C" {

BOOL QZSetWindowPropLong(HWND hwnd, LPCSTR lpszName, LONG lValue) {
  HalfNames n;
  if (!IsWindow(hwnd) || !NamesOf(lpszName, n)) return FALSE;
  DWORD v = static_cast<DWORD>(lValue);
  BOOL lo = SetProp(hwnd, n.lo, HANDLE(LOWORD(v)));
  BOOL hi = SetProp(hwnd, n.hi, HANDLE(HIWORD(v)));
  return lo && hi;
}

LONG QZGetWindowPropLong(HWND hwnd, LPCSTR lpszName) {
  HalfNames n;
  if (!IsWindow(hwnd) || !NamesOf(lpszName, n)) return 0;
  WORD lo = static_cast<WORD>(GetProp(hwnd, n.lo));
  WORD hi = static_cast<WORD>(GetProp(hwnd, n.hi));
  return static_cast<LONG>(MAKELONG(lo, hi));
}

BOOL QZRemoveWindowPropLong(HWND hwnd, LPCSTR lpszName) {
  HalfNames n;
  if (!IsWindow(hwnd) || !NamesOf(lpszName, n)) return FALSE;
  // A half that holds 0 cannot be told from a missing one.
  bool lo = static_cast<bool>(RemoveProp(hwnd, n.lo));
  bool hi = static_cast<bool>(RemoveProp(hwnd, n.hi));
  return lo && hi;
}

BOOL QZSetWindowUserLong(HWND hwnd, LONG lValue) {
  if (!IsWindow(hwnd)) return FALSE;
  return SetWindowLong(hwnd, kUserLong, lValue) == 0;
}

LONG QZGetWindowUserLong(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<LONG>(GetWindowLong(hwnd, kUserLong));
}

void QZClearWindowUserLong(HWND hwnd) {
  if (IsWindow(hwnd)) SetWindowLong(hwnd, kUserLong, 0);
}

}  // extern "C"
