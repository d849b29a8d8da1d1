/*
 * Runs the common dialogs' windows through one static procedure that finds the C++ object behind
 * each window. Run places the object on a list of starting dialogs; the first message from an
 * unknown window binds it to the newest entry, and later messages find it by handle. Dispatch then
 * offers each message to the caller's hook before the derived class. The same shared state keeps
 * the last extended error, which stays until a later call sets it.
 */
#include "commdlg/hooked_dialog.h"

#include "kernel/strings_charset.h"
#include "user/dialog_internal.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace w16::commdlg {
namespace {

// The common dialogs' state: the last call's error and the dialogs running
// (a hook may open another one).
struct Dialogs {
  DWORD error = 0;
  std::unordered_map<WORD, HookedDialog*> byWindow;
  std::vector<HookedDialog*> starting;
};

Dialogs& State() {
  // Allocated once and never destroyed, so it stays usable while other static objects are being
  // torn down.
  static auto* s = new Dialogs();
  return *s;
}

}  // namespace

void SetExtendedError(DWORD code) { State().error = code; }
DWORD ExtendedError() { return State().error; }

std::optional<std::vector<BYTE>> LoadTemplate(bool useCaller, HINSTANCE instance, LPCSTR name,
                                              WORD standardId) {
  HINSTANCE from;
  // The standard template is named by its number, a caller's by the name it passed.
  LPCSTR which = MAKEINTRESOURCE(standardId);
  if (useCaller) {
    if (!name) {
      SetExtendedError(CDERR_NOTEMPLATE);
      return std::nullopt;
    }
    if (!instance) {
      SetExtendedError(CDERR_NOHINSTANCE);
      return std::nullopt;
    }
    from = instance;
    which = name;
  }
  HRSRC res = FindResource(from, which, RT_DIALOG);
  if (!res) {
    SetExtendedError(CDERR_FINDRESFAILURE);
    return std::nullopt;
  }
  HGLOBAL data = LoadResource(from, res);
  if (!data) {
    SetExtendedError(CDERR_LOADRESFAILURE);
    return std::nullopt;
  }
  const auto* bytes = static_cast<const BYTE*>(LockResource(data));
  DWORD size = SizeofResource(from, res);
  if (!bytes) {
    FreeResource(data);
    SetExtendedError(CDERR_LOCKRESFAILURE);
    return std::nullopt;
  }
  // Copied out, because the locked bytes belong to the resource that is freed next.
  std::vector<BYTE> out(bytes, bytes + size);
  FreeResource(data);
  return out;
}

int HookedDialog::Run(HINSTANCE instance, const std::vector<BYTE>& tmpl, HWND owner) {
  auto& s = State();
  s.starting.push_back(this);
  int r = user::DialogBoxIndirectParam(instance, tmpl, owner, &HookedDialog::Proc,
                                       reinterpret_cast<LPARAM>(this));
  // Changes something only if no message ever arrived; otherwise Proc has already removed the
  // entry.
  std::erase(s.starting, this);
  if (hwnd_) s.byWindow.erase(WORD(hwnd_));
  return r;
}

BOOL HookedDialog::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& s = State();
  HookedDialog* d = nullptr;
  if (auto it = s.byWindow.find(WORD(hwnd)); it != s.byWindow.end()) {
    d = it->second;
  } else if (!s.starting.empty()) {
    // Messages before WM_INITDIALOG (WM_SETFONT, WM_MEASUREITEM) come
    // from the dialog being made.
    d = s.starting.back();
    d->hwnd_ = hwnd;
    s.byWindow[WORD(hwnd)] = d;
    // Left in the list, the object would also claim the first message of the next unknown window.
    std::erase(s.starting, d);
  }
  if (!d) return FALSE;
  BOOL r = d->Dispatch(msg, wParam, lParam);
  // Only after Dispatch, so that the last message still reaches the object.
  if (msg == WM_NCDESTROY) s.byWindow.erase(WORD(hwnd));
  return r;
}

BOOL HookedDialog::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // Controls are filled first, so the hook can change what Init set.
    Init();
    return hook_ ? BOOL(hook_(hwnd_, msg, wParam, structure_)) : TRUE;
  }
  if (hook_ && hook_(hwnd_, msg, wParam, lParam)) return TRUE;
  // The 16-bit packing: the id is in wParam, the control in lParam's low word and the notification
  // code in its high word.
  if (msg == WM_COMMAND) return Command(WORD(wParam), HIWORD(lParam), HWND(LOWORD(lParam)));
  return Other(msg, wParam, lParam);
}

UINT HookedDialog::CallHook(UINT msg, WPARAM wParam, LPARAM lParam) {
  return hook_ ? hook_(hwnd_, msg, wParam, lParam) : 0;
}

int HookedDialog::Box(const std::string& text, UINT style) {
  char title[128] = {};
  GetWindowText(hwnd_, title, sizeof title);
  return MessageBox(hwnd_, text.c_str(), title, style);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(cp1252::ToLower(static_cast<unsigned char>(c)));
  return s;
}

std::string ItemText(HWND dlg, int id) {
  HWND item = GetDlgItem(dlg, id);
  if (!item) return {};
  int n = GetWindowTextLength(item);
  // One byte more for the NUL; the string is then cut at the length really copied. A missing
  // control gives an empty string.
  std::string s(size_t(std::max(n, 0)) + 1, '\0');
  GetWindowText(item, s.data(), int(s.size()));
  s.resize(std::strlen(s.c_str()));
  return s;
}

}  // namespace w16::commdlg

extern "C" DWORD CommDlgExtendedError(void) { return w16::commdlg::ExtendedError(); }
