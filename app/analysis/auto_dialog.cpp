// The "Automatic Measurement" dialog with its counting operations: Fast
// Count (shown and written into the Obj Count column) and Fill Holes on the
// source overlay.
#include "counting.h"

#include "calibration.h"
#include "commands.h"
#include "copies.h"
#include "counting_ids.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "measurement.h"
#include "overlay.h"
#include "overlay_internal.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <percio.h>
#include <pixor.h>
#include <qz_box.h>
#include <qz_real.h>

#include <algorithm>
#include <cstdio>

namespace {

// Drives the measurement setup dialog and runs the two operations its buttons start on the source
// plane. The count and OK buttons first need ChecksPass, then ApplyAndSave makes the choices
// current, and only then does the work read MeasurementSourceSlot. FastCount and FillHoles both
// lock the image record, check the plane against the image, wrap its bits in a PackedPlane and
// hand that to a core routine, which reports through a CountBox. FastCount leaves through
// EndCountWork, while FillHoles unlocks by destructor and keeps a copy of the plane to undo a
// cancelled fill.
constexpr LPARAM kHelpTopic = 58373;

void Inform(HWND owner, LPCSTR text) {
  MessageBox(owner, text, szCaption, MB_OK | MB_ICONINFORMATION);
}

// A progress box of the counting operations and the text of its updates.
struct CountBox {
  HWND box = HWND();
  LPCSTR text = "";
  // Progress callback of the core routines, with the CountBox as context. FALSE means go on, so a
  // run without a box is never cancelled from here.
  static BOOL Update(void* c, int, long done, long total) {
    auto* self = static_cast<CountBox*>(c);
    if (!self->box) return FALSE;
    WORD error = 0;
    return UPDATEPROGRESSBOX(self->box, short(done), short(std::max<long>(total, 1)), self->text,
                             &error);
  }
};

// The plane of the slot, locked when it is a one-bit plane of the image's
// size; otherwise shown as PIXOR's "Invalid image format".
bool PlaneOfImage(const overlay::PlaneLock& plane, long W, long H) {
  // ok() is tested first, so the layout is not read from a lock that failed.
  if (plane.ok() && plane.layout().width == W && plane.layout().height == H) return true;
  SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(DIBERR_FORMAT), HWND(), 0);
  return false;
}

// Writes the count into the Obj Count column at the set's next free row.
void WriteCount(DWORD objects) {
  EnsureDataWorksheet();
  // The manual set stands in when no set is current. The old value, null included, is put back at
  // the end, so a count does not change which set is selected.
  MeasurementSet* previous = CurrentMeasurementSet;
  if (!CurrentMeasurementSet) CurrentMeasurementSet = ManualMeasurementSet;
  MeasurementSet* s = CurrentMeasurementSet;
  FindNextFreeRow(s);
  // Neither this call nor AdvanceMeasurementRow names a set, so both run while s is the current
  // one. A negative entry means the set has no such column: nothing is written and the row stays.
  const short e = FindMeasurementEntry(7);
  if (e >= 0) {
    WORD row = s->currentRow, column = WORD(s->entries[e].column);
    // Orientation 0 lays the entries along the other axis: row 4 with column 2 is then written at
    // (2, 4).
    if (s->orientation == 0) std::swap(row, column);
    MeasurementOutput.put(row, column, QZRealFromLongDouble(objects));
    AdvanceMeasurementRow(1);
  }
  CurrentMeasurementSet = previous;
}

// The overlay question is asked only once the columns have passed.
bool ChecksPass(HWND hDlg) { return ValidateSetupColumns(hDlg) && ConfirmOverlayChoices(hDlg); }

void ApplyAndSave(HWND hDlg) {
  ApplySetupSelections(hDlg);
  SaveOverlayChoices(hDlg);
  if (hWndDW && IsWindow(hWndDW)) InvalidateRect(hWndDW, nullptr, TRUE);
}

}  // namespace

extern "C" {

WORD FullCountStep(HWND, short) { return 0; }

// Returns 0 after a count and also when the label limit stopped it; otherwise the id of the
// message. The dialog needs only IDS_NOCOUNTSOURCE, to move the focus.
WORD FastCount(HWND hDlg) {
  HWND w = ActiveImageWindow;
  LPIMAGEPRIVDATA image = LockImageRecord(w);
  if (!image) {
    ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    return EndCountWork(IDS_INTERNALERROR, w, nullptr);
  }
  const short slot = MeasurementSourceSlot();
  if (!image->Ovl[slot].plane) {
    SHOW_ERROR(IDS_NOCOUNTSOURCE, HWND(), 0);
    return EndCountWork(IDS_NOCOUNTSOURCE, w, image);
  }
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(image->hbi, &bi)) return EndCountWork(IDS_INTERNALERROR, w, image);
  FastCountOutcome out{};
  {
    // The inner block ends this lock before the outcome is reported and the worksheet written.
    overlay::PlaneLock plane(image->Ovl[slot].plane);
    if (!PlaneOfImage(plane, bi.biWidth, bi.biHeight))
      return EndCountWork(IDS_GENERALERROR, w, image);
    CountBox box;
    WORD error = 0;
    box.box = CREATEPROGRESSBOX(hDlg, szCaption, 27, &error);
    // Without a box the count goes on, without a way to cancel it.
    if (!box.box) ShowCalibrationInternalError(IDS_NOPROGRESSBOX);
    box.text = LoadStringRotating(IDS_FASTCOUNTTITLE);
    const PackedPlane packed{plane.bits(), DWORD(plane.layout().rowBytes), bi.biWidth,
                             bi.biHeight};
    // The third member, through which FillHoles paints its runs, stays null: a count draws
    // nothing.
    const CountProgress progress{&CountBox::Update, nullptr, nullptr, &box};
    FastCountCore(&packed, &progress, &out);
    if (box.box) DESTROYPROGRESSBOX(box.box);
  }
  switch (out.result) {
    case COUNT_LIMIT_REACHED: {
      char text[512];
      // out.row counts from 0, so a stop in row 0 is reported as row 1. No count goes to the
      // worksheet, as it would cover only part of the image.
      std::snprintf(text, sizeof text, LoadStringRotating(IDS_COUNTLIMIT), unsigned(out.labels),
                    unsigned(out.row + 1), 65535u);
      Inform(hDlg, text);
      Inform(hDlg, LoadStringRotating(IDS_COUNTCROP));
      return EndCountWork(0, w, image);
    }
    case IDS_CANCELED:
      Inform(hDlg, LoadStringRotating(IDS_CANCELED));
      return EndCountWork(IDS_CANCELED, w, image);
    case 0:
      break;
    default:
      SHOW_ERROR(out.result, HWND(), 0);
      return EndCountWork(out.result, w, image);
  }
  char text[256];
  std::snprintf(text, sizeof text, LoadStringRotating(IDS_FASTCOUNTRESULT),
                unsigned(out.objects));
  Inform(hDlg, text);
  WriteCount(out.objects);
  return EndCountWork(0, w, image);
}

// Returns 0, IDS_CANCELED or the id of an error. The record is unlocked by destructor, but each
// early exit must itself free the copy and end the wait cursor if it is still on.
WORD FillHoles(HWND hDlg, HWND hwndImage, short nSlot) {
  BeginWaitCursor();
  LPIMAGEPRIVDATA image = LockImageRecord(hwndImage);
  if (!image) {
    EndWaitCursor();
    return ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
  }
  struct Unlock {
    HWND w;
    ~Unlock() { UnlockImageRecord(w); }
  } unlock{hwndImage};
  // A slot outside the user planes, such as -1, falls back to plane 0.
  const short slot = nSlot >= 0 && nSlot < OVERLAY_USER_PLANES ? nSlot : 0;
  OverlaySlot& s = image->Ovl[slot];
  if (!s.plane) {
    EndWaitCursor();
    SetFocus(hDlg);
    return SHOW_ERROR(IDS_NOCOUNTSOURCE, HWND(), 0);
  }
  HGLOBAL copy = DuplicateGlobalBlock(s.plane);
  if (!copy) {
    EndWaitCursor();
    return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  }
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(image->hbi, &bi)) {
    EndWaitCursor();
    GlobalFree(copy);
    return SHOW_ERROR(IDS_BADDIBHEADER, HWND(), 0);
  }
  // Both results are declared outside the block below, because the plane must be unlocked before
  // s.plane can be freed and replaced.
  WORD result = 0;
  BOOL secondPass = FALSE;
  {
    overlay::PlaneLock plane(s.plane);
    EndWaitCursor();
    if (!PlaneOfImage(plane, bi.biWidth, bi.biHeight)) {
      GlobalFree(copy);
      return IDS_GENERALERROR;
    }
    CountBox box;
    WORD error = 0;
    box.box = CREATEPROGRESSBOX(hDlg, LoadStringRotating(IDS_HOLEFILLTITLE), 27, &error);
    if (!box.box) {
      GlobalFree(copy);
      return ShowCalibrationInternalError(IDS_NOPROGRESSBOX);
    }
    // The first stage runs up to 35 on the box's scale; Painter::Update gives the second stage the
    // rest.
    ADJUSTPROGRESSSCALING(box.box, 0, 35);
    box.text = LoadStringRotating(IDS_FILLINGHOLES);
    HDC dc = GetDC(hwndImage);
    if (!dc) {
      DESTROYPROGRESSBOX(box.box);
      GlobalFree(copy);
      return SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    }
    COLORREF colour = RGB(255, 255, 255);
    GetOverlayColor(slot, &colour);
    HBRUSH brush = CreateSolidBrush(colour);
    struct Painter {
      CountBox* box;
      HWND w;
      HDC dc;
      HBRUSH brush;
      bool rescaled = false;
      static BOOL Update(void* c, int stage, long done, long total) {
        auto* self = static_cast<Painter*>(c);
        // The stage comes with every update, so the flag keeps the scale from being set again each
        // time.
        if (stage == COUNT_STAGE_FILLSECOND && !self->rescaled) {
          ADJUSTPROGRESSSCALING(self->box->box, 35, 100);
          self->rescaled = true;
        }
        return CountBox::Update(self->box, stage, done, total);
      }
      // A run of hole pixels as one rectangle at the window's zoom: the
      // picture painting it pixel by pixel gives.
      static void Run(void* c, long y, long x0, long x1) {
        auto* self = static_cast<Painter*>(c);
        // Without a brush the fill still runs; only the live painting is lost, and the final
        // InvalidateRect shows the result.
        if (!self->brush) return;
        POINT a{0, 0}, b{0, 0};
        ImagePixelToClient(self->w, POINT{int(x0), int(y)}, &a);
        // x1 is the last pixel of the run, so the far corner is one further on, and y - 1 is the
        // neighbouring row. A run from 3 to 5 in row 10 spans corners (3, 10) and (6, 9), three
        // pixels by one. Sorting the corners gives FillRect a proper rectangle.
        ImagePixelToClient(self->w, POINT{int(x1 + 1), int(y - 1)}, &b);
        RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        FillRect(self->dc, &r, self->brush);
      }
    } painter{&box, hwndImage, dc, brush};
    const CountProgress progress{&Painter::Update, nullptr, &Painter::Run, &painter};
    PackedPlane packed{plane.bits(), DWORD(plane.layout().rowBytes), bi.biWidth, bi.biHeight};
    result = FillHolesCore(&packed, &progress, &secondPass);
    if (brush) DeleteObject(brush);
    ReleaseDC(hwndImage, dc);
    DESTROYPROGRESSBOX(box.box);
  }
  // A cancel before the second pass needs no restoring, so the copy is simply freed below. After
  // the swap the slot owns the copy, and clearing the variable keeps that handle from being freed.
  if (result == IDS_CANCELED && secondPass) {
    // The plane goes back to what it was before the fill began.
    GlobalFree(s.plane);
    s.plane = copy;
    copy = HGLOBAL();
  } else if (result == 0) {
    s.modified = 1;
  } else if (result != IDS_CANCELED) {
    SHOW_ERROR(result, HWND(), 0);
  }
  if (copy) GlobalFree(copy);
  InvalidateRect(hwndImage, nullptr, FALSE);
  return result;
}

BOOL AUTOMEASSETUPDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      LoadSetupDialog(hDlg);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          if (!ChecksPass(hDlg)) return TRUE;
          ApplyAndSave(hDlg);
          // Closing the dialog is what enters automatic measurement mode.
          SetTaskMode(TASK_AUTOMEASURE);
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 2);
          return TRUE;
        case IDC_AUTO_FULLCOUNT:
          if (!ChecksPass(hDlg)) return TRUE;
          ApplyAndSave(hDlg);
          if (FullCountStep(hDlg, MeasurementSourceSlot()) == 0) ShowCloseInsteadOfCancel(hDlg, IDOK);
          return TRUE;
        case IDC_AUTO_FASTCOUNT:
          if (!ChecksPass(hDlg)) return TRUE;
          ApplyAndSave(hDlg);
          if (FastCount(hDlg) == IDS_NOCOUNTSOURCE) SetFocus(GetDlgItem(hDlg, IDC_SETUP_SOURCE));
          return TRUE;
        case IDC_AUTO_FILLHOLES:
          // A fill writes no measurement, so only the overlay choices are checked here, not the
          // columns.
          if (!ConfirmOverlayChoices(hDlg)) return TRUE;
          BeginWaitCursor();
          ApplyAndSave(hDlg);
          // Must come before FillHoles, whose argument ActiveImageWindow is read after this call.
          ActivateLastImageWindow();
          EndWaitCursor();
          if (FillHoles(hDlg, ActiveImageWindow, MeasurementSourceSlot()) == 0)
            ShowCloseInsteadOfCancel(hDlg, IDOK);
          return TRUE;
      }
      return OnSetupCommand(hDlg, wParam, lParam, kHelpTopic);
    case WM_DESTROY:
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}

}  // extern "C"
