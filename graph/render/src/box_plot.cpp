// The data stage of box plots: for each tuple a box from its 25th to 75th
// percentile with the median across it, whiskers to the 10th and 90th
// percentiles, an optional mean line and symbols at the outliers (or at the
// 5th and 95th percentiles), from the box block tuple validation keeps.
#include <gp_axis.h>
#include <gp_graph.h>
#include <gp_render.h>
#include <gp_tuple.h>
#include <qz_real.h>

#include <algorithm>
#include <cstring>

#include "region_real.h"

namespace {

constexpr COLORREF kClear = 0xFF000000;
constexpr short kHalfWidth = 200;  // the box is 0.4 inch across
constexpr size_t kRealBytes = sizeof(QZREAL);
// Indices in the box block: the 25th, 50th, 75th, 10th and 90th
// percentiles, the mean, the 5th and 95th percentiles, then the outliers.
constexpr WORD kFifth = 6, kNinetyFifth = 7, kFirstOutlier = 8;

// A held lock of a graph object, released on every path.
class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (rec_) GPUnlockObject(handle_, __FILE__, __LINE__);
  }
  // The object of the type, or false (nothing held) when it cannot be had.
  bool Lock(WORD handle, WORD type, size_t size) {
    if (!handle) return false;
    handle_ = GPHandle(handle);
    rec_ = GPLockObject(handle_, __FILE__, __LINE__);
    if (rec_ && (rec_->type != type || GlobalSize(handle_) < size)) {
      GPUnlockObject(handle_, __FILE__, __LINE__);
      rec_ = nullptr;
    }
    return rec_ != nullptr;
  }
  template <typename T>
  T FAR* as() const {
    return reinterpret_cast<T FAR*>(rec_);
  }

 private:
  HGLOBAL handle_{};
  LPGPOBJECT rec_ = nullptr;
};

// The box block's values, read only within its size: a count that claims
// more than the block holds leaves the rest missing.
class BoxValues {
 public:
  BoxValues() = default;
  BoxValues(const BoxValues&) = delete;
  BoxValues& operator=(const BoxValues&) = delete;
  ~BoxValues() {
    if (bytes_) GlobalUnlock(block_);
  }
  bool Lock(HGLOBAL block) {
    block_ = block;
    bytes_ = static_cast<const BYTE FAR*>(GlobalLock(block));
    if (!bytes_) return false;
    const DWORD size = GlobalSize(block);
    const WORD claimed = size >= sizeof(WORD) ? WORD(bytes_[0] | (bytes_[1] << 8)) : 0;
    const DWORD room = size >= sizeof(WORD) ? (size - sizeof(WORD)) / kRealBytes : 0;
    count_ = WORD(std::min<DWORD>(claimed, room));
    return true;
  }
  WORD count() const { return count_; }
  // Value k, or the missing value (all bits set, no number) past the end.
  QZREAL at(WORD k) const {
    QZREAL r;
    if (k < count_)
      std::memcpy(r.bytes, bytes_ + sizeof(WORD) + kRealBytes * k, kRealBytes);
    else
      std::memset(r.bytes, 0xFF, sizeof r.bytes);
    return r;
  }

 private:
  HGLOBAL block_{};
  const BYTE FAR* bytes_ = nullptr;
  WORD count_ = 0;
};

// The tuple stays the plot's current one only while it is drawn: ids sent
// to the plot afterwards, and what a save stores, must not depend on
// whether the page was drawn.
class CurrentTuple {
 public:
  CurrentTuple(GPPlotRecord FAR* plot, WORD tuple) : plot_(plot), kept_(plot->currentTuple) {
    plot->currentTuple = tuple;
  }
  CurrentTuple(const CurrentTuple&) = delete;
  CurrentTuple& operator=(const CurrentTuple&) = delete;
  ~CurrentTuple() { plot_->currentTuple = kept_; }

 private:
  GPPlotRecord FAR* plot_;
  WORD kept_;
};

GPVALUE SetOn(WORD h, WORD id, GPVALUE v) { return h ? GPSETOBJECTATTRIBUTEDIRECT(GPHandle(h), id, v) : 0; }

struct Mapped {
  short coordinate = 0;
  short code = 0;
  bool inside() const { return GPSymbolCodeInside(code); }
};

Mapped Map(const GPAxisRecord FAR* axis, const QZREAL& value) {
  Mapped m;
  if (axis) m.code = GPMapValueToAxis(axis, &value, &m.coordinate, 0);
  return m;
}

// The drawing of one box once everything is locked and prepared.
struct BoxDrawing {
  GPDrawContext FAR* context;
  const GPPlotRecord FAR* plot;
  const GPGraphRecord FAR* graph;
  const GPSymbolRecord FAR* symbol;
  const GPSolidRecord FAR* solid;
  const GPLineRecord FAR* line;
  const GPAxisRecord FAR* positionAxis;
  const GPAxisRecord FAR* valueAxis;
  bool horizontal;

  // A page point from a position coordinate and a value coordinate.
  POINT16 At(short p, short v) const { return horizontal ? POINT16{v, p} : POINT16{p, v}; }
  void Across(short p, short v) const {
    const POINT16 a = At(short(p - kHalfWidth), v), b = At(short(p + kHalfWidth), v);
    GPMoveTo(context, a.x, a.y);
    GPLineTo(context, b.x, b.y);
  }

  void Draw(short p, const BoxValues& box) const {
    // Markers first, so that the box is drawn over them.
    const WORD from = plot->boxPercentiles ? kFifth : kFirstOutlier;
    const WORD to = plot->boxPercentiles ? WORD(kNinetyFifth + 1) : box.count();
    for (WORD k = from; k < to; ++k) {
      const Mapped m = Map(valueAxis, box.at(k));
      if (!m.inside()) continue;
      const POINT16 at = At(p, m.coordinate);
      GPDrawSymbol(context, symbol, at.x, at.y);
    }
    Mapped c[6];
    for (WORD k = 0; k < 6; ++k) c[k] = Map(valueAxis, box.at(k));

    if (c[0].inside() && c[2].inside()) {
      RECT16 clip = graph->header.rcExtent, xGap, yGap;
      GPPlotBreakExclusions(plot, graph, &xGap, &yGap);
      // In position-value terms; the transposed form turns it for
      // horizontal boxes.
      const RECT16 r{short(p - kHalfWidth), c[2].coordinate, short(p + kHalfWidth), c[0].coordinate};
      GPDrawClippedRect(horizontal ? GPRECT_TRANSPOSED : 0, &clip, &xGap, &yGap, &r, solid, context);
    }

    GPPenSpec previous{};
    const COLORREF frame = COLORREF(solid->effectiveFrame);
    HPEN before = frame == kClear ? GPSetLinePen(context, 1, 0, 0, &previous)
                                  : GPSetSolidLinePen(context, solid->frameWidth, frame, &previous);
    if (c[1].inside()) Across(p, c[1].coordinate);
    const short cap = plot->whiskerCapWidth < 0 ? 0 : plot->whiskerCapWidth;
    auto whisker = [&](const Mapped& from, const Mapped& to) {
      if (!from.inside() || !to.inside()) return;
      const POINT16 at = At(p, from.coordinate);
      const long length = std::clamp<long>(long(to.coordinate) - from.coordinate, -32767, 32767);
      GPDrawAxisBar(context, at.x, at.y, WORD(cap), short(length), valueAxis, horizontal);
    };
    whisker(c[0], c[3]);
    whisker(c[2], c[4]);
    if (plot->boxMeanLine && c[5].inside()) {
      GPPenSpec framePen{};
      HPEN framed = GPSetLinePenFromRecord(context, line, &framePen);
      Across(p, c[5].coordinate);
      Restore(framed, framePen);
    }
    Restore(before, previous);
  }
  // The pen chosen before a line pen was made, back, and the made one gone.
  void Restore(HPEN before, const GPPenSpec& previous) const {
    HPEN made = GPSelectPen(context, before);
    if (made && made != HPEN(GetStockObject(NULL_PEN))) DeleteObject(made);
    context->penWidth = previous.width;
    context->penColour = previous.colour;
  }
};

}  // namespace

short GPRenderBoxTuple(GPBoxWalk FAR* walk, HGLOBAL hTuple) {
  if (!walk || !walk->context || !walk->plot) return 0;
  GPDrawContext FAR* context = walk->context;
  GPPlotRecord FAR* plot = walk->plot;
  ++walk->member;
  if (walk->page)
    if (GPVALUE stop = GPRenderCheck(walk->page, context)) return short(stop);

  const CurrentTuple current(plot, GPWord(hTuple));
  Held tupleLock;
  if (!tupleLock.Lock(GPWord(hTuple), GPOT_TUPLE, sizeof(GPTupleRecord))) return 0;
  auto* tuple = tupleLock.as<GPTupleRecord>();
  GPValidateTuple(&tuple->header);
  if (GPTuplePointCount(tuple) == 0) return 0;

  const bool horizontal = (GPDataFormatTraits(plot->dataFormat) & 0x10) != 0;
  const int valueCoordinate = horizontal ? 0 : 1, positionCoordinate = 1 - valueCoordinate;
  const GPNumberRegion& values = tuple->sets[0].regions[valueCoordinate];
  // A column without usable numbers keeps no box block: nothing to draw, and
  // nothing wrong to tell the user at every redraw.
  if (!values.constantIsList || !values.valueList) return 0;

  Held solidLock, symbolLock, lineLock;
  if (!solidLock.Lock(plot->solid, GPOT_SOLID, sizeof(GPSolidRecord)) ||
      !symbolLock.Lock(plot->symbol, GPOT_SYMBOL, sizeof(GPSymbolRecord)) ||
      !lineLock.Lock(plot->mainLine, GPOT_LINE, sizeof(GPLineRecord)))
    return short(GPReportError(reinterpret_cast<LONG_PTR>(plot), 0, GPERR_NOMEMORY,
                               GPOP_RENDER | GPOT_PLOT));
  BoxValues box;
  if (!box.Lock(GPHandle(values.valueList)))
    return short(GPReportError(reinterpret_cast<LONG_PTR>(tuple), 0, GPERR_NOMEMORY,
                               GPOP_RENDER | GPOT_TUPLE));

  SetOn(plot->solid, SOA_MAKEDRAWOBJECTS, 0);
  SetOn(plot->symbol, SOA_MAKEDRAWOBJECTS, 0);
  const BoxDrawing drawing{context,
                           plot,
                           walk->graph,
                           symbolLock.as<GPSymbolRecord>(),
                           solidLock.as<GPSolidRecord>(),
                           lineLock.as<GPLineRecord>(),
                           static_cast<const GPAxisRecord FAR*>(plot->clips[positionCoordinate].lockedAxis),
                           static_cast<const GPAxisRecord FAR*>(plot->clips[valueCoordinate].lockedAxis),
                           horizontal};
  long double position = 0;
  if (drawing.graph && drawing.positionAxis && drawing.valueAxis &&
      GPReadRegionReal(&tuple->sets[0].regions[positionCoordinate], 0, position)) {
    const Mapped p = Map(drawing.positionAxis, QZRealFromLongDouble(position));
    if (p.code != 0) drawing.Draw(p.coordinate, box);
  }
  // Each tuple takes the next of the per-tuple looks.
  SetOn(plot->symbol, SOA_FREEDRAWOBJECTS, 0);
  SetOn(plot->solid, SOA_FREEDRAWOBJECTS, 0);
  SetOn(plot->symbol, SOA_NEXTCURVE, 0);
  SetOn(plot->solid, SOA_NEXTCURVE, 0);
  SetOn(plot->mainLine, SOA_NEXTCURVE, 0);
  return 0;
}

short GPRenderBoxPlot(GPDrawContext FAR* context, HWND hwndCaller, LPGPPAGE page,
                      GPGraphRecord FAR* graph, GPPlotRecord FAR* plot) {
  (void)hwndCaller;
  if (!context || !plot) return 0;
  short result = 0;
  if (GPLockPlotAxes(plot) < 0) {
    result = short(GPERR_NOMEMORY);
  } else {
    GPValidatePlotAxes(plot);
    SetOn(plot->symbol, SOA_SETCURVE, 0);
    SetOn(plot->solid, SOA_SETCURVE, 0);
    SetOn(plot->mainLine, SOA_SETCURVE, 0);
    GPBoxWalk walk{context, page, graph, plot, 0};
    for (LONG i = 0; result == 0; ++i) {
      const WORD tuple = GPChildAt(plot->tuples, i);
      if (!tuple) break;
      result = GPRenderBoxTuple(&walk, GPHandle(tuple));
    }
  }
  GPUnlockPlotAxes(plot);
  return result;
}
