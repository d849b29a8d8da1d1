// The task's modeless windows (those with the property "IsModeless"), which
// a box can keep disabled while it is up, and the main window of a window.
#include "percio.h"
#include "percio_internal.h"

extern "C" {

HWND WINAPI GETMAINWINDOW(HWND hwnd) {
  if (!hwnd) return hwnd;
  for (HWND up = GetParent(hwnd); up; up = GetParent(up)) hwnd = up;
  return hwnd;
}

BOOL WINAPI ENUMWINDOWFUNC(HWND hwnd, LPARAM lParam) {
  if (GetProp(hwnd, kModelessProp)) EnableWindow(hwnd, LOWORD(lParam) != 0);
  return TRUE;
}

BOOL WINAPI ENABLEMODELESSDIALOGS(BOOL fEnable) {
  auto callback = reinterpret_cast<WNDENUMPROC>(GetProcAddress(PercioInstance(), "EnumWindowFunc"));
  if (callback) EnumTaskWindows(GetCurrentTask(), callback, LPARAM(WORD(fEnable ? 1 : 0)));
  return TRUE;
}

}  // extern "C"
