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
  const HWND before = ActiveImageWindow;
  HWND w = HWND();
  if (!CreateImageWindowFromDib(dib, WORD(dwFlags), zoom, lprc, name, &w)) {
    GlobalFree(dib);
    return FALSE;
  }
  short value = 0;
  LoadOverlayFiles(name, w, &value);
  if (LoadCalibrationFile(name, w) == 16140 && GetWordSetting(SettingRetainCalibrations) &&
      before && before != w && IsImageWindow(before))
    CopyCalibration(before, w);
  SetImageWindowInfo(w, titled ? 1 : 0, IWI_TITLED);
  UpdateImageWindowTitle(w);
  for (WORD i = 1; i < request.wCopies; ++i)
    if (DuplicateImage(w) != 0) break;
  return TRUE;
}

extern "C" WORD RebuildDisplayDib(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return 0;
  if (!p->hbi) {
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
