// What the common dialogs share: the last call's extended error, their
// templates (the platform's own or the caller's), and the dialog procedure
// that hands each message to the caller's hook first.
#ifndef W16_SRC_COMMDLG_HOOKED_DIALOG_H
#define W16_SRC_COMMDLG_HOOKED_DIALOG_H

#include <windows.h>

#include <commdlg.h>

#include <optional>
#include <string>
#include <vector>

namespace w16::commdlg {

void SetExtendedError(DWORD code);
DWORD ExtendedError();

// Runs a dialog call so that no exception leaves it: the host running out
// of memory is the call's allocation failure.
template <class F>
BOOL Guarded(F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    SetExtendedError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
}

// lStructSize is a tag: the structure's 16-bit size or its size here.
inline bool StructSizeOk(DWORD given, DWORD size16, DWORD native) {
  return given == size16 || given == native;
}

// The Help button: the owner, when there is one, is sent the registered
// help message with the dialog and the caller's structure.
inline void SendHelpToOwner(HWND owner, HWND dlg, const void* structure) {
  if (owner)
    SendMessage(owner, RegisterWindowMessage(HELPMSGSTRING), WPARAM(WORD(dlg)),
                reinterpret_cast<LPARAM>(structure));
}

// A dialog template's bytes: the caller's named one when `useCaller`, else
// the platform's standard one. nullopt with the extended error set when it
// cannot be had.
std::optional<std::vector<BYTE>> LoadTemplate(bool useCaller, HINSTANCE instance, LPCSTR name,
                                              WORD standardId);

using Hook = UINT (*)(HWND, UINT, WPARAM, LPARAM);

// One running common dialog. The procedure calls the hook first with every
// message; a non-zero answer means handled. WM_INITDIALOG reaches the hook
// after Init, with the caller's structure as lParam.
class HookedDialog {
 public:
  virtual ~HookedDialog() = default;
  // Runs the dialog modally; the DialogBox result (-1 when it could not be
  // made).
  int Run(HINSTANCE instance, const std::vector<BYTE>& tmpl, HWND owner);

  HWND hwnd() const { return hwnd_; }

 protected:
  HookedDialog(Hook hook, LPARAM structure) : hook_(hook), structure_(structure) {}
  virtual void Init() = 0;
  virtual BOOL Command(WORD id, WORD code, HWND control) = 0;
  virtual BOOL Other(UINT, WPARAM, LPARAM) { return FALSE; }
  // Sends a message to the hook, 0 when there is none.
  UINT CallHook(UINT msg, WPARAM wParam, LPARAM lParam);
  // A message box with the dialog as owner and its title as caption.
  int Box(const std::string& text, UINT style = MB_OK | MB_ICONEXCLAMATION);

 private:
  static BOOL Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  BOOL Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);

  Hook hook_;
  LPARAM structure_;
  HWND hwnd_;
};

// Text helpers.
std::string Lower(std::string s);
std::string ItemText(HWND dlg, int id);

}  // namespace w16::commdlg

#endif  // W16_SRC_COMMDLG_HOOKED_DIALOG_H
