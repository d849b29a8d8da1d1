// WinHelp: the help viewer is an outside module, started on first use as
// Windows starts its viewer program.
#include <windows.h>

#include "kernel/memory_guard.h"

#include <w16/diag.h>

namespace {

using HelpRequest = BOOL (*)(HWND, LPCSTR, UINT, DWORD);

HelpRequest Viewer() {
  static HelpRequest request = [] {
    HINSTANCE module = LoadLibrary("WINHELP.DLL");
    if (WORD(module) < 32) return HelpRequest(nullptr);
    return reinterpret_cast<HelpRequest>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "WINHELPREQUEST")));
  }();
  return request;
}

}  // namespace

extern "C" BOOL WinHelp(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) {
  return w16::GuardedCall(FALSE, [&]() -> BOOL {
    if (HelpRequest request = Viewer()) return request(hwnd, lpszHelpFile, fuCommand, dwData);
    w16::Log("WinHelp %s command %u data %lu: no help viewer", lpszHelpFile ? lpszHelpFile : "",
             fuCommand, static_cast<unsigned long>(dwData));
    return FALSE;
  });
}
