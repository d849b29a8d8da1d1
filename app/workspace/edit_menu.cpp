// The Edit menu, whose commands act on the worksheet's data or on images,
// and pasting a picture from the clipboard into a new image window.
#include "clipboard_dib.h"
#include "commands.h"
#include "copies.h"
#include "copies.h"
#include "errors.h"
#include "files.h"
#include "files_ids.h"
#include "image_windows.h"
#include "selection.h"
#include "state.h"
#include "utilities.h"

#include <pixor.h>
#include <tabrin.h>


namespace {

// Keeps the Edit menu in step with the active child window and the clipboard, and carries out
// Paste. EditMenuInit runs as the popup opens: it picks data or image wording through
// SetEditMenuMode, which records the choice here, then enables the items. PasteCommand sends a
// picture to PasteImage and anything else to the worksheet. PasteImage takes its own copy of the
// picture, reduces it if it is too deep, and opens an image window on it.
short g_editMenuMode;

const int kEditPopupIndex = 1;

// The text goes first and the state second, since ModifyMenuText carries the item's old greying
// over.
void SetPasteItem(HMENU hMenu, BOOL fImage, BOOL fEnable) {
  ModifyMenuText(hMenu, MF_STRING, 2004,
                 LoadStringRotating(fImage ? IDS_EDITPASTEIMAGE : IDS_EDITPASTEDATA));
  EnableMenuItem(hMenu, 2004, MF_BYCOMMAND | (fEnable ? MF_ENABLED : MF_GRAYED));
}

void Enable(HMENU hMenu, UINT id, BOOL fEnable) {
  EnableMenuItem(hMenu, id, MF_BYCOMMAND | (fEnable ? MF_ENABLED : MF_GRAYED));
}

// The worksheet window itself decides whether it can use the clipboard; without that window the
// answer is FALSE.
BOOL WorksheetCanPaste() {
  return hWndDW && IsWindow(hWndDW) && SendMessage(hWndDW, DWM_DATAWS, DWM_CANPASTE, 0) != 0;
}

// The clipboard is anyone's: the layout is checked before PIXOR reads it.
BOOL IsAcceptableClipboardDib(HGLOBAL hDib) {
  const void* bytes = GlobalLock(hDib);
  if (!bytes) return FALSE;
  const BOOL ok = IsAcceptableDibBytes(bytes, GlobalSize(hDib));
  GlobalUnlock(hDib);
  BITMAPINFOHEADER info{};
  // DIBINFO is reached only if the byte check passed, so a block with a bad layout is never handed
  // to it.
  return ok && DIBINFO(hDib, &info);
}

// The clipboard's picture as a DIB of the program's own: 0 with the error
// shown when there is none or it cannot be used.
HGLOBAL TakeClipboardPicture(HWND hwndOwner, WORD* lpwError) {
  if (!OpenClipboard(hwndOwner)) {
    *lpwError = SHOW_ERROR(IDS_CLIPBOARDBUSY, HWND(), 0);
    return HGLOBAL();
  }
  HGLOBAL dib = HGLOBAL();
  if (HGLOBAL data = HGLOBAL(GetClipboardData(CF_DIB))) {
    if (!IsAcceptableClipboardDib(data)) {
      // Closed before the message box, which would otherwise keep the clipboard from other
      // programs until the user answers.
      CloseClipboard();
      *lpwError = SHOW_ERROR(IDS_CLIPBOARDFORMAT, HWND(), 0);
      return HGLOBAL();
    }
    // The clipboard owns the handle it returns, so the data must be duplicated before
    // CloseClipboard and the original never freed here.
    dib = DuplicateGlobalBlock(data);
    // DuplicateGlobalBlock has already shown its error, so the code is only passed on.
    if (!dib) *lpwError = IDS_NOMEMORY;
  } else if (HBITMAP bitmap = HBITMAP(GetClipboardData(CF_BITMAP))) {
    const HPALETTE palette = HPALETTE(GetClipboardData(CF_PALETTE));
    dib = DIBFROMBITMAP(bitmap, 0, 0, palette, 0);
    if (!dib) *lpwError = SHOW_ERROR(IDS_CLIPBOARDFORMAT, HWND(), 0);
  } else {
    *lpwError = SHOW_ERROR(IDS_CLIPBOARDFORMAT, HWND(), 0);
  }
  CloseClipboard();
  return dib;
}

}  // namespace

extern "C" void ModifyMenuText(HMENU hMenu, UINT uFlags, UINT idCommand, LPCSTR lpszText) {
  const UINT state = GetMenuState(hMenu, idCommand, MF_BYCOMMAND);
  // GetMenuState returns -1 when the menu has no such command, and there is then nothing to
  // rename.
  if (state == UINT(-1)) return;
  // ModifyMenu replaces the item's state along with its text, so the grey and disabled bits are
  // passed back in; a check mark is not kept.
  ModifyMenu(hMenu, idCommand, MF_BYCOMMAND | uFlags | (state & (MF_GRAYED | MF_DISABLED)),
             idCommand, lpszText);
}

extern "C" void SetEditMenuMode(short nMode) {
  HMENU bar = GetMenu(hWndFrame);
  if (!bar) bar = hMainMenu;
  // A maximised child puts its system menu first, as a bitmap item.
  const int position = (GetMenuState(bar, 0, MF_BYPOSITION) & MF_BITMAP) ? 2 : 1;
  HMENU edit = GetSubMenu(bar, position);
  if (!edit) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOPOPUP), HWND(), 0);
    return;
  }
  // Any nonzero mode counts as image, so GetEditMenuMode returns just 0 or 1. The mode is stored
  // only once the popup has been found.
  const BOOL image = nMode != 0;
  ModifyMenuText(edit, MF_STRING, 2002, LoadStringRotating(image ? IDS_EDITCUTIMAGE : IDS_EDITCUTDATA));
  ModifyMenuText(edit, MF_STRING, 2003,
                 LoadStringRotating(image ? IDS_EDITCOPYIMAGE : IDS_EDITCOPYDATA));
  ModifyMenuText(edit, MF_STRING, 2005,
                 LoadStringRotating(image ? IDS_EDITDELETEIMAGE : IDS_EDITDELETEDATA));
  g_editMenuMode = image ? 1 : 0;
}

extern "C" short GetEditMenuMode(void) { return g_editMenuMode; }

extern "C" LRESULT EditMenuInit(HWND, HMENU hMenu, LPARAM lParam) {
  // The high word is set for a system menu and the low word is the popup's position, so other
  // popups are left alone.
  if (HIWORD(lParam) || LOWORD(lParam) != kEditPopupIndex || !hMenu) return 0;
  // The first child of the MDI client is the topmost one, which is the active window.
  HWND top = hWndMDIClient ? GetWindow(hWndMDIClient, GW_CHILD) : HWND();
  if (top && top == hWndDW) {
    SetEditMenuMode(0);
    Enable(hMenu, 2003, TRUE);
    Enable(hMenu, 2002, TRUE);
    // Data the worksheet accepts settles the matter here; otherwise Paste is greyed and the
    // clipboard is still checked below for a picture.
    if (WorksheetCanPaste()) {
      SetPasteItem(hMenu, FALSE, TRUE);
      return 0;
    }
    Enable(hMenu, 2004, FALSE);
  } else if (top && top == hWndStats) {
    SetEditMenuMode(0);
    Enable(hMenu, 2003, TRUE);
    Enable(hMenu, 2002, FALSE);
    Enable(hMenu, 2004, FALSE);
  } else {
    SetEditMenuMode(1);
    const BOOL shown = IsSelectionShown();
    Enable(hMenu, 2003, shown);
    Enable(hMenu, 2002, shown);
  }
  if (!OpenClipboard(hWndFrame)) return 0;
  const BOOL picture = IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP);
  CloseClipboard();
  if (picture) SetPasteItem(hMenu, TRUE, TRUE);
  else Enable(hMenu, 2004, FALSE);
  return 0;
}

extern "C" LRESULT PasteCommand(HWND hwndOwner) {
  if (!OpenClipboard(hwndOwner)) {
    SHOW_ERROR(IDS_CLIPBOARDBUSY, HWND(), 0);
    return 0;
  }
  const BOOL picture = IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP);
  // PasteImage opens the clipboard again for itself, so it must be closed before that call.
  CloseClipboard();
  if (picture) return PasteImage(hwndOwner);
  if (WorksheetCanPaste()) return SendMessage(hWndDW, DWM_DATAWS, DWM_PASTE, 0);
  SHOW_ERROR(IDS_CLIPBOARDFORMAT, HWND(), 0);
  return 0;
}

extern "C" WORD PasteImage(HWND hwndOwner) {
  WORD error = 0;
  HGLOBAL dib = TakeClipboardPicture(hwndOwner, &error);
  // Failures other than lack of memory have already been shown and return 0; success returns 1, so
  // a caller must not read 0 as success.
  if (!dib) return error == IDS_NOMEMORY ? IDS_NOMEMORY : 0;
  // 24-bit pictures are reduced as opened files are; the rest stay as they are.
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(dib, &bi)) {
    GlobalFree(dib);
    return SHOW_ERROR(IDS_CLIPBOARDFORMAT, HWND(), 0);
  }
  // Depths of 1, 4 and 8 bits skip this step, while 16, 24 and 32 go through it.
  if (bi.biBitCount > 8) {
    WORD reduceError = 0;
    EnableMainWindows(FALSE);
    HGLOBAL reduced = CONVERTTOUSABLEFORMAT(hWndFrame, dib, 0, &reduceError);
    // Enabled again before the result is tested, so a failed reduction cannot leave the main
    // windows disabled.
    EnableMainWindows(TRUE);
    // A reduced picture replaces (and frees) the source; a failure leaves it.
    if (!reduced) {
      GlobalFree(dib);
      return 0;
    }
    dib = reduced;
  }
  char title[PEXAL_PATH_CHARS];
  NextImageTitle(title);
  BeginWaitCursor();
  HWND w = HWND();
  const BOOL made = CreateImageWindowFromDib(dib, 0, 1.0, nullptr, title, &w);
  EndWaitCursor();
  if (!made) {
    // Without a window the DIB still belongs to this function; once one is made, it is no longer
    // freed here.
    GlobalFree(dib);
    return IDS_GENERALERROR;
  }
  SetImageWindowInfo(w, 0, IWI_TITLED);
  SetImageWindowInfo(w, 1, IWI_MODIFIED);
  return 1;
}
