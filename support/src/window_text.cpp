// Window texts and captions: a text or another window's text set or
// appended, and "title - document" captions.
#include <qz_string.h>
#include <qz_window.h>

#include "string_seam.h"

namespace {

HWND WindowOf(LPCSTR p) { return HWND(static_cast<WORD>(reinterpret_cast<uintptr_t>(p))); }

// A window's whole text in a block of its own (freed by the caller with
// GlobalFree), with room for `extra` characters behind it; null without
// memory.
HGLOBAL TextBlock(HWND hwnd, DWORD extra, DWORD& length) {
  length = static_cast<DWORD>(GetWindowTextLength(hwnd));
  HGLOBAL block = GlobalAlloc(GHND, length + extra + 1);
  if (!block) return block;
  LPSTR text = static_cast<LPSTR>(GlobalLock(block));
  if (!text) {
    GlobalFree(block);
    return HGLOBAL();
  }
  length = static_cast<DWORD>(GetWindowText(hwnd, text, static_cast<int>(length + 1)));
  GlobalUnlock(block);
  return block;
}

// Appends src to dest (a buffer of `size`), cut to fit.
void AppendCut(LPSTR dest, LPCSTR src, int size) {
  int used = lstrlen(dest);
  if (used < size - 1) lstrcpyn(dest + used, src, size - used);
}

}  // namespace

extern "C" {

int QZCopyWindowText(HWND hwnd, LPCSTR lpszText) {
  if (!IsWindow(hwnd)) return -1;
  if (!lpszText) lpszText = "";
  if (!QZ_ISTEXTID(lpszText)) {
    SetWindowText(hwnd, lpszText);
    return lstrlen(lpszText);
  }
  HWND source = WindowOf(lpszText);
  if (!IsWindow(source)) return -1;
  DWORD length = 0;
  HGLOBAL block = TextBlock(source, 0, length);
  if (!block) return -1;
  SetWindowText(hwnd, static_cast<LPCSTR>(GlobalLock(block)));
  GlobalUnlock(block);
  GlobalFree(block);
  return static_cast<int>(length);
}

int QZAppendWindowText(HWND hwnd, LPCSTR lpszText) {
  if (!IsWindow(hwnd)) return -1;
  if (!lpszText) lpszText = "";
  HWND source = QZ_ISTEXTID(lpszText) ? WindowOf(lpszText) : HWND();
  if (QZ_ISTEXTID(lpszText) && !IsWindow(source)) return -1;
  DWORD added = source ? static_cast<DWORD>(GetWindowTextLength(source))
                       : static_cast<DWORD>(lstrlen(lpszText));
  DWORD length = static_cast<DWORD>(GetWindowTextLength(hwnd));
  if (length + added > 0xFFFF) return -1;
  HGLOBAL block = TextBlock(hwnd, added, length);
  if (!block) return -1;
  LPSTR text = static_cast<LPSTR>(GlobalLock(block));
  if (source)
    GetWindowText(source, text + length, static_cast<int>(added + 1));
  else
    lstrcpy(text + length, lpszText);
  int total = lstrlen(text);
  SetWindowText(hwnd, text);
  GlobalUnlock(block);
  GlobalFree(block);
  return total;
}

void QZSetWindowCaption(HWND hwnd, LPCSTR lpszText, WORD wFlags) {
  if (!IsWindow(hwnd)) return;
  char caption[128] = "";
  if (!(wFlags & QZCAPTION_REPLACE)) {
    GetWindowText(hwnd, caption, sizeof caption);
    if (LPSTR dash = QZStrStr(caption, " - ")) *dash = '\0';
    if (lpszText) AppendCut(caption, " - ", sizeof caption);
  }
  if (lpszText) {
    char text[128] = "";
    if (wFlags & QZCAPTION_WINDOW) {
      GetWindowText(WindowOf(lpszText), text, sizeof text);
    } else if (wFlags & QZCAPTION_STRINGID) {
      qz::LoadText(HINSTANCE(GetWindowWord(hwnd, GWW_HINSTANCE)),
                   static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszText) & 0xFFFF), text,
                   sizeof text);
    } else if (QZ_ISTEXTID(lpszText)) {
      // A value below 0x10000 is no text: it names a window.
      GetWindowText(WindowOf(lpszText), text, sizeof text);
    } else {
      lstrcpyn(text, lpszText, sizeof text);
    }
    if (wFlags & QZCAPTION_NODRIVE) QZStripPathDrive(text);
    if (wFlags & QZCAPTION_NODIR) QZStripPathDir(text);
    AppendCut(caption, text, sizeof caption);
  }
  SetWindowText(hwnd, caption);
}

}  // extern "C"
