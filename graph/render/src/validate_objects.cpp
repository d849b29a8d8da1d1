// Validation of functions (the range of values the curve takes over its x
// range, the labels placed beside it, then its line), pages, externals and
// graphs.
#include <gp_render.h>
#include <qz_number.h>
#include <qz_window.h>

#include <gp_graph.h>
#include <qz_list.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "testing_seams.h"

namespace {

constexpr WORD kLabelAlignment = 24;  // right edge onto the reference's left edge

long double Ld(const QZREAL& r) { return QZRealToLongDouble(r); }

void PlaceLabel(WORD label, const RECT16& reference) {
  if (!label) return;
  HGLOBAL h = GPHandle(label);
  RECT16 extent = {};
  GPGETOBJECTATTRIBUTEDIRECT(h, SOA_EXTENT, &extent);
  if (extent.top < extent.bottom) std::swap(extent.top, extent.bottom);
  RECT r = {extent.left, extent.top, extent.right, extent.bottom};
  RECT ref = {reference.left, reference.top, reference.right, reference.bottom};
  QZAlignRect(&r, &ref, kLabelAlignment);
  RECT16 placed = {short(r.left), short(r.top), short(r.right), short(r.bottom)};
  GPSETOBJECTATTRIBUTEDIRECT(h, SOA_EXTENT, reinterpret_cast<GPVALUE>(&placed));
}

}  // namespace

WORD GPValidateFunction(LPGPOBJECT rec) {
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  GPCheckObject(rec);
  auto* f = reinterpret_cast<LPGPFUNCTION>(rec);
  if (f->linkedFunction) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(f->linkedFunction), SOA_VALIDATE, 0);

  // Infinite ends stand for the 1 ... 99 of a probability axis.
  auto end = [](long double v) { return v == -HUGE_VALL ? 1.0L : v == HUGE_VALL ? 99.0L : v; };
  long double start = Ld(f->xFrom), stop = Ld(f->xTo);
  if (start > stop) std::swap(start, stop);
  start = end(start);
  stop = end(stop);
  WORD steps = f->segments;
  if (f->order == 0 && !f->linkedFunction) steps = 1;
  if (steps == 0) steps = 1;
  long double minimum = HUGE_VALL, maximum = -HUGE_VALL;
  const long double delta = (stop - start) / steps;
  // x_i = start + i·Δ, the last exactly at the end: a Δ too small to move
  // x still ends after steps + 1 values.
  if (delta != 0 && std::isfinite(delta)) {
    for (WORD i = 0; i <= steps; ++i) {
      long double x = i == steps ? stop : start + i * delta;
      long double y = GPEvaluateFunction(x, f);
      if (y != y) continue;
      if (y < minimum) minimum = y;
      if (y > maximum) maximum = y;
    }
  }
  f->minimum = QZRealFromLongDouble(minimum);
  f->maximum = QZRealFromLongDouble(maximum);

  PlaceLabel(f->labelA, rec->rcExtent);
  PlaceLabel(f->labelB, rec->rcExtent);
  if (f->line) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(f->line), SOA_VALIDATE, 0);
  return 0;
}

// The margin rectangle follows the page's extent and margins.
WORD GPValidatePage(LPGPOBJECT rec) {
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  GPCheckObject(rec);
  auto* page = reinterpret_cast<LPGPPAGE>(rec);
  const RECT16& e = rec->rcExtent;
  const short* m = page->margins;
  page->rcMargins = {short(e.left + m[0]), short(e.top - m[1]), short(e.right - m[2]),
                     short(e.bottom + m[3])};
  return 0;
}

// The External's own validation callback, when it has one.
WORD GPValidateExternal(LPGPOBJECT rec) {
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION)) return 1;
  auto* ext = reinterpret_cast<LPGPEXTERNAL>(rec);
  if (ext->validateProc) ext->validateProc(GPHandle(rec->hEgo));
  GPCheckObject(rec);
  return 0;
}

namespace {

// Graphs whose validation is under way: a title or an axis that reads the
// graph while uniting its extent finds it busy instead of validating it
// again.
std::vector<WORD>& GraphsInValidation() {
  static std::vector<WORD> graphs;
  return graphs;
}

class GraphInValidation {
 public:
  explicit GraphInValidation(WORD graph) : graph_(graph) { GraphsInValidation().push_back(graph); }
  ~GraphInValidation() {
    auto& graphs = GraphsInValidation();
    graphs.erase(std::find(graphs.begin(), graphs.end(), graph_));
  }
  GraphInValidation(const GraphInValidation&) = delete;
  GraphInValidation& operator=(const GraphInValidation&) = delete;
  static bool Busy(WORD graph) {
    const auto& graphs = GraphsInValidation();
    return std::find(graphs.begin(), graphs.end(), graph) != graphs.end();
  }

 private:
  WORD graph_;
};

WORD CALLBACK AddAxisExtent(LPLISTNODE node, LONG_PTR collector) {
  GPSETOBJECTATTRIBUTEDIRECT(GPHandle(node->key), SOA_ADDTOEXTENT, GPVALUE(collector));
  return 0;
}

}  // namespace

// The frame lines of 3D graphs, the planes a graph type does not draw, the
// title's place and the extent of the graph with its title and axes.
WORD GPValidateGraph(LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPValidateGraph", rec ? rec->hEgo : 0);
  if (!rec || !(rec->wFlags & GPF_NEEDSVALIDATION) || GraphInValidation::Busy(rec->hEgo)) return 1;
  GraphInValidation busy(rec->hEgo);
  auto* g = reinterpret_cast<LPGPGRAPH>(rec);
  switch (g->graphType) {
    case 2:
    case 7:
    case 8:
      if (g->frameLine1) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(g->frameLine1), SOA_VALIDATE, 0);
      for (WORD line : g->frameLines)
        if (line) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(line), SOA_VALIDATE, 0);
      break;
    case 3:
      g->planeFlagsA &= WORD(~0x1);
      g->planeFlagsB &= WORD(~0x3);
      break;
    case 1:
    case 4:
    case 5:
    case 6:
      g->planeFlagsB &= WORD(~0x3);
      break;
    default:
      break;
  }

  // The title stands at the top centre; the overall extent is what the
  // graph, its title and its axes cover together.
  if (g->title) {
    POINT16 top = {};
    GPHandlePoint(&rec->rcExtent, 1, &top);
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(g->title), 0x514, reinterpret_cast<GPVALUE>(&top));
  }
  HGLOBAL collector = GPCreateTypedObject(GPHandle(rec->hPage), GPOT_EXTERNAL, HGLOBAL(), 0);
  if (collector) {
    const GPVALUE target = GPVALUE(GPWord(collector));
    RECT16 extent = rec->rcExtent;
    GPSETOBJECTATTRIBUTEDIRECT(collector, SOA_EMPTYEXTENT, 0);
    GPSETOBJECTATTRIBUTEDIRECT(collector, SOA_GROWRECT, reinterpret_cast<GPVALUE>(&extent));
    if (g->title) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(g->title), SOA_ADDTOEXTENT, target);
    if (g->axes) ListEnum(g->axes, AddAxisExtent, LONG_PTR(target));
    RECT16 all = g->overallExtent;
    GPGETOBJECTATTRIBUTEDIRECT(collector, SOA_EXTENT, &all);
    g->overallExtent = all;
    GPDELETEOBJECTDIRECT(collector);
  }
  GPCheckObject(rec);
  return 0;
}
