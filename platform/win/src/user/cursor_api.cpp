// The cursor and icon functions of the Windows API.
#include "kernel/memory_guard.h"
#include "user/cursor_icon.h"
#include "user/user_system.h"

using w16::GuardedCall;
using w16::user::System;

extern "C" {

// Cursors and icons come from the same store, so Load gives an HICON for both and the handle's
// 16-bit value is rewrapped as a cursor. The true flag picks the cursor resources.
HCURSOR LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) {
  return GuardedCall(HCURSOR(),
                     [&] { return HCURSOR(WORD(System().icons.Load(hinst, lpszCursor, true))); });
}

HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
  return GuardedCall(HICON(), [&] { return System().icons.Load(hinst, lpszIcon, false); });
}

HCURSOR CreateCursor(HINSTANCE hinst, int xHotSpot, int yHotSpot, int nWidth, int nHeight,
                     const void* lpvANDplane, const void* lpvXORplane) {
  return GuardedCall(HCURSOR(), [&] {
    return System().icons.CreateCursor(hinst, xHotSpot, yHotSpot, nWidth, nHeight, lpvANDplane,
                                       lpvXORplane);
  });
}

HICON CreateIcon(HINSTANCE hinst, int nWidth, int nHeight, BYTE bPlanes, BYTE bBitsPixel,
                 const void* lpvANDbits, const void* lpvXORbits) {
  return GuardedCall(HICON(), [&] {
    return System().icons.CreateIcon(hinst, nWidth, nHeight, bPlanes, bBitsPixel, lpvANDbits,
                                     lpvXORbits);
  });
}

// The handle goes back to an HICON by its 16-bit value, the reverse of LoadCursor. A result of
// FALSE covers both a handle that names no picture and a picture of the system's own.
BOOL DestroyCursor(HCURSOR hcur) {
  return GuardedCall(BOOL(FALSE),
                     [&] { return System().icons.Destroy(HICON(WORD(hcur))) ? TRUE : FALSE; });
}

BOOL DestroyIcon(HICON hicon) {
  return GuardedCall(BOOL(FALSE), [&] { return System().icons.Destroy(hicon) ? TRUE : FALSE; });
}

// A handle that names no picture changes nothing, and the result is then the cursor still in use.
HCURSOR SetCursor(HCURSOR hcur) {
  return GuardedCall(HCURSOR(), [&] { return System().icons.Set(hcur); });
}

HCURSOR GetCursor(void) {
  return GuardedCall(HCURSOR(), [&] { return System().icons.Current(); });
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hicon) {
  return GuardedCall(BOOL(FALSE), [&] {
    // Find gives null for a handle without a picture, and the test below stops before using it. It
    // doesn't look at the cursor flag, so a cursor's handle draws as well.
    const w16::user::CursorIcon* icon = System().icons.Find(hicon);
    return icon && w16::user::DrawCursorIcon(hdc, x, y, *icon) ? TRUE : FALSE;
  });
}

}  // extern "C"
