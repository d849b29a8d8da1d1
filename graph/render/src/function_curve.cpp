// Function curves: sampled over their range (or the whole axis), mapped
// through the plot's axes and drawn with their Line's pen, cut where they
// leave the axes and broken where the function has no value, with their
// two labels beside the ends.
#include <gp_render.h>
#include <qz_number.h>
#include <qz_real.h>

#include <cmath>
#include <utility>

namespace {

constexpr WORD kAlongX = 0x0004;       // y = f(x), sampled along the X axis
constexpr WORD kAlongY = 0x0008;       // x = f(y), sampled along the Y axis
constexpr WORD kWholeAxis = 0x0020;    // sample over the whole axis range
constexpr WORD kLabelAShown = 0x1000;
constexpr WORD kLabelBShown = 0x2000;
constexpr WORD kScaleSpace = 0x4000;   // the function works in the axes' scale space

using MapRoutine = short (*)(const GPAxisRecord FAR*, LPCQZREAL, short FAR*, short);

const GPAxisRecord FAR* AxisOf(const GPClipRecord& clip) {
  return static_cast<const GPAxisRecord FAR*>(clip.lockedAxis);
}

void Report(LPGPOBJECT rec) {
  GPReportError(reinterpret_cast<LONG_PTR>(rec), 0, GPERR_CORRUPT, GPOP_RENDER | GPOT_FUNCTION);
}

// One value through a scale transform; false outside the scale's domain.
bool Convert(const GPAxisRecord FAR* axis, long double FAR* v, bool forward) {
  QZREAL in = QZRealFromLongDouble(*v), out;
  const short ok = forward ? GPScaleForward(axis, &in, &out) : GPScaleInverse(axis, &in, &out);
  if (!ok) return false;
  *v = QZRealToLongDouble(out);
  return !std::isnan(*v);
}

bool IsSegmentCode(short code) { return code == 1 || code == 2; }

// The axes the curve needs, locked here unless the caller holds them.
class CurveAxes {
 public:
  explicit CurveAxes(GPPlotRecord FAR* plot) : plot_(plot) {
    for (int d = 0; d < 3; ++d) held_[d] = plot->clips[d].lockedAxis != nullptr;
    ok_ = GPPlotAxisCount(plot) >= 1 && GPLockPlotAxes(plot) == 0;
  }
  ~CurveAxes() {
    for (int d = 2; d >= 0; --d) {
      GPClipRecord& clip = plot_->clips[d];
      if (held_[d] || !clip.lockedAxis) continue;
      GPUnlockObject(GPHandle(static_cast<LPGPOBJECT>(clip.lockedAxis)->hEgo), __FILE__, __LINE__);
      clip.lockedAxis = nullptr;
    }
  }
  CurveAxes(const CurveAxes&) = delete;
  CurveAxes& operator=(const CurveAxes&) = delete;
  bool ok() const { return ok_; }

 private:
  GPPlotRecord FAR* plot_;
  bool held_[3] = {};
  bool ok_ = false;
};

// The pen of the function's Line, selected while the curve is drawn; a
// function without a Line draws with the context's pen.
class CurvePen {
 public:
  CurvePen(GPDrawContext FAR* context, WORD line) : context_(context) {
    if (!line) return;
    HGLOBAL h = GPHandle(line);
    // A Line changed since it last drew works out its style first.
    GPSETOBJECTATTRIBUTEDIRECT(h, SOA_VALIDATE, 0);
    GPObjectLock rec(h);
    if (!rec || rec->type != GPOT_LINE || GlobalSize(h) < sizeof(GPLineRecord)) return;
    GPPenSpec previous;
    old_ = GPSetLinePenFromRecord(context, rec.as<GPLineRecord>(), &previous);
    selected_ = true;
  }
  void Release() {
    if (!selected_) return;
    selected_ = false;
    HPEN mine = GPSelectPen(context_, old_);
    if (mine && mine != HPEN(GetStockObject(NULL_PEN))) DeleteObject(mine);
  }
  ~CurvePen() { Release(); }
  CurvePen(const CurvePen&) = delete;
  CurvePen& operator=(const CurvePen&) = delete;

 private:
  GPDrawContext FAR* context_;
  HPEN old_{};
  bool selected_ = false;
};

short MapLongDouble(MapRoutine map, const GPAxisRecord FAR* axis, long double v, short FAR* out,
                    short hint) {
  QZREAL q = QZRealFromLongDouble(v);
  return map(axis, &q, out, hint);
}

}  // namespace

void GPClampToAxisRange(const GPAxisRecord FAR* axis, long double FAR* start, long double FAR* end) {
  if (!axis || !start || !end) return;
  long double lo = axis->work.segments[0].dataMinimum;
  long double hi = axis->work.segments[1].dataMaximum;
  if (lo > hi) std::swap(lo, hi);
  // The segments of a validated logarithmic axis lie inside its domain; a
  // bound that does not is moved onto the other one, so that no clamped
  // end falls where the scale has no value.
  long double probe = lo;
  if (!Convert(axis, &probe, true)) lo = hi;
  probe = hi;
  if (!Convert(axis, &probe, true)) hi = lo;
  auto clamp = [&](long double v) {
    if (std::isnan(v) || v < lo) return lo;
    return v > hi ? hi : v;
  };
  *start = clamp(*start);
  *end = clamp(*end);
}

void GPPlaceFunctionLabels(GPFunctionRecord FAR* f, MapRoutine map, const GPAxisRecord FAR* x,
                           const GPAxisRecord FAR* y, long double start, long double end,
                           BOOL alongX) {
  if (!f || !map || !x || !y) return;
  const RECT16& e = f->header.rcExtent;
  auto place = [&](WORD label, long double at, bool atEnd) {
    if (!label) return;
    const long double v = GPEvaluateFunction(at, f);
    short c = 0;
    POINT16 anchor;
    WORD alignment;
    if (alongX) {
      if (!MapLongDouble(map, y, v, &c, 0)) return;
      anchor = {atEnd ? e.right : e.left, c};
      alignment = atEnd ? 0x100 : 0x102;
    } else {
      if (!MapLongDouble(map, x, v, &c, 0)) return;
      anchor = {c, atEnd ? e.top : e.bottom};
      alignment = atEnd ? 0x201 : 0x301;
    }
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(label), 0x513, reinterpret_cast<GPVALUE>(&anchor));
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(label), 0x512, alignment);
  };
  place(f->labelA, start, false);
  place(f->labelB, end, true);
}

short GPRenderFunctionCurve(GPDrawContext FAR* context, GPPlotRecord FAR* plot,
                            GPFunctionRecord FAR* f) {
  if (!context || !plot || !f) return GPERR_BADVALUE;
  LPGPOBJECT rec = &f->header;
  const WORD flags = f->functionFlags;
  short result = 0;
  bool ended = false;  // a failed conversion ends the drawing, labels and all
  {
    CurveAxes axes(plot);
    if (!axes.ok()) {
      Report(rec);
      return GPERR_CORRUPT;
    }
    GPValidatePlotAxes(plot);
    GPClipRecord& cx = plot->clips[0];
    GPClipRecord& cy = plot->clips[1];
    const GPAxisRecord FAR* xAxis = AxisOf(cx);
    const GPAxisRecord FAR* yAxis = AxisOf(cy);
    const bool scaled = flags & kScaleSpace;
    const bool alongX = flags & kAlongX;
    const GPAxisRecord FAR* sampling = alongX ? xAxis : yAxis;

    GPSaveDrawState(context);
    CurvePen pen(context, f->line);

    long double start = -HUGE_VALL, end = HUGE_VALL;
    bool drawable = true, placeable = true;
    if (!(flags & kWholeAxis)) {
      start = QZRealToLongDouble(f->xFrom);
      end = QZRealToLongDouble(f->xTo);
      if (scaled && (!Convert(sampling, &start, false) || !Convert(sampling, &end, false))) {
        Report(rec);
        result = GPERR_CORRUPT;
        drawable = placeable = false;
        ended = true;
      }
    }
    if (start > end) std::swap(start, end);
    if (placeable) {
      if (flags & (kAlongX | kAlongY)) {
        GPClampToAxisRange(sampling, &start, &end);
        if (scaled && (!Convert(sampling, &start, true) || !Convert(sampling, &end, true))) {
          Report(rec);
          result = GPERR_CORRUPT;
          drawable = placeable = false;
          ended = true;
        }
      } else {
        // Without an orientation there is no curve, but the labels still go.
        Report(rec);
        result = GPERR_CORRUPT;
        drawable = false;
      }
    }

    const MapRoutine map = scaled ? GPMapTransformedValueToAxis : GPMapValueToAxis;
    if (drawable) {
      WORD steps = f->segments;
      if (!f->linkedFunction && f->order < (scaled ? 2 : 1)) steps = 1;
      if (steps == 0) steps = 1;  // a count of 0 from a file draws one step
      const long double h = (end - start) / steps;
      cx.firstRange = cy.firstRange = 0;
      if (h != 0 && std::isfinite(h)) {
        // Samples by index, the last exactly at the end: a step too small
        // to move the sample still ends after steps + 1 samples.
        bool first = true;
        for (DWORD i = 0; i <= steps; ++i) {
          const long double t = i == steps ? end : start + i * h;
          const long double v = GPEvaluateFunction(t, f);
          const long double xv = alongX ? t : v, yv = alongX ? v : t;
          cx.secondValue = QZRealFromLongDouble(xv);
          cy.secondValue = QZRealFromLongDouble(yv);
          cx.secondRange = map(xAxis, &cx.secondValue, &cx.secondCoordinate, cx.firstRange);
          cy.secondRange = map(yAxis, &cy.secondValue, &cy.secondCoordinate, cy.firstRange);
          const bool missing = cx.secondRange == 0 || cy.secondRange == 0;
          const bool afterMissing = cx.firstRange == 0 || cy.firstRange == 0;
          if (!missing) {
            if (first || afterMissing) {
              GPMoveTo(context, cx.secondCoordinate, cy.secondCoordinate);
            } else if (cx.secondRange == cx.firstRange && cy.secondRange == cy.firstRange &&
                       IsSegmentCode(cx.secondRange) && IsSegmentCode(cy.secondRange)) {
              GPLineTo(context, cx.secondCoordinate, cy.secondCoordinate);
            } else if (scaled) {
              GPClipSegmentScaled(context, &cx, &cy);
            } else {
              GPClipSegment(context, &cx, &cy);
            }
          }
          first = false;
          cx.firstValue = cx.secondValue, cx.firstCoordinate = cx.secondCoordinate;
          cx.firstRange = cx.secondRange;
          cy.firstValue = cy.secondValue, cy.firstCoordinate = cy.secondCoordinate;
          cy.firstRange = cy.secondRange;
        }
      }
    }
    if (placeable) GPPlaceFunctionLabels(f, map, xAxis, yAxis, start, end, alongX);

    pen.Release();
    GPRestoreDrawState(context);
  }
  if (ended) return result;
  if ((flags & kLabelAShown) && f->labelA)
    GPRenderTextObject(context, GPHandle(f->labelA), nullptr, nullptr, 0, nullptr);
  if ((flags & kLabelBShown) && f->labelB)
    GPRenderTextObject(context, GPHandle(f->labelB), nullptr, nullptr, 0, nullptr);
  return result;
}
