// GetDC, GetWindowDC and ReleaseDC.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "user/user_system.h"

using w16::GuardedCall;
using w16::user::System;
using Kind = w16::user::WindowDcs::Kind;

extern "C" {

// A null window gets a DC on the whole screen. A stale handle returns 0 before GetForCaller runs,
// so it leaves a pending FailNext to a later call.
HDC GetDC(HWND hwnd) {
  return GuardedCall(HDC(), [&] {
    auto& s = System();
    if (!hwnd) return s.dcs.GetForCaller(hwnd, Kind::Screen);
    if (!s.windows.Find(hwnd)) return HDC();
    return s.dcs.GetForCaller(hwnd, Kind::Client);
  });
}

HDC GetWindowDC(HWND hwnd) {
  return GuardedCall(HDC(), [&] {
    auto& s = System();
    if (!hwnd) return s.dcs.GetForCaller(hwnd, Kind::Screen);
    if (!s.windows.Find(hwnd)) return HDC();
    return s.dcs.GetForCaller(hwnd, Kind::Window);
  });
}

// The window argument is ignored: the registry finds its entry by the DC handle alone.
int ReleaseDC(HWND, HDC hdc) {
  return GuardedCall(0, [&] { return System().dcs.Release(hdc) ? 1 : 0; });
}

}  // extern "C"
