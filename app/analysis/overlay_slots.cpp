// Overlay slots: giving a slot a plane, colouring it, and emptying it with
// the questions the user asked for.
#include <pixor.h>

#include "errors.h"
#include "overlay_internal.h"
#include "resource.h"
#include "settings.h"
#include "state.h"

// The slot's fields at their natural widths, as every record holds them.
static_assert(sizeof(OverlaySlot) == 60, "OverlaySlot has the fields of the slot record");

namespace overlay {

WORD ShowRecordLockFailure() {
  // The box goes out under the internal-error id, while callers get the id of the text.
  SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
  return IDS_NOLOCKIMAGE;
}

// The slot must hold no plane on entry: its handle is overwritten, not freed. The slot is changed
// only once the new plane exists and is erased, so a failure (-5) leaves it as it was.
short CreatePlaneOfSize(OverlaySlot& slot, LONG width, LONG height) {
  HGLOBAL plane = NEWDIB(BI_RGB, width, height, 1, HGLOBAL());
  if (plane && ERASEDIB(&plane) < 0) {
    GlobalFree(plane);
    plane = HGLOBAL();
  }
  if (!plane) return -5;
  slot.plane = plane;
  // A fresh plane locks: its colour table takes the slot's colour.
  SetColor(slot, GetRValue(slot.color), GetGValue(slot.color), GetBValue(slot.color));
  slot.modified = 1;
  slot.visible = 1;
  return 0;
}

// Takes the size from the image's own header, so the plane matches the image pixel for pixel, as
// the row operations require.
short CreatePlane(ImagePrivData& rec, short n) {
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(rec.hbi, &bi)) return -999;
  if (!IsSlot(n)) return OVERLAY_BAD_SLOT;
  return CreatePlaneOfSize(rec.Ovl[n], bi.biWidth, bi.biHeight);
}

WORD SetColor(OverlaySlot& slot, BYTE red, BYTE green, BYTE blue) {
  // Stored before the plane is looked at, so an empty slot remembers its colour for the next plane
  // created in it.
  slot.color = RGB(red, green, blue);
  if (!slot.plane) return 0;
  PlaneLock dib(slot.plane);
  if (!dib.ok()) return IDS_CANTLOCK;
  // Clear bits must be black: painting ORs the plane into the window, and for a white plane it
  // does so without rewriting this entry first.
  dib.SetEntry(0, RGB(0, 0, 0));
  dib.SetEntry(1, slot.color);
  return 0;
}

// While a plane exists its colour table is the authority, not the slot's field. On a lock failure
// the output is left unwritten.
WORD GetColor(const OverlaySlot& slot, COLORREF* color) {
  if (!slot.plane) {
    *color = slot.color;
    return 0;
  }
  PlaneLock dib(slot.plane);
  if (!dib.ok()) return IDS_CANTLOCK;
  *color = dib.Entry(1);
  return 0;
}

void ResetSlot(OverlaySlot& slot) {
  // An empty slot is left wholly alone, so the modified mark of a plane cleared earlier survives a
  // second reset.
  if (!slot.plane) return;
  GlobalFree(slot.plane);
  slot.plane = HGLOBAL();
  if (slot.OvlDD) GlobalFree(slot.OvlDD);
  slot.OvlDD = HGLOBAL();
  // The assignment below zeroes every field, so the colour is carried across it for the slot's
  // next plane.
  const COLORREF color = slot.color;
  slot = OverlaySlot{};
  slot.color = color;
  slot.xMin = slot.xMax = slot.yMin = slot.yMax = -1;
}

}  // namespace overlay

using overlay::IsSlot;
using overlay::IsUserPlane;
using overlay::RecordLock;

namespace {

// A Yes/No question in the program's caption; true for Yes.
bool AskYes(HWND owner, LPCSTR text) {
  return MessageBox(owner, text, szCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool ConfirmModifications() { return GetWordSetting(SettingConfirmModifications) != 0; }

}  // namespace

extern "C" short CreateOverlayPlane(short n) {
  HWND w = ActiveImageWindow;
  RecordLock rec(w);
  if (!rec) return -1;
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI))), &bi)) return -999;
  if (!IsSlot(n)) return OVERLAY_BAD_SLOT;
  if (rec->Ovl[n].plane) {
    char text[512];
    // Slots count from 0 but the user sees them from 1: slot 2 is asked about as 3.
    wsprintf(text, LoadStringRotating(IDS_OVERLAYINUSE), n + 1);
    rec.Unlock();
    // Declining keeps the old plane and returns the message id, not one of the negative failure
    // codes.
    if (!AskYes(hWndFrame, text)) return IDS_OVERLAYINUSE;
    if (!rec.Relock()) return -1;
    OverlaySlot& slot = rec->Ovl[n];
    // Only the two handles are dropped; the slot's colour stays and goes into the replacement
    // plane.
    GlobalFree(slot.plane);
    slot.plane = HGLOBAL();
    if (slot.OvlDD) GlobalFree(slot.OvlDD);
    slot.OvlDD = HGLOBAL();
  }
  return overlay::CreatePlaneOfSize(rec->Ovl[n], bi.biWidth, bi.biHeight);
}

extern "C" WORD SetOverlayColor(short slot, short red, short green, short blue) {
  if (!IsSlot(slot)) return WORD(OVERLAY_BAD_SLOT);
  RecordLock rec(ActiveImageWindow);
  if (!rec) return overlay::ShowRecordLockFailure();
  // The casts keep the low eight bits, so 256 becomes 0. Nothing is invalidated here, so showing
  // the new colour is left to the caller.
  WORD result = overlay::SetColor(rec->Ovl[slot], BYTE(red), BYTE(green), BYTE(blue));
  if (result) SHOW_ERROR(result, HWND(), 0);
  return result;
}

extern "C" WORD GetOverlayColor(short slot, COLORREF FAR* lpColor) {
  if (!IsSlot(slot) || !lpColor) return WORD(OVERLAY_BAD_SLOT);
  RecordLock rec(ActiveImageWindow);
  if (!rec) return overlay::ShowRecordLockFailure();
  WORD result = overlay::GetColor(rec->Ovl[slot], lpColor);
  if (result) SHOW_ERROR(result, HWND(), 0);
  return result;
}

extern "C" void ResetOverlaySlot(short n) {
  if (!IsSlot(n)) return;
  HWND w = ActiveImageWindow;
  RecordLock rec(w);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  if (!rec->Ovl[n].plane) return;
  // This also zeroes the modified mark, which ClearOverlays sets again after its own resets.
  overlay::ResetSlot(rec->Ovl[n]);
  rec.Unlock();
  InvalidateRect(w, nullptr, FALSE);
}

extern "C" void ClearOverlayPlane(short n) { ResetOverlaySlot(n); }

// The slots are emptied in the given window's record, which the commands
// pass as the active image; the repaint is that window's too.
extern "C" WORD ClearOverlays(HWND hwnd, short n, BOOL fAll) {
  if (!IsImageWindow(hwnd)) return IDS_NEEDIMAGE;
  // With fAll set, n is ignored and may hold anything.
  if (!fAll && !IsUserPlane(n)) return WORD(OVERLAY_BAD_SLOT);
  RecordLock rec(hwnd);
  if (!rec) return overlay::ShowRecordLockFailure();
  bool ask = false;
  if (ConfirmModifications()) {
    if (fAll) {
      // Only the mark is tested, and only the value 1 counts, so an emptied slot that is still
      // marked also brings up the question.
      for (int i = 0; i < OVERLAY_USER_PLANES; ++i) ask = ask || rec->Ovl[i].modified == 1;
    } else {
      ask = rec->Ovl[n].modified == 1;
    }
  }
  if (ask) {
    rec.Unlock();
    const bool yes =
        AskYes(hwnd, LoadStringRotating(fAll ? IDS_CLEARALLOVERLAYS : IDS_DISCARDOVERLAY));
    if (!yes) return IDS_CANCELED;
    if (!rec.Relock()) return overlay::ShowRecordLockFailure();
  }
  bool cleared = false;
  for (short i = 0; i < OVERLAY_USER_PLANES; ++i) {
    if (!fAll && i != n) continue;
    // Fetched after the question, because relocking may have given the record a new address.
    OverlaySlot& slot = rec->Ovl[i];
    if (!slot.plane) continue;
    overlay::ResetSlot(slot);
    // A cleared plane is a change: saving the image deletes its file.
    slot.modified = 1;
    cleared = true;
  }
  rec.Unlock();
  if (cleared) InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

extern "C" short SetOverlayPixel(short x, short y, short n) {
  if (!IsSlot(n)) return OVERLAY_BAD_SLOT;
  RecordLock rec(ActiveImageWindow);
  if (!rec) return -1;
  if (!rec->Ovl[n].plane) {
    // The new plane starts visible and marked modified. For a plane that already exists, the mark
    // and the repaint are left to the caller.
    short result = overlay::CreatePlane(*rec, n);
    if (result < 0) return result;
  }
  // A point outside the plane changes nothing.
  PUTDIBPIXEL(rec->Ovl[n].plane, x, y, 1);
  return 0;
}

extern "C" WORD SetOverlayModified(HWND hwnd, short n, WORD wValue) {
  if (!IsSlot(n)) return WORD(OVERLAY_BAD_SLOT);
  RecordLock rec(hwnd);
  if (!rec) return overlay::ShowRecordLockFailure();
  // Any value is stored as given, but the discard question in ClearOverlays responds only to 1.
  rec->Ovl[n].modified = wValue;
  return 0;
}

// The strings are static, so the caller must not free them. They are fixed text and do not follow
// SetOverlayColor. An index outside the user planes, such as -1, gives an empty string and not
// null.
extern "C" LPCSTR OverlayNames(short k) {
  static const char* const kNames[OVERLAY_USER_PLANES] = {
      "Overlay 1 (Red)", "Overlay 2 (Green)", "Overlay 3 (Blue)", "Overlay 4 (Yellow)"};
  return IsUserPlane(k) ? kNames[k] : "";
}
