// Image windows: creation from a DIB, the display DIB and palette, titles,
// the window procedure, activation, palettes, scrolling, keys and closing.
#include "image_windows.h"

#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "files.h"
#include "frame.h"
#include "selection.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <analysis.h>

#include <palette.h>
#include <pictal.h>
#include <pixor.h>

#include <cstring>

extern "C" {
// Runs the image windows. A DIB of at most 8 bits goes into a new record, an MDI child takes the
// record over through its window word, and BuildDisplayDib derives the display DIB and palette
// from the RGB one. ImageWindowProc hands messages to the handlers, and what they leave goes on to
// DefMDIChildProc. Closing sends the window a save command and keeps the window unless the answer
// is 0. Creation, activation and destruction keep the shared ActiveImageWindow, CursorImageWindow
// and ImageWindowCount current, so their order matters.
HWND CursorImageWindow;
// Raised by ImageWindowProc when character 27 (Esc) arrives, and not lowered there.
BOOL ImageEscapePressed;
}

namespace {

// Used to work out the outer size that gives a client area as large as the image; it has to match
// the frame the child really gets, or the fit is off.
const DWORD kPlacementStyle = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
// Realising a palette can itself cause another WM_PALETTECHANGED, so this flag stops
// RealizeBackground from entering itself.
BOOL g_backgroundRealising;

// The bits per pixel of a packed DIB; 0 when it cannot be read.
int DibBitCount(HGLOBAL hDib) {
  auto* bi = static_cast<LPBITMAPINFOHEADER>(GlobalLock(hDib));
  if (!bi) return 0;
  const int bits = bi->biBitCount;
  GlobalUnlock(hDib);
  return bits;
}

// Planes 0 to 3 count as unsaved work; a modified flag in a later overlay slot does not bring up
// the save question.
bool AnyChange(LPIMAGEPRIVDATA p) {
  if (p->modified) return true;
  for (int i = 0; i < 4; ++i)
    if (p->Ovl[i].modified) return true;
  return false;
}

// Frees a record whose window never took it, with what building its display
// made; its RGB DIB stays the caller's.
void FreeUnusedRecord(HGLOBAL hRecord) {
  // Only for a record that no window word refers to, otherwise the window would be left with a
  // dead handle. The display DIB and the palette are what BuildDisplayDib may have added before it
  // failed.
  if (auto* q = static_cast<LPIMAGEPRIVDATA>(GlobalLock(hRecord))) {
    if (q->hdib) GlobalFree(q->hdib);
    if (q->hpal) DeleteObject(q->hpal);
    GlobalUnlock(hRecord);
  }
  GlobalFree(hRecord);
}

// The MDI child for the record, placed as creation asks.
HWND CreateImageMdiChild(HGLOBAL hRecord, WORD wFlags, const RECT FAR* lprc) {
  auto* p = static_cast<LPIMAGEPRIVDATA>(GlobalLock(hRecord));
  if (!p) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return HWND();
  }
  MDICREATESTRUCT mcs{};
  // The same class name that IsImageWindow tests for; with another one the record functions would
  // refuse the window.
  mcs.szClass = "ImageWindow";
  mcs.szTitle = "";
  mcs.hOwner = hInst;
  mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
  if (p->hbi) {
    auto* bi = static_cast<LPBITMAPINFOHEADER>(GlobalLock(p->hbi));
    if (!bi) {
      GlobalUnlock(hRecord);
      SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
      return HWND();
    }
    p->width = short(bi->biWidth);
    p->height = short(bi->biHeight);
    GlobalUnlock(p->hbi);
    RECT r{0, 0, p->width, p->height};
    // Turns the image size into a window size: a 300 by 200 image gets a window larger than that
    // by the borders and caption, so the client area starts at 300 by 200.
    AdjustWindowRect(&r, kPlacementStyle, FALSE);
    mcs.cx = r.right - r.left;
    mcs.cy = r.bottom - r.top;
  }
  // A rectangle from the caller overrides both the default position and the image size. Without
  // one, the first image window goes to the client's top left corner and later ones where Windows
  // puts them.
  if (lprc && !IsRectEmpty(lprc)) {
    mcs.x = lprc->left;
    mcs.y = lprc->top;
    mcs.cx = lprc->right - lprc->left;
    mcs.cy = lprc->bottom - lprc->top;
  } else if (ImageWindowCount == 0) {
    mcs.x = mcs.y = 0;
  }
  if (wFlags & IMAGE_OPEN_ICONIC) mcs.style = WS_MINIMIZE;
  // The record handle travels in lParam; OnCreate finds it in the MDICREATESTRUCT that
  // lpCreateParams points to.
  mcs.lParam = LPARAM(WORD(hRecord));
  GlobalUnlock(hRecord);
  // WM_CREATE runs inside this call, so the display DIB is already built when it returns. A build
  // that fails makes the result 0.
  return HWND(LOWORD(SendMessage(hWndMDIClient, WM_MDICREATE, 0, LPARAM(&mcs))));
}

LRESULT OnCreate(HWND hwnd, LPARAM lParam) {
  auto* cs = reinterpret_cast<LPCREATESTRUCT>(lParam);
  auto* mcs = cs ? reinterpret_cast<LPMDICREATESTRUCT>(cs->lpCreateParams) : nullptr;
  // The window is counted and made active before the build; if the build fails, OnDestroy takes
  // both back.
  ActiveImageWindow = hwnd;
  ++ImageWindowCount;
  // Has to be stored before BuildDisplayDib, which finds the record through this word.
  SetWindowWord(hwnd, CBHPRIVDATA, mcs ? WORD(mcs->lParam) : 0);
  SetStatusText(LoadStringRotating(IDS_BUILDINGIMAGE));
  const WORD result = BuildDisplayDib(hwnd);
  if (result) {
    SetStatusText(LoadStringRotating(result == IDS_CANCELED ? IDS_BUILDCANCELED : IDS_BUILDFAILED));
    // The record stays the creator's, which frees it.
    SetWindowWord(hwnd, CBHPRIVDATA, 0);
    // Returning -1 makes Windows destroy the window, so OnDestroy still runs and lowers the count.
    // With the word cleared it does not free the record, which FreeUnusedRecord frees later.
    return -1;
  }
  SetStatusText("");
  SetFocus(hwnd);
  return 0;
}

void OnDestroy(HWND hwnd) {
  // A window whose build failed has no record: the status bar keeps saying
  // why it did not open.
  const bool built = GetWindowWord(hwnd, CBHPRIVDATA) != 0;
  if (built && !DestroyImageRecord(hwnd)) SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
  SetWindowWord(hwnd, CBHPRIVDATA, 0);
  if (ImageWindowCount > 0) --ImageWindowCount;
  if (ImageWindowCount == 0) ActiveImageWindow = HWND();
  else if (ActiveImageWindow == hwnd) ActiveImageWindow = HWND();
  if (CursorImageWindow == hwnd) CursorImageWindow = HWND();
  // Comes after the count and the active window are settled, so that the menus are updated from
  // the state without this window.
  UpdateImageMenus();
  if (built) SetStatusText("");
}

// Realises the record's palette in the frame's DC; whether entries changed.
LRESULT RealizeForeground(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return 0;
  }
  LRESULT changed = 0;
  if (p->hpal) {
    // Selected with FALSE, the palette is realised as the foreground one and gets its colours into
    // the system palette first. The DC is the frame's, but the repaint goes to the image window.
    if (HDC dc = GetDC(hWndFrame)) {
      HPALETTE old = SelectPalette(dc, p->hpal, FALSE);
      // RealizePalette returns how many entries were mapped differently; any change means the
      // pixels on the screen no longer match and the window is redrawn.
      changed = RealizePalette(dc) ? 1 : 0;
      if (changed) InvalidateRect(hwnd, nullptr, FALSE);
      if (old) SelectPalette(dc, old, FALSE);
      ReleaseDC(hWndFrame, dc);
    } else {
      SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    }
  }
  UnlockImageRecord(hwnd);
  return changed;
}

// For another window's palette change: selected with TRUE, the palette takes what the foreground
// palette left over and does not compete with it. The window is repainted even if no entry was
// remapped, because the system colours under its pixels have changed.
void RealizeBackground(HWND hwnd) {
  if (g_backgroundRealising) return;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return;
  if (p->hpal) {
    g_backgroundRealising = TRUE;
    if (HDC dc = GetDC(hwnd)) {
      HPALETTE old = SelectPalette(dc, p->hpal, TRUE);
      RealizePalette(dc);
      InvalidateRect(hwnd, nullptr, FALSE);
      if (old) SelectPalette(dc, old, TRUE);
      ReleaseDC(hwnd, dc);
    } else {
      SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    }
    g_backgroundRealising = FALSE;
  }
  UnlockImageRecord(hwnd);
}

void OnActivate(HWND hwnd, BOOL fActive, HWND hwndOther) {
  GreyDataEditItems(FALSE);
  if (fActive) {
    CursorImageWindow = hwndOther ? hwndOther : hwnd;
    ActiveImageWindow = hwnd;
    SetFocus(hwnd);
    // Annotation draws pixel for pixel, so its windows are shown unzoomed.
    if (IsAnnotationToolboxOpen()) {
      const double* zoom = GetZoom(hwnd);
      // A zoom within 0.1 of 1 counts as unzoomed: 1.05 is left alone, 2.0 is reset.
      if (zoom && (*zoom < 0.9 || *zoom > 1.1)) ResetZoomAndRepaint(hwnd);
    }
    // Goes through the window procedure to RealizeForeground, so the newly active image gets its
    // colours before other windows settle for the rest.
    SendMessage(hwnd, IWM_REALIZEPALETTE, 0, 0);
    UpdateToolCursor(0, 0);
    SetMeasurementColumnTitles(hwnd);
  } else {
    HideSelection(hwnd);
    CursorImageWindow = HWND();
  }
}

// The scroll step: one zoomed pixel, at least one client pixel.
int ZoomStep(HWND hwnd) {
  // The zoom is cut to a whole number: 3.7 gives 3, while 0.5 would give 0 and is raised to 1,
  // since OnScroll divides by the step.
  const int step = int(*GetZoom(hwnd));
  return step < 1 ? 1 : step;
}

// Serves both bars, as the line and page codes have the same values for either direction. A code
// without a case, such as the SB_ENDSCROLL that OnKey posts, leaves delta at 0 and ends without
// moving.
void OnScroll(HWND hwnd, int bar, int code, int thumb) {
  int lo = 0, hi = 0;
  GetScrollRange(hwnd, bar, &lo, &hi);
  const int pos = GetScrollPos(hwnd, bar);
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int extent = bar == SB_HORZ ? rc.right : rc.bottom;
  const int step = ZoomStep(hwnd);
  int delta = 0;
  switch (code) {
    case SB_LINEUP: delta = -step; break;
    case SB_LINEDOWN: delta = step; break;
    // A page is about half the client area: with an extent of 300, page up gives -149 and page
    // down 151.
    case SB_PAGEUP: delta = -extent / 2 + 1; break;
    case SB_PAGEDOWN: delta = extent / 2 + 1; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: delta = thumb - pos; break;
    default: break;
  }
  // Cuts the move to whole steps, towards zero, so that the view shifts by whole zoomed pixels.
  // With a step of 4, the page moves of -149 and 151 become -148 and 148.
  delta = delta / step * step;
  int next = pos + delta;
  // The limits are applied after the rounding, so the last move to an end may be shorter than a
  // step but does reach the end.
  if (next > hi) next = hi;
  if (next < lo) next = lo;
  if (next == pos) return;
  TrackPixelBox(hwnd, nullptr);
  // The contents move against the scroll position: going from 0 to 148 shifts the pixels by -148.
  // The position is stored only afterwards.
  if (bar == SB_HORZ) ScrollWindow(hwnd, pos - next, 0, nullptr, nullptr);
  else ScrollWindow(hwnd, 0, pos - next, nullptr, nullptr);
  SetScrollPos(hwnd, bar, next, TRUE);
}

// Turns keys into scroll messages, so keyboard and scroll bars share OnScroll's steps and limits.
// Home and End page sideways. A released key posts SB_ENDSCROLL, which moves nothing; false means
// the key is not in the table.
bool OnKey(HWND hwnd, WPARAM vk, bool down) {
  struct Key {
    WORD vk;
    UINT msg;
    WPARAM code;
  };
  static const Key kKeys[] = {
      {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},  {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
      {VK_HOME, WM_HSCROLL, SB_PAGEUP},   {VK_END, WM_HSCROLL, SB_PAGEDOWN},
      {VK_LEFT, WM_HSCROLL, SB_LINEUP},   {VK_RIGHT, WM_HSCROLL, SB_LINEDOWN},
      {VK_UP, WM_VSCROLL, SB_LINEUP},     {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
  };
  for (const Key& k : kKeys)
    if (k.vk == vk) {
      PostMessage(hwnd, k.msg, down ? k.code : SB_ENDSCROLL, 0);
      return true;
    }
  return false;
}

// Scrolls while the pointer rests on the window's border during measurement
// and annotation; TRUE when it did.
BOOL AutoScroll(HWND hwnd, HWND hwndUnder, int hitTest) {
  // WM_SETCURSOR arrives whenever the pointer moves over the window, so this is where the window
  // under the pointer is noted, before any test that may end the call.
  CursorImageWindow = hwnd;
  UpdateToolCursor(0, 0);
  if (!IsImageWindow(hwndUnder)) {
    TrackPixelBox(hwnd, nullptr);
    return FALSE;
  }
  // Scrolling goes on only when both counts are nonzero and the pointer is off the client area.
  if (!MeasurementPointCount || !AnnotationDrawingCount || hitTest == HTCLIENT) return FALSE;
  const DWORD pos = GetMessagePos();
  // The casts to short keep the sign: screen coordinates are negative on a display left of or
  // above the main one.
  POINT pt{short(LOWORD(pos)), short(HIWORD(pos))};
  RECT client;
  GetClientRect(hwnd, &client);
  POINT c = pt;
  ScreenToClient(hwnd, &c);
  if (PtInRect(&client, c)) return FALSE;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int code = hitTest;
  if (!PtInRect(&wr, pt)) {
    // Outside the window the hit test does not tell the side, so the code is worked out from the
    // position with the numbers of the Windows border codes. A pointer both left of and above the
    // window gives 13, one straight below gives 15.
    const bool left = pt.x < wr.left, right = pt.x >= wr.right;
    const bool above = pt.y < wr.top, below = pt.y >= wr.bottom;
    if (left) code = above ? 13 : below ? 16 : 10;
    else if (right) code = above ? 14 : below ? 17 : 11;
    else code = above ? 12 : 15;
  }
  switch (code) {
    case 2: case 12: SendMessage(hwnd, WM_VSCROLL, 1, 0); break;
    case 15: case 6: SendMessage(hwnd, WM_VSCROLL, 0, 0); break;
    case 10: case 11: case 7: SendMessage(hwnd, WM_HSCROLL, 1, 0); break;
    case 13: SendMessage(hwnd, WM_VSCROLL, 1, 0); SendMessage(hwnd, WM_HSCROLL, 0, 0); break;
    case 14: case 4: SendMessage(hwnd, WM_VSCROLL, 1, 0); SendMessage(hwnd, WM_HSCROLL, 1, 0); break;
    case 16: SendMessage(hwnd, WM_VSCROLL, 0, 0); SendMessage(hwnd, WM_HSCROLL, 0, 0); break;
    case 17: SendMessage(hwnd, WM_VSCROLL, 0, 0); SendMessage(hwnd, WM_HSCROLL, 1, 0); break;
    // Any other code scrolls nothing, and FALSE lets the default cursor handling go on.
    default: return FALSE;
  }
  return TRUE;
}

}  // namespace

namespace {

// What burning the overlays in changes, kept until the file is written so
// that a cancelled or failed save loses nothing.
struct BurnBackup {
  HGLOBAL hdib = HGLOBAL(), hbi = HGLOBAL();
  // The burn rewrites palette entries too.
  HPALETTE hpal = HPALETTE();
  HGLOBAL planes[4] = {};
  // Whole slots with their flags. The plane handles inside are the originals, which clearing may
  // have freed, so the planes array holds the copies to restore.
  OverlaySlot slots[4] = {};
  // Set once every needed copy exists; SaveImageCommand restores only from a backup that has it.
  bool kept = false;
};

// Runs before the merge touches anything. On failure the copies made so far stay in the backup,
// and the caller has to pass it to FreeBackup.
bool KeepForBurn(LPIMAGEPRIVDATA p, BurnBackup* b) {
  b->hdib = DuplicateGlobalBlock(p->hdib);
  b->hbi = DuplicateGlobalBlock(p->hbi);
  b->hpal = p->hpal ? CopyPalette(p->hpal) : HPALETTE();
  bool ok = b->hdib && b->hbi && (b->hpal || !p->hpal);
  for (int i = 0; i < 4 && ok; ++i) {
    b->slots[i] = p->Ovl[i];
    // Only planes that exist and are visible are cleared after the merge, so the others need no
    // copy.
    if (p->Ovl[i].plane && p->Ovl[i].visible) {
      b->planes[i] = DuplicateGlobalBlock(p->Ovl[i].plane);
      ok = b->planes[i] != HGLOBAL();
    }
  }
  b->kept = ok;
  return ok;
}

void FreeBackup(BurnBackup* b) {
  if (b->hdib) GlobalFree(b->hdib);
  if (b->hbi) GlobalFree(b->hbi);
  if (b->hpal) DeleteObject(b->hpal);
  for (HGLOBAL& h : b->planes)
    if (h) GlobalFree(h);
  *b = BurnBackup();
}

// Puts the image and its planes back as they were before the merge.
void RestoreBackup(HWND hwnd, LPIMAGEPRIVDATA p, BurnBackup* b) {
  // Hands the backup's objects to the record and frees what the merge left there. The backup is
  // blanked at the end because it no longer owns them; a FreeBackup afterwards would otherwise
  // free the restored image.
  if (p->hdib) GlobalFree(p->hdib);
  if (p->hbi) GlobalFree(p->hbi);
  p->hdib = b->hdib;
  p->hbi = b->hbi;
  // Else the restored pixels would show in the overlay colours.
  if (b->hpal) SetImageWindowInfo(hwnd, DWORD(WORD(b->hpal)), IWI_HPAL);
  for (int i = 0; i < 4; ++i) {
    if (!b->planes[i]) continue;
    // A cleared plane left its slot empty; the merge itself keeps planes.
    if (p->Ovl[i].plane) GlobalFree(p->Ovl[i].plane);
    p->Ovl[i] = b->slots[i];
    // Must follow the slot assignment, which has just brought back the original and possibly freed
    // handle.
    p->Ovl[i].plane = b->planes[i];
  }
  *b = BurnBackup();
}

}  // namespace

// Returns 0 once the image and its planes are written, otherwise an error or cancel id;
// CloseImageWindow keeps the window on anything but 0. When the overlays are to be burned in, the
// merge happens first and a backup is held until the outcome is known.
extern "C" WORD SaveImageCommand(HWND hwnd, BOOL fSaveAs) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, "Unable to access image window data", HWND(), 0);
    return IDS_INTERNALERROR;
  }
  const BOOL dialog = fSaveAs || !p->titled;
  // Only the options dialog can turn this off, so a plain save of a titled image keeps its planes
  // in separate files.
  short separately = 1;
  short flags[4];
  for (int i = 0; i < 4; ++i) flags[i] = p->Ovl[i].plane ? 1 : 0;
  if (dialog && SaveOptionsDialog(hwnd, &separately, flags, &p->lutSaveChoice) == IDS_CANCELED) {
    UnlockImageRecord(hwnd);
    return IDS_CANCELED;
  }
  BurnBackup backup;
  if (!separately) {
    if (!KeepForBurn(p, &backup)) {
      FreeBackup(&backup);
      UnlockImageRecord(hwnd);
      return IDS_NOMEMORY;
    }
    // The merge works from the window handle and changes the record, so the lock is dropped and p
    // is fetched again afterwards.
    UnlockImageRecord(hwnd);
    const WORD merged = MergeOverlaysIntoImage(hwnd);
    p = LockImageRecord(hwnd);
    if (merged || !p) {
      // If the merge failed the record goes back to its backup; if it can no longer be locked
      // there is nothing to restore into and the copies are freed.
      if (p) RestoreBackup(hwnd, p, &backup);
      else FreeBackup(&backup);
      if (p) UnlockImageRecord(hwnd);
      return merged ? merged : IDS_NOLOCKIMAGE;
    }
    for (short i = 0; i < 4; ++i) {
      // A burned plane is part of the image now and must not be written as a file of its own as
      // well.
      flags[i] = 0;
      if (p->Ovl[i].plane && p->Ovl[i].visible) ClearOverlayPlane(i);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  // Stands if the copy or its colour conversion fails, so neither is mistaken for a saved image.
  WORD result = IDS_GENERALERROR;
  // The display DIB's colour table holds palette indices, which mean nothing in a file. The
  // conversion to RGB is done on a copy, so the window can go on painting from the indices.
  HGLOBAL copy = DuplicateGlobalBlock(p->hdib);
  if (copy && PALTORGBCOLORS(copy, p->hpal) == 0) {
    char name[256];
    // The dialog works on this copy of the path, so a cancelled or failed save leaves the record's
    // name as it was.
    lstrcpyn(name, p->path, sizeof name);
    char work[256] = "";
    ImageFileRequest request{};
    request.hwndOwner = hwnd;
    request.hPicture = copy;
    request.lpszFileName = name;
    request.fShowDialog = WORD(dialog);
    request.fReportErrors = 1;
    lstrcpy(request.szExtension, "BMP");
    request.wSaveType = 0;
    request.dwReserved = DWORD(reinterpret_cast<uintptr_t>(work));
    EnableToolWindows(FALSE);
    result = SAVEIMAGEFILE(&request);
    EnableToolWindows(TRUE);
    if (result == 0) {
      // Path and titled flag are set before the title, overlay and calibration steps, which work
      // from the window's record.
      lstrcpyn(p->path, name, IMAGE_PATH_CHARS);
      p->titled = 1;
      UnlockImageRecord(hwnd);
      UpdateImageWindowTitle(hwnd);
      // Kept planes are written over their old files, so a failed write
      // never leaves the previous save's planes deleted.
      WORD overlays = 0;
      // Burned-in or absent planes must leave no overlay files beside the new image.
      if (!separately || CountOverlayPlanes(hwnd, nullptr) <= 0) {
        DeleteOverlayFiles(name);
      } else {
        const WORD kept[4] = {WORD(flags[0]), WORD(flags[1]), WORD(flags[2]), WORD(flags[3])};
        overlays = SaveOverlayFiles(hwnd, kept);
      }
      SaveCalibrationFile(hwnd);
      p = LockImageRecord(hwnd);
      if (p) {
        p->modified = 0;
        // Planes whose file was not written still ask before they are lost.
        for (int i = 0; i < OVERLAY_SLOTS; ++i)
          if (!overlays || i >= OVERLAY_USER_PLANES) p->Ovl[i].modified = 0;
      }
      // A failed overlay write becomes the command's result although the image file was written,
      // so closing does not go on and lose the planes.
      result = overlays;
    }
  }
  if (copy) GlobalFree(copy);
  if (p) {
    // After success the burned image stays; after a cancel or failure the pixels, palette and
    // cleared planes come back and the window is repainted.
    if (backup.kept) {
      if (result == 0) FreeBackup(&backup);
      else {
        RestoreBackup(hwnd, p, &backup);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
    }
    UnlockImageRecord(hwnd);
  } else {
    FreeBackup(&backup);
  }
  UpdateImageMenus();
  UpdateDataMenus();
  return result;
}

// Rebuilds everything derived from the RGB DIB, which itself stays unchanged. It works on whatever
// record the window word names, a fact ReplaceActiveImageDib relies on. A failure can leave a
// display DIB without a usable colour table in the record, and the caller must drop that record.
extern "C" WORD BuildDisplayDib(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return IDS_CANTLOCK;
  }
  if (!p->hbi) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NULLDIB), HWND(), 0);
    UnlockImageRecord(hwnd);
    return IDS_INTERNALERROR;
  }
  BeginWaitCursor();
  WORD result = IDS_INTERNALERROR;
  if (p->hpal) FREEGDIPALETTE(hwnd, &p->hpal);
  if (p->hdib) {
    GlobalFree(p->hdib);
    p->hdib = HGLOBAL();
  }
  if (p->hbm) {
    // The device bitmap belongs to the old display DIB and has to go with it.
    DeleteObject(p->hbm);
    p->hbm = HBITMAP();
  }
  // The duplicate starts with RGB colours; RGBTOPALCOLORS then changes its table to indices into
  // the palette made from the same DIB.
  p->hdib = DuplicateGlobalBlock(p->hbi);
  if (p->hdib) {
    p->hpal = CREATEDIBPALETTE(p->hbi);
    if (!p->hpal) {
      SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    } else if (RGBTOPALCOLORS(p->hdib, p->hpal) == 0) {
      p->colorUsage = 1;
      result = 0;
    }
  }
  EndWaitCursor();
  UnlockImageRecord(hwnd);
  return result;
}

extern "C" WORD UpdateImageWindowTitle(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, "Unable to lock window image structure", HWND(), 0);
    return IDS_CANTLOCK;
  }
  const char* name = FileNamePart(p->path);
  // Only the name shown is upper-cased: the record's path still names the
  // file on a case-sensitive disk.
  char shown[IMAGE_PATH_CHARS];
  lstrcpyn(shown, name, sizeof shown);
  if (p->titled) AnsiUpper(shown);
  const double zoom = p->zoom;
  const int whole = int(zoom);
  // Adding 0.005 rounds to the nearest hundredth: 0.5 gives 50 and 0.666 gives 67. From a zoom
  // above 0.99 on, the title shows the whole part instead, so 1.5 appears as 1.
  const int hundredths = int((zoom - whole + 0.005) * 100);
  char text[1100];
  if (zoom > 0.99) wsprintf(text, LoadStringRotating(IDS_TITLEWHOLE), shown, whole, "");
  else wsprintf(text, LoadStringRotating(IDS_TITLEFRACTION), shown, hundredths, "");
  text[50] = '\0';
  UnlockImageRecord(hwnd);
  SetWindowText(hwnd, text);
  return 0;
}

// The early exits free the record but leave hDib with the caller. Once the child is created, its
// record owns the DIB and destroying the window frees it.
extern "C" BOOL CreateImageWindowFromDib(HGLOBAL hDib, WORD wFlags, double zoom,
                                         const RECT FAR* lprc, LPCSTR lpszPath,
                                         HWND FAR* lphwnd) {
  // Painting goes through a table of palette indices, which a DIB of more
  // than 8 bits cannot have.
  if (!hDib || DibBitCount(hDib) > 8) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return FALSE;
  }
  HGLOBAL hRecord = GlobalAlloc(GHND, sizeof(ImagePrivData));
  if (!hRecord) {
    SHOW_ERROR(IDS_CANTALLOC, HWND(), 0);
    return FALSE;
  }
  auto* p = static_cast<LPIMAGEPRIVDATA>(GlobalLock(hRecord));
  if (!p) {
    GlobalFree(hRecord);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return FALSE;
  }
  // Has to come before the path and zoom are set, as it fills in the current image name and a zoom
  // of 1.
  InitImageRecord(p);
  lstrcpyn(p->path, lpszPath ? lpszPath : "", IMAGE_PATH_CHARS);
  p->zoom = zoom;
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(hDib, &bi)) {
    GlobalUnlock(hRecord);
    GlobalFree(hRecord);
    return FALSE;
  }
  p->hbi = hDib;
  p->modified = 0;
  GlobalUnlock(hRecord);

  HWND hwnd = CreateImageMdiChild(hRecord, wFlags, lprc);
  if (!hwnd) {
    // OnCreate has cleared the window word on a failed build, so the record is freed here once and
    // not by the window too.
    FreeUnusedRecord(hRecord);
    return FALSE;
  }
  UpdateImageMenus();
  // Posted, so the tiling runs after the new window has its title and record in order.
  if (GetWordSetting(SettingWindowAutoTile)) PostMessage(hWndMDIClient, WM_MDITILE, 0, 0);
  UpdateImageWindowTitle(hwnd);
  if (HMENU sys = GetSystemMenu(hwnd, FALSE))
    InsertMenu(sys, SC_MAXIMIZE, MF_BYCOMMAND | MF_STRING, IDM_OPTIMIZESIZE,
               LoadStringRotating(IDS_OPTIMIZESIZE));
  LPIMAGEPRIVDATA q = LockImageRecord(hwnd);
  if (!q) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return FALSE;
  }
  // Set only now, when both the RGB and the display DIB exist.
  q->paintable = 1;
  q->modified = 0;
  q->word21 = 0;
  UpdateImageMenus();
  UnlockImageRecord(hwnd);
  if (lphwnd) *lphwnd = hwnd;
  return TRUE;
}

// Opens a new window on the DIB at the old one's place, with its zoom, path and titled flag, then
// closes the old one. If the new window cannot be made, the old one stays as it was. Overlay
// planes and calibration are not carried over.
extern "C" WORD ReplaceImageWindow(HWND hwnd, HGLOBAL hDib) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
  // An MDI child is placed relative to the client window, while GetWindowRect gives screen
  // coordinates.
  ScreenToClient(hWndMDIClient, &tl);
  ScreenToClient(hWndMDIClient, &br);
  const RECT place{tl.x, tl.y, br.x, br.y};
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return IDS_NOLOCKIMAGE;
  }
  HWND fresh = HWND();
  if (!CreateImageWindowFromDib(hDib, 0, p->zoom, &place, p->path, &fresh)) {
    UnlockImageRecord(hwnd);
    return IDS_NOTCOMPLETED;
  }
  // Marks the result as unsaved, so closing the new window asks about it.
  SetImageWindowInfo(fresh, 1, IWI_MODIFIED);
  SetImageWindowInfo(fresh, DWORD(p->titled), IWI_TITLED);
  UpdateImageWindowTitle(fresh);
  // The change lives on in the new window: the old one goes quietly.
  p->modified = 0;
  for (int i = 0; i < 4; ++i) p->Ovl[i].modified = 0;
  UnlockImageRecord(hwnd);
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  return 0;
}

// Puts another image into the active window instead of opening a new one. The path and zoom are
// kept, but the new record is untitled, so the next save shows the dialog.
extern "C" BOOL ReplaceActiveImageDib(HGLOBAL hDib) {
  HWND hwnd = ActiveImageWindow;
  BITMAPINFOHEADER bi{};
  if (!hDib || !IsImageWindow(hwnd) || !GetWindowWord(hwnd, CBHPRIVDATA) || DibBitCount(hDib) > 8) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return FALSE;
  }
  if (!DIBINFO(hDib, &bi)) return FALSE;
  HGLOBAL hRecord = GlobalAlloc(GHND, sizeof(ImagePrivData));
  if (!hRecord) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return FALSE;
  }
  auto* q = static_cast<LPIMAGEPRIVDATA>(GlobalLock(hRecord));
  if (!q) {
    GlobalFree(hRecord);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return FALSE;
  }
  InitImageRecord(q);
  if (LPIMAGEPRIVDATA p = LockImageRecord(hwnd)) {
    lstrcpyn(q->path, p->path, IMAGE_PATH_CHARS);
    q->zoom = p->zoom;
    UnlockImageRecord(hwnd);
  }
  q->hbi = hDib;
  q->paintable = 1;
  q->modified = 0;
  q->width = short(bi.biWidth);
  q->height = short(bi.biHeight);
  GlobalUnlock(hRecord);
  // The old record goes only once the new one is built: a failed build
  // leaves the window showing its image, and the DIB with the caller.
  const WORD hOld = GetWindowWord(hwnd, CBHPRIVDATA);
  // BuildDisplayDib finds its record through the window word, so the new one is put there for the
  // length of the build.
  SetWindowWord(hwnd, CBHPRIVDATA, WORD(hRecord));
  const bool built = BuildDisplayDib(hwnd) == 0;
  // The old handle goes back in either case: on failure the window keeps its image, and on success
  // DestroyImageRecord must find the old record and not the new one.
  SetWindowWord(hwnd, CBHPRIVDATA, hOld);
  if (!built) {
    FreeUnusedRecord(hRecord);
    return FALSE;
  }
  DestroyImageRecord(hwnd);
  SetWindowWord(hwnd, CBHPRIVDATA, WORD(hRecord));
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

extern "C" WORD RestoreImage(HWND hwnd) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return SHOW_ERROR(IDS_NOLOCKIMAGE, HWND(), 0);
  UINT why = 0;
  // The reasons are tried in this order and the first one wins: without changes there is nothing
  // to restore, without a title there is no file to go back to.
  if (!AnyChange(p)) why = IDS_NOTMODIFIED;
  else if (!p->titled) why = IDS_NEVERSAVED;
  else if (!FileExists(p->path)) why = IDS_NOIMAGEFILE;
  if (why) {
    UnlockImageRecord(hwnd);
    MessageBox(ActiveImageWindow, LoadStringRotating(why), szCaption, MB_OK | MB_ICONINFORMATION);
    return WORD(why);
  }
  if (GetWordSetting(SettingConfirmModifications) &&
      MessageBox(ActiveImageWindow, LoadStringRotating(IDS_CONFIRMRESTORE), szCaption,
                 MB_YESNO | MB_ICONQUESTION) == IDNO) {
    UnlockImageRecord(hwnd);
    return IDS_CANCELED;
  }
  char path[IMAGE_PATH_CHARS];
  // Path and zoom are copied out because the record is gone once the window is destroyed, before
  // the file is opened again.
  lstrcpyn(path, p->path, sizeof path);
  const double zoom = p->zoom;
  UnlockImageRecord(hwnd);
  RECT rc;
  GetWindowRect(hwnd, &rc);
  POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
  ScreenToClient(hWndMDIClient, &tl);
  ScreenToClient(hWndMDIClient, &br);
  const RECT place{tl.x, tl.y, br.x, br.y};
  // WM_MDIDESTROY does not pass through WM_CLOSE, so no question about saving comes up for the
  // changes being thrown away.
  SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(hwnd)), 0);
  if (!OpenImageFile(path, FALSE, TRUE, &place, zoom, 0)) return IDS_GENERALERROR;
  if (ActiveImageWindow) SendMessage(ActiveImageWindow, WM_SYSCOMMAND, IDM_OPTIMIZESIZE, 0);
  return 0;
}

extern "C" BOOL ConfirmColorImageOperation(HWND hwnd) {
  if (!GetWordSetting(SettingNoviceWarnings)) return TRUE;
  const HGLOBAL hbi = HGLOBAL(WORD(GetImageWindowInfo(hwnd, IWI_HBI)));
  if (!hbi || ISDIBMONO(hbi)) return TRUE;
  return MessageBox(ActiveImageWindow, LoadStringRotating(IDS_COLORWARNING), szCaption,
                    MB_YESNO | MB_ICONQUESTION) != IDNO;
}

// Returns FALSE when the window has to stay. WM_CLOSE passes fDestroy as FALSE because
// DefMDIChildProc then destroys the window; QueryCloseImageWindow passes TRUE and has it done
// here.
extern "C" BOOL CloseImageWindow(HWND hwnd, BOOL fDestroy) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR(IDS_NOLOCKIMAGE, HWND(), 0);
    return FALSE;
  }
  if (AnyChange(p)) {
    char text[1100];
    wsprintf(text, LoadStringRotating(p->modified ? IDS_SAVECHANGES : IDS_OVERLAYSCHANGED),
             p->path);
    const int answer = MessageBox(hWndFrame, text, szCaption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
      UnlockImageRecord(hwnd);
      return FALSE;
    }
    if (answer == IDYES) {
      // The image goes only once it is safely in a file: a failed or
      // cancelled save keeps the window.
      UnlockImageRecord(hwnd);
      // Sent as a command so that the answer is SaveImageCommand's result, where 0 means saved.
      // The lock is dropped before and taken again after, to match the unlock below.
      if (SendMessage(hwnd, WM_COMMAND, 1003, 0) != 0) return FALSE;
      p = LockImageRecord(hwnd);
      if (!p) return FALSE;
    }
  }
  UnlockImageRecord(hwnd);
  if (fDestroy) SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(hwnd)), 0);
  return TRUE;
}

extern "C" BOOL QueryCloseImageWindow(HWND hwnd) { return CloseImageWindow(hwnd, TRUE); }

extern "C" BOOL QueryCloseAllImages(void) {
  if (!hWndMDIClient) return TRUE;
  for (HWND c = GetWindow(hWndMDIClient, GW_CHILD); c;) {
    // Taken before the close, which destroys c and with it its link to the next window.
    HWND next = GetWindow(c, GW_HWNDNEXT);
    // The walk ends at the first refusal; image windows closed before it stay closed.
    if (!GetWindow(c, GW_OWNER) && IsImageWindow(c) && !QueryCloseImageWindow(c)) return FALSE;
    c = next;
  }
  return TRUE;
}

extern "C" void CloseAllChildWindows(void) {
  if (!hWndMDIClient) return;
  ShowWindow(hWndMDIClient, SW_HIDE);
  ShowDataWorksheet(FALSE);
  // Collected first: each destruction changes the list of children.
  HWND children[256];
  int n = 0;
  // At most 256 children are collected, and hWndDW is left out and so survives. No question about
  // saving is asked here.
  for (HWND c = GetWindow(hWndMDIClient, GW_CHILD); c && n < 256; c = GetWindow(c, GW_HWNDNEXT))
    if (!GetWindow(c, GW_OWNER) && c != hWndDW) children[n++] = c;
  // A window on the list may be gone by its turn, so it is tested before the message is sent.
  for (int i = 0; i < n; ++i)
    if (IsWindow(children[i])) SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(children[i])), 0);
  ShowWindow(hWndMDIClient, SW_SHOW);
}

extern "C" void ActivateLastImageWindow(void) {
  if (ImageWindowCount <= 0 || !hWndMDIClient) {
    ActiveImageWindow = HWND();
    return;
  }
  // The current active window is kept if it is still an image window; otherwise the first image
  // window in child order is chosen.
  HWND target = IsImageWindow(ActiveImageWindow) ? ActiveImageWindow : HWND();
  for (HWND c = GetWindow(hWndMDIClient, GW_CHILD); !target && c; c = GetWindow(c, GW_HWNDNEXT))
    if (!GetWindow(c, GW_OWNER) && IsImageWindow(c)) target = c;
  if (!target) {
    ActiveImageWindow = HWND();
    return;
  }
  SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(target)), 0);
  ActiveImageWindow = target;
}

namespace {

void Check(UINT id, bool on) {
  CheckMenuItem(hMainMenu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The drawing options 13004 to 13016, kept in the record.
void DrawingOption(HWND hwnd, WPARAM wCommand) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) return;
  switch (wCommand) {
    case 13004:
      p->updateColorsNow = !p->updateColorsNow;
      // 13004 and 13006 exclude each other: switching one on switches the other off, though both
      // can be off.
      if (p->updateColorsNow) p->eraseAndRedraw = 0;
      break;
    case 13005:
      p->renderDirectly = !p->renderDirectly;
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case 13006:
      p->eraseAndRedraw = !p->eraseAndRedraw;
      if (p->eraseAndRedraw) p->updateColorsNow = 0;
      break;
    case 13014:
      p->keepInMemory = !p->keepInMemory;
      break;
    case 13016:
      p->backgroundMode = short(p->backgroundMode == TRANSPARENT ? OPAQUE : TRANSPARENT);
      break;
  }
  // The checks are refreshed together because one command may have changed two of the options.
  Check(13004, p->updateColorsNow);
  Check(13005, p->renderDirectly);
  Check(13006, p->eraseAndRedraw);
  Check(13014, p->keepInMemory);
  Check(13016, p->backgroundMode == TRANSPARENT);
  UnlockImageRecord(hwnd);
}

// A task mode with its selection and annotation modes, the image ready for
// the mouse.
void EnterTaskMode(short nMode, BOOL fSelection, BOOL fAnnotation) {
  SetTaskMode(nMode);
  if (fAnnotation) {
    // Selection and annotation are not on together, so one is switched off before the other is
    // set. With fAnnotation the fSelection argument has no effect.
    SetSelectionMode(FALSE);
    SetAnnotationMode(TRUE);
  } else {
    SetAnnotationMode(FALSE);
    SetSelectionMode(fSelection);
  }
  if (ActiveImageWindow) SetFocus(ActiveImageWindow);
}

// The dialogs take no result the command could use.
void Dialog(LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC lpProc, LPARAM lParam = 0) {
  RunModalDialog(hInst, lpszTemplate, hwndOwner, lpProc, lParam);
}

LPARAM MdiClientParameter() { return LPARAM(WORD(hWndMDIClient)); }

}  // namespace

// Returns 0 for a command that is finished and 1 to let DefMDIChildProc have it too; 6600 and 6601
// do their work and still return 1.
extern "C" LRESULT ImageWindowCommand(HWND hwnd, WPARAM wCommand, LPARAM lParam) {
  if (wCommand >= 6500 && wCommand <= 6509) {
    // The ten items act as radio buttons: 6503 checks itself, unchecks the rest and passes 3 to
    // UpdateToolCursor.
    for (UINT id = 6500; id <= 6509; ++id) Check(id, id == wCommand);
    UpdateToolCursor(short(wCommand - 6500), TRUE);
    return 0;
  }
  if (wCommand >= 15007 && wCommand <= 15010) {
    ClearOverlays(ActiveImageWindow, short(wCommand - 15007), FALSE);
    return 0;
  }
  switch (wCommand) {
    case 2002:
    case 2003:
    case 2005:
      EditImageRegion(hwnd, wCommand);
      return 0;
    case 2008:
      EnterTaskMode(TASK_SELECTION, TRUE, FALSE);
      return 0;
    case 3004:
      Dialog("ClearField", hWndFrame, CLEARFIELDDLG, MdiClientParameter());
      return 0;
    case 3005:
      if (ConfirmColorImageOperation(hwnd)) Dialog("SET_LUTS", hWndMDIClient, SETLUTDLGPROC);
      return 0;
    case 3011:
      if (ConfirmColorImageOperation(hwnd)) RunImageMath();
      return 0;
    case 3012:
      RunSplice();
      return 0;
    case 3014:
      ConvertColorToMono(ActiveImageWindow);
      return 0;
    case 3015:
      ConvertColorDepth(ActiveImageWindow);
      return 0;
    case 3019:
      Dialog("STANDPAL", hWndMDIClient, STANDARDPALETTEDLGPROC, MdiClientParameter());
      return 0;
    case 6013:
      Dialog("THRESH", hWndMDIClient, MAKEBINARYDLGPROC);
      return 0;
    case 6020:
      OpenMorphometricCalibration();
      return 0;
    case 6021:
      OpenIntensityCalibration();
      return 0;
    case 6025:
      EnterTaskMode(TASK_MANUALMEASURE, FALSE, FALSE);
      return 0;
    case 6026:
      EnterTaskMode(TASK_OBJECTMARKING, FALSE, FALSE);
      return 0;
    case 6027:
      Dialog("MeasListAuto", hwnd, AUTOMEASSETUPDLGPROC, 3);
      return 0;
    case 6028:
      Dialog("MeasListMan", hwnd, MANMEASSETUPDLGPROC, 0);
      return 0;
    case 6029:
      Dialog("MeasListFlood", hwnd, FLOODMEASSETUPDLGPROC, 1);
      return 0;
    case 6040:
      // Works as a toggle: asks for hiding when the dialog exists and for showing when it does
      // not.
      ShowKeyboardMouse(!(KeyMouseDialog && IsWindow(KeyMouseDialog)));
      return 0;
    case 6600:
    case 6601:
      SetWordSetting(SettingCursorWindowShape, short(wCommand - 6600));
      Check(6600, wCommand == 6600);
      Check(6601, wCommand == 6601);
      UpdateToolCursor(0, 0);
      return 1;
    case 9009:
      EnterTaskMode(TASK_ANNOTATION, FALSE, TRUE);
      return 0;
    case 10000:
      if (ConfirmColorImageOperation(hwnd))
        Dialog("GRAYFILTERS", hWndMDIClient, GRAYFILTERSDLGPROC);
      return 0;
    case 10004:
      Dialog("CONTRAST_ENHANCE", hWndMDIClient, CONENHDLGPROC);
      return 0;
    case 10005:
      Dialog("HISTOGRAM", hWndMDIClient, HISTOGRAMDLGPROC);
      return 0;
    case 15003:
      Dialog(MAKEINTRESOURCE(400), hWndMDIClient, BINMATHDLGPROC);
      return 0;
    case 15004:
      Dialog(MAKEINTRESOURCE(500), hWndMDIClient, BINFILTDLGPROC);
      return 0;
    case 15005:
      Dialog("OVERLAY", hWndMDIClient, OVRLAYCONDLGPROC);
      return 0;
    case 15011:
      ClearOverlays(ActiveImageWindow, 0, TRUE);
      return 0;
    case 13004:
    case 13005:
    case 13006:
    case 13014:
    case 13016:
      DrawingOption(hwnd, wCommand);
      return 0;
    case 3006:
    case 3007:
      ZoomImage(hwnd, wCommand == 3006, HIWORD(lParam) == 1);
      // The title contains the zoom, so it is renewed after the zoom has changed.
      UpdateImageWindowTitle(hwnd);
      if (GetWordSetting(SettingZoomResize)) SendMessage(hwnd, WM_SYSCOMMAND, IDM_OPTIMIZESIZE, 0);
      SetFocus(hwnd);
      return 0;
  }
  return 1;
}

// A case that breaks goes on to DefMDIChildProc, which MDI children need for sizing, activation,
// closing and system commands; a case that returns keeps the message from it.
extern "C" LRESULT ImageWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      return OnCreate(hwnd, lParam);
    case WM_DESTROY:
      // A figure drawn in this window gives back what it holds while the
      // record still exists.
      AbandonAnnotationFigure(hwnd);
      OnDestroy(hwnd);
      break;
    case WM_CLOSE:
      // Returning 0 cancels the close; breaking lets DefMDIChildProc destroy the window, which
      // brings WM_DESTROY and frees the record.
      if (!CloseImageWindow(hwnd, FALSE)) return 0;
      break;
    case WM_SIZE:
      UpdateScrollRanges(hwnd);
      if (GetWordSetting(SettingWindowAutoTile)) SendMessage(hWndMDIClient, WM_MDITILE, 0, 0);
      break;
    case WM_PAINT:
      // The default procedure does not see this message, so PaintImageWindow has to validate the
      // update region or WM_PAINT would keep coming.
      PaintImageWindow(hwnd);
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_NCHITTEST:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (RouteImageMouseMessage(hwnd, uMsg, wParam, lParam) == 0) return 0;
      break;
    case WM_SETCURSOR:
      if (AutoScroll(hwnd, HWND(WORD(wParam)), short(LOWORD(lParam)))) return 1;
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      OnKey(hwnd, wParam, uMsg == WM_KEYDOWN);
      return 0;
    case WM_CHAR:
      if (wParam == 27) ImageEscapePressed = TRUE;
      break;
    case WM_COMMAND:
      // Saving answers with its result, which closing reads.
      if (wParam == 1003 || wParam == 1004) return SaveImageCommand(hwnd, wParam == 1004);
      if (ImageWindowCommand(hwnd, wParam, lParam) == 0) return 0;
      break;
    case WM_SYSCOMMAND:
      if (wParam == IDM_OPTIMIZESIZE) {
        // Restored first, since a minimized or maximized window cannot take the size computed for
        // the zoom.
        ShowWindow(hwnd, SW_RESTORE);
        SizeImageWindowToZoom(hwnd, TRUE);
      }
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(hwnd, uMsg == WM_HSCROLL ? SB_HORZ : SB_VERT, int(wParam), short(LOWORD(lParam)));
      return 0;
    case WM_MDIACTIVATE:
      if (!IsImageWindow(hwnd)) break;
      if (wParam) {
        OnActivate(hwnd, TRUE, HWND(HIWORD(lParam)));
        return 0;
      }
      OnActivate(hwnd, FALSE, HWND());
      break;
    case WM_PALETTECHANGED:
      // A window must not answer the palette change it caused itself, or realising would set off
      // another round.
      if (HWND(WORD(wParam)) != hwnd) RealizeBackground(hwnd);
      break;
    case IWM_REALIZEPALETTE:
      return RealizeForeground(hwnd);
    case IWM_REDOSIZE:
      SizeImageWindowToZoom(hwnd, FALSE);
      break;
  }
  return DefMDIChildProc(hwnd, uMsg, wParam, lParam);
}
