// Overlay arithmetic on packed rows: each row of the sources combined into
// the destination's row, with the progress box and cancel of a long
// overlay operation; a cancel puts the destination back as it was.
#include <percio.h>
#include <pixor.h>

#include "copies.h"
#include "errors.h"
#include "overlay_internal.h"
#include "overlay_math.h"
#include "plane_rows.h"
#include "resource.h"
#include "state.h"
#include "status.h"
#include "threshold.h"

MathSettings OverlayMathSettings = {0, 1, 2, MATH_AND, MATH_FUNCTION};

namespace {

using overlay::RowOp;

// The box and the cancel backup of the Apply that runs an operation.
struct MathRun {
  HWND box;
  HGLOBAL backup;  // the destination's plane before Apply; 0 when it had none
};
MathRun g_run{};

struct OpInfo {
  WORD text;        // progress text
  WORD headerError; // when the destination's header cannot be read
  bool two;         // reads source 2
  bool marks;       // marks the destination modified before the rows
};

OpInfo InfoOf(RowOp op) {
  switch (op) {
    case RowOp::Copy: return {IDS_MATHCOPYING, IDS_NOOVERLAYHEADER, false, false};
    case RowOp::Not: return {IDS_MATHNOT, IDS_NOOVERLAYHEADER, false, true};
    case RowOp::And: return {IDS_MATHAND, IDS_NOMEMORY, true, true};
    case RowOp::Or: return {IDS_MATHOR, IDS_NOMEMORY, true, true};
    default: return {IDS_MATHXOR, IDS_NOMEMORY, true, true};
  }
}

// The fast slots of a run, closed on every path.
struct OpenSlots {
  short s[3] = {0, 0, 0};
  ~OpenSlots() { CloseAll(); }
  void CloseAll() {
    for (short& slot : s) {
      if (slot) CLOSEFASTOVERLAY(slot);
      slot = 0;
    }
  }
};

WORD RunRows(RowOp op, short source1, short source2, short dest) {
  const OpInfo info = InfoOf(op);
  if (!overlay::IsUserPlane(source1) || !overlay::IsUserPlane(dest) ||
      (info.two && !overlay::IsUserPlane(source2)))
    return WORD(OVERLAY_BAD_SLOT);
  HWND w = ActiveImageWindow;
  overlay::RecordLock rec(w);
  if (!rec) return overlay::ShowRecordLockFailure();
  OverlaySlot& d = rec->Ovl[dest];
  // A failed creation shows up as an unreadable header below.
  const bool created = !d.plane && overlay::CreatePlane(*rec, dest) == 0;
  LONG width = 0, height = 0;
  {
    overlay::PlaneLock header(d.plane);
    if (info.marks) d.modified = 1;
    if (!header.ok()) return SHOW_ERROR(info.headerError, HWND(), 0);
    width = header.layout().width;
    height = header.layout().height;
  }
  const HGLOBAL planes[3] = {rec->Ovl[source1].plane, info.two ? rec->Ovl[source2].plane : HGLOBAL(),
                             d.plane};
  // The slot as a reset leaves it; the modified mark of the operations that
  // set it stays.
  auto removeCreated = [&] {
    if (!created) return;
    overlay::ResetSlot(d);
    if (info.marks) d.modified = 1;
  };
  bool cancelled = false;
  short failed = 0;  // the row-access code that stopped the run
  {
    OpenSlots slots;
    for (int k = 0; k < 3 && !failed; ++k) {
      if (k == 1 && !info.two) continue;
      char mode[] = "rw";
      slots.s[k] = OPENFASTOVERLAY(planes[k], mode, &failed);
      if (slots.s[k]) failed = 0;
      else if (!failed) failed = DIBERR_BADHANDLE;
    }
    // Every plane the image's size: no row is read or written past its end.
    overlay::PlaneLock a(planes[0]), b(info.two ? planes[1] : planes[0]), out(planes[2]);
    for (const overlay::PlaneLock* p : {&a, &b, &out}) {
      if (!failed && (!p->ok() || p->layout().width != rec->width ||
                      p->layout().height != rec->height || p->layout().width != width ||
                      p->layout().height != height))
        failed = DIBERR_FORMAT;
    }
    if (failed) SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(failed), HWND(), 0);
    char text[101];
    lstrcpyn(text, LoadStringRotating(info.text), sizeof text);
    for (LONG i = 0; i < height && !failed; ++i) {
      if (g_run.box && i % 10 == 0) {
        WORD boxError = 0;
        if (UPDATEPROGRESSBOX(g_run.box, short(i), short(height), text, &boxError) && !boxError) {
          ShowOverlayCancelNotice(g_run.box);
          cancelled = true;
          break;
        }
      }
      const uint64_t at = uint64_t(i) * a.layout().rowBytes;
      overlay::CombineRow(op, a.bits() + at, b.bits() + at, out.bits() + at, width);
    }
  }
  // Nothing was written: a plane made for this run goes again.
  if (failed) {
    removeCreated();
    return IDS_INTERNALERROR;
  }
  if (cancelled) {
    // Nothing written before the cancel survives.
    if (g_run.backup) {
      GlobalFree(d.plane);
      d.plane = g_run.backup;
      g_run.backup = HGLOBAL();
    } else if (created) {
      GlobalFree(d.plane);
      d.plane = HGLOBAL();
    }
  }
  SetStatusText("");
  d.modified = 1;
  rec.Unlock();
  InvalidateRect(w, nullptr, FALSE);
  return cancelled ? IDS_CANCELED : 0;
}

// A message over the dialog, which is greyed while it shows.
WORD ShowOverDialog(HWND hDlg, WORD id) {
  if (hDlg) EnableWindow(hDlg, FALSE);
  SHOW_ERROR(id, HWND(), 0);
  if (hDlg) EnableWindow(hDlg, TRUE);
  return id;
}

}  // namespace

extern "C" WORD CopyOverlayPlane(short nSource, short nDest) {
  return RunRows(RowOp::Copy, nSource, nSource, nDest);
}
extern "C" WORD NotOverlayPlane(short nSource, short nDest) {
  return RunRows(RowOp::Not, nSource, nSource, nDest);
}
extern "C" WORD AndOverlayPlanes(short nSource1, short nSource2, short nDest) {
  return RunRows(RowOp::And, nSource1, nSource2, nDest);
}
extern "C" WORD OrOverlayPlanes(short nSource1, short nSource2, short nDest) {
  return RunRows(RowOp::Or, nSource1, nSource2, nDest);
}
extern "C" WORD XorOverlayPlanes(short nSource1, short nSource2, short nDest) {
  return RunRows(RowOp::Xor, nSource1, nSource2, nDest);
}

extern "C" WORD ApplyOverlayMath(HWND hDlg) {
  const MathSettings m = OverlayMathSettings;
  if (!overlay::IsUserPlane(short(m.source1)) || !overlay::IsUserPlane(short(m.source2)) ||
      !overlay::IsUserPlane(short(m.destination)))
    return WORD(OVERLAY_BAD_SLOT);
  overlay::RecordLock rec(ActiveImageWindow);
  if (!rec) return overlay::ShowRecordLockFailure();
  // Clear cannot be cancelled, so it takes no backup.
  if (m.operation == MATH_CLEAR) {
    rec.Unlock();
    ClearOverlayPlane(short(m.destination));
    return 0;
  }
  if (!rec->Ovl[m.source1].plane) return ShowOverDialog(hDlg, IDS_NOSOURCEOVERLAY);
  if (m.operation == MATH_FUNCTION && m.function != MATH_NOT && !rec->Ovl[m.source2].plane)
    return ShowOverDialog(hDlg, IDS_NOSOURCE2OVERLAY);
  // Without a copy a cancel would leave the destination half combined, so
  // nothing runs.
  HGLOBAL backup = HGLOBAL();
  if (HGLOBAL plane = rec->Ovl[m.destination].plane) {
    backup = DuplicateGlobalBlock(plane);
    // The copy has said that memory ran out.
    if (!backup) return IDS_NOMEMORY;
  }
  rec.Unlock();
  WORD boxError = 0;
  g_run = MathRun{CREATEPROGRESSBOX(hDlg, LoadStringRotating(IDS_BINMATHTITLE), 27, &boxError), backup};
  const short s1 = short(m.source1), s2 = short(m.source2), d = short(m.destination);
  WORD result = 0;
  if (m.operation == MATH_COPY) {
    result = CopyOverlayPlane(s1, d);
  } else {
    switch (m.function) {
      case MATH_AND: result = AndOverlayPlanes(s1, s2, d); break;
      case MATH_OR: result = OrOverlayPlanes(s1, s2, d); break;
      case MATH_XOR: result = XorOverlayPlanes(s1, s2, d); break;
      default: result = NotOverlayPlane(s1, d); break;
    }
  }
  if (g_run.box) DESTROYPROGRESSBOX(g_run.box);
  if (g_run.backup) GlobalFree(g_run.backup);
  g_run = MathRun{};
  return result;
}
