// Running the binary filters: the work area of one Apply, the single sweep
// with its three-row window and the four sub-passes, progress, cancel and
// the restore of the destination.
#include <percio.h>
#include <pixor.h>

#include <algorithm>
#include <cstring>

#include "binary_filter.h"
#include "copies.h"
#include "errors.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"
#include "threshold.h"

FilterSettings BinaryFilterSettings = {0, 2, 0, 1, 3, 5, 3, 0, 0, 0};

namespace {

// The work of one Apply: obtained by building the tables, released by the
// run (or by the next build).
struct FilterWork {
  bool live = false;
  bool dilation = false;
  BYTE tables[3][512];
  HGLOBAL rowsBlock = HGLOBAL();  // seven rows of the image's width
  BYTE* rows = nullptr;
  LONG width = 0;
  HGLOBAL backup = HGLOBAL();  // the destination's plane before Apply
  HGLOBAL planeBlock = HGLOBAL();  // the sub-passes' byte plane
  BYTE* plane = nullptr;
  LONG height = 0;
};
FilterWork g_work;
HWND g_box;

void FreeFilterWork() {
  if (g_work.rowsBlock) {
    GlobalUnlock(g_work.rowsBlock);
    GlobalFree(g_work.rowsBlock);
  }
  if (g_work.planeBlock) {
    GlobalUnlock(g_work.planeBlock);
    GlobalFree(g_work.planeBlock);
  }
  if (g_work.backup) GlobalFree(g_work.backup);
  g_work = FilterWork{};
}

// The rows, the tables' room and the backup of the destination: each can
// fail alone, and then nothing is kept.
WORD AllocFilterWork() {
  FreeFilterWork();
  const FilterSettings& f = BinaryFilterSettings;
  overlay::RecordLock rec(ActiveImageWindow);
  if (!rec) return overlay::ShowRecordLockFailure();
  g_work.width = rec->width;
  g_work.height = rec->height;
  g_work.rowsBlock = GlobalAlloc(GMEM_FIXED, DWORD(7 * std::max<LONG>(rec->width, 1)));
  if (g_work.rowsBlock) g_work.rows = static_cast<BYTE*>(GlobalLock(g_work.rowsBlock));
  if (!g_work.rows) {
    FreeFilterWork();
    return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  }
  if (overlay::IsUserPlane(short(f.destination))) {
    if (HGLOBAL plane = rec->Ovl[f.destination].plane) {
      // Without a copy a cancel would leave the plane half filtered, so
      // nothing runs; the copy has said that memory ran out.
      g_work.backup = DuplicateGlobalBlock(plane);
      if (!g_work.backup) {
        FreeFilterWork();
        return IDS_NOMEMORY;
      }
    }
  }
  g_work.live = true;
  return 0;
}

// The neighbourhood code of column x from the rows below, at and above.
inline int CodeAt(const BYTE* below, const BYTE* centre, const BYTE* above, LONG x) {
  return (below[x - 1] != 0) | (below[x] != 0) << 1 | (below[x + 1] != 0) << 2 |
         (centre[x + 1] != 0) << 3 | (above[x + 1] != 0) << 4 | (above[x] != 0) << 5 |
         (above[x - 1] != 0) << 6 | (centre[x - 1] != 0) << 7 | (centre[x] != 0) << 8;
}

bool UpdateCancelled(short done, short total, const char* text) {
  if (!g_box) return false;
  WORD error = 0;
  if (!UPDATEPROGRESSBOX(g_box, done, total, text, &error) || error) return false;
  ShowOverlayCancelNotice(g_box);
  return true;
}

// What both runners share: the planes checked, the destination made, the
// row slots opened; and afterwards the restore, the marks and the repaint.
class FilterRun {
 public:
  FilterRun(short source, short dest) : w_(ActiveImageWindow), rec_(w_), dest_(dest) {
    if (!overlay::IsUserPlane(source) || !overlay::IsUserPlane(dest) || !g_work.live) {
      result_ = WORD(OVERLAY_BAD_SLOT);
      return;
    }
    if (!rec_) {
      result_ = overlay::ShowRecordLockFailure();
      return;
    }
    if (!rec_->Ovl[source].plane) {
      result_ = SHOW_ERROR(IDS_NOSOURCEOVERLAY, HWND(), 0);
      return;
    }
    if (!rec_->Ovl[dest].plane) {
      if (overlay::CreatePlane(*rec_, dest) != 0) {
        result_ = SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOOVERLAY), HWND(), 0);
        return;
      }
      created_ = true;
    }
    short error = 0;
    for (int k = 0; k < 2 && !error; ++k) {
      char mode[] = "rw";
      HGLOBAL plane = k == 0 ? rec_->Ovl[source].plane : rec_->Ovl[dest].plane;
      overlay::PlaneLock check(plane);
      // Every plane the image's size: no row is read or written past its end.
      if (!check.ok() || check.layout().width != rec_->width ||
          check.layout().height != rec_->height) {
        error = DIBERR_FORMAT;
        break;
      }
      slots_[k] = OPENFASTOVERLAY(plane, mode, &error);
      if (slots_[k]) error = 0;
      else if (!error) error = DIBERR_BADHANDLE;
    }
    if (error) {
      result_ = SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(error), HWND(), 0);
      CloseSlots();
      // Nothing was written: a plane made for this run goes again.
      if (created_) overlay::ResetSlot(rec_->Ovl[dest]);
      created_ = false;
    }
  }
  ~FilterRun() {
    CloseSlots();
    FreeFilterWork();
  }
  bool ok() const { return result_ == 0; }
  WORD result() const { return result_; }
  short source() const { return slots_[0]; }
  short dest() const { return slots_[1]; }
  LONG width() const { return rec_->width; }
  LONG height() const { return rec_->height; }

  WORD Finish(bool cancelled) {
    CloseSlots();
    OverlaySlot& d = rec_->Ovl[dest_];
    if (cancelled) {
      // Nothing written before the cancel survives.
      if (g_work.backup) {
        GlobalFree(d.plane);
        d.plane = g_work.backup;
        g_work.backup = HGLOBAL();
      } else if (created_) {
        GlobalFree(d.plane);
        d.plane = HGLOBAL();
      }
    }
    d.modified = 1;
    d.visible = 1;
    rec_.Unlock();
    InvalidateRect(w_, nullptr, FALSE);
    UpdateWindow(w_);
    return cancelled ? IDS_CANCELED : 0;
  }

 private:
  void CloseSlots() {
    for (short& s : slots_) {
      if (s) CLOSEFASTOVERLAY(s);
      s = 0;
    }
  }
  HWND w_;
  overlay::RecordLock rec_;
  short dest_;
  short slots_[2] = {0, 0};
  bool created_ = false;
  WORD result_ = 0;
};

WORD BuildTables(bool dilation, short a, short b) {
  if (WORD failed = AllocFilterWork()) return failed;
  const FilterSettings& f = BinaryFilterSettings;
  g_work.dilation = dilation;
  const bool keepResidues = f.keepResidues && f.filter == 1;
  for (int i = 0; i < 3; ++i) {
    const int limit = f.preserveShape ? 5 + i : a;
    if (dilation)
      overlay::DilationTable(limit, b, g_work.tables[i]);
    else
      overlay::ErosionTable(limit, b, keepResidues, g_work.tables[i]);
  }
  return 0;
}

// The subfield of sub-pass k (1 to 4): the residue of x mod 4 by row parity.
int SubfieldResidue(int k, LONG row) {
  static const int kEven[4] = {3, 2, 0, 1}, kOdd[4] = {1, 0, 2, 3};
  return row % 2 == 0 ? kEven[k - 1] : kOdd[k - 1];
}

}  // namespace

namespace overlay {
void SetFilterProgressBox(HWND box) { g_box = box; }
}  // namespace overlay

extern "C" WORD BuildErosionTable(short nNeighbourLimit, short nTransitionLimit) {
  return BuildTables(false, nNeighbourLimit, nTransitionLimit);
}

extern "C" WORD BuildDilationTable(short nNeighbourLimit, short nTransitionLimit) {
  return BuildTables(true, nNeighbourLimit, nTransitionLimit);
}

extern "C" WORD RunNeighbourhoodFilter(short nSource, short nDest, short nIterations) {
  FilterRun run(nSource, nDest);
  if (!run.ok()) return run.result();
  const FilterSettings& f = BinaryFilterSettings;
  const LONG W = run.width(), H = run.height();
  int passes = std::max<int>(1, nIterations);
  if (f.filter == 8 || f.filter == 9) passes = 1;
  const int step = 100 / passes;
  BYTE *below = g_work.rows, *centre = below + W, *above = centre + W, *out = above + W;
  char text[101];
  lstrcpyn(text, LoadStringRotating(IDS_APPLYINGFILTER), sizeof text);
  // The table of each pass of the preserve-shape cycle: limits 5, 6, 6, 7, 6, 6.
  static const int kCycle[6] = {0, 1, 1, 2, 1, 1};
  bool cancelled = false;
  short error = 0;
  for (int p = 0; p < passes && !cancelled; ++p) {
    if (g_box) ADJUSTPROGRESSSCALING(g_box, short(p * step), short((p + 1) * step));
    const BYTE* table = g_work.tables[f.preserveShape ? kCycle[p % 6] : 0];
    // Later passes work in place on the destination; the window holds each
    // row as it was before the pass.
    const short in = p == 0 ? run.source() : run.dest();
    if (H < 5) continue;
    GETOVERLAYROW(in, 1, below, &error);
    GETOVERLAYROW(in, 2, centre, &error);
    GETOVERLAYROW(in, 3, above, &error);
    for (LONG y = 2; y <= H - 3; ++y) {
      if (y % 10 == 0 && UpdateCancelled(short(y), short(H - 1), text)) {
        cancelled = true;
        break;
      }
      std::memcpy(out, centre, size_t(W));
      for (LONG x = 2; x <= W - 3; ++x) {
        const bool set = centre[x] != 0;
        if (set == g_work.dilation) continue;  // erosions look at set pixels only
        out[x] = BYTE(table[CodeAt(below, centre, above, x)] & 1);
      }
      PUTOVERLAYROW(run.dest(), y, out, &error);
      BYTE* oldBelow = below;
      below = centre;
      centre = above;
      above = oldBelow;
      if (y + 2 < H) GETOVERLAYROW(in, y + 2, above, &error);
    }
  }
  return run.Finish(cancelled);
}

extern "C" void FilterSubfieldRow(short nRow, short nIndex, short nSubPass) {
  if (!g_work.plane || nSubPass < 1 || nSubPass > 4 || nIndex < 1 || nIndex >= g_work.height - 1)
    return;
  const LONG W = g_work.width;
  BYTE* row = g_work.plane + size_t(nIndex) * size_t(W);
  const BYTE* below = row - W;
  const BYTE* above = row + W;
  const int residue = SubfieldResidue(nSubPass, nRow);
  LONG x = 2;
  while (x % 4 != residue) ++x;
  for (; x <= W - 3; x += 4) row[x] = g_work.tables[0][CodeAt(below, row, above, x)];
}

extern "C" WORD RunSubfieldFilter(short nSource, short nDest, short nIterations) {
  // The sub-passes keep the plane as bytes, one per pixel.
  if (g_work.live) {
    g_work.planeBlock =
        GlobalAlloc(GMEM_FIXED, DWORD(std::max<LONG>(g_work.width * g_work.height, 1)));
    if (g_work.planeBlock) g_work.plane = static_cast<BYTE*>(GlobalLock(g_work.planeBlock));
    if (!g_work.plane) {
      FreeFilterWork();
      return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    }
  }
  FilterRun run(nSource, nDest);
  if (!run.ok()) return run.result();
  const LONG W = run.width(), H = run.height();
  const int passes = std::max<int>(1, nIterations);
  const int step = 100 / passes;
  char text[101];
  lstrcpyn(text, LoadStringRotating(IDS_APPLYINGFILTER), sizeof text);
  bool cancelled = false;
  short error = 0;
  for (int it = 0; it < passes && !cancelled; ++it) {
    if (g_box) ADJUSTPROGRESSSCALING(g_box, short(it * step), short((it + 1) * step));
    if (H < 5) continue;
    const short in = it == 0 ? run.source() : run.dest();
    for (LONG y = 0; y < H; ++y) GETOVERLAYROW(in, y, g_work.plane + size_t(y) * size_t(W), &error);
    // No two pixels of a sub-pass are neighbours, so each sub-pass may run
    // over the whole plane before the next: every pixel sees its neighbours
    // with the earlier sub-passes done, as in the row pipeline.
    for (short k = 1; k <= 4 && !cancelled; ++k)
      for (LONG y = 2; y <= H - 3; ++y) {
        if (k == 1 && y % 10 == 0 && UpdateCancelled(short(y), short(H), text)) {
          cancelled = true;
          break;
        }
        FilterSubfieldRow(short(y), short(y), k);
      }
    if (cancelled) break;
    for (LONG y = 2; y <= H - 3; ++y)
      PUTOVERLAYROW(run.dest(), y, g_work.plane + size_t(y) * size_t(W), &error);
  }
  return run.Finish(cancelled);
}
