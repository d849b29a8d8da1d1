// The clipboard calls over the process's one clipboard.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "user/user_system.h"

using w16::GuardedCall;
using w16::user::System;

namespace {

w16::user::Clipboard& Board() { return System().clipboard; }

// Registered formats share the atom numbers of window messages.
constexpr UINT kFirstRegisteredFormat = 0xC000;

}  // namespace

extern "C" {

BOOL OpenClipboard(HWND hwnd) {
  return GuardedCall(FALSE, [&] { return Board().Open(hwnd) ? TRUE : FALSE; });
}

BOOL CloseClipboard(void) {
  return GuardedCall(FALSE, [&] { return Board().Close() ? TRUE : FALSE; });
}

BOOL EmptyClipboard(void) {
  return GuardedCall(FALSE, [&] { return Board().Empty() ? TRUE : FALSE; });
}

// Null once the owning window has gone, even though its data is still held.
HWND GetClipboardOwner(void) { return Board().Owner(); }

HWND GetOpenClipboardWindow(void) { return Board().Opener(); }

HANDLE SetClipboardData(UINT uFormat, HANDLE hData) {
  return GuardedCall(HANDLE(), [&] { return Board().Set(uFormat, hData); });
}

HANDLE GetClipboardData(UINT uFormat) { return Board().Get(uFormat); }

BOOL IsClipboardFormatAvailable(UINT uFormat) { return Board().Has(uFormat) ? TRUE : FALSE; }

int CountClipboardFormats(void) { return Board().Count(); }

// Start with 0 and pass each result back in to walk the formats in the order they were set. A
// result of 0 means the end, a format not held, or a clipboard that is not open.
UINT EnumClipboardFormats(UINT uFormat) { return Board().Next(uFormat); }

int GetPriorityClipboardFormat(UINT* lpuPriorityList, int cEntries) {
  // An empty clipboard gives 0, while one holding none of the listed formats gives -1. The first
  // match in the caller's order wins: with only CF_TEXT held, a list of CF_BITMAP, CF_TEXT returns
  // CF_TEXT.
  if (Board().Count() == 0) return 0;
  if (!lpuPriorityList) return -1;
  for (int i = 0; i < cEntries; ++i)
    if (Board().Has(lpuPriorityList[i])) return int(lpuPriorityList[i]);
  return -1;
}

UINT RegisterClipboardFormat(LPCSTR lpszFormatName) {
  return RegisterWindowMessage(lpszFormatName);
}

int GetClipboardFormatName(UINT uFormat, LPSTR lpszFormatName, int cchMaxName) {
  // Predefined formats such as CF_TEXT have no atom and give 0; the upper bound keeps ATOM from
  // cutting a larger number down to some other atom.
  if (uFormat < kFirstRegisteredFormat || uFormat > 0xFFFF || !lpszFormatName || cchMaxName <= 0)
    return 0;
  return int(GlobalGetAtomName(ATOM(uFormat), lpszFormatName, cchMaxName));
}

HWND SetClipboardViewer(HWND hwnd) {
  return GuardedCall(HWND(), [&] { return Board().SetViewer(hwnd); });
}

HWND GetClipboardViewer(void) { return Board().Viewer(); }

BOOL ChangeClipboardChain(HWND hwndRemove, HWND hwndNext) {
  return GuardedCall(FALSE,
                     [&] { return Board().ChangeChain(hwndRemove, hwndNext) ? TRUE : FALSE; });
}

}  // extern "C"
