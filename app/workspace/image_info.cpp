// The image description dialog: file, size, depth, zoom, memory and which
// overlay planes exist, show and changed.
#include "commands.h"
#include "errors.h"
#include "image_ops.h"
#include "image_record.h"
#include "state.h"
#include "utilities.h"

#include <dib_lock.h>
#include <pixor.h>
#include <qz_box.h>

#include <cstdarg>
#include <cstdio>

namespace {

const int kHelp = 201;
const long kHelpTopic = 55303L;

// The format comes from the string resources, so the arguments must match its placeholders in
// number, order and size; the compiler cannot check them. A changed string needs its call changed
// with it.
void SetLine(HWND hDlg, int id, UINT idFormat, ...) {
  char text[300];
  va_list args;
  va_start(args, idFormat);
  wvsprintf(text, LoadStringRotating(idFormat), args);
  va_end(args);
  SetDlgItemText(hDlg, id, text);
}

char Mark(bool on) { return on ? 'x' : ' '; }

// Fills the dialog from the active image and returns 0, or a string id when there is nothing to
// show. The record stays locked until the last line is written, because the path and the overlay
// slots are read in place.
WORD Fill(HWND hDlg) {
  ActivateLastImageWindow();
  HWND hwnd = ActiveImageWindow;
  const HGLOBAL hbi = HGLOBAL(WORD(GetImageWindowInfo(hwnd, IWI_HBI)));
  BITMAPINFOHEADER bi{};
  if (!hwnd || !hbi || !DIBINFO(hbi, &bi)) return IDS_NEEDANIMAGE;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR(IDS_NOLOCKIMAGE, HWND(), 0);
    return IDS_NOLOCKIMAGE;
  }
  if (p->titled)
    SetLine(hDlg, 101, IDS_INFOFILE, static_cast<LPCSTR>(p->path));
  else
    SetLine(hDlg, 101, IDS_INFOFILE, LoadStringRotating(IDS_INFONEVERSAVED));
  SetLine(hDlg, 102, IDS_INFOSIZE, UINT(bi.biWidth), UINT(bi.biHeight));
  SetLine(hDlg, 103, IDS_INFODEPTH, int(bi.biBitCount),
          LoadStringRotating(ISDIBMONO(hbi) ? IDS_INFOMONO : IDS_INFOCOLOUR));
  char zoom[100];
  // wsprintf has no floating-point formats, so the zoom goes through snprintf.
  std::snprintf(zoom, sizeof zoom, LoadStringRotating(IDS_INFOZOOM), p->zoom);
  SetDlgItemText(hDlg, 104, zoom);
  // Uncompressed DIBs may leave the stored size 0: then the rows count.
  DWORD bytes = bi.biSizeImage;
  if (!bytes) {
    DibLock d(hbi);
    if (d.ok()) bytes = DWORD(d.layout().imageBytes);
  }
  // Whole kilobytes plus one, so a small image never shows 0: 1000 bytes give 1, and 307200 give
  // 301.
  SetLine(hDlg, 105, IDS_INFOMEMORY, DWORD(bytes / 1024 + 1));
  SetDlgItemText(hDlg, 106, LoadStringRotating(p->modified ? IDS_INFOMODIFIED : IDS_INFOUNMODIFIED));
  SetDlgItemText(hDlg, 107, "");
  SetDlgItemText(hDlg, 108, LoadStringRotating(IDS_INFOOVERLAYS));
  SetDlgItemText(hDlg, 109, "");
  const OverlaySlot* s = p->Ovl;
  // The next two rows also ask whether the plane exists, so a flag left in an empty slot is not
  // marked as shown or changed.
  auto made = [&](int i) { return s[i].plane != HGLOBAL(); };
  SetLine(hDlg, 110, IDS_INFOCREATED, Mark(made(0)), Mark(made(1)), Mark(made(2)), Mark(made(3)));
  auto shown = [&](int i) { return made(i) && s[i].visible; };
  SetLine(hDlg, 111, IDS_INFODISPLAYED, Mark(shown(0)), Mark(shown(1)), Mark(shown(2)),
          Mark(shown(3)));
  auto changed = [&](int i) { return made(i) && s[i].modified; };
  SetLine(hDlg, 112, IDS_INFOCHANGED, Mark(changed(0)), Mark(changed(1)), Mark(changed(2)),
          Mark(changed(3)));
  UnlockImageRecord(hwnd);
  return 0;
}

}  // namespace

extern "C" BOOL IMAGESPECSDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      PlaceDialogBesideImage(hDlg);
      // Without an image the dialog closes before it appears, with the result 0 instead of the 1
      // of a normal close.
      if (Fill(hDlg)) {
        EndDialog(hDlg, 0);
        return TRUE;
      }
      QZInstallHelpHook(hInst, hDlg, kHelp);
      return TRUE;
    case WM_COMMAND:
      // The dialog only displays, so OK and Cancel end it in the same way.
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(hDlg, 1);
        return TRUE;
      }
      if (wParam == kHelp) {
        SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(hDlg, 1);
      return TRUE;
    // The help hook is released here because OK, Cancel and the close box all end in this message.
    case WM_DESTROY:
      QZReleaseHelpHook();
      return FALSE;
  }
  return FALSE;
}

// Runs modally, so the image described cannot be switched through the main window while the dialog
// is up.
extern "C" void ShowImageInformation(HWND) {
  RunModalDialog(hInst, "IMAGSPEC", hWndMDIClient, IMAGESPECSDLGPROC, 0);
}
