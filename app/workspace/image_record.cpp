// The image record: its index table, creation, emptying, destruction and
// duplication.
#include "copies.h"
#include "errors.h"
#include "image_record.h"
#include "state.h"

#include <string>

namespace {

// Keeps one record per image window in a global block whose handle sits in the window's private
// word. Fields are reached through LockImageRecord and a matching UnlockImageRecord; the indexed
// getter and setter do both around a single field. IsImageWindow comes before the locking, so the
// word of some other window is not taken for a record handle. InitImageRecord fills a record,
// FreeImageRecordContents empties it and DestroyImageRecord also releases the block;
// DuplicateImageRecord makes its copies before it empties the target.
const char kImageClass[] = "ImageWindow";

HGLOBAL RecordHandle(HWND hwnd) { return HGLOBAL(GetWindowWord(hwnd, CBHPRIVDATA)); }

DWORD ZeroExtended(WORD w) { return DWORD(w); }
// Shorts keep their sign in the DWORD: an aoiSource of -1 comes out as 0xFFFFFFFF, while a handle
// such as 0x8001 goes through ZeroExtended and stays 0x00008001.
DWORD SignExtended(short s) { return DWORD(LONG(s)); }

void ReportInternal(LPCSTR text) { SHOW_ERROR_TEXT(IDS_INTERNALERROR, text, HWND(), 0); }

// Puts the new palette in the record. The old one is deleted only after it
// has left the window's DC; the DC keeps the palette it had, or takes the
// new one when it had the record's.
void ReplacePalette(HWND hwnd, LPIMAGEPRIVDATA p, HPALETTE hpalNew) {
  // Storing the palette the record already holds must do nothing, or the code below would delete
  // it and then keep the dead handle.
  if (hpalNew == p->hpal) return;
  HDC dc = GetDC(hwnd);
  HPALETTE replaced;
  bool hadRecords = false;
  if (dc) {
    // Selecting the stock palette returns the one the DC had and takes the record's palette out of
    // the DC, which GDI needs before DeleteObject.
    replaced = SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    hadRecords = p->hpal && replaced == p->hpal;
  }
  if (p->hpal) DeleteObject(p->hpal);
  p->hpal = hpalNew;
  if (dc) {
    if (hadRecords) {
      if (hpalNew) SelectPalette(dc, hpalNew, FALSE);
    } else if (replaced) {
      SelectPalette(dc, replaced, FALSE);
    }
    ReleaseDC(hwnd, dc);
  }
}

}  // namespace

extern "C" BOOL IsImageWindow(HWND hwnd) {
  // Owned windows are turned away: the icon titles Windows places among an MDI client's children
  // are owned, and walks over the children meet them.
  if (!hwnd || !IsWindow(hwnd) || GetWindow(hwnd, GW_OWNER)) return FALSE;
  char name[100] = "";
  GetClassName(hwnd, name, 99);
  return lstrcmp(name, kImageClass) == 0;
}

// A non-null result adds one lock and needs one UnlockImageRecord; a null result holds none. Locks
// nest, so a caller may hold the record while a function it calls locks it again.
extern "C" LPIMAGEPRIVDATA LockImageRecord(HWND hwnd) {
  if (!IsImageWindow(hwnd)) return nullptr;
  HGLOBAL h = RecordHandle(hwnd);
  if (!h) return nullptr;
  auto* p = static_cast<LPIMAGEPRIVDATA>(GlobalLock(h));
  if (!p) SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  return p;
}

// Passes on GlobalUnlock's result, which is nonzero while other locks remain and zero once the
// last is gone. The error exits give TRUE as well.
extern "C" BOOL UnlockImageRecord(HWND hwnd) {
  if (!IsImageWindow(hwnd)) {
    ReportInternal("Attempt to unlock image structure of non-image window");
    return TRUE;
  }
  HGLOBAL h = RecordHandle(hwnd);
  if (!h) {
    ReportInternal("Unable to obtain hImage window word");
    return TRUE;
  }
  return GlobalUnlock(h);
}

extern "C" double FAR* GetZoom(HWND hwnd) {
  static double zoom;
  // Reset on each call, so a window without a record yields 0.0 and not the last window's zoom;
  // the pointer itself is never null.
  zoom = 0.0;
  if (LPIMAGEPRIVDATA p = LockImageRecord(hwnd)) {
    zoom = p->zoom;
    UnlockImageRecord(hwnd);
  }
  return &zoom;
}

extern "C" DWORD GetImageWindowInfo(HWND hwnd, short nIndex) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return 0;
  DWORD value = 0;
  bool known = true;
  switch (nIndex) {
    case IWI_HPAL: value = ZeroExtended(WORD(p->hpal)); break;
    case IWI_HDIB: value = ZeroExtended(WORD(p->hdib)); break;
    case IWI_HBI: value = ZeroExtended(WORD(p->hbi)); break;
    case IWI_MODIFIED: value = SignExtended(p->modified); break;
    case IWI_PAINTABLE: value = SignExtended(p->paintable); break;
    case IWI_AOISOURCE: value = SignExtended(p->aoiSource); break;
    case IWI_HEIGHT: value = SignExtended(p->height); break;
    case IWI_WIDTH: value = SignExtended(p->width); break;
    case IWI_WORD21: value = SignExtended(p->word21); break;
    case IWI_OVERLAYDISPLAY: value = SignExtended(p->overlayDisplayCount); break;
    case IWI_FFTR: value = ZeroExtended(WORD(p->FFTr)); break;
    case IWI_FFTI: value = ZeroExtended(WORD(p->FFTi)); break;
    case IWI_WORD25: value = ZeroExtended(WORD(p->word25)); break;
    case IWI_COLORUSAGE: value = SignExtended(p->colorUsage); break;
    case IWI_COMPANION: value = ZeroExtended(WORD(p->hwndCompanion)); break;
    case IWI_LUTSAVE: value = SignExtended(p->lutSaveChoice); break;
    case IWI_TITLED: value = SignExtended(p->titled); break;
    default: known = false; break;
  }
  UnlockImageRecord(hwnd);
  if (!known) ReportInternal("Unknown IWI Index in GetImageWindowInfo().\nPossible cause: Arguments switched");
  return value;
}

// Only the low word counts: 0x0001FFFF stores -1 in a short field. Handles other than the
// palette's are overwritten without being freed, so the caller must first free or keep the old
// block.
extern "C" BOOL SetImageWindowInfo(HWND hwnd, DWORD dwValue, short nIndex) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return FALSE;
  const WORD w = LOWORD(dwValue);
  const short s = short(w);
  bool known = true;
  switch (nIndex) {
    case IWI_HPAL: ReplacePalette(hwnd, p, HPALETTE(w)); break;
    case IWI_HDIB: p->hdib = HGLOBAL(w); break;
    case IWI_HBI: p->hbi = HGLOBAL(w); break;
    case IWI_MODIFIED: p->modified = s; break;
    case IWI_PAINTABLE: p->paintable = s; break;
    case IWI_AOISOURCE: p->aoiSource = s; break;
    case IWI_HEIGHT: p->height = s; break;
    case IWI_WIDTH: p->width = s; break;
    case IWI_WORD21: p->word21 = s; break;
    case IWI_OVERLAYDISPLAY: p->overlayDisplayCount = s; break;
    case IWI_FFTR: p->FFTr = HGLOBAL(w); break;
    case IWI_FFTI: p->FFTi = HGLOBAL(w); break;
    case IWI_WORD25: p->word25 = s; break;
    case IWI_COLORUSAGE: p->colorUsage = s; break;
    case IWI_COMPANION: p->hwndCompanion = HWND(w); break;
    case IWI_LUTSAVE: p->lutSaveChoice = s; break;
    case IWI_TITLED: p->titled = s; break;
    default: known = false; break;
  }
  UnlockImageRecord(hwnd);
  if (!known) {
    ReportInternal("Unknown IWI Index in SetImageWindowInfo().\nPossible cause: Arguments switched");
    return FALSE;
  }
  return TRUE;
}

// Treats the record as new: handles are cleared without being freed, so a record in use has to go
// through FreeImageRecordContents first. Width and height are left for the creator to fill in.
extern "C" void InitImageRecord(LPIMAGEPRIVDATA p) {
  static const COLORREF kSlotColors[OVERLAY_SLOTS] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                      0xFFFFFF};
  lstrcpyn(p->path, szCurrentImageName, IMAGE_PATH_CHARS);
  p->titled = 0;
  p->modified = 0;
  p->hdib = HGLOBAL();
  p->hbm = HBITMAP();
  p->hbi = HGLOBAL();
  p->hpal = HPALETTE();
  for (DWORD& bin : p->histogram) bin = 0;
  p->word21 = 0;
  p->lutSaveChoice = 0;
  p->paintable = 0;
  p->zoom = 1.0;
  SetRectEmpty(&p->aoiRect);
  p->keepInMemory = 1;
  p->updateColorsNow = 0;
  p->eraseAndRedraw = 1;
  p->renderDirectly = 1;
  p->backgroundMode = OPAQUE;
  p->colorUsage = 1;
  p->FFTr = HGLOBAL();
  p->FFTi = HGLOBAL();
  p->word25 = 0;
  for (int i = 0; i < OVERLAY_SLOTS; ++i) {
    p->Ovl[i] = OverlaySlot{};
    p->Ovl[i].color = kSlotColors[i];
    p->Ovl[i].xMin = p->Ovl[i].xMax = p->Ovl[i].yMin = p->Ovl[i].yMax = -1;
  }
  p->aoiSource = -1;
  p->overlayDisplayCount = 4;
  InitSpatialCalibration(&p->calibration);
  p->hCountWksp = HGLOBAL();
  p->hObj = HGLOBAL();
  p->hwndCompanion = HWND();
}

// Leaves the block and the window word in place, so the window still has a record afterwards.
// Freed handles become null and a second call passes over them; a handle that could not be freed
// stays and is named in the closing message.
extern "C" void FreeImageRecordContents(HWND hwnd) {
  if (HWND companion = HWND(WORD(GetImageWindowInfo(hwnd, IWI_COMPANION)))) {
    SendMessage(companion, WM_CLOSE, 0, 0);
    SetImageWindowInfo(hwnd, 0, IWI_COMPANION);
  }
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return;

  int failures = 0;
  std::string names;
  auto failed = [&](const std::string& name) {
    ++failures;
    names += name;
  };
  auto freeBlock = [&](HGLOBAL& h, const std::string& name) {
    if (!h) return;
    if (GlobalFree(h))
      failed(name);
    else
      h = HGLOBAL();
  };

  if (p->hdib) {
    if (GlobalFree(p->hdib)) {
      failed(" lpImage->hdib");
    } else {
      // One DIB may serve as both; without this, freeBlock would free it a second time.
      if (p->hbi == p->hdib) p->hbi = HGLOBAL();
      p->hdib = HGLOBAL();
    }
  }
  freeBlock(p->hbi, " lpImage->hbi");

  // The palette the DC gives up goes back in when it is not the record's:
  // it may be the stock palette or another window's, and is never ours to
  // delete.
  if (HDC dc = GetDC(hwnd)) {
    HPALETTE replaced = SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    if (replaced && replaced != p->hpal) SelectPalette(dc, replaced, FALSE);
    ReleaseDC(hwnd, dc);
  }
  if (p->hpal) {
    if (DeleteObject(p->hpal))
      p->hpal = HPALETTE();
    else
      failed(" lpImage->hpal");
  }
  if (p->hbm) {
    if (DeleteObject(p->hbm))
      p->hbm = HBITMAP();
    else
      failed(" lpImage->hbm");
  }
  freeBlock(p->FFTr, " FFTr");
  freeBlock(p->FFTi, " FFTi");
  for (int i = 0; i < OVERLAY_SLOTS; ++i) {
    freeBlock(p->Ovl[i].plane, " Ovl" + std::to_string(i));
    freeBlock(p->Ovl[i].OvlDD, " OvlDD" + std::to_string(i));
  }
  freeBlock(p->hCountWksp, " lpImage->hCountWksp");
  freeBlock(p->hObj, " lpImage->hObj");
  UnlockImageRecord(hwnd);

  if (failures) {
    char title[81] = "";
    GetWindowText(hwnd, title, sizeof title);
    const std::string text =
        std::string(title) + ": " + std::to_string(failures) + " cleanup failures: " + names;
    MessageBox(HWND(), text.c_str(), "Shutdown Error", MB_ICONSTOP);
  }
}

// The contents go first because they are reached through the block, then the block, then the
// window word, so that a later LockImageRecord gives null and not a dead handle.
extern "C" BOOL DestroyImageRecord(HWND hwnd) {
  FreeImageRecordContents(hwnd);
  // Only an image window's word 0 is a record handle.
  HGLOBAL h = IsImageWindow(hwnd) ? RecordHandle(hwnd) : HGLOBAL();
  if (!h) {
    ReportInternal("Can't get hImage from CBHPRIVDATA");
    return TRUE;
  }
  // The low byte of GlobalFlags is the lock count; a caller still holding a lock would keep a
  // dangling pointer after the free below.
  if (GlobalFlags(h) & 0xFF) ReportInternal("Image Window Structure lock count > 0");
  GlobalFree(h);
  SetWindowWord(hwnd, CBHPRIVDATA, 0);
  return TRUE;
}

namespace {

// The objects a duplicate owns, made before the target is touched so that a
// failure leaves both records as they were.
struct OwnedCopies {
  HPALETTE hpal;
  HGLOBAL hbi, hdib, FFTr, FFTi, hCountWksp, hObj;
  HBITMAP hbm;
  HGLOBAL plane[OVERLAY_SLOTS], OvlDD[OVERLAY_SLOTS];

  // Serves the failure path: after success the handles belong to the target record. hdib is
  // skipped when it equals hbi, so a shared DIB is freed once.
  void Free() {
    if (hpal) DeleteObject(hpal);
    if (hbm) DeleteObject(hbm);
    for (HGLOBAL* h : {&hbi, &hdib, &FFTr, &FFTi, &hCountWksp, &hObj})
      if (*h && !(h == &hdib && hdib == hbi)) GlobalFree(*h);
    for (int i = 0; i < OVERLAY_SLOTS; ++i) {
      if (plane[i]) GlobalFree(plane[i]);
      if (OvlDD[i]) GlobalFree(OvlDD[i]);
    }
  }
};

// A missing source counts as success and leaves the copy null, so false means that a duplicate
// could not be made.
bool CopyBlock(HGLOBAL source, HGLOBAL& copy) {
  if (!source) return true;
  copy = DuplicateGlobalBlock(source);
  return bool(copy);
}

// Stops at the first failure and leaves the copies made so far in c for the caller to Free. hbi
// has to come before hdib, which may reuse its copy.
bool MakeCopies(const ImagePrivData& s, OwnedCopies& c) {
  if (s.hpal && !(c.hpal = CopyPalette(s.hpal))) return false;
  if (!CopyBlock(s.hbi, c.hbi)) return false;
  if (s.hdib == s.hbi)
    c.hdib = c.hbi;  // one DIB serving as both stays one
  else if (!CopyBlock(s.hdib, c.hdib))
    return false;
  if (s.hbm && !(c.hbm = CopyBitmap(s.hbm))) return false;
  if (!CopyBlock(s.FFTr, c.FFTr) || !CopyBlock(s.FFTi, c.FFTi)) return false;
  for (int i = 0; i < OVERLAY_SLOTS; ++i)
    if (!CopyBlock(s.Ovl[i].plane, c.plane[i]) || !CopyBlock(s.Ovl[i].OvlDD, c.OvlDD[i]))
      return false;
  return CopyBlock(s.hCountWksp, c.hCountWksp) && CopyBlock(s.hObj, c.hObj);
}

}  // namespace

extern "C" BOOL DuplicateImageRecord(HWND hwndFrom, HWND hwndTo) {
  if (!IsWindow(hwndTo)) return FALSE;
  LPIMAGEPRIVDATA src = LockImageRecord(hwndFrom);
  if (!src) return FALSE;
  LPIMAGEPRIVDATA dst = LockImageRecord(hwndTo);
  if (!dst) {
    UnlockImageRecord(hwndFrom);
    return FALSE;
  }
  OwnedCopies copies{};
  if (!MakeCopies(*src, copies)) {
    copies.Free();
    UnlockImageRecord(hwndTo);
    UnlockImageRecord(hwndFrom);
    return FALSE;
  }
  // Takes and drops its own lock on the target; dst stays valid because this function's lock still
  // counts.
  FreeImageRecordContents(hwndTo);
  *dst = *src;
  // The structure assignment also copied the source's handles, so they are replaced here one by
  // one. A handle field added to the record needs a line here, in MakeCopies and in Free, or two
  // windows would free the same object.
  dst->hpal = copies.hpal;
  dst->hbi = copies.hbi;
  dst->hdib = copies.hdib;
  dst->hbm = copies.hbm;
  dst->FFTr = copies.FFTr;
  dst->FFTi = copies.FFTi;
  for (int i = 0; i < OVERLAY_SLOTS; ++i) {
    dst->Ovl[i].plane = copies.plane[i];
    dst->Ovl[i].OvlDD = copies.OvlDD[i];
  }
  dst->hCountWksp = copies.hCountWksp;
  dst->hObj = copies.hObj;
  // The companion stays with the source; a copied handle would let emptying the duplicate close
  // it.
  dst->hwndCompanion = HWND();
  // The copy starts uncalibrated, with the intensity table still present.
  InitSpatialCalibration(&dst->calibration);
  dst->calibration.intensityFlag = 0;
  UnlockImageRecord(hwndTo);
  UnlockImageRecord(hwndFrom);
  return TRUE;
}
