// The plot's Get and Set: its own ids of type, format, tuples, dimensions,
// axes and selectors, and the routing of other types' ids to the graph, the
// axes, the current tuple, the symbol, the lines, the solid and the
// functions; the write epilogue tells the axes when the plot stays marked.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

#include "graph_parts.h"
#include "list_keys.h"
#include "plot_parts.h"

namespace {

GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
HGLOBAL H(WORD w) { return GPHandle(w); }
// Handle 0 gives type 0 without a call, so callers can test an empty slot and a wrong type in one
// comparison.
WORD TypeOf(WORD h) { return h ? GPGETOBJECTTYPE(H(h)) : 0; }
GPVALUE SetOn(WORD h, WORD id, GPVALUE v) { return GPPlotSetOn(h, id, v); }
GPVALUE GetOn(WORD h, WORD id, LPVOID p = nullptr) { return GPPlotGetOn(h, id, p); }
// Passes one value to each handle in a child list and drops the answers; callers that need a
// result take it from another object.
void SetOnKeys(HLOCAL list, WORD id, GPVALUE v) {
  for (WORD k : GPListKeys(list)) SetOn(k, id, v);
}

// Ids written to other objects. The 0x4xx and 0x2xx ones lie in the ranges that SetOwn passes to
// the axis and the graph.
constexpr WORD kTextPlain = 0x500;
constexpr WORD kTextSize = 0x503;
constexpr WORD kTextFlags = 0x505;
constexpr WORD kAxisScale = 0x401;
constexpr WORD kAxisOrientation = 0x402;
constexpr WORD kAxisWorksheet = 0x4A1;
constexpr WORD kGraphAddAxis = 0x20E;
constexpr WORD kGraphDataStale = 0x2A2;

// The references a plot keeps unchecked (0x309, 0x341) are followed only to
// an object of their type: a handle that names the plot, its graph or a
// block reused by another object would send the ids round in a circle.
WORD Referenced(WORD h, WORD type) { return h && TypeOf(h) == type ? h : 0; }
// The raw handle in the current dimension's slot, with no type check. SetAxis and the read of
// 0x309 return this one; ids are forwarded through Axis, which gives 0 when the handle no longer
// names an axis.
WORD StoredAxis(LPGPPLOT p) { return p->currentDimension < 3 ? p->axes[p->currentDimension] : 0; }
WORD Axis(LPGPPLOT p) { return Referenced(StoredAxis(p), GPOT_AXIS); }
WORD CurrentTuple(LPGPPLOT p) { return Referenced(p->currentTuple, GPOT_TUPLE); }

// The function the selector names: curve n for 1..5, band n - 5 for 6..10.
WORD SelectedFunction(LPGPPLOT p) {
  WORD n = p->functionSelector;
  if (n >= 1 && n <= 5) return p->curves[n - 1];
  if (n >= 6 && n <= 10) return p->bands[n - 6];
  return 0;
}

// lineSelector is zero-based, with -1 for no extra line. Id 0x32E counts from 1, so a written 3 is
// stored as 2 and picks extraLines[2].
WORD SelectedExtraLine(LPGPPLOT p) {
  return p->lineSelector >= 0 && p->lineSelector <= 2 ? p->extraLines[p->lineSelector] : 0;
}

// Gives 0 while the plot has no owner or its owner is not a graph. GPPlotSetOn then does nothing
// and returns 0, so graph ids written too early are dropped.
WORD OwningGraph(LPGPOBJECT rec) {
  return rec->hOwner && TypeOf(rec->hOwner) == GPOT_GRAPH ? rec->hOwner : 0;
}

// Reaches all ten slots, whatever the selector says. Empty slots are skipped because GPPlotSetOn
// ignores handle 0.
void SetAllFunctions(LPGPPLOT p, WORD id, GPVALUE v) {
  for (WORD f : p->curves) SetOn(f, id, v);
  for (WORD f : p->bands) SetOn(f, id, v);
}

// Chooses the target of a 0x6xx write: the selected band, the selected curve, the selected extra
// line, else the main line. For a curve the value also goes to every tuple in the list, but the
// result comes from the curve alone.
GPVALUE SetLineId(LPGPOBJECT rec, WORD wAttr, GPVALUE value) {
  LPGPPLOT p = GPPlot(rec);
  WORD n = p->functionSelector;
  if (n >= 6 && n <= 10) return SetOn(p->bands[n - 6], wAttr, value);
  if (n >= 1 && n <= 5) {
    SetOnKeys(p->tuples, wAttr, value);
    return SetOn(p->curves[n - 1], wAttr, value);
  }
  if (WORD extra = SelectedExtraLine(p)) return SetOn(extra, wAttr, value);
  // The plot flag 0x10 says whether the main line connects the points.
  if (wAttr == 0x602) p->plotFlags = LOWORD(DWORD(value)) == 1 ? p->plotFlags & ~DWORD(0x10) : p->plotFlags | 0x10;
  // Reached only when neither selector names anything, so plotFlags follows 0x602 for the main
  // line but not for a curve, band or extra line. Value 1 clears bit 0x10 and other values set it.
  return SetOn(p->mainLine, wAttr, value);
}

// Uses the same order of choice as SetLineId, but a read for curve 1 to 5 asks only the plot's own
// curve and not the tuples.
GPVALUE GetLineId(LPGPPLOT p, WORD wAttr, LPVOID lpArg) {
  WORD n = p->functionSelector;
  if (n >= 1 && n <= 10) return GetOn(SelectedFunction(p), wAttr, lpArg);
  if (WORD extra = SelectedExtraLine(p)) return GetOn(extra, wAttr, lpArg);
  return GetOn(p->mainLine, wAttr, lpArg);
}

// With a curve selected the tuples always get the value, while the plot's own curve gets it only
// if fit flag 0x8 is set; otherwise the result is 0. With nothing selected, all curves and bands
// are written, although a read in that state returns 0.
GPVALUE SetFunctionId(LPGPPLOT p, WORD wAttr, GPVALUE value) {
  WORD n = p->functionSelector;
  if (n >= 6 && n <= 10) return SetOn(p->bands[n - 6], wAttr, value);
  if (n >= 1 && n <= 5) {
    SetOnKeys(p->tuples, wAttr, value);
    return p->fitFlags & 0x8 ? SetOn(p->curves[n - 1], wAttr, value) : 0;
  }
  SetAllFunctions(p, wAttr, value);
  return 0;
}

GPVALUE WriteName(LPGPOBJECT rec, GPVALUE value) {
  LPGPPLOT p = GPPlot(rec);
  // The name text is made on the first write, in the plot's page, and kept for later writes. Its
  // handle goes into the record before its size and owner are set.
  if (!p->nameText) {
    HGLOBAL text = GPCreateText(H(rec->hPage));
    if (!text) return 0;
    p->nameText = GPWord(text);
    SetOn(p->nameText, kTextSize, 200);
    SetOn(p->nameText, SOA_OWNER, Number(rec->hEgo));
  }
  return SetOn(p->nameText, kTextPlain, value);
}

GPVALUE SetType(LPGPOBJECT rec, WORD v, WORD FAR* request) {
  LPGPPLOT p = GPPlot(rec);
  // Types run from 1 to 7 and anything else becomes 1, so writing 9 to a plot of type 1 counts as
  // no change.
  WORD type = v >= 1 && v <= 7 ? v : 1;
  if (type == p->plotType) {
    *request = 0;
    return 0;
  }
  p->plotType = type;
  rec->wFlags |= GPPLOT_DATASTALE;
  p->dataFormat = 0;
  return GPPlotSetDataFormat(rec, v, request);
}

// Stores the handle as given, but sends the orientation only if it names an axis. Orientation is
// the dimension plus one, 1 to 3. The previous handle is returned, and it is also the answer when
// axis is 0 and nothing changes.
GPVALUE SetAxis(LPGPPLOT p, WORD axis) {
  WORD old = StoredAxis(p);
  if (axis && p->currentDimension < 3) {
    p->axes[p->currentDimension] = axis;
    SetOn(Referenced(axis, GPOT_AXIS), kAxisOrientation, p->currentDimension + 1);
  }
  return old;
}

// A new axis for the current dimension, in the plot's graph. One the graph
// cannot take is deleted again, so that no axis is left without an owner's
// list.
GPVALUE NewAxis(LPGPOBJECT rec, WORD scale) {
  LPGPPLOT p = GPPlot(rec);
  WORD graph = OwningGraph(rec);
  HGLOBAL axis = GPCreateTypedObject(H(rec->hPage), GPOT_AXIS, HGLOBAL(), 0);
  if (!axis) return GPERR_NOMEMORY;
  // Orientation and scale are set before the graph is asked to take the axis, so the graph
  // receives it already configured.
  SetOn(GPWord(axis), kAxisOrientation, p->currentDimension + 1);
  // Without a requested scale, the answer to a 0x401 write of 0 on the dimension's present axis
  // supplies it, or 1 if there is no such axis. This must come before SetAxis replaces that axis.
  if (!scale) scale = Axis(p) ? WORD(SetOn(Axis(p), kAxisScale, 0)) : 1;
  SetOn(GPWord(axis), kAxisScale, scale);
  // A plot outside a graph counts as a failure too: the new axis is deleted and the dimension's
  // slot stays as it was.
  GPVALUE r = graph ? SetOn(graph, kGraphAddAxis, Number(GPWord(axis))) : GPERR_BADVALUE;
  if (r) {
    GPDELETEAXISDIRECT(axis);
    return r;
  }
  SetAxis(p, GPWord(axis));
  return 0;
}

// Worksheet 0 is ignored, so the stored worksheet cannot be cleared this way. Each kind of part
// has its own id for the same value, hence the separate calls.
void SetWorksheet(LPGPPLOT p, WORD worksheet) {
  if (!worksheet) return;
  p->worksheet = worksheet;
  for (WORD axis : p->axes) SetOn(Referenced(axis, GPOT_AXIS), kAxisWorksheet, worksheet);
  SetOnKeys(p->tuples, 0x9A1, worksheet);
  SetOn(p->symbol, 0x711, worksheet);
  SetOn(p->mainLine, 0x616, worksheet);
  SetOn(p->solid, 0x80D, worksheet);
}

// Handles ids below 0x100. Several must also reach parts the plot refers to, and the rest go to
// GPSetGenericAttribute unchanged.
GPVALUE SetGeneric(LPGPOBJECT rec, WORD wAttr, GPVALUE value, WORD FAR* request) {
  LPGPPLOT p = GPPlot(rec);
  switch (wAttr) {
    case SOA_OFFSET:
      SetOn(p->nameText, wAttr, value);
      for (WORD axis : p->axes) SetOn(Referenced(axis, GPOT_AXIS), wAttr, value);
      return GPSetGenericAttribute(rec, wAttr, value, request);
    case SOA_VALIDATE:
      *request = 0;
      return GPValidatePlot(rec);
    case SOA_MARK:
      return 0;
    case SOA_OWNER: {
      // The plot takes its new owner first, then its axes get the same owner, so that plot and
      // axes name one graph.
      GPVALUE r = GPSetGenericAttribute(rec, wAttr, value, request);
      for (WORD axis : p->axes) SetOn(Referenced(axis, GPOT_AXIS), wAttr, value);
      return r;
    }
    case SOA_PRIV_UPDATEEXTENT:
      // The value is a pointer to a rectangle. A null one leaves the plot's own extent alone but
      // is still passed on to tuples and functions.
      if (value) rec->rcExtent = *reinterpret_cast<LPCRECT16>(value);
      SetOnKeys(p->tuples, wAttr, value);
      SetAllFunctions(p, wAttr, value);
      return 0;
    case SOA_ADOPTCOLUMNS:
    case SOA_COLUMNCHANGED:
      *request = 0;
      // There is nothing to adopt from a null value, so the parts are not called.
      // SOA_COLUMNCHANGED is passed on even with value 0.
      if (wAttr == SOA_ADOPTCOLUMNS && !value) return 0;
      for (WORD axis : p->axes) SetOn(Referenced(axis, GPOT_AXIS), wAttr, value);
      SetOnKeys(p->tuples, wAttr, value);
      SetOn(p->symbol, wAttr, value);
      SetOn(p->mainLine, wAttr, value);
      SetOn(p->solid, wAttr, value);
      return 0;
    case SOA_ADDCHILD:
      GPPlotPrepareChild(rec, LOWORD(DWORD(value)));
      return 0;
    case SOA_REMOVECHILD:
      // A tuple that another owner takes leaves the list, so that no tuple
      // stands in two lists (and none is deleted twice).
      GPPlotReleaseTuple(rec, LOWORD(DWORD(value)));
      return 0;
    default:
      return GPSetGenericAttribute(rec, wAttr, value, request);
  }
}

// Reports an id the plot does not handle, with the operation and the plot type combined in one
// word, and answers 0.
GPVALUE Unfinished(LPGPOBJECT rec, WORD wAttr, WORD operation) {
  GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_UNFINISHED, operation | GPOT_PLOT);
  return 0;
}

// Routes by range first, then offers the id to GPPlotStyleSet, and only then uses the switch. No
// range covers 0x5xx, which is why 0x500 and 0x5A3 can appear as cases below.
GPVALUE SetOwn(LPGPOBJECT rec, WORD wAttr, GPVALUE value, WORD FAR* request) {
  LPGPPLOT p = GPPlot(rec);
  WORD low = LOWORD(DWORD(value));
  if (wAttr < 0x100) return SetGeneric(rec, wAttr, value, request);
  if (wAttr >= 0x200 && wAttr <= 0x2FF) return SetOn(OwningGraph(rec), wAttr, value);
  if (wAttr >= 0x400 && wAttr <= 0x4FF) return SetOn(Axis(p), wAttr, value);
  if (wAttr >= 0x600 && wAttr <= 0x6FF) return SetLineId(rec, wAttr, value);
  if (wAttr >= 0x700 && wAttr <= 0x7FF) return SetOn(p->symbol, wAttr, value);
  if (wAttr >= 0x800 && wAttr <= 0x8FF) return SetOn(p->solid, wAttr, value);
  if (wAttr >= 0x900 && wAttr <= 0x9FF) return SetOn(CurrentTuple(p), wAttr, value);
  if (wAttr >= 0xA00 && wAttr <= 0xAFF) return SetFunctionId(p, wAttr, value);
  GPVALUE r = 0;
  if (GPPlotStyleSet(rec, wAttr, value, &r, request)) return r;
  switch (wAttr) {
    case 0x300:
    case 0x500:
      *request = 0;
      return WriteName(rec, value);
    case 0x301: return SetType(rec, low, request);
    case 0x302:
      // Goes to every tuple, while a read of 0x302 asks only the current one.
      SetOnKeys(p->tuples, 0x905, value);
      return 0;
    case 0x303: return Number(GPApplyFlagCommand(&p->plotFlags, DWORD(value)));
    case 0x304: {
      // An unknown position is refused and the current tuple stays. Id 0x34B differs: it stores
      // whatever GPChildAt returns and does not select the coordinate.
      WORD tuple = GPChildAt(p->tuples, short(low));
      if (!tuple) return GPERR_BADVALUE;
      p->currentTuple = tuple;
      GPPlotSelectCoordinate(rec);
      return 0;
    }
    case 0x306: return GPPlotAddTuple(rec, low);
    case 0x307: return GPPlotDeleteCurrentTuple(rec);
    case 0x308:
      *request = 0;
      // Only three dimensions exist; the axis, flag and extent arrays have
      // three entries.
      if (low < 1 || low > 3) return GPERR_BADVALUE;
      // Callers count dimensions from 1 and the record from 0, so a written 3 is stored as 2. The
      // coordinate is selected again because it depends on the dimension.
      p->currentDimension = WORD(low - 1);
      GPPlotSelectCoordinate(rec);
      return 0;
    case 0x309: return SetAxis(p, low);
    case 0x30A: case 0x30B: case 0x30C: case 0x32A: {
      static constexpr WORD kTupleIds[] = {0x908, 0x909, 0x90A};
      rec->wFlags |= GPPLOT_DATASTALE;
      // The first three ids index the table, so 0x30B gives entry 1, 0x909. Id 0x32A is not next
      // to them and is mapped by hand to 0x90B.
      return SetOn(CurrentTuple(p), wAttr == 0x32A ? 0x90B : kTupleIds[wAttr - 0x30A], value);
    }
    case 0x30E: return Number(GPApplyFlagCommand(&p->dimensionFlags[p->currentDimension % 3], DWORD(value)));
    case 0x312:
      // The function and line selectors exclude each other: choosing through one id resets the
      // other, so 0x6xx ids have a single target. Values outside 1 to 10 select nothing.
      p->functionSelector = low >= 1 && low <= 10 ? low : 0;
      p->lineSelector = -1;
      *request = 0;
      return 0;
    case 0x313: {
      // Only a function can stand in a function slot: the slot's ids are
      // passed on to it.
      if (TypeOf(low) != GPOT_FUNCTION) return GPERR_BADTYPE;
      WORD n = p->functionSelector;
      // The selector must already name a slot: 7 stores the handle in bands[1], and 0 is refused
      // with GPERR_BADVALUE.
      if (n >= 1 && n <= 5) p->curves[n - 1] = low;
      else if (n >= 6 && n <= 10) p->bands[n - 6] = low;
      else return GPERR_BADVALUE;
      return 0;
    }
    case 0x32E:
      p->lineSelector = low >= 1 && low <= 3 ? short(low - 1) : -1;
      p->functionSelector = 0;
      *request = 0;
      return 0;
    case 0x332:
      return p->nameText ? SetOn(p->nameText, kTextFlags, value ? 0x8001 : 0x8002) : 0;
    case 0x340: return GPPlotSetDataFormat(rec, low, request);
    case 0x341:
      // Stored without a check. CurrentTuple tests the type each time an id is forwarded, so a
      // stale handle makes those writes do nothing.
      p->currentTuple = low;
      *request = 0;
      return 0;
    case 0x347: return NewAxis(rec, low);
    case 0x348:
      *request = 0;
      // The value is a callback that is run over the tuple list, with the record's dwUser passed
      // along.
      return GPCallChildListProc(p->tuples, reinterpret_cast<GPCHILDLISTPROC>(value), rec->dwUser);
    case 0x34B:
      p->currentTuple = GPChildAt(p->tuples, short(low));
      *request = 0;
      return 0;
    case 0x3A7:
      SetWorksheet(p, low);
      return 0;
    case 0x3A9:
      rec->wFlags |= GPPLOT_DATASTALE;
      // The graph is told as well, since the plot's own flag marks only the plot's data as stale.
      SetOn(OwningGraph(rec), kGraphDataStale, 0);
      return 0;
    case 0x3AD:
      SetOnKeys(p->tuples, 0x9A2, value);
      *request = 0;
      return 0;
    case 0x3AF:
      *request = 0;
      // Zero and a text already in the list are accepted without a change, so this id adds no
      // second entry. Only a failed append is reported.
      if (low && GPIndexOfChild(p->linkedTexts, low) < 0 && !AppendListElement(&p->linkedTexts, low, 0))
        return GPReportError(reinterpret_cast<LONG_PTR>(rec), wAttr, GPERR_NOMEMORY, GPOP_SET | GPOT_PLOT);
      return 0;
    case 0x3B0:
      *request = 0;
      if (p->linkedTexts) DeleteElement(&p->linkedTexts, low);
      return 0;
    case 0x5A3:
      *request = 0;
      return 0;
    default:
      return Unfinished(rec, wAttr, GPOP_SET);
  }
}

}  // namespace

BOOL GPPlotSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  // Taken before the write, because SetOwn can change the record's flags, for example through
  // SOA_VALIDATE. Cases that set *request to 0 also keep the axes from being marked below.
  const bool wasMarked = rec->wFlags & GPF_NEEDSVALIDATION;
  *result = SetOwn(rec, wAttr, value, request);
  if (wasMarked && (*request & GPF_NEEDSVALIDATION))
    for (WORD axis : GPPlot(rec)->axes) SetOn(Referenced(axis, GPOT_AXIS), SOA_MARK, 0);
  return TRUE;
}

BOOL GPPlotGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPPLOT p = GPPlot(rec);
  GPVALUE& r = *result;
  // Some reads pass a number in the pointer argument: a format for 0x342, a position for 0x34B, a
  // tuple handle for 0x34D.
  WORD low = LOWORD(reinterpret_cast<uintptr_t>(lpArg));
  r = 0;
  // FALSE leaves generic ids to the caller. Every other id returns TRUE, even an unknown one,
  // which is reported and reads as 0.
  if (wAttr < 0x100) return FALSE;
  if (wAttr >= 0x200 && wAttr <= 0x2FF) {
    if (WORD graph = OwningGraph(rec)) r = GetOn(graph, wAttr, lpArg);
    else AUXprintf(0, "GetPlotAttr: get graph attribute, but no owner yet.");
    return TRUE;
  }
  if (wAttr >= 0x400 && wAttr <= 0x4FF) return r = GetOn(Axis(p), wAttr, lpArg), TRUE;
  if (wAttr >= 0x600 && wAttr <= 0x6FF) return r = GetLineId(p, wAttr, lpArg), TRUE;
  if (wAttr >= 0x700 && wAttr <= 0x7FF) return r = GetOn(p->symbol, wAttr, lpArg), TRUE;
  if (wAttr >= 0x800 && wAttr <= 0x8FF) return r = GetOn(p->solid, wAttr, lpArg), TRUE;
  if (wAttr >= 0x900 && wAttr <= 0x9FF) return r = GetOn(CurrentTuple(p), wAttr, lpArg), TRUE;
  if (wAttr >= 0xA00 && wAttr <= 0xAFF) return r = GetOn(SelectedFunction(p), wAttr, lpArg), TRUE;
  if (GPPlotStyleGet(rec, wAttr, lpArg, result)) return TRUE;
  switch (wAttr) {
    case 0x300:
    case 0x500: r = GPReadNameText(p->nameText, lpArg); break;
    case 0x301: r = p->plotType; break;
    case 0x302: r = GetOn(CurrentTuple(p), 0x905); break;
    case 0x303: r = Number(p->plotFlags); break;
    case 0x304:
    case 0x341: r = p->currentTuple; break;
    case 0x308: r = p->currentDimension + 1; break;
    // Returns the stored handle even if it no longer names an axis, whereas the 0x4xx reads above
    // go through the checked one.
    case 0x309: r = StoredAxis(p); break;
    case 0x30A: r = GetOn(CurrentTuple(p), 0x908); break;
    case 0x30B: r = GetOn(CurrentTuple(p), 0x909); break;
    case 0x30C: r = GetOn(CurrentTuple(p), 0x90A); break;
    case 0x32A: r = GetOn(CurrentTuple(p), 0x90B); break;
    case 0x30E: r = Number(p->dimensionFlags[p->currentDimension % 3]); break;
    case 0x30F: r = p->symbol; break;
    case 0x310: r = p->mainLine; break;
    case 0x311: r = p->solid; break;
    case 0x34A: r = p->nameText; break;
    case 0x312: r = p->functionSelector; break;
    case 0x313: r = SelectedFunction(p); break;
    // Turns the stored -1 to 2 back into the 0 to 3 that callers use.
    case 0x32E: r = Number(DWORD(LONG(p->lineSelector + 1))); break;
    case 0x332: r = GPTextShownFlag(p->nameText); break;
    case 0x340: r = p->dataFormat; break;
    // An argument of 0 asks about the plot's own format; any other asks about the format given,
    // without changing the plot.
    case 0x342: r = Number(GPDataFormatTraits(lpArg ? low : p->dataFormat)); break;
    case 0x349: r = SelectedExtraLine(p); break;
    case 0x34B: r = GPChildAt(p->tuples, short(low)); break;
    case 0x34C: r = p->tupleCount; break;
    case 0x34D: r = Number(DWORD(GPIndexOfChild(p->tuples, low))); break;
    default: r = Unfinished(rec, wAttr, GPOP_GET); break;
  }
  return TRUE;
}
