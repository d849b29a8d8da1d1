// Opening an image file into a new window, with its overlay and
// calibration files, and rebuilding a window's display DIB.
#include "analysis.h"
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "files.h"
#include "files_ids.h"
#include "frame.h"
#include "image_windows.h"
#include "settings.h"
#include "state.h"
#include "tools.h"
#include "utilities.h"

#include <pictal.h>
#include <pixor.h>

// Returns TRUE once the window exists. Ownership moves along the way, from the picture to the
// converted DIB to the window, and each failure frees whichever handle is still held.
extern "C" BOOL OpenImageFile(LPCSTR lpszName, BOOL fDialog, BOOL fReport, const RECT FAR* lprc,
                              double zoom, DWORD dwFlags) {
  char name[256];
  lstrcpyn(name, lpszName ? lpszName : "", sizeof name);
  ImageFileRequest request{};
  request.hwndOwner = hWndMDIClient;
  request.lpszFileName = name;
  request.fShowDialog = WORD(fDialog ? 1 : 0);
  request.fReportErrors = WORD(fReport ? 1 : 0);
  request.wCopies = 1;
  EnableToolWindows(FALSE);
  const WORD opened = OPENIMAGEFILE(&request);
  EnableToolWindows(TRUE);
  UpdateImageMenus();
  UpdateDataMenus();
  // A failed load may still have left a picture in the request, so it is freed here.
  if (opened != 0) {
    if (request.hPicture) GlobalFree(request.hPicture);
    return FALSE;
  }
  BOOL titled = TRUE;
  if (FindImageWindowByPath(hWndMDIClient, name)) {
    if (!ConfirmOpenAgain(name)) {
      GlobalFree(request.hPicture);
      return FALSE;
    }
    // A second window on the same file gets a fresh title in place of the path and is marked
    // untitled, so it does not pass for the file itself.
    NextImageTitle(name);
    titled = FALSE;
  }
  WORD error = opened;
  EnableMainWindows(FALSE);
  HGLOBAL dib = CONVERTTOUSABLEFORMAT(hWndFrame, request.hPicture, 0, &error);
  EnableMainWindows(TRUE);
  if (!dib) {
    // The picture stays ours when it could not be reduced.
    GlobalFree(request.hPicture);
    return FALSE;
  }
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(dib, &bi)) {
    SHOW_ERROR_TEXT(IDS_IMAGEERROR, LoadStringRotating(IDS_DIBCORRUPTED), HWND(), 0);
    GlobalFree(dib);
    return FALSE;
  }
  lstrcpyn(szCurrentImageName, name, PEXAL_PATH_CHARS);
  // Noted before the new window is made, because it is the window whose calibration may be carried
  // over.
  const HWND before = ActiveImageWindow;
  HWND w = HWND();
  if (!CreateImageWindowFromDib(dib, WORD(dwFlags), zoom, lprc, name, &w)) {
    GlobalFree(dib);
    return FALSE;
  }
  LoadOverlayFiles(name, w);
  if (LoadCalibrationFile(name, w) == 16140 && GetWordSetting(SettingRetainCalibrations) &&
      before && before != w && IsImageWindow(before))
    CopyCalibration(before, w);
  SetImageWindowInfo(w, titled ? 1 : 0, IWI_TITLED);
  UpdateImageWindowTitle(w);
  // Starts at 1 because the window just opened is the first copy: wCopies of 3 makes two
  // duplicates. A failed duplicate ends the loop but the open still succeeds.
  for (WORD i = 1; i < request.wCopies; ++i)
    if (DuplicateImage(w) != 0) break;
  return TRUE;
}

// Replaces the display DIB with a fresh copy of the image and returns 1, or 0 on failure. The old
// one is freed only after the copy succeeds, so running out of memory leaves the window with what
// it had.
extern "C" WORD RebuildDisplayDib(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return 0;
  if (!p->hbi) {
    // The record is unlocked before the message box, which would otherwise hold the lock while it
    // waits for the user.
    UnlockImageRecord(hwnd);
    SHOW_ERROR_TEXT(IDS_NEEDIMAGEOPEN, LoadStringRotating(IDS_REBUILDINGDIB), HWND(), 0);
    return 0;
  }
  HGLOBAL copy = DuplicateGlobalBlock(p->hbi);
  if (!copy) {
    UnlockImageRecord(hwnd);
    return 0;
  }
  if (p->hdib) GlobalFree(p->hdib);
  p->hdib = copy;
  SETDIBUSAGE(p->hdib, p->hpal, 1);
  UnlockImageRecord(hwnd);
  return 1;
}

// Reports through the record's status: 0 for opened, 19 when the image could not be opened, 20 for
// a wrong tag.
extern "C" void OpenSessionImage(SessionImageRecord FAR* lpRecord) {
  lpRecord->status = 0;
  if (lpRecord->tag != SESSION_IMAGE_TAG) {
    lpRecord->status = 20;
    return;
  }
  const RECT place{lpRecord->left, lpRecord->top, lpRecord->right, lpRecord->bottom};
  // A stored zoom outside 1/16 to 16 (a damaged or hand-edited session)
  // would divide by zero or overflow in the coordinate mappings.
  double zoom = lpRecord->zoom64 / 64.0;
  // The zoom is stored in 64ths, so 4 is 1/16, 64 is 1 and 1024 is 16. A stored 0 falls back to 1.
  if (lpRecord->zoom64 < 4 || lpRecord->zoom64 > 1024) zoom = 1.0;
  char path[SESSION_PATH_CHARS + 1];
  lstrcpyn(path, lpRecord->path, sizeof path);
  // Equal left and right edges mean that no place was stored, and a null rectangle is passed
  // instead.
  if (!OpenImageFile(path, FALSE, lpRecord->reportErrors != 0,
                     lpRecord->left != lpRecord->right ? &place : nullptr, zoom, lpRecord->flags))
    lpRecord->status = 19;
}
