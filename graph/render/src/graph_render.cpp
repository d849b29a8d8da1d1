// The render entry points of graphs and plots: a graph drawn by its type
// (2D passes, the 3D box, the pie), a 2D plot's axes, curves and data in
// their stages, and the 3D plot kinds; on a plotter every pass runs in
// reverse.
#include <gp_render.h>

#include "render3d.h"
#include "testing_seams.h"

using lorva::render3d::HasThreeAxes;

namespace {

// A graph whose fill equals kClear gets no background of its own, so Render2DGraph takes the page
// colour, or white without a page, as the colour drawn on.
constexpr COLORREF kClear = 0xFF000000;
// A clear bit puts that group of curves in stage 1, under the data of stage 2; a set bit moves it
// to stage 3, over the data.
constexpr DWORD kRegressionInFront = 0x200, kFurtherInFront = 0x400;
constexpr DWORD kTupleCurves = 0x4, kPlotCurves = 0x8;

// The pass order of a render mode: screen forward, plotter backward.
int PassAt(const GPDrawContext FAR* context, int i, int count) {
  // With a count of 4, mode 2 turns i = 0, 1, 2, 3 into stages 3, 2, 1, 0, so what lies in front
  // on the screen is drawn first.
  return context->renderMode == 2 ? count - 1 - i : i;
}
// In other modes the 2D entry points skip their passes and still return 0, so not drawing is no
// error.
bool ModeDraws(const GPDrawContext FAR* context) {
  return context->renderMode == 1 || context->renderMode == 2;
}

// A zero handle, or one that is not a function, counts as nothing to draw and gives 0, so a
// missing curve does not stop those after it. The lock lasts until the curve is drawn.
short DrawCurve(GPDrawContext FAR* context, GPPlotRecord FAR* plot, WORD hFunction) {
  if (!hFunction) return 0;
  GPObjectLock fn(hFunction);
  if (!fn || fn->type != GPOT_FUNCTION) return 0;
  return GPRenderFunctionCurve(context, plot, fn.as<GPFunctionRecord>());
}

// Slot 0 the fit, 1 and 2 the confidence bands, 3 and 4 the prediction
// bands, each pair by its shown flag.
short DrawRegressionSlots(GPDrawContext FAR* context, GPPlotRecord FAR* plot, const WORD slots[5],
                          const WORD shown[3]) {
  // Maps a slot to its flag: slots 3 and 4 both read shown[2], so the two lines of a pair appear
  // or vanish together.
  static const int kShownOf[5] = {0, 1, 1, 2, 2};
  for (int i = 0; i < 5; ++i) {
    if (!shown[kShownOf[i]] || !slots[i]) continue;
    if (short r = DrawCurve(context, plot, slots[i])) return r;
  }
  return 0;
}

// Draws the curves of each tuple first, then those of the plot as a whole. Both flags may be set,
// and then both sets are drawn.
short DrawRegressionCurves(GPDrawContext FAR* context, GPPlotRecord FAR* plot) {
  if (plot->fitFlags & kTupleCurves) {
    for (LONG i = 0;; ++i) {
      WORD hTuple = GPChildAt(plot->tuples, i);
      // A zero child marks the end of the list, while a child that cannot be locked or is no tuple
      // is only passed over.
      if (!hTuple) break;
      GPObjectLock tuple(hTuple);
      if (!tuple || tuple->type != GPOT_TUPLE) continue;
      auto* t = tuple.as<GPTupleRecord>();
      if (short r = DrawRegressionSlots(context, plot, t->functions, t->work.shown)) return r;
    }
  }
  if (plot->fitFlags & kPlotCurves)
    return DrawRegressionSlots(context, plot, plot->curves, plot->rangeShown);
  return 0;
}

short DrawFurtherCurves(GPDrawContext FAR* context, GPPlotRecord FAR* plot) {
  if (!plot->referenceLinesPresent) return 0;
  for (int i = 0; i < 5; ++i) {
    // Each band has its own bit, from 0x100 for band 0 up to 0x1000 for band 4; a band needs both
    // its handle and its bit.
    if (!plot->bands[i] || !(plot->bandFlags & (0x100u << i))) continue;
    if (short r = DrawCurve(context, plot, plot->bands[i])) return r;
  }
  return 0;
}

// Stage 0 draws the axes, 1 the curves behind the data, 2 the data and 3 the curves in front. A
// nonzero result makes GPRenderPlot leave out the remaining stages.
short PlotStage(int stage, GPDrawContext FAR* context, GPPlotRecord FAR* plot,
                const GPRenderRequest& request, GPGraphRecord FAR* graph) {
  const bool regressionFront = (plot->plotFlags & kRegressionInFront) != 0;
  const bool furtherFront = (plot->plotFlags & kFurtherInFront) != 0;
  auto page = static_cast<LPGPPAGE>(request.lpPage);
  switch (stage) {
    case 0:
      for (int d = 0; d < 2; ++d)
        if (short r = short(GPRenderAxis(context, GPHandle(plot->axes[d]), request.hwndCaller,
                                   request.lpPage, plot)))
          return r;
      return 0;
    case 1:
    case 3: {
      // Both curve stages run this code, and each group matches exactly one of them, so nothing is
      // drawn twice. With plotFlags 0x200, the regression curves wait for stage 3 while the
      // further curves come in stage 1.
      const bool front = stage == 3;
      if (regressionFront == front)
        if (short r = DrawRegressionCurves(context, plot)) return r;
      if (furtherFront == front) return DrawFurtherCurves(context, plot);
      return 0;
    }
    case 2:
      // A plot type not listed here draws no data but is no error, so its axes and curves still
      // appear.
      switch (plot->plotType) {
        case 1: return GPRenderLineScatterPlot(context, request.hwndCaller, page, graph, plot);
        case 2:
        case 3: return GPRenderBarPlot(context, request.hwndCaller, page, graph, plot);
        case 4: return GPRenderBoxPlot(context, request.hwndCaller, page, graph, plot);
        default: return 0;
      }
    default:
      return 0;
  }
}

// The graph's shape over its extent in the fill colour; nothing for Clear.
void DrawBackground(GPDrawContext FAR* context, GPGraphRecord FAR* graph, COLORREF fill) {
  const bool clear = fill == kClear;
  HBRUSH brush = clear ? HBRUSH() : CreateSolidBrush(fill);
  // The outline has the fill's own colour, and PS_INSIDEFRAME keeps its width of 2 within the
  // extent.
  HPEN pen = clear ? HPEN() : CreatePen(PS_INSIDEFRAME, 2, fill);
  HBRUSH oldBrush =
      GPSelectBrush(context, brush ? brush : HBRUSH(GetStockObject(NULL_BRUSH)));
  // The null pen and null brush also stand in when creation fails; the handle then stays null, and
  // the deletes below leave the stock object alone.
  HPEN oldPen = GPSelectPen(context, pen ? pen : HPEN(GetStockObject(NULL_PEN)));
  const RECT16& e = graph->header.rcExtent;
  if (graph->header.wShape == 1) GPRectangle(context, e.left, e.top, e.right, e.bottom);
  else if (graph->header.wShape == 2) GPEllipse(context, {e.left, e.top}, {e.right, e.bottom});
  // The old objects go back before the deletes, because GDI must not be asked to delete a pen or
  // brush still selected into a device context.
  GPSelectPen(context, oldPen);
  GPSelectBrush(context, oldBrush);
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
}

short Render2DGraph(GPDrawContext FAR* context, GPGraphRecord FAR* graph, HWND hwndCaller,
                    LPVOID lpPage) {
  const COLORREF fill = graph->plane1.lbColor;
  COLORREF background = fill;
  if (fill == kClear) {
    auto* page = static_cast<LPGPPAGE>(lpPage);
    background = page ? page->header.crColor : COLORREF(0xFFFFFF);
  }
  // Automatic colours must not come out in the colour they are drawn on.
  const COLORREF previous = GPExcludeStockColor(background);
  // From here every path runs to the single return at the end, so the excluded stock colour is put
  // back after a failure too.
  short result = 0;
  if (context->renderMode == 2 && context->separateInfo) {
    result = short(GPERR_CORRUPT);
  } else if (ModeDraws(context)) {
    // Pass 0 is the background, 1 the title and 2 the plots. A plotter therefore draws plots,
    // title, background; the first nonzero result ends the loop.
    for (int i = 0; i < 3 && !result; ++i) {
      const int pass = PassAt(context, i, 3);
      lorva::testing::LogRenderCall("GPRenderGraph pass", graph->header.hEgo, pass);
      if (pass == 0) {
        DrawBackground(context, graph, fill);
      } else if (pass == 1) {
        if (graph->title)
          result = GPRenderTextObject(context, GPHandle(graph->title), nullptr, nullptr, 0, nullptr);
      } else {
        // The list ends at the first zero handle. An error in one plot leaves out the plots after
        // it and any pass still to come.
        for (LONG k = 0; !result; ++k) {
          WORD hPlot = GPChildAt(graph->plots, k);
          if (!hPlot) break;
          result = GPRenderPlot(context, GPHandle(hPlot), hwndCaller, lpPage, graph);
        }
      }
    }
  }
  GPExcludeStockColor(previous);
  return result;
}

// With separateInfo set the graph counts as visible without asking the device; otherwise a context
// with no DC shows nothing.
bool Visible(const GPDrawContext FAR* context, const GPGraphRecord FAR* graph) {
  if (context->separateInfo) return true;
  if (!context->hdc) return false;
  RECT16 r = graph->overallExtent;
  // An overall extent that is a single point holds no area yet, so the header's extent is tested
  // instead. One that is flat in only one direction is kept.
  if (r.left == r.right && r.top == r.bottom) r = graph->header.rcExtent;
  GPNormalizeRect(&r);
  RECT visible{r.left, r.top, r.right, r.bottom};
  return RectVisible(context->hdc, &visible) != 0;
}

// Locks the axes a plot does not hold yet; unlocks only those.
struct OwnAxisLocks {
  GPPlotRecord FAR* plot;
  bool had[3];
  explicit OwnAxisLocks(GPPlotRecord FAR* p) : plot(p) {
    // This must be read before GPLockPlotAxes runs, since afterwards an axis locked here looks the
    // same as one the caller had already locked.
    for (int d = 0; d < 3; ++d) had[d] = plot->clips[d].lockedAxis != nullptr;
    GPLockPlotAxes(plot);
  }
  ~OwnAxisLocks() {
    for (int d = 0; d < 3; ++d) {
      GPClipRecord& clip = plot->clips[d];
      if (had[d] || !clip.lockedAxis) continue;
      auto* axis = static_cast<LPGPOBJECT>(clip.lockedAxis);
      // The handle is read from the axis record while it is still locked; the pointer is then
      // cleared so that nobody follows it after the unlock.
      GPUnlockObject(GPHandle(axis->hEgo), __FILE__, __LINE__);
      clip.lockedAxis = nullptr;
    }
  }
  // A copy would unlock the same axes a second time in its destructor.
  OwnAxisLocks(const OwnAxisLocks&) = delete;
  OwnAxisLocks& operator=(const OwnAxisLocks&) = delete;
};

}  // namespace

WORD GPRenderGraph(GPDrawContext FAR* context, HGLOBAL hGraph, HWND hwndCaller, LPVOID lpPage) {
  lorva::testing::LogRenderCall("GPRenderGraph", GPWord(hGraph), 0,
                                reinterpret_cast<GPVALUE>(context));
  if (!context) return GPERR_CORRUPT;
  GPObjectLock lock(hGraph);
  if (!lock || lock->type != GPOT_GRAPH) return GPERR_CORRUPT;
  auto* graph = lock.as<GPGraphRecord>();
  // Validation comes before the shown flag and the extents are read, so the tests below see the
  // validated record.
  GPValidateGraph(lock.get());
  if (!graph->shown || !Visible(context, graph)) return GPERR_CORRUPT;
  // The returns above leave the draw state untouched. Past this point no path may return early, or
  // GPRestoreDrawState would be missed.
  if (!GPSaveDrawState(context)) return GPERR_NOMEMORY;
  // Stays as the answer for a graph type that the switch does not know.
  short result = short(GPERR_CORRUPT);
  switch (graph->graphType) {
    case 1:
      result = Render2DGraph(context, graph, hwndCaller, lpPage);
      break;
    case 2: {
      GPSet3DView(context, QZRealToLongDouble(graph->viewAngle1),
                  QZRealToLongDouble(graph->viewAngle2), QZRealToLongDouble(graph->perspective),
                  &graph->header.rcExtent);
      GPRenderRequest request{context, hwndCaller, lpPage, 0};
      auto* page = static_cast<LPGPPAGE>(lpPage);
      result = GPRender3DGraph(context, graph, &request, page ? page->dwPageFlags : 0);
      break;
    }
    case 3:
      result = GPRenderPieGraph(context, graph, hwndCaller, static_cast<LPGPPAGE>(lpPage));
      break;
    default:
      break;
  }
  GPRestoreDrawState(context);
  return WORD(result);
}

// A plot without a worksheet is an error even when hidden, whereas a hidden plot with one returns
// 0, which lets Render2DGraph go on to the next plot.
short GPRenderPlot(GPDrawContext FAR* context, HGLOBAL hPlot, HWND hwndCaller, LPVOID lpPage,
                   GPGraphRecord FAR* graph) {
  if (!context) return short(GPERR_CORRUPT);
  GPObjectLock lock(hPlot);
  if (!lock || lock->type != GPOT_PLOT) return short(GPERR_CORRUPT);
  auto* plot = lock.as<GPPlotRecord>();
  if (!plot->worksheet) return short(GPERR_CORRUPT);
  if (!plot->plotShown) return 0;
  // Runs before the mode test, so the plot is validated even in a mode that draws nothing.
  GPValidatePlot(lock.get());
  if (!ModeDraws(context)) return 0;
  const GPRenderRequest request{context, hwndCaller, lpPage, 0};
  short result = 0;
  for (int i = 0; i < 4 && !result; ++i) {
    const int stage = PassAt(context, i, 4);
    lorva::testing::LogRenderCall("GPRenderPlot stage", plot->header.hEgo, stage);
    result = PlotStage(stage, context, plot, request, graph);
  }
  return result;
}

short GPRender3DPlot(GP3DState FAR* state, HWND hwndCaller, LPVOID lpPage) {
  if (!state || !state->context) return short(GPERR_CORRUPT);
  // Must be declared before the axis locks: destructors run in reverse order, so the axes are
  // released through the plot record while it is still locked.
  GPObjectLock lock(state->hPlot);
  if (!state->hPlot || !lock || lock->type != GPOT_PLOT) return short(GPERR_BADVALUE);
  auto* plot = lock.as<GPPlotRecord>();
  if (!plot->worksheet) return short(GPERR_CORRUPT);
  GPValidatePlot(lock.get());
  // The graph's current plot comes with its axes locked for the whole
  // drawing; any other plot holds its own only while it draws.
  OwnAxisLocks locks(plot);
  // Leaving here, as by every return below, releases the axes that were locked just above.
  if (!HasThreeAxes(plot)) return short(GPERR_BADVALUE);
  const GPRenderRequest request{state->context, hwndCaller, lpPage, 0};
  switch (plot->plotType) {
    case 5: return GPRender3DScatter(state->context, &request, plot);
    case 6: return GPRender3DMesh(state->context, &request, plot);
    default: return short(GPERR_CORRUPT);
  }
}
