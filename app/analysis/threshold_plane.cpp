// Threshold planes: every pixel of the image whose value lies in the slot's
// value set becomes a set bit of a new plane, which replaces the slot's old
// one only once it is complete.
#include <percio.h>
#include <pixor.h>

#include "errors.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"
#include "threshold.h"

extern "C" void ShowOverlayCancelNotice(HWND hwndBox) {
  if (hwndBox) EnableWindow(hwndBox, FALSE);
  MessageBox(hwndBox, "Operation canceled at your request", "Operation Cancelled", MB_OK);
  if (hwndBox) EnableWindow(hwndBox, TRUE);
}

namespace {

// Both fast slots and the progress box, closed on every path.
struct BuildSlots {
  short image = 0, plane = 0;
  HWND box = HWND();
  ~BuildSlots() {
    if (box) DESTROYPROGRESSBOX(box);
    if (image) CLOSEFASTIMAGE(image);
    if (plane) CLOSEFASTOVERLAY(plane);
  }
};

// A moveable row buffer of the image's width, locked while it lives.
class RowBuffer {
 public:
  explicit RowBuffer(LONG width) : h_(GlobalAlloc(GMEM_MOVEABLE, DWORD(width))) {
    if (h_) p_ = static_cast<BYTE*>(GlobalLock(h_));
  }
  ~RowBuffer() {
    if (p_) GlobalUnlock(h_);
    if (h_) GlobalFree(h_);
  }
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;
  BYTE* data() const { return p_; }

 private:
  HGLOBAL h_;
  BYTE* p_ = nullptr;
};

WORD PixelAccessFailure(short code) {
  return SHOW_ERROR_TEXT(IDS_PIXELACCESS, PSTRDIBERRORMSG(code), HWND(), 0);
}

}  // namespace

extern "C" WORD BuildThresholdOverlay(tagImagePrivData FAR* lpImage, short n, HGLOBAL hPlane,
                                      HGLOBAL hImage, LONG lWidth, LONG lHeight,
                                      HWND hwndOwner) {
  if (!lpImage || !overlay::IsSlot(n) || lWidth <= 0 || lHeight <= 0)
    return SHOW_ERROR(IDS_OVERLAYINTERNAL, HWND(), 0);
  DWORD valueSet[8];
  for (int i = 0; i < 8; ++i) valueSet[i] = lpImage->Ovl[n].valueSet[i];
  BuildSlots s;
  short error = 0;
  char readMode[] = "R", writeMode[] = "W";
  s.image = OPENFASTIMAGE(hImage, readMode, &error);
  if (!s.image) return PixelAccessFailure(error);
  s.plane = OPENFASTOVERLAY(hPlane, writeMode, &error);
  if (!s.plane) return PixelAccessFailure(error);
  // The rows come from the image and go to the plane: both must be the
  // size given, or a row would be read or written past its end.
  BITMAPINFOHEADER image{}, plane{};
  if (!DIBINFO(hImage, &image) || !DIBINFO(hPlane, &plane) || image.biWidth != lWidth ||
      image.biHeight != lHeight || plane.biWidth != lWidth || plane.biHeight != lHeight)
    return PixelAccessFailure(DIBERR_FORMAT);
  RowBuffer in(lWidth), out(lWidth);
  if (!in.data() || !out.data()) return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  char text[101];
  lstrcpyn(text, LoadStringRotating(IDS_MAKINGTHRESHOLD), sizeof text);
  WORD boxError = 0;
  s.box = CREATEPROGRESSBOX(hwndOwner, szCaption, 27, &boxError);
  const overlay::ThresholdKernel kernel(valueSet);
  const LONG step = lHeight / 19 + 1;
  bool cancelled = false;
  for (LONG i = 0; i < lHeight; ++i) {
    if (s.box && i % step == 0) {
      boxError = 0;
      // An update that failed is no cancel.
      if (UPDATEPROGRESSBOX(s.box, short(i), short(lHeight), text, &boxError) && !boxError) {
        ShowOverlayCancelNotice(s.box);
        cancelled = true;
        break;
      }
    }
    if (!GETFASTROW(s.image, i, in.data(), &error)) return PixelAccessFailure(error);
    kernel(in.data(), out.data(), size_t(lWidth));
    PUTOVERLAYROW(s.plane, i, out.data(), &error);
  }
  return cancelled ? IDS_CANCELED : 0;
}

extern "C" WORD MakeThresholdOverlay(short n, HWND hwndOwner) {
  HWND w = ActiveImageWindow;
  overlay::RecordLock rec(w);
  if (!rec) return overlay::ShowRecordLockFailure();
  BITMAPINFOHEADER bi{};
  // DIBINFO has shown why the header cannot be read.
  if (!DIBINFO(rec->hbi, &bi)) return IDS_INTERNALERROR;
  if (!overlay::IsSlot(n)) return SHOW_ERROR(IDS_OVERLAYINTERNAL, HWND(), 0);
  if (rec->Ovl[n].plane && rec->Ovl[n].modified == 1) {
    char question[512];
    wsprintf(question, LoadStringRotating(IDS_THRESHOLDINUSE), n + 1);
    rec.Unlock();
    if (MessageBox(hwndOwner, question, szCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return IDS_THRESHOLDINUSE;
    if (!rec.Relock()) return overlay::ShowRecordLockFailure();
  }
  HGLOBAL plane = NEWDIB(BI_RGB, bi.biWidth, bi.biHeight, 1, HGLOBAL());
  if (!plane) {
    SHOW_ERROR(IDS_OVERLAYINTERNAL, HWND(), 0);
    return IDS_NOMEMORY;
  }
  // The old plane stays until the new one is complete: a cancelled or
  // failed build leaves the slot as it was.
  if (WORD result = BuildThresholdOverlay(&*rec, n, plane, rec->hbi, bi.biWidth, bi.biHeight,
                                          hwndOwner)) {
    GlobalFree(plane);
    return result;
  }
  OverlaySlot& slot = rec->Ovl[n];
  if (slot.plane) GlobalFree(slot.plane);
  if (slot.OvlDD) GlobalFree(slot.OvlDD);
  slot.OvlDD = HGLOBAL();
  slot.plane = plane;
  slot.xMin = -1;
  slot.madeByThreshold = 1;
  slot.modified = 1;
  slot.visible = 1;
  overlay::SetColor(slot, GetRValue(slot.color), GetGValue(slot.color), GetBValue(slot.color));
  return 0;
}
