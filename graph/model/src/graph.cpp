// Graphs: the record with its title, frame lines and child lists of plots
// and axes, creation and template copies (the copied plots moved onto the
// copy's own axes), every graph attribute with its routing to the title,
// the frame lines and the current plot, and deletion.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

#include <cmath>
#include <cstring>

#include "graph_parts.h"
#include "list_keys.h"
#include "testing_seams.h"

namespace {

// The cast works because a graph record begins with the common object header, the same one reached
// elsewhere as g->header. Both pointers name the same memory.
LPGPGRAPH Graph(LPGPOBJECT rec) { return reinterpret_cast<LPGPGRAPH>(rec); }
GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
// Widens with the sign and then stops at 32 bits: -1 becomes 0xFFFFFFFF, and the step through
// DWORD keeps the sign from spreading further in a wider GPVALUE.
GPVALUE Signed(short x) { return static_cast<GPVALUE>(DWORD(LONG(x))); }
HGLOBAL H(WORD w) { return GPHandle(w); }

// A zero id means the child does not exist: no call is made and the answer is 0. Callers rely on
// this to pass g->title or g->currentPlot without testing them first.
GPVALUE SetOn(WORD h, WORD id, GPVALUE v) { return h ? GPSETOBJECTATTRIBUTEDIRECT(H(h), id, v) : 0; }
GPVALUE GetOn(WORD h, WORD id, LPVOID p = nullptr) {
  return h ? GPGETOBJECTATTRIBUTEDIRECT(H(h), id, p) : 0;
}
// Sends one attribute to each child in the list. The keys are fetched once before the first call,
// and the children's answers are dropped.
void SetOnKeys(HLOCAL list, WORD id, GPVALUE v) {
  for (WORD k : GPListKeys(list)) SetOn(k, id, v);
}

constexpr long double kPi = 3.14159265358979323846264338327950288L;
// Attribute ids of the child objects. Their ranges match the routing in SetOwn: 0x3xx and 0x4xx go
// to the current plot, 0x5xx to the title.
constexpr WORD kTextPlain = 0x500;
constexpr WORD kTextLength = 0x501;
constexpr WORD kTextSize = 0x503;
constexpr WORD kTextFlags = 0x505;
constexpr WORD kTextRich = 0x50B;
constexpr WORD kTextAlign = 0x512;
constexpr WORD kTextOffsetPoint = 0x515;
constexpr WORD kTextOwnerGraph = 0x5A2;
constexpr WORD kPlotName = 0x300;
constexpr WORD kPlotTupleFormat = 0x302;
constexpr WORD kPlotDimension = 0x308;
constexpr WORD kPlotAxis = 0x309;
constexpr WORD kPlotWorksheet = 0x3A7;
constexpr WORD kAxisTitle = 0x400;
constexpr WORD kAxisParts = 0x403;
constexpr WORD kAxisWorksheet = 0x4A1;

WORD TypeOf(WORD h) { return h ? GPGETOBJECTTYPE(H(h)) : 0; }

// --- Defaults, copies and parts -----------------------------------------------

WORD InitDefaults(LPGPOBJECT rec) {
  LPGPGRAPH g = Graph(rec);
  rec->wShape = GPSHAPE_RECT;
  // The y axis points up, so top is the larger value. SOA_SIZE reads this as right minus left and
  // top minus bottom, 5000 by 5000.
  rec->rcExtent = {-2500, 2500, 2500, -2500};
  rec->crColor = 0x00FFFFFF;
  rec->wHandles = 0xFFFB;
  g->graphType = 1;
  g->viewAngle1 = g->viewAngle2 = g->perspective = QZRealFromLongDouble(0);
  g->state3D = GPGRAPH_REBUILD3D | GPGRAPH_LAYOUT3D;
  g->frameSelector = 1;
  // Takes the record colour, so crColor has to be set before this line.
  g->plane1.lbColor = g->plane2.lbColor = g->plane3.lbColor = rec->crColor;
  g->planeFlagsA = 1;
  g->shown = 1;
  return 0;
}

// A copy names nothing of its template's: its parts and lists are made anew.
void RestoreFields(LPGPOBJECT copy) {
  LPGPGRAPH g = Graph(copy);
  // These ids would otherwise still name the template's objects, and DeleteParts run on the copy
  // would then delete the template's title, plots, axes and lines.
  g->title = 0;
  g->plots = g->axes = HLOCAL();
  g->currentPlot = 0;
  g->clipRegion = HRGN();
  g->frameLine1 = 0;
  for (WORD& line : g->frameLines) line = 0;
  g->renderPlot = nullptr;
  g->hitChild = 0;
  std::memset(g->endLabels, 0, sizeof g->endLabels);
  g->endLabelCount = 0;
}

// Presents the separate first line and the array as one run of five slots: 0 is frameLine1, and 1
// to 4 are frameLines[0] to frameLines[3]. The index must stay within 0 to 4.
WORD FAR* FrameLineSlot(LPGPGRAPH g, int i) { return i == 0 ? &g->frameLine1 : &g->frameLines[i - 1]; }

// The title anchored half an inch above the graph.
void LayOutTitle(LPGPGRAPH g) {
  if (!g->title) {
    AUXprintf(0, "Graph doesn't have a name yet.  Nothing to align.");
    return;
  }
  SetOn(g->title, kTextAlign, 0x201);
  SetOn(g->title, kTextFlags, 0x2001);
  SetOn(g->title, kTextFlags, 0x0005);
  // The point is handed over by address, so it exists just for the duration of the call below.
  POINT16 offset = {0, 500};
  SetOn(g->title, kTextOffsetPoint, reinterpret_cast<GPVALUE>(&offset));
}

// A new title Text owned by the graph, or 0.
WORD MakeTitle(LPGPOBJECT rec, HGLOBAL hTemplate) {
  HGLOBAL text = GPCreateTypedObject(H(rec->hPage), GPOT_TEXT, hTemplate, 0);
  if (!text) return 0;
  // The id has to be stored before LayOutTitle runs, since that function finds the Text through
  // g->title. It also lets DeleteParts remove the title if a later step of creation fails.
  Graph(rec)->title = GPWord(text);
  SetOn(GPWord(text), SOA_OWNER, Number(rec->hEgo));
  // Size and placement are applied after the Text is created, so a title copied from a template
  // gets this size and the standard position as well.
  SetOn(GPWord(text), kTextSize, 250);
  LayOutTitle(Graph(rec));
  return GPWord(text);
}

// The copied plots name the template's axes: each plot gets the copy's axis
// at the position of its template's axis (0 for one outside the list), and
// the copy's current plot is at the template's current plot's position.
void RemapCopiedPlots(LPGPGRAPH copy, HGLOBAL hTemplate) {
  std::vector<WORD> templPlots, templAxes;
  WORD templCurrent = 0;
  {
    // The ids are copied out within this block, so the template record need not stay locked while
    // its plots are sent attributes below.
    GPObjectLock templ(hTemplate);
    if (!templ) return;
    templPlots = GPListKeys(Graph(templ.get())->plots);
    templAxes = GPListKeys(Graph(templ.get())->axes);
    templCurrent = Graph(templ.get())->currentPlot;
  }
  std::vector<WORD> plots = GPListKeys(copy->plots), axes = GPListKeys(copy->axes);
  for (size_t i = 0; i < templPlots.size() && i < plots.size(); ++i) {
    // A plot reports the axis of its selected dimension, so reading all three means switching the
    // template plot through 1, 2 and 3. The saved selection is put back afterwards to leave the
    // template as it was.
    GPVALUE saved = GetOn(templPlots[i], kPlotDimension);
    WORD mapped[3] = {};
    for (WORD d = 1; d <= 3; ++d) {
      SetOn(templPlots[i], kPlotDimension, d);
      WORD axis = WORD(GetOn(templPlots[i], kPlotAxis));
      // Matches by position. With template axes 10, 11, 12 and copied axes 20, 21, 22, a plot
      // using 11, 10 and none is mapped to 21, 20, 0.
      for (size_t k = 0; axis && k < templAxes.size() && k < axes.size(); ++k)
        if (templAxes[k] == axis) mapped[d - 1] = axes[k];
    }
    SetOn(templPlots[i], kPlotDimension, saved);
    // The axes are written straight into the plot's record and not through kPlotAxis, so the
    // plot's own attribute handling does not run here.
    GPObjectLock plot(plots[i]);
    if (plot && plot->type == GPOT_PLOT)
      for (int d = 0; d < 3; ++d) plot.as<GPPlotRecord>()->axes[d] = mapped[d];
  }
  // Stays 0 if the template had no current plot or its current plot was not in the list.
  copy->currentPlot = 0;
  for (size_t i = 0; i < templPlots.size() && i < plots.size(); ++i)
    if (templPlots[i] == templCurrent) copy->currentPlot = plots[i];
}

// Everything the graph owns, in the deletion order; the first failure stops.
WORD DeleteParts(LPGPOBJECT rec) {
  LPGPGRAPH g = Graph(rec);
  // Plots go before the axes they refer to. Each id is cleared after its object has been deleted,
  // so after a failure the remaining ids still name live objects and another call can carry on
  // with them.
  if (WORD r = GPDeleteChildList(&g->plots)) return r;
  g->currentPlot = 0;
  if (WORD r = GPDeleteChildList(&g->axes)) return r;
  for (int i = 0; i < 5; ++i) {
    WORD FAR* slot = FrameLineSlot(g, i);
    if (!*slot) continue;
    if (WORD r = GPDELETEOBJECTDIRECT(H(*slot))) return r;
    *slot = 0;
  }
  if (g->title) {
    if (WORD r = GPDELETEOBJECTDIRECT(H(g->title))) return r;
    g->title = 0;
  }
  return 0;
}

// --- Lookups ------------------------------------------------------------------

WORD PlotByName(HLOCAL list, LPCSTR name, WORD id) {
  for (WORD k : GPListKeys(list)) {
    // The buffer starts empty and its last byte is forced to 0, so the comparison ends inside it
    // whatever the child writes within its bounds. The match is exact, including case, and the
    // first child with the name wins.
    char text[514] = "";
    GetOn(k, id, text);
    text[513] = 0;
    if (std::strcmp(text, name) == 0) return k;
  }
  return 0;
}

// Whether the plot uses the axis in one of its dimensions: it is left on
// that dimension, else on its own again.
bool PlotUsesAxis(WORD plot, WORD axis) {
  // Remembers the plot's selected dimension, because the search has to change it to look at each
  // axis. The axis passed in should not be 0, since a dimension without an axis can read as 0 and
  // would match.
  GPVALUE saved = GetOn(plot, kPlotDimension);
  for (WORD d = 1; d <= 3; ++d) {
    SetOn(plot, kPlotDimension, d);
    if (WORD(GetOn(plot, kPlotAxis)) == axis) return true;
  }
  SetOn(plot, kPlotDimension, saved);
  return false;
}

GPVALUE SelectAxis(LPGPGRAPH g, WORD axis) {
  // The current plot is tried first, so it stays current when it already uses the axis.
  // PlotUsesAxis leaves the matching dimension selected, and that is what makes later attributes
  // sent through the current plot reach this axis.
  if (g->currentPlot && PlotUsesAxis(g->currentPlot, axis)) return 0;
  std::vector<WORD> plots = GPListKeys(g->plots);
  if (plots.empty()) return GPERR_BADTYPE;
  for (WORD p : plots) {
    // The current plot has already been tested above. The first other plot that uses the axis
    // becomes current, with the matching dimension selected.
    if (p == g->currentPlot || !PlotUsesAxis(p, axis)) continue;
    g->currentPlot = p;
    return 0;
  }
  return GPERR_BADTYPE;
}

// --- Children -----------------------------------------------------------------

GPVALUE AddChild(LPGPOBJECT rec, HLOCAL FAR* list, WORD child, WORD type, WORD id) {
  // The type is checked before anything changes. A child already in the list counts as success and
  // is neither added twice nor given its owner again.
  if (TypeOf(child) != type) return GPERR_BADTYPE;
  if (GPIndexOfChild(*list, child) >= 0) return 0;
  if (!AppendListElement(list, child, 0))
    return GPReportError(reinterpret_cast<LONG_PTR>(rec), id, GPERR_NOMEMORY, GPOP_SET | GPOT_GRAPH);
  // Ownership is set after the append has worked, so a child that could not be listed keeps its
  // former owner.
  SetOn(child, SOA_OWNER, Number(rec->hEgo));
  return 0;
}

GPVALUE AddPlot(LPGPOBJECT rec, WORD plot) {
  GPVALUE r = AddChild(rec, &Graph(rec)->plots, plot, GPOT_PLOT, 0x202);
  // Membership is checked again because AddChild can return whatever GPReportError returns, so 0
  // alone does not prove the plot was listed. Adding a plot that is already in the list still
  // makes it current.
  if (r == 0 && GPIndexOfChild(Graph(rec)->plots, plot) >= 0) Graph(rec)->currentPlot = plot;
  return r;
}

GPVALUE AddAxis(LPGPOBJECT rec, WORD axis) {
  // Must be worked out before AddChild, after which a new axis and an old one look alike. An axis
  // that was already listed keeps its parts setting.
  bool known = TypeOf(axis) == GPOT_AXIS && GPIndexOfChild(Graph(rec)->axes, axis) >= 0;
  GPVALUE r = AddChild(rec, &Graph(rec)->axes, axis, GPOT_AXIS, 0x20E);
  if (r == 0 && !known && GPIndexOfChild(Graph(rec)->axes, axis) >= 0)
    SetOn(axis, kAxisParts, Graph(rec)->graphType == 2 ? 0x40001 : 0x40002);
  return r;
}

GPVALUE RemovePlot(LPGPGRAPH g, WORD plot) {
  // Zero stands for the current plot. If there is none, or the plot is not in this graph, the list
  // is left alone and GPERR_BADVALUE is returned.
  if (!plot) plot = g->currentPlot;
  if (!plot || GPIndexOfChild(g->plots, plot) < 0) return GPERR_BADVALUE;
  // The plot is marked while it is still in the list, before its entry goes. The object itself is
  // not deleted here; attribute 0x203 does that as a separate step.
  SetOn(plot, SOA_MARK, 0);
  DeleteElement(&g->plots, plot);
  if (plot == g->currentPlot) {
    AUXprintf(0, "Deleting current plot; need to select another plot.");
    // The first remaining plot takes over, so currentPlot does not go on naming a plot that has
    // left the list.
    g->currentPlot = GPChildAt(g->plots, 0);
  }
  return 0;
}

GPVALUE RemoveAxis(LPGPGRAPH g, WORD axis) {
  // Unlike RemovePlot, zero has no default meaning here and is an error.
  if (!axis || GPIndexOfChild(g->axes, axis) < 0) return GPERR_BADVALUE;
  SetOn(axis, SOA_MARK, 0);
  DeleteElement(&g->axes, axis);
  return 0;
}

// --- Get ----------------------------------------------------------------------

long double Real(const QZREAL& r) { return QZRealToLongDouble(r); }
// Radians to tenths of a degree, 3600 to a full turn, cut toward zero: 0.5 gives 286.47 and so
// 286, and -0.5 gives -286, returned as the DWORD 0xFFFFFEE2.
GPVALUE Tenths(long double radians) { return Number(DWORD(LONG(std::trunc(radians * 3600 / (2 * kPi))))); }

GPVALUE HitTest(LPGPOBJECT rec, LPVOID lpArg) {
  LPGPGRAPH g = Graph(rec);
  // Forget the previous hit first, so that a miss does not leave old attributes routed to a child.
  g->hitChild = 0;
  if (!lpArg) return 0;
  // The generic test acts as a gate: if it misses, neither the title nor the axes are asked.
  if (!GPGetGenericAttribute(rec, SOA_HITTEST, lpArg)) return 0;
  if (g->title && GetOn(g->title, SOA_HITTEST, lpArg)) {
    // A hit on the title or an axis still returns the graph's own handle. Which child was hit is
    // kept in hitChild, where GraphGet and SetGeneric look it up once the graph is selected. The
    // title takes precedence over the axes.
    g->hitChild = g->title;
    return Number(rec->hEgo);
  }
  for (WORD axis : GPListKeys(g->axes)) {
    if (!GetOn(axis, SOA_HITTEST, lpArg)) continue;
    g->hitChild = axis;
    return Number(rec->hEgo);
  }
  return GPPtInRectNormalized(&rec->rcExtent, *static_cast<const POINT16 FAR*>(lpArg))
             ? Number(rec->hEgo)
             : 0;
}

BOOL GraphGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPGRAPH g = Graph(rec);
  GPVALUE& r = *result;
  // Handle and area queries go to a child when the graph is selected and the last hit test found
  // one; otherwise the graph answers for itself.
  const bool toChild = GPIsSelected(rec) && g->hitChild;
  // Some attributes pass a number in the pointer argument instead of an address: an index for
  // 0x247 and 0x248, a child id for 0x24E and 0x24F.
  WORD low = LOWORD(reinterpret_cast<uintptr_t>(lpArg));
  if (wAttr >= 0x300 && wAttr <= 0x3FF) {
    r = GetOn(g->currentPlot, wAttr, lpArg);
    return TRUE;
  }
  if (wAttr >= 0x600 && wAttr <= 0x6FF) {
    r = GetOn(GPGraphSelectedLine(g), wAttr, lpArg);
    return TRUE;
  }
  switch (wAttr) {
    case 0x200:
    case 0x500:
      // With a null buffer this returns the size needed for the name instead of the text.
      r = GPReadNameText(g->title, lpArg);
      return TRUE;
    case 0x201: r = g->graphType; return TRUE;
    case 0x204: r = Tenths(Real(g->viewAngle1)); return TRUE;
    case 0x205: r = Tenths(Real(g->viewAngle2)); return TRUE;
    // Kept in whole units but exchanged in tenths: 12.5 is returned as 125.
    case 0x206: r = Number(DWORD(LONG(std::trunc(Real(g->perspective) * 10)))); return TRUE;
    case 0x207: r = GPTextShownFlag(g->title); return TRUE;
    case 0x20A: r = g->frameSelector; return TRUE;
    case 0x20B: r = GPGraphSelectedLine(g); return TRUE;
    case 0x210: r = g->plane1.lbColor; return TRUE;
    case 0x212: r = g->plane2.lbColor; return TRUE;
    case 0x214: r = g->plane3.lbColor; return TRUE;
    case 0x216: r = WORD(g->plane1.lbStyle); return TRUE;
    case 0x218: r = WORD(g->plane2.lbStyle); return TRUE;
    case 0x21A: r = WORD(g->plane3.lbStyle); return TRUE;
    case 0x21C: r = Signed(short(g->plane1.lbHatch)); return TRUE;
    case 0x21E: r = Signed(short(g->plane2.lbHatch)); return TRUE;
    case 0x220: r = Signed(short(g->plane3.lbHatch)); return TRUE;
    case 0x230: r = g->planeFlagsA & 1; return TRUE;
    case 0x231: r = g->planeFlagsB & 1; return TRUE;
    case 0x232: r = (g->planeFlagsB >> 1) & 1; return TRUE;
    case 0x240: case 0x241: case 0x242: case 0x243:
      // The four attributes read bits 2 to 5, so 0x243 reads bit 5. The set side uses the same
      // mapping.
      r = (g->planeFlagsB >> (2 + wAttr - 0x240)) & 1;
      return TRUE;
    case 0x244: r = GPGraphDimensionClass(g) + 1; return TRUE;
    case 0x247: r = GPChildAt(g->plots, short(low)); return TRUE;
    case 0x248: r = GPChildAt(g->axes, short(low)); return TRUE;
    case 0x249:
    case 0x24A:
      // A missing name is an error, while a name that no child has gives 0.
      r = lpArg ? PlotByName(wAttr == 0x249 ? g->plots : g->axes, static_cast<LPCSTR>(lpArg),
                             wAttr == 0x249 ? kPlotName : kAxisTitle)
                : GPERR_BADVALUE;
      return TRUE;
    case 0x24B: r = g->currentPlot; return TRUE;
    case 0x24D: r = Signed(short(g->shown)); return TRUE;
    // The index is negative for a child that is not in the list, which arrives here as a large
    // unsigned value.
    case 0x24E: r = Number(DWORD(GPIndexOfChild(g->plots, low))); return TRUE;
    case 0x24F: r = Number(DWORD(GPIndexOfChild(g->axes, low))); return TRUE;
    case 0x252: r = g->title; return TRUE;
    case SOA_SIZE:
      // Width goes in the low word and height in the high word, each reduced to 16 bits.
      r = Number(MAKELONG(WORD(rec->rcExtent.right - rec->rcExtent.left),
                          WORD(rec->rcExtent.top - rec->rcExtent.bottom)));
      return TRUE;
    case SOA_EXTENT:
      if (lpArg) *static_cast<LPRECT16>(lpArg) = rec->rcExtent;
      r = 0;
      return TRUE;
    case SOA_HITTEST:
      r = HitTest(rec, lpArg);
      return TRUE;
    case SOA_AREA:
    case SOA_HANDLEAT:
    case SOA_SELECTEDHANDLE:
      // An unselected graph has no selected handle and answers 0, while the other two attributes
      // still get the generic answer.
      if (toChild) r = GetOn(g->hitChild, wAttr, lpArg);
      else if (wAttr == SOA_SELECTEDHANDLE && !GPIsSelected(rec)) r = 0;
      else r = GPGetGenericAttribute(rec, wAttr, lpArg);
      return TRUE;
    case SOA_HITEXTENT:
      if (!lpArg) r = 0;
      else if (toChild) r = GetOn(g->hitChild, wAttr, lpArg);
      else *static_cast<LPRECT16>(lpArg) = g->overallExtent, r = 0;
      return TRUE;
    default:
      // FALSE says the attribute was not handled here; the result is left unwritten.
      return FALSE;
  }
}

// --- Set ----------------------------------------------------------------------

constexpr WORD kPlotTypeForGraph[8] = {2, 3, 6, 2, 2, 2, 3, 3};

// Declared ahead because the two functions call each other: SetOwn hands the low attributes to
// SetGeneric, and SetGeneric uses SetOwn to hide the title.
BOOL SetOwn(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request);

void ExtentToChildren(LPGPOBJECT rec) {
  GPVALUE extent = reinterpret_cast<GPVALUE>(&rec->rcExtent);
  SetOnKeys(Graph(rec)->plots, SOA_PRIV_UPDATEEXTENT, extent);
  SetOnKeys(Graph(rec)->axes, SOA_PRIV_UPDATEEXTENT, extent);
}

GPVALUE WriteName(LPGPOBJECT rec, GPVALUE value) {
  LPGPGRAPH g = Graph(rec);
  // A graph without a title gets one when a name is written. If the Text cannot be created, the
  // name is dropped and the result is 0.
  if (!g->title) {
    HGLOBAL text = GPCreateText(H(rec->hPage));
    if (text) {
      g->title = GPWord(text);
      SetOn(g->title, kTextSize, 250);
      SetOn(g->title, SOA_OWNER, Number(rec->hEgo));
      LayOutTitle(g);
    }
  }
  return g->title ? SetOn(g->title, kTextRich, value) : 0;
}

GPVALUE SetGeneric(LPGPOBJECT rec, WORD wAttr, GPVALUE value, WORD FAR* request) {
  LPGPGRAPH g = Graph(rec);
  const bool selected = GPIsSelected(rec);
  WORD low = LOWORD(DWORD(value));
  switch (wAttr) {
    case SOA_POSITION: case SOA_SIZE: case SOA_LEFT: case SOA_TOP: case SOA_RIGHT:
    case SOA_BOTTOM: case SOA_EXTENT: case SOA_ALIGNLEFT: case SOA_ALIGNCENTER:
    case SOA_ALIGNRIGHT: case SOA_ALIGNTOP: case SOA_ALIGNMIDDLE: case SOA_ALIGNBOTTOM: {
      GPVALUE r = GPSetGenericAttribute(rec, wAttr, value, request);
      // Has to follow the generic set, because the children are given the address of rcExtent and
      // must find the new rectangle there.
      ExtentToChildren(rec);
      g->state3D |= GPGRAPH_LAYOUT3D;
      return r;
    }
    case SOA_OFFSET: {
      GPVALUE r = GPSetGenericAttribute(rec, wAttr, value, request);
      // Title and plots are sent the offset itself, not the new extent.
      SetOn(g->title, wAttr, value);
      SetOnKeys(g->plots, wAttr, value);
      return r;
    }
    case SOA_HITEXTENT:
      if (value) g->overallExtent = *reinterpret_cast<LPCRECT16>(value);
      return 0;
    case SOA_VALIDATE:
      *request = 0;
      // The cleared request matters to GraphSet, which would otherwise mark the plots again if
      // validation were still being asked for.
      return GPValidateGraph(rec);
    case SOA_PRIV_UPDATEEXTENT:
      ExtentToChildren(rec);
      *request = 0;
      return GPValidateGraph(rec);
    case SOA_COLUMNCHANGED:
    case SOA_ADOPTCOLUMNS:
      SetOnKeys(g->plots, wAttr, value);
      *request = 0;
      return 0;
    case SOA_DRAWOUTLINE: case SOA_DRAWHANDLES: case SOA_FILLHANDLES: case SOA_DRAWSHAPE:
    case SOA_GRABHANDLE: {
      *request = 0;
      // In a selected graph the outline and handle requests belong to the child that was hit.
      // Otherwise the graph handles them, and whatever follow-up the generic code asks for is
      // discarded.
      if (selected && g->hitChild) return SetOn(g->hitChild, wAttr, value);
      WORD ignored = 0;
      return GPSetGenericAttribute(rec, wAttr, value, &ignored);
    }
    case SOA_DRAG: {
      if (selected && g->hitChild) {
        *request = 0;
        return SetOn(g->hitChild, wAttr, value);
      }
      GPVALUE r = GPSetGenericAttribute(rec, wAttr, value, request);
      ExtentToChildren(rec);
      g->state3D |= GPGRAPH_LAYOUT3D;
      // The follow-up requested by the generic code is kept only for a selected graph.
      if (!selected) *request = 0;
      return r;
    }
    case SOA_RENDER: {
      *request = 0;
      // The value is the address of a render request. Null draws nothing and returns 0.
      auto* render = reinterpret_cast<GPRenderRequest FAR*>(value);
      if (!render) return 0;
      return GPRenderGraph(render->context, H(rec->hEgo), render->hwndCaller, render->lpPage);
    }
    case SOA_ADDTOEXTENT:
      *request = 0;
      if (!low) return 0;
      // Validation comes first, so the object in the low word is given the overall extent as
      // validation leaves it.
      GPValidateGraph(rec);
      return SetOn(low, SOA_GROWRECT, reinterpret_cast<GPVALUE>(&g->overallExtent));
    case SOA_SELECTED: {
      WORD ignored = 0;
      GPVALUE r = GPSetGenericAttribute(rec, wAttr, value, &ignored);
      // Deselecting is passed to all axes and the title, whichever was hit. Selecting reaches just
      // the hit child, through the line further down.
      if (!low) {
        SetOnKeys(g->axes, wAttr, value);
        SetOn(g->title, wAttr, value);
      }
      if (g->hitChild) SetOn(g->hitChild, wAttr, value);
      *request = 0;
      return r;
    }
    case SOA_JOINBAG:
      *request = 0;
      if (!selected) {
        WORD ignored = 0;
        return GPSetGenericAttribute(rec, wAttr, value, &ignored);
      }
      // A graph whose child was hit does not join and returns 0. Otherwise the graph's handle is
      // sent to the object in the low word and the answer is 1.
      if (g->hitChild) return 0;
      SetOn(low, 0xC08, Number(rec->hEgo));
      return 1;
    case SOA_NOTIFY: {
      if (!selected) {
        *request = 0;
        return 0;
      }
      if (g->hitChild) {
        *request = 0;
        return SetOn(g->hitChild, wAttr, value);
      }
      GPVALUE r = GPNotifyPageSubscribersByHandle(H(rec->hPage), GPN_OBJECTREQUEST, rec->hEgo, value);
      // Any answer other than 3 cancels the follow-up; 3 leaves the request as it came in.
      if (r != 3) *request = 0;
      return r;
    }
    case SOA_ADDCHILD:
      *request = 0;
      return GPPrepareGraphObject(g, low);
    case SOA_REMOVECHILD:
      *request = 0;
      return GPRelinquishGraphObject(g, low);
    case SOA_DELETABLE:
      if (!g->hitChild) {
        *request = 0;
        return 1;
      }
      if (g->hitChild == g->title) {
        GPVALUE ignored = 0;
        // The title is hidden, not deleted: attribute 0x207 with 0 switches it off, and the 0
        // returned below tells the caller not to delete, where a graph without a hit child answers
        // 1.
        SetOwn(rec, 0x207, 0, &ignored, request);
        return 0;
      }
      return SetOn(g->hitChild, wAttr, value);
    default:
      return GPSetGenericAttribute(rec, wAttr, value, request);
  }
}

BOOL SetOwn(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  LPGPGRAPH g = Graph(rec);
  GPVALUE& r = *result;
  WORD low = LOWORD(DWORD(value));
  // Cases that set no answer of their own, such as the colours and plane flags, therefore return
  // 0.
  r = 0;
  if (wAttr < 0x100) {
    r = SetGeneric(rec, wAttr, value, request);
    return TRUE;
  }
  if (wAttr >= 0x300 && wAttr <= 0x4FF) {
    r = SetOn(g->currentPlot, wAttr, value);
    return TRUE;
  }
  if (wAttr >= 0x600 && wAttr <= 0x6FF) {
    r = SetOn(GPGraphSelectedLine(g), wAttr, value);
    return TRUE;
  }
  // This range is accepted and ignored.
  if (wAttr >= 0x800 && wAttr <= 0x8FF) return TRUE;
  switch (wAttr) {
    case 0x200:
    case 0x500:
      r = WriteName(rec, value);
      return TRUE;
    case 0x201:
      // The old type is returned even when the new one is out of range, in which case nothing
      // changes.
      r = g->graphType;
      if (low >= 1 && low <= 8) {
        g->graphType = low;
        // The table is indexed by type minus one: graph type 3 takes entry 2 and sends 6 to the
        // plots. Type 3 also leaves the axis parts as they are.
        SetOnKeys(g->plots, kPlotTupleFormat, kPlotTypeForGraph[low - 1]);
        if (low != 3) SetOnKeys(g->axes, kAxisParts, GPGraphDimensionClass(g) == 2 ? 0x40001 : 0x40002);
      }
      return TRUE;
    case 0x202: r = AddPlot(rec, low); return TRUE;
    case 0x203: {
      // The plot must be settled before RemovePlot, which may move currentPlot to another plot;
      // looking it up afterwards would delete the wrong one.
      WORD plot = low ? low : g->currentPlot;
      r = RemovePlot(g, plot);
      if (r == 0) r = GPDELETEPLOTDIRECT(H(plot));
      return TRUE;
    }
    case 0x204:
      // Tenths of a degree become radians. The cast to short keeps the sign, so 65436 in the low
      // word is read as -100.
      g->viewAngle1 = QZRealFromLongDouble(GPNormalizeAngle(short(low)) * 2 * kPi / 3600);
      g->state3D |= GPGRAPH_LAYOUT3D;
      *request = GPF_NEEDSREDRAW;
      return TRUE;
    case 0x205: {
      long double v = static_cast<long double>(LONG(DWORD(value))) * 2 * kPi / 3600;
      // Limited to half a turn either way: 900 becomes pi/2, while 2700 would be 3*pi/2 and is
      // held at pi.
      g->viewAngle2 = QZRealFromLongDouble(v < -kPi ? -kPi : v > kPi ? kPi : v);
      g->state3D |= GPGRAPH_LAYOUT3D;
      *request = GPF_NEEDSREDRAW;
      return TRUE;
    }
    case 0x206: {
      long double v = LONG(DWORD(value)) / 10.0L;
      // Tenths become whole units, kept within 0 to 100: 55 is stored as 5.5, and 1250 would be
      // 125 and is stored as 100.
      g->perspective = QZRealFromLongDouble(v < 0 ? 0 : v > 100 ? 100 : v);
      g->state3D |= GPGRAPH_LAYOUT3D;
      *request = GPF_NEEDSREDRAW;
      return TRUE;
    }
    case 0x207:
      r = g->title ? SetOn(g->title, kTextFlags, value ? 0x8001 : 0x8002) : 0;
      return TRUE;
    case 0x209:
      SetOnKeys(g->plots, kPlotTupleFormat, low);
      AUXprintf(AUX_BEEP, "Is this being used?");
      return TRUE;
    case 0x20A:
      // Returns the previous selector. A value outside 1 to 5 leaves it unchanged, so 0 can be
      // used to read it.
      r = g->frameSelector;
      if (low >= 1 && low <= 5) g->frameSelector = low;
      *request = 0;
      return TRUE;
    case 0x20B:
      // Only a Line can stand in a frame line slot: line ids are passed on
      // to it.
      if (low && TypeOf(low) != GPOT_LINE) {
        r = GPERR_BADTYPE;
        return TRUE;
      }
      // The previous line's id is read before the slot is replaced. Passing 0 just reads it.
      r = GPGraphSelectedLine(g);
      if (low) GPSetGraphSelectedLine(g, low);
      return TRUE;
    case 0x20C:
    case 0x20D:
      r = GPCallChildListProc(wAttr == 0x20C ? g->plots : g->axes,
                              reinterpret_cast<GPCHILDLISTPROC>(value), rec->dwUser);
      *request = 0;
      return TRUE;
    case 0x20E: r = AddAxis(rec, low); return TRUE;
    case 0x20F:
      // The axis is deleted only if it was in this graph's list. Attribute 0x250 takes it out of
      // the list without deleting it.
      r = RemoveAxis(g, low);
      if (r == 0) r = GPDELETEAXISDIRECT(H(low));
      return TRUE;
    case 0x210: g->plane1.lbColor = COLORREF(value); return TRUE;
    case 0x212: g->plane2.lbColor = COLORREF(value); return TRUE;
    case 0x214: g->plane3.lbColor = COLORREF(value); return TRUE;
    case 0x216: g->plane1.lbStyle = low; return TRUE;
    case 0x218: g->plane2.lbStyle = low; return TRUE;
    case 0x21A: g->plane3.lbStyle = low; return TRUE;
    case 0x21C: g->plane1.lbHatch = short(low); return TRUE;
    case 0x21E: g->plane2.lbHatch = short(low); return TRUE;
    case 0x220: g->plane3.lbHatch = short(low); return TRUE;
    case 0x230:
      g->planeFlagsA = WORD((g->planeFlagsA & ~1) | (value ? 1 : 0));
      return TRUE;
    case 0x231: case 0x232: case 0x240: case 0x241: case 0x242: case 0x243: {
      // Attributes 0x231 and 0x232 map to bits 0 and 1, and 0x240 to 0x243 to bits 2 to 5. For
      // 0x242 the bit is 4, mask 0x10, and the other bits are kept.
      int bit = wAttr == 0x231 ? 0 : wAttr == 0x232 ? 1 : 2 + (wAttr - 0x240);
      g->planeFlagsB = WORD((g->planeFlagsB & ~(1 << bit)) | ((value ? 1 : 0) << bit));
      return TRUE;
    }
    case 0x245:
      g->state3D |= GPGRAPH_REBUILD3D | GPGRAPH_LAYOUT3D;
      *request = GPF_NEEDSREDRAW;
      return TRUE;
    case 0x246:
      r = GPMakePlotForGraph(H(rec->hEgo), DWORD(value));
      return TRUE;
    case 0x247:
    case 0x248: {
      WORD found = GPChildAt(wAttr == 0x247 ? g->plots : g->axes, short(low));
      // Setting by position selects the child through the same path as an id, so the checks in
      // 0x24B and 0x24C apply. If there is no child at that position, nothing changes and the
      // result is 0.
      if (found) SetOwn(rec, wAttr == 0x247 ? 0x24B : 0x24C, found, result, request);
      return TRUE;
    }
    case 0x249:
    case 0x24A: {
      *request = 0;
      if (!value) {
        r = GPERR_BADVALUE;
        return TRUE;
      }
      WORD found = PlotByName(wAttr == 0x249 ? g->plots : g->axes, reinterpret_cast<LPCSTR>(value),
                              wAttr == 0x249 ? kPlotName : kAxisTitle);
      if (found) SetOwn(rec, wAttr == 0x249 ? 0x24B : 0x24C, found, result, request);
      else r = GPERR_BADVALUE;
      *request = 0;
      return TRUE;
    }
    case 0x24B:
      *request = 0;
      // Zero or an object that is not a plot is ignored with 0, while a plot that belongs
      // elsewhere is reported as an error.
      if (!low || TypeOf(low) != GPOT_PLOT) return TRUE;
      if (GPIndexOfChild(g->plots, low) >= 0) g->currentPlot = low;
      else r = GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_BADVALUE, GPOP_SET | GPOT_GRAPH);
      return TRUE;
    case 0x24C:
      *request = 0;
      if (low) r = SelectAxis(g, low);
      return TRUE;
    case 0x24D:
      g->shown = value ? 1 : 0;
      *request = 0;
      return TRUE;
    case 0x250: r = RemoveAxis(g, low); return TRUE;
    case 0x251: r = RemovePlot(g, low); return TRUE;
    case 0x2A1:
      if (low) g->worksheet = low;
      SetOnKeys(g->plots, kPlotWorksheet, value);
      return TRUE;
    case 0x2A2:
      rec->wFlags |= GPPLOT_DATASTALE;
      return TRUE;
    case 0x5A3:
      // Caught here so that the default case does not pass it on to the title.
      return TRUE;
    default:
      // The remaining text attributes go to an existing title. Attribute 0x500 is handled
      // separately above because writing a name may first have to create one.
      if (wAttr >= 0x500 && wAttr <= 0x5FF) {
        r = SetOn(g->title, wAttr, value);
        return TRUE;
      }
      r = 0;
      // An unknown attribute is reported, but still counts as handled with a result of 0.
      GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_UNFINISHED, GPOP_SET | GPOT_GRAPH);
      return TRUE;
  }
}

// Every plot hears that the graph needs validation. The plots pass it to
// their axes, and an axis tells the graph again: while the graph tells its
// plots (busy bit) it does not start over, so the round ends.
BOOL GraphSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  SetOwn(rec, wAttr, value, result, request);
  // A nested call that arrives during the round has its own attribute carried out above; only the
  // message to the plots is skipped.
  if ((*request & GPF_NEEDSVALIDATION) && !(rec->wFlags & GPF_BUSY)) {
    rec->wFlags |= GPF_BUSY;
    SetOnKeys(Graph(rec)->plots, SOA_MARK, 0);
    rec->wFlags &= WORD(~GPF_BUSY);
  }
  return TRUE;
}

constexpr DWORD P = GPDF_PERSISTENT;
constexpr DWORD kMarkA = 0x01000000;
constexpr DWORD kMarkC = 0x08000000;

// Sub-objects first, axes before the plots that refer to them.
constexpr GPAttributeDescriptor kGraphTable[] = {
    {0x200, 9, 0},  {0x252, 13, P}, {0x201, 2, P},  {0x204, 4, P},  {0x205, 4, P},
    {0x206, 5, P},  {0x207, 2, 0},
    {0x20A, 0, P | GPDF_SELECTOR | GPDF_GROUPSTART | 5}, {0x20B, 13, P | GPDF_GROUPEND},
    {0x210, 8, P},  {0x216, 2, P},  {0x21C, 2, P},  {0x212, 8, P},  {0x218, 2, P},
    {0x21E, 2, P},  {0x214, 8, P},  {0x21A, 2, P},  {0x220, 2, P},
    {0x230, 2, P},  {0x231, 2, P},  {0x232, 2, P},  {0x240, 2, P},  {0x241, 2, P},
    {0x242, 2, P},  {0x243, 2, P},  {0x24D, 2, P},
    {0x244, 2, 0},  {0x245, 0, 0},  {0x2A1, 14, 0}, {0x2A2, 0, 0},  {0x24C, 14, 0},
    {0x202, 14, kMarkA | kMarkC}, {0x203, 0, kMarkA | kMarkC},
    {0x20E, 14, kMarkA | kMarkC}, {0x20F, 0, kMarkA | kMarkC},
    {0x251, 14, kMarkC}, {0x250, 14, kMarkC}, {0x246, 0, kMarkC},
    {0x20D, 1, kMarkA | kMarkC | P}, {0x20C, 1, kMarkA | kMarkC | P}, {0x24B, 14, P},
};
static_assert(sizeof kGraphTable / sizeof kGraphTable[0] == 41, "41 graph rows");

HGLOBAL CreateGraph(HGLOBAL hPage, HGLOBAL hTemplate) { return GPNewGraph(hPage, hTemplate); }

WORD CurrentPlot(LPGPOBJECT rec) { return Graph(rec)->currentPlot; }

}  // namespace

// The initializers name their fields, and C++ requires them in the order the struct declares them.
// New entries must be placed accordingly.
const GPTypeEntry kGPGraphType = {
    .type = GPOT_GRAPH,
    .recordSize = sizeof(GPGraphRecord),
    .create = CreateGraph,
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .restoreFields = RestoreFields,
    .ownGet = GraphGet,
    .ownSet = GraphSet,
    .table = kGraphTable,
    .tableRows = sizeof kGraphTable / sizeof kGraphTable[0],
    .deleteParts = DeleteParts,
    .onPartFailure = GPDEL_KEEPMARKED,
    .returnsPartFailure = TRUE,
    .reportsWrongType = TRUE,
    .currentPlot = CurrentPlot,
    .validate = GPValidateGraph,
};

HGLOBAL GPNewGraph(HGLOBAL hPage, HGLOBAL hTemplate) {
  HGLOBAL h = GPCreateRecord(&kGPGraphType, hPage, hTemplate);
  if (!h) return h;
  // When this fails, GPInitGraph has already tried to delete the parts it made, so what remains to
  // be freed is the record itself.
  if (GPInitGraph(hPage, h, hTemplate) != 0) {
    GPFreeUnfinishedRecord(h);
    return HGLOBAL();
  }
  return h;
}

WORD GPInitGraph(HGLOBAL hPage, HGLOBAL hGraph, HGLOBAL hTemplate) {
  WORD templTitle = 0, templLines[5] = {};
  HLOCAL templPlots = HLOCAL(), templAxes = HLOCAL();
  if (hTemplate) {
    GPObjectLock templ(hTemplate);
    // The template is checked before the new graph is touched. Its ids are copied into locals
    // within this block, so it need not stay locked while the children are created.
    if (!templ || templ->type != GPOT_GRAPH) return GPERR_BADTYPE;
    LPGPGRAPH t = Graph(templ.get());
    templTitle = t->title;
    for (int i = 0; i < 5; ++i) templLines[i] = *FrameLineSlot(t, i);
    templPlots = t->plots;
    templAxes = t->axes;
  }
  GPObjectLock rec(hGraph);
  if (!rec) return GPERR_CORRUPT;
  LPGPGRAPH g = Graph(rec.get());
  WORD failure = 0;
  if (!MakeTitle(rec.get(), H(templTitle))) failure = GPERR_NOMEMORY;
  if (!failure && hTemplate) {
    // The field starts out naming the template's list and is passed by address, so that
    // GPCopyChildList can put the copy's own list in its place.
    g->axes = templAxes;
    failure = GPCopyChildList(rec.get(), &g->axes, hPage);
    if (!failure) {
      g->plots = templPlots;
      failure = GPCopyChildList(rec.get(), &g->plots, hPage);
    }
    // Needs both copied lists, since each axis is found by its position in them.
    if (!failure) RemapCopiedPlots(g, hTemplate);
  }
  for (int i = 0; i < 5 && !failure; ++i) {
    // All five lines are created, with or without a template. Each is stored in its slot as soon
    // as it exists, so the cleanup below can find it if a later one fails.
    HGLOBAL line = GPCreateTypedObject(hPage, GPOT_LINE, H(templLines[i]), 0);
    if (!line) {
      failure = GPERR_NOMEMORY;
      break;
    }
    *FrameLineSlot(g, i) = GPWord(line);
    SetOn(GPWord(line), SOA_OWNER, Number(rec->hEgo));
  }
  g->hitChild = 0;
  if (failure) DeleteParts(rec.get());
  return failure;
}

WORD GPPrepareGraphObject(LPGPGRAPH g, WORD child) {
  // The child is given the address of the graph's own extent. This function prepares a child but
  // does not list it; AddPlot and AddAxis do that.
  GPVALUE extent = reinterpret_cast<GPVALUE>(&g->header.rcExtent);
  switch (WORD type = TypeOf(child)) {
    case GPOT_PLOT:
      SetOn(child, kPlotWorksheet, g->worksheet);
      SetOn(child, SOA_PRIV_UPDATEEXTENT, extent);
      break;
    case GPOT_AXIS:
      SetOn(child, kAxisWorksheet, g->worksheet);
      SetOn(child, SOA_PRIV_UPDATEEXTENT, extent);
      break;
    case GPOT_TEXT:
      SetOn(child, kTextOwnerGraph, Number(g->header.hEgo));
      SetOn(child, kTextFlags, 0x2001);
      break;
    case GPOT_LINE:
    case GPOT_SOLID:
      // Lines and solids need no preparation but are accepted, so they do not reach the message
      // below.
      break;
    default:
      AUXprintf(0, "GPPrepareGraphObject can't handle object: %d", int(type));
      break;
  }
  return 0;
}

WORD GPRelinquishGraphObject(LPGPGRAPH g, WORD child) {
  switch (WORD type = TypeOf(child)) {
    // The result is dropped, so a plot or axis that is not in the list is passed over quietly and
    // the answer is still 0.
    case GPOT_PLOT: RemovePlot(g, child); break;
    case GPOT_AXIS: RemoveAxis(g, child); break;
    case GPOT_TEXT: case GPOT_LINE: case GPOT_SOLID: break;
    default:
      AUXprintf(0, "GPRelinquishGraphObject can't handle object: %d", int(type));
      break;
  }
  return 0;
}

extern "C" {

HGLOBAL GPCREATEGRAPH(HGLOBAL hPage) { return GPNewGraph(hPage, HGLOBAL()); }

GPVALUE GPGETGRAPHATTRIBUTEDIRECT(HGLOBAL hGraph, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hGraph, GPOT_GRAPH, wAttr, lpArg, GraphGet);
}

GPVALUE GPSETGRAPHATTRIBUTEDIRECT(HGLOBAL hGraph, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hGraph, GPOT_GRAPH, wAttr, value, GraphSet);
}

GPVALUE GPGETGRAPHATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg) {
  // Works on the page's current graph. Without one the call does nothing and returns 0.
  HGLOBAL graph = GPResolveCurrent(hPage, GPOT_GRAPH);
  return graph ? GPGETGRAPHATTRIBUTEDIRECT(graph, wAttr, lpArg) : 0;
}

GPVALUE GPSETGRAPHATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value) {
  HGLOBAL graph = GPResolveCurrent(hPage, GPOT_GRAPH);
  return graph ? GPSETGRAPHATTRIBUTEDIRECT(graph, wAttr, value) : 0;
}

}  // extern "C"

// A name kept in a Text: its plain text into the buffer, or without a
// buffer the size it needs (0 without a Text).
GPVALUE GPReadNameText(WORD text, LPVOID buffer) {
  // One more than the text length, for the terminating zero: a name of 12 characters needs 13.
  if (!buffer) return text ? Number(DWORD(GetOn(text, kTextLength)) + 1) : 0;
  // Without a Text the buffer still receives an empty string, so the caller can read it.
  if (!text) {
    *static_cast<LPSTR>(buffer) = 0;
    return 0;
  }
  return GetOn(text, kTextPlain, buffer);
}

// The answer is 0 or 0x8000, not 0 or 1, so callers should test it for nonzero.
GPVALUE GPTextShownFlag(WORD text) { return text ? Number(DWORD(GetOn(text, kTextFlags)) & 0x8000) : 0; }
