// Pieces the plot data stages share: a plot's parts by handle, pens swapped
// in for one drawing and put back with the line pen's dash state, cells
// mapped into the clip records, and the axes locked or reported.
#ifndef LORVA_PLOT_DATA_PARTS_H
#define LORVA_PLOT_DATA_PARTS_H

#include <gp_graph.h>
#include <gp_render.h>
#include <gp_tuple.h>
#include <tabrin.h>

namespace lorva::render {

// A tuple walk's state in the stage's frame: what every tuple is drawn
// with, its place in the walk and (bars) the number of tuples.
struct PlotWalk {
  GPDrawContext FAR* context;
  HWND caller;
  LPGPPAGE page;
  GPGraphRecord FAR* graph;
  GPPlotRecord FAR* plot;
  WORD member;
  WORD tuples;
};

// The plot's part as a handle when it is an object of that type, else 0.
HGLOBAL PlotPart(WORD handle, WORD type);
// A Set on a part that may be missing.
void SetPart(HGLOBAL h, WORD attribute, GPVALUE value);

// A pen chosen for one drawing: on leaving, the previous pen is selected
// again and this one deleted, and the context's pen and dash state are put
// back, so that a dashed line goes on where it stopped.
class PenSwap {
 public:
  PenSwap(GPDrawContext FAR* context, HPEN (*make)(GPDrawContext FAR*, LPCVOID), LPCVOID arg);
  ~PenSwap();
  PenSwap(const PenSwap&) = delete;
  PenSwap& operator=(const PenSwap&) = delete;

 private:
  GPDrawContext FAR* context_;
  GPDrawContext kept_;
  HPEN previous_{};
  HPEN mine_{};
};

// The cell's number (the missing value for any other cell) into the clip
// record's second end, mapped onto its axis with the hint; the range code.
short MapCell(GPClipRecord& clip, LPCDWCELL cell, short hint);
// Whether the tuple has an error region in either dimension.
bool TupleHasErrors(const GPTupleRecord FAR* tuple);
// The error bars of a point given by the records' second ends.
void ErrorBarsAt(GPDrawContext FAR* context, GPPlotRecord FAR* plot, short x, short y, DWORD index,
                 const GPClipRecord (&point)[2]);
// The plot's X and Y axes locked into its clip records; otherwise nothing
// is left locked and 0x8D05 is reported for the Render operation.
bool LockPlotAxesOrReport(GPPlotRecord FAR* plot);

}  // namespace lorva::render

#endif  // LORVA_PLOT_DATA_PARTS_H
