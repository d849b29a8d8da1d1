// Running the binary filters: the work area of one Apply, the planes made
// ready for the kernels, progress, cancel and the restore of the
// destination.
#include <percio.h>
#include <pixor.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "binary_filter.h"
#include "filter_kernels.h"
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
  overlay::FilterRule rules[3];  // what each table was built from
  HGLOBAL rowsBlock = HGLOBAL();  // the single sweep's packed rows
  uint64_t* rows = nullptr;
  LONG width = 0;
  HGLOBAL backup = HGLOBAL();  // the destination's plane before Apply
  HGLOBAL planeBlock = HGLOBAL();  // the sub-passes' packed plane
  uint64_t* plane = nullptr;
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

// A locked block of n 64-bit words, or nothing.
uint64_t* AllocWords(size_t n, HGLOBAL& block) {
  block = GlobalAlloc(GMEM_FIXED, DWORD(n * sizeof(uint64_t)));
  return block ? static_cast<uint64_t*>(GlobalLock(block)) : nullptr;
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
  g_work.rows = AllocWords(overlay::FilterWorkWords(rec->width, rec->height, false),
                           g_work.rowsBlock);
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
  FilterRun(short source, short dest)
      : w_(ActiveImageWindow), rec_(w_), source_(source), dest_(dest) {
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
    sourceLock_.reset();
    destLock_.reset();
    CloseSlots();
    FreeFilterWork();
  }
  bool ok() const { return result_ == 0; }
  WORD result() const { return result_; }
  LONG width() const { return rec_->width; }
  LONG height() const { return rec_->height; }
  // The source and destination planes as the kernels take them, locked for
  // the run beside their slots.
  overlay::PackedPlane Plane(bool destination) {
    auto& lock = destination ? destLock_ : sourceLock_;
    lock = std::make_unique<overlay::PlaneLock>(rec_->Ovl[destination ? dest_ : source_].plane);
    return overlay::PackedPlane{lock->bits(), size_t(lock->layout().rowBytes), rec_->width,
                                rec_->height};
  }

  WORD Finish(bool cancelled) {
    sourceLock_.reset();
    destLock_.reset();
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
  short source_, dest_;
  std::unique_ptr<overlay::PlaneLock> sourceLock_, destLock_;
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
    g_work.rules[i] = overlay::FilterRule{dilation, limit, b, !dilation && keepResidues};
  }
  return 0;
}

// The progress box of a run: each pass a share of the bar, each tenth row
// an update that may cancel.
class BoxProgress : public overlay::FilterProgress {
 public:
  BoxProgress() { lstrcpyn(text_, LoadStringRotating(IDS_APPLYINGFILTER), sizeof text_); }
  void Pass(int pass, int passes) override {
    const int step = 100 / passes;
    if (g_box) ADJUSTPROGRESSSCALING(g_box, short(pass * step), short((pass + 1) * step));
  }
  bool Row(LONG row, LONG total) override { return UpdateCancelled(short(row), short(total), text_); }

 private:
  char text_[101];
};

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
  int passes = std::max<int>(1, nIterations);
  if (f.filter == 8 || f.filter == 9) passes = 1;
  // The rule of each pass of the preserve-shape cycle: limits 5, 6, 6, 7, 6, 6.
  static const int kCycle[6] = {0, 1, 1, 2, 1, 1};
  overlay::FilterRule rules[6];
  for (int i = 0; i < 6; ++i) rules[i] = g_work.rules[f.preserveShape ? kCycle[i] : 0];
  const overlay::FilterJob job{run.Plane(false), run.Plane(true), rules,
                               f.preserveShape ? 6 : 1, passes, false};
  BoxProgress progress;
  const bool done = overlay::RunFilterJob(job, g_work.rows, &progress);
  return run.Finish(!done);
}

extern "C" void FilterSubfieldRow(short nRow, short nIndex, short nSubPass) {
  if (!g_work.plane || nSubPass < 1 || nSubPass > 4 || nIndex < 1 || nIndex >= g_work.height - 1)
    return;
  overlay::FilterSubfieldWords(g_work.rules[0], g_work.plane, g_work.width, g_work.height, nRow,
                               nIndex, nSubPass);
}

extern "C" WORD RunSubfieldFilter(short nSource, short nDest, short nIterations) {
  // The sub-passes keep the whole plane as packed words.
  if (g_work.live) {
    g_work.plane = AllocWords(overlay::FilterWorkWords(g_work.width, g_work.height, true),
                              g_work.planeBlock);
    if (!g_work.plane) {
      FreeFilterWork();
      return SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    }
  }
  FilterRun run(nSource, nDest);
  if (!run.ok()) return run.result();
  const overlay::FilterJob job{run.Plane(false), run.Plane(true), g_work.rules, 1,
                               std::max<int>(1, nIterations), true};
  BoxProgress progress;
  const bool done = overlay::RunFilterJob(job, g_work.plane, &progress);
  return run.Finish(!done);
}
