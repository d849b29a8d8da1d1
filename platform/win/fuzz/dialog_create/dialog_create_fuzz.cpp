// Dialogs made from template bytes as a module file gives them: every
// control class, then the keys that walk them, then the dialog destroyed.
#include "user/dialog_internal.h"
#include "user/user_system.h"

#include <cstddef>
#include <cstdint>

// Dialogs measure their fonts; fontconfig keeps its configuration for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

BOOL FuzzDlgProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace w16::user;
  UserSystem::Reset();
  HWND dlg = CreateDialogIndirectParam(HINSTANCE(), std::span<const BYTE>(data, size), HWND(),
                                       &FuzzDlgProc, 0);
  if (dlg) {
    for (WPARAM vk : {WPARAM(VK_TAB), WPARAM(VK_DOWN), WPARAM(VK_RETURN), WPARAM('A')}) {
      MSG m{};
      m.hwnd = GetFocus() ? GetFocus() : dlg;
      m.message = WM_KEYDOWN;
      m.wParam = vk;
      IsDialogMessage(dlg, &m);
    }
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char buf[64];
      GetWindowText(c, buf, sizeof buf);
      SendMessage(c, WM_CHAR, 'x', 0);
    }
    if (IsWindow(dlg)) DestroyWindow(dlg);
  }
  UserSystem::Reset();
  return 0;
}
