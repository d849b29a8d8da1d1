// Overlay planes in files beside their image: one one-bit BMP a plane,
// written and read through the image-file library.
#include "overlay_files.h"

#include <dib_lock.h>
#include <pictal.h>
#include <pixor.h>

#include <optional>

#include "calibration.h"
#include "errors.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"

namespace overlay {

bool AcceptablePlane(HGLOBAL dib, LONG width, LONG height) {
  DibLock lock(dib);
  if (!lock.ok()) return false;
  const DibLayout& d = lock.layout();
  return !d.core && d.bitCount == 1 && d.compression == BI_RGB && d.numColors == 2 &&
         d.width == width && d.height == height;
}

WORD ReadPlaneFile(LPCSTR path, LONG width, LONG height, HWND owner, BOOL report,
                   HGLOBAL* plane) {
  *plane = HGLOBAL();
  char name[256];
  lstrcpyn(name, path, sizeof name);
  ImageFileRequest request{};
  request.hwndOwner = owner;
  request.lpszFileName = name;
  request.fShowDialog = 0;
  request.fReportErrors = WORD(report ? 1 : 0);
  const WORD result = OPENIMAGEFILE(&request);
  if (result) return result;
  // The file is outside input: only a plane of the image's own size and
  // form may reach a slot, where rows are sized by the image.
  if (!AcceptablePlane(request.hPicture, width, height)) {
    GlobalFree(request.hPicture);
    return kRefusedPlane;
  }
  *plane = request.hPicture;
  return 0;
}

WORD WritePlaneFile(LPCSTR path, HGLOBAL plane, HWND owner, BOOL report) {
  char name[256];
  lstrcpyn(name, path, sizeof name);
  ImageFileRequest request{};
  request.hwndOwner = owner;
  request.hPicture = plane;
  request.lpszFileName = name;
  request.fShowDialog = 0;
  request.fReportErrors = WORD(report ? 1 : 0);
  lstrcpy(request.szExtension, "BMP");
  return SAVEIMAGEFILE(&request);
}

}  // namespace overlay

namespace {

constexpr WORD kRefused = overlay::kRefusedPlane;

// The processing DIB's size, which every plane of the image must have.
bool ImageSize(const ImagePrivData& rec, LONG* width, LONG* height) {
  BITMAPINFOHEADER bi{};
  if (!rec.hbi || !DIBINFO(rec.hbi, &bi)) return false;
  *width = bi.biWidth;
  *height = bi.biHeight;
  return true;
}

// Reads the file into slot n of the record: 0, the library's error, 16270,
// or kRefused for a file that is no plane of this image (nothing shown).
WORD ReadPlane(ImagePrivData& rec, LPCSTR path, short n) {
  LONG width = 0, height = 0;
  if (!ImageSize(rec, &width, &height)) return kRefused;
  HGLOBAL plane = HGLOBAL();
  if (WORD result = overlay::ReadPlaneFile(path, width, height, hWndMDIClient, TRUE, &plane))
    return result;
  OverlaySlot& slot = rec.Ovl[n];
  if (slot.plane) GlobalFree(slot.plane);
  slot.plane = plane;
  slot.visible = 1;
  overlay::PlaneLock lock(slot.plane);
  if (!lock.ok()) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  slot.color = lock.Entry(1);
  return 0;
}

void ShowRefusedFormat() {
  SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(-6), HWND(), 0);
}

}  // namespace

extern "C" BOOL OverlayFileName(LPCSTR lpszPath, short k, LPSTR lpszOut) {
  char ext[16];
  wsprintf(ext, "OV%d", k + 1);
  return ReplaceExtension(lpszPath, ext, lpszOut);
}

extern "C" short CountOverlayPlanes(HWND hwnd, ImagePrivData FAR* lpRecord) {
  overlay::RecordLock rec(hwnd);
  const ImagePrivData* p = hwnd ? (rec ? &*rec : nullptr) : lpRecord;
  if (!p) {
    overlay::ShowRecordLockFailure();
    return -1;
  }
  short n = 0;
  for (int i = 0; i < OVERLAY_USER_PLANES; ++i) n += p->Ovl[i].plane ? 1 : 0;
  return n;
}

extern "C" BOOL FileExists(LPCSTR lpszPath) {
  if (!lpszPath) return FALSE;
  OFSTRUCT of{};
  const HFILE h = OpenFile(lpszPath, &of, OF_READ);
  if (h == HFILE_ERROR) return FALSE;
  _lclose(h);
  return TRUE;
}

extern "C" WORD SaveOverlayPlaneFile(LPCSTR lpszPath, HGLOBAL hPlane) {
  return overlay::WritePlaneFile(lpszPath, hPlane, ActiveImageWindow, TRUE);
}

extern "C" WORD SaveOverlayFiles(HWND hwnd, const WORD FAR* lpFlags) {
  if (CountOverlayPlanes(hwnd, nullptr) == 0) return 0;
  overlay::RecordLock rec(hwnd);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return IDS_INTERNALERROR;
  }
  WORD result = 0;
  for (short k = 0; k < OVERLAY_USER_PLANES && !result; ++k) {
    char name[CALIB_PATH_CHARS];
    if (!OverlayFileName(rec->path, k, name)) continue;
    if (lpFlags[k] && rec->Ovl[k].plane) {
      // The library replaces the old file only once the new one is whole.
      result = SaveOverlayPlaneFile(name, rec->Ovl[k].plane);
    } else {
      OFSTRUCT of{};
      OpenFile(name, &of, OF_DELETE);
    }
  }
  return result;
}

extern "C" WORD LoadOverlayPlaneFile(LPCSTR lpszPath, short n) {
  if (!overlay::IsUserPlane(n)) return WORD(OVERLAY_BAD_SLOT);
  overlay::RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return IDS_INTERNALERROR;
  }
  WORD result = ReadPlane(*rec, lpszPath, n);
  if (result == kRefused) {
    rec.Unlock();
    ShowRefusedFormat();
    result = IDS_INTERNALERROR;
  }
  return result;
}

extern "C" WORD LoadOverlayFiles(LPCSTR lpszPath, HWND hwnd) {
  // The record is locked only once a file is there to read.
  std::optional<overlay::RecordLock> rec;
  bool refused = false;
  WORD result = 0;
  for (short k = 0; k < OVERLAY_USER_PLANES; ++k) {
    char name[CALIB_PATH_CHARS];
    if (!OverlayFileName(lpszPath, k, name) || !FileExists(name)) continue;
    if (!rec) rec.emplace(hwnd);
    if (!*rec) {
      overlay::ShowRecordLockFailure();
      return IDS_INTERNALERROR;
    }
    const WORD read = ReadPlane(**rec, name, k);
    if (read == kRefused) {
      // Another file may still hold a plane of this image.
      refused = true;
      continue;
    }
    if (read) {
      result = read;
      break;
    }
    (*rec)->Ovl[k].modified = 0;
  }
  if (rec) rec->Unlock();
  if (refused) {
    ShowRefusedFormat();
    if (!result) result = IDS_INTERNALERROR;
  }
  return result;
}

extern "C" WORD DeleteOverlayFiles(LPCSTR lpszPath) {
  for (short k = 0; k < OVERLAY_USER_PLANES; ++k) {
    char name[CALIB_PATH_CHARS];
    if (!OverlayFileName(lpszPath, k, name)) continue;
    OFSTRUCT of{};
    OpenFile(name, &of, OF_DELETE);
  }
  return 0;
}
