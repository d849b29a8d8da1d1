// The label workspace of object counting and measurement: one 16-bit label
// per image pixel, rows from the bottom.
#include "objects.h"

#include "errors.h"
#include "calibration.h"
#include "image_record.h"
#include "overlay.h"
#include "overlay_internal.h"
#include "state.h"

#include <percio.h>
#include <pixor.h>

#include <algorithm>
#include <cstdint>

extern "C" {

// Frees the old block before asking for the new one, so the caller must replace its stored handle
// with the result even when that is null. The zero fill matters: LabelPlaneObject writes just the
// set pixels and relies on the rest being label 0.
HGLOBAL AllocLabelWorkspace(HGLOBAL hOld, DWORD dwColumns, DWORD dwRows, WORD* pError) {
  if (hOld) GlobalFree(hOld);
  // Sized in 64 bits: a large image's product does not fit 32.
  const uint64_t bytes = uint64_t(dwColumns) * uint64_t(dwRows) * sizeof(WORD);
  // The limit is tested before the size is narrowed to a DWORD: 50000 x 50000 labels need
  // 5,000,000,000 bytes, which would wrap to 705,032,704 and give a block far too small.
  HGLOBAL h = bytes <= 0xFFFFFFFFull ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(bytes))
                                     : HGLOBAL();
  if (!h) {
    if (pError) *pError = IDS_NOMEMORY;
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  }
  return h;
}

// Bounds the index, not x itself, so x must be below the row width: with width 10, x = 12 and y =
// 0 address column 2 of row 1.
WORD GetLabelAt(HGLOBAL hBlock, WORD wRowWidth, DWORD x, DWORD y) {
  if (!hBlock) return 0;
  const uint64_t index = uint64_t(x) + uint64_t(y) * wRowWidth;
  if (index >= GlobalSize(hBlock) / sizeof(WORD)) return 0;
  const auto* labels = static_cast<const WORD*>(GlobalLock(hBlock));
  if (!labels) return 0;
  const WORD v = labels[index];
  GlobalUnlock(hBlock);
  return v;
}

}  // extern "C"

extern "C" WORD LabelPlaneObject(HWND hwnd, short nPlane, WORD wLabel, const RECT FAR* lpBox) {
  LPIMAGEPRIVDATA image = LockImageRecord(hwnd);
  if (!image) return ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
  // Declared ahead of the plane lock, so on any later return the plane is released first and the
  // image record last.
  struct Unlock {
    HWND w;
    ~Unlock() { UnlockImageRecord(w); }
  } unlock{hwnd};
  const long W = image->width, H = image->height;
  WORD error = 0;
  image->hCountWksp = AllocLabelWorkspace(image->hCountWksp, DWORD(W), DWORD(H), &error);
  if (!image->hCountWksp) return error;
  HGLOBAL hPlane = nPlane >= 0 && nPlane < OVERLAY_SLOTS ? image->Ovl[nPlane].plane : HGLOBAL();
  overlay::PlaneLock plane(hPlane);
  // The plane may be larger than the image but not smaller, since the loops below index it by
  // image coordinates.
  if (!plane.ok() || plane.layout().width < W || plane.layout().height < H) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(DIBERR_BADHANDLE), HWND(), 0);
    return IDS_GENERALERROR;
  }
  WORD* labels = static_cast<WORD*>(GlobalLock(image->hCountWksp));
  if (!labels) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return IDS_GENERALERROR;
  }
  WORD boxError = 0;
  HWND box = CREATEPROGRESSBOX(ActiveImageWindow, "Measuring...", 27, &boxError);
  if (!box) ShowCalibrationInternalError(IDS_NOLABELBOX);
  // The box's right and top are excluded; nothing beyond the image is read.
  const long left = std::max<long>(lpBox->left, 0), right = std::min<long>(lpBox->right, W);
  const long bottom = std::max<long>(lpBox->top, 0), top = std::min<long>(lpBox->bottom, H);
  const BYTE* bits = plane.bits();
  const size_t stride = size_t(plane.layout().rowBytes);
  WORD result = 0;
  for (long y = bottom; y < top; ++y) {
    if (y % 10 == 0 && box) {
      WORD e = 0;
      if (UPDATEPROGRESSBOX(box, short(y), short(std::max<long>(top, 1)), "Preparing workspace...",
                            &e)) {
        EnableWindow(box, FALSE);
        MessageBox(box, "Operation canceled at your request", "Operation Cancelled", MB_OK);
        EnableWindow(box, TRUE);
        result = IDS_CANCELED;
        // Leaves the loop instead of returning, so that the workspace is still unlocked and the
        // box destroyed. Rows already labelled stay so.
        break;
      }
    }
    const BYTE* row = bits + size_t(y) * stride;
    WORD* out = labels + size_t(y) * size_t(W);
    // The plane holds one bit per pixel, leftmost in the high bit: x = 10 tests byte 1 after a
    // shift by 5.
    for (long x = left; x < right; ++x)
      if ((row[x >> 3] >> (7 - (x & 7))) & 1) out[x] = wLabel;
  }
  GlobalUnlock(image->hCountWksp);
  if (box) DESTROYPROGRESSBOX(box);
  return result;
}
