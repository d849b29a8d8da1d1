// The ready-made graphs a page builds on request (2D, 3D and pie) and the
// plot a graph makes for itself with its X and Y axes. Whatever cannot be
// made undoes what was made for it, so a failure leaves no object behind and
// no list naming a freed one.
#include <gp_model.h>

#include <cstdio>

#include "testing_seams.h"

namespace {

GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
HGLOBAL H(WORD w) { return GPHandle(w); }
GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
GPVALUE Get(HGLOBAL h, WORD id, LPVOID p = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, id, p); }
// A string travels in the same GPVALUE slot as a number, as its address, so the receiver has to
// know from the attribute id which of the two it got.
GPVALUE Text(LPCSTR s) { return reinterpret_cast<GPVALUE>(s); }

constexpr WORD kGraphName = 0x200;
constexpr WORD kGraphType = 0x201;
constexpr WORD kGraphAddPlot = 0x202;
constexpr WORD kGraphAngle1 = 0x204;
constexpr WORD kGraphAngle2 = 0x205;
constexpr WORD kGraphPerspective = 0x206;
constexpr WORD kGraphAddAxis = 0x20E;
constexpr WORD kGraphDeleteAxis = 0x20F;
constexpr WORD kGraphMakePlot = 0x246;
constexpr WORD kPlotName = 0x300;
constexpr WORD kPlotType = 0x301;
constexpr WORD kPlotDimension = 0x308;
constexpr WORD kPlotAxis = 0x309;
constexpr WORD kPlotColumn = 0x30A;
constexpr WORD kPlotOrder = 0x319;
constexpr WORD kAxisTitle = 0x400;
constexpr WORD kAxisOrientation = 0x402;
constexpr WORD kAxisParts = 0x403;
constexpr WORD kAxisTitleAngle = 0x504;
constexpr WORD kLineStyle = 0x602;
constexpr WORD kPageAddChild = 0x10B;

// The 2D, 3D and pie counters of the default names.
WORD g_counters[3] = {1, 1, 1};

// The error of a creation that gave nothing.
WORD Failed(WORD error) { return error ? error : GPERR_NOMEMORY; }

// A new graph owned by the page, or 0.
HGLOBAL NewOwnedGraph(HGLOBAL hPage) {
  // The owner is set at once, before the graph gets plots or axes. Joining the page's child list
  // is a separate, last step done by AddToPage.
  HGLOBAL graph = GPNewGraph(hPage, HGLOBAL());
  if (graph) Set(graph, SOA_OWNER, Number(GPWord(hPage)));
  return graph;
}

// The graph joins the page; when the page cannot take it, the graph and all
// it owns go.
WORD AddToPage(HGLOBAL hPage, HGLOBAL graph) {
  // The result is kept only as an error code. Whether the graph really joined is decided below by
  // looking for its handle among the page's children.
  WORD r = WORD(Set(hPage, kPageAddChild, Number(GPWord(graph))));
  {
    // The lock lives in its own block, so the page is no longer locked by it when the graph is
    // deleted.
    GPObjectLock page(hPage);
    if (page && page->type == GPOT_PAGE &&
        GPIndexOfChild(page.as<GPPageRecord>()->hChildren, GPWord(graph)) >= 0)
      return 0;
  }
  GPDELETEGRAPHDIRECT(graph);
  // With the graph gone the caller must not see success, so a result of 0 is turned into
  // GPERR_NOMEMORY.
  return Failed(r);
}

}  // namespace

WORD GPMake2DGraph(HGLOBAL hPage, LPCRECT16 rect, WORD plotType) {
  char name[32];
  // The number is taken before the type is checked, so a refused call uses one up: with the
  // counter at 1, plot type 9 fails and the next graph is "2D Graph 2".
  std::snprintf(name, sizeof name, "2D Graph %u", unsigned(g_counters[0]++));
  if (plotType < 1 || plotType > 4) return GPERR_BADVALUE;
  HGLOBAL graph = NewOwnedGraph(hPage);
  if (!graph) return GPERR_NOMEMORY;
  if (WORD r = WORD(Set(graph, kGraphMakePlot, plotType))) {
    GPDELETEGRAPHDIRECT(graph);
    return r;
  }
  Set(graph, kGraphName, Text(name));
  // Without a rectangle the new graph keeps the extent it was created with.
  if (rect) Set(graph, SOA_EXTENT, reinterpret_cast<GPVALUE>(rect));
  return AddToPage(hPage, graph);
}

WORD GPMake3DGraph(HGLOBAL hPage, LPCRECT16, WORD plotType) {
  char name[32];
  std::snprintf(name, sizeof name, "3D Graph %u", unsigned(g_counters[1]++));
  if (plotType != 5 && plotType != 6) return GPERR_BADVALUE;
  HGLOBAL graph = NewOwnedGraph(hPage);
  if (!graph) return GPERR_NOMEMORY;
  // The plot joins the graph's list only after the three axes, so until then each failure has to
  // delete it separately from the graph.
  HGLOBAL plot = GPCreateTypedObject(hPage, GPOT_PLOT, HGLOBAL(), 0);
  if (!plot) {
    GPDELETEGRAPHDIRECT(graph);
    return GPERR_NOMEMORY;
  }
  Set(plot, SOA_OWNER, Number(GPWord(graph)));
  // Axes in the graph's list go with the graph; one that is not yet goes
  // by itself.
  HGLOBAL axes[3] = {};
  for (HGLOBAL& axis : axes) {
    axis = GPCreateTypedObject(hPage, GPOT_AXIS, HGLOBAL(), 0);
    WORD r = axis ? WORD(Set(graph, kGraphAddAxis, Number(GPWord(axis)))) : GPERR_NOMEMORY;
    if (r) {
      if (axis) GPDELETEAXISDIRECT(axis);
      GPDELETEPLOTDIRECT(plot);
      GPDELETEGRAPHDIRECT(graph);
      return r;
    }
    // Bits 2 and 4 to 7 are switched on and bit 9 off, the rest kept: 0x201 becomes 0x2F5 and then
    // 0xF5.
    DWORD parts = DWORD(Get(axis, kAxisParts));
    Set(axis, kAxisParts, Number((parts | 0xF4) & ~DWORD(0x200)));
  }
  if (WORD r = WORD(Set(graph, kGraphAddPlot, Number(GPWord(plot))))) {
    GPDELETEPLOTDIRECT(plot);
    GPDELETEGRAPHDIRECT(graph);
    return r;
  }
  // From here on the results are ignored. The steps that can call for an undo are over, apart from
  // joining the page at the end.
  Set(graph, kGraphName, Text(name));
  Set(graph, kGraphType, 2);
  Set(graph, kGraphPerspective, 200);
  Set(graph, kGraphAngle1, 2050);
  Set(graph, kGraphAngle2, 250);
  for (WORD plane : {0x230, 0x231, 0x232}) Set(graph, plane, 1);
  Set(plot, kPlotType, plotType);
  // kPlotDimension selects the dimension that the next axis and column settings apply to, so it
  // has to be set first in each round. Dimension 2 gets axes[1] and column 1.
  for (WORD d = 1; d <= 3; ++d) {
    Set(plot, kPlotDimension, d);
    Set(plot, kPlotAxis, Number(GPWord(axes[d - 1])));
    Set(plot, kPlotColumn, d - 1);
  }
  char plotName[48];
  // Columns are numbered from 0 in the plot but from 1 in the name: columns 0, 1 and 2 give "Plot
  // of Columns 1,2,&3".
  std::snprintf(plotName, sizeof plotName, "Plot of Columns %u,%u,&%u", 1u, 2u, 3u);
  Set(plot, kPlotName, Text(plotName));
  const char* titles[3] = {"X Axis", "Y Axis", "Z Axis"};
  for (int i = 0; i < 3; ++i) Set(axes[i], kAxisTitle, Text(titles[i]));
  return AddToPage(hPage, graph);
}

WORD GPMakePieGraph(HGLOBAL hPage, LPCRECT16, WORD) {
  char name[32];
  std::snprintf(name, sizeof name, "Pie Graph %u", unsigned(g_counters[2]++));
  HGLOBAL graph = NewOwnedGraph(hPage);
  if (!graph) return GPERR_NOMEMORY;
  // The high word of 7 is zero, the variant for which GPMakePlotForGraph builds a plot without
  // axes.
  if (WORD r = WORD(Set(graph, kGraphMakePlot, 7))) {
    GPDELETEGRAPHDIRECT(graph);
    return r;
  }
  Set(graph, kGraphName, Text(name));
  Set(graph, kGraphType, 3);
  Set(graph, SOA_SHAPE, GPSHAPE_ELLIPSE);
  return AddToPage(hPage, graph);
}

namespace {

// The axis the graph's current plot uses for the dimension, its current
// dimension put back.
WORD CurrentAxisOf(HGLOBAL graph, WORD dimension) {
  // Reading the axis of a dimension means moving the graph's current dimension, so the old one is
  // saved first and put back before returning.
  GPVALUE saved = Get(graph, kPlotDimension);
  Set(graph, kPlotDimension, dimension);
  WORD axis = WORD(Get(graph, kPlotAxis));
  Set(graph, kPlotDimension, saved);
  return axis;
}

}  // namespace

WORD GPMakePlotForGraph(HGLOBAL hGraph, DWORD value) {
  // The low word is the plot type and the high word its variant: 0x00010007 is type 7, variant 1.
  // Types 1 to 4, 6 and 7 are accepted.
  const WORD type = LOWORD(value), variant = HIWORD(value);
  if (type < 1 || type > 7 || type == 5) return GPERR_BADVALUE;
  HGLOBAL page = H(WORD(Get(hGraph, SOA_PAGE)));
  HGLOBAL plot = GPCreateTypedObject(page, GPOT_PLOT, HGLOBAL(), 0);
  if (!plot) return GPERR_NOMEMORY;
  Set(plot, SOA_OWNER, Number(GPWord(hGraph)));
  Set(plot, kPlotType, Number(value));
  // Only this combination does without axes. Type 7 with another variant goes on below and gets an
  // X and a Y axis.
  if (type == 7 && variant == 0) {
    if (WORD r = WORD(Set(hGraph, kGraphAddPlot, Number(GPWord(plot))))) {
      GPDELETEPLOTDIRECT(plot);
      return r;
    }
    Set(plot, kPlotName, Text("Plot"));
    Set(plot, kPlotType, 7);
    Set(plot, kPlotDimension, 1);
    Set(plot, kPlotColumn, 0);
    Set(plot, kPlotName, Text("Pie"));
    return 0;
  }
  WORD axes[2] = {};
  bool made[2] = {};
  // Removes the plot and just the axes this call added. Axes the graph already had stay, since
  // their made entry is false.
  auto undo = [&](WORD error) {
    GPDELETEPLOTDIRECT(plot);
    for (int i = 0; i < 2; ++i)
      if (made[i]) Set(hGraph, kGraphDeleteAxis, axes[i]);
    return error;
  };
  for (WORD d = 1; d <= 2; ++d) {
    // An axis already in use for the dimension is shared by the new plot; one is created only when
    // the handle is 0.
    axes[d - 1] = CurrentAxisOf(hGraph, d);
    if (axes[d - 1]) continue;
    HGLOBAL axis = GPCreateTypedObject(page, GPOT_AXIS, HGLOBAL(), 0);
    if (!axis) return undo(GPERR_NOMEMORY);
    Set(axis, SOA_OWNER, Number(GPWord(hGraph)));
    if (WORD r = WORD(Set(hGraph, kGraphAddAxis, Number(GPWord(axis))))) {
      // This axis never entered the graph's list, so it is deleted directly and undo does not know
      // of it.
      GPDELETEAXISDIRECT(axis);
      return undo(r);
    }
    // Recorded only after the graph accepted the axis, because undo removes it through the graph.
    axes[d - 1] = GPWord(axis);
    made[d - 1] = true;
    Set(axis, kAxisOrientation, d);
    Set(axis, kAxisTitle, Text(d == 1 ? "X Axis" : "Y Axis"));
    if (d == 2) Set(axis, kAxisTitleAngle, 0);
  }
  if (WORD r = WORD(Set(hGraph, kGraphAddPlot, Number(GPWord(plot))))) return undo(r);
  Set(plot, kPlotDimension, 1);
  Set(plot, kPlotAxis, axes[0]);
  Set(plot, kPlotColumn, 0);
  Set(plot, kPlotDimension, 2);
  Set(plot, kPlotAxis, axes[1]);
  // The second dimension takes column 1, except for type 7, where the column is passed as
  // 0xFFFFFFFF.
  Set(plot, kPlotColumn, type == 7 ? Number(DWORD(-1)) : 1);
  Set(plot, kPlotName, Text("Plot"));
  Set(plot, kPlotOrder, 3);
  if (type == 1 && variant == 0) Set(plot, kLineStyle, 1);
  return 0;
}

namespace lorva::testing {
// Numbering starts over, so the next default name of each kind ends in 1 again.
void ResetReadyMadeCounters() { g_counters[0] = g_counters[1] = g_counters[2] = 1; }
}  // namespace lorva::testing
