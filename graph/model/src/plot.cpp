// Plots: the record, creation with the name, symbol, lines, solid, fit and
// band functions and a first tuple (or copies of a template's), the tuple
// list, the data formats with the source kinds they give the tuples, the
// preparation of children, deletion and the exports.
#include <gp_model.h>
#include <gp_render.h>

#include <cstring>

#include "list_keys.h"
#include "plot_parts.h"

namespace {

GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
HGLOBAL H(WORD w) { return GPHandle(w); }
// A zero handle answers type 0 without a call, so callers can compare the result with a type and
// need no separate test for an empty slot.
WORD TypeOf(WORD h) { return h ? GPGETOBJECTTYPE(H(h)) : 0; }

constexpr WORD kTupleCoordinate = 0x903;
constexpr WORD kTupleType = 0x905;
constexpr WORD kTupleSourceKind = 0x915;
constexpr WORD kTuplePosition = 0x916;
constexpr WORD kTupleStatistic = 0x917;
constexpr WORD kTupleFunction = 0x9A0;
constexpr WORD kTupleWorksheet = 0x3A7;
constexpr WORD kTextUnlink = 0x520;
constexpr WORD kTextPlot = 0x5A2;

WORD InitDefaults(LPGPOBJECT rec) {
  LPGPPLOT p = GPPlot(rec);
  rec->wShape = 0;
  rec->crColor = 0x00C0C0C0;
  p->plotType = 1;
  p->dataFormat = 1;
  p->fitFlags = 0x00010000;
  p->dimensionFlags[0] = p->dimensionFlags[1] = 0x18;
  p->bandFlags = 0x00002000;
  p->lineSelector = -1;
  p->dimensionExtents[0] = p->dimensionExtents[1] = 100;
  p->lastRow = 0xFFFF;
  p->rowStep = 1;
  p->barAlignment = 2;
  p->keepFirstSpacing = 1;
  p->barWidthColumn = 0xFFFF;
  p->barWidth = p->groupWidth = 600;
  p->lineType = 1;
  p->regressionOrder = 1;
  p->whiskerCapWidth = 200;
  p->plotShown = 1;
  return 0;
}

// A copy names nothing of its template's but its region set, which is
// duplicated next; parts, functions and tuples are made anew, the axes are
// given by the graph's copy, and the linked texts stay bound to the
// template.
void RestoreFields(LPGPOBJECT copy) {
  LPGPPLOT p = GPPlot(copy);
  // DeleteSlot skips a zero slot, so a copy that fails half way can be undone without deleting the
  // template's parts. A new field that holds an owned handle has to be cleared here too.
  p->nameText = p->symbol = p->mainLine = p->solid = 0;
  for (WORD& w : p->extraLines) w = 0;
  for (WORD& w : p->curves) w = 0;
  for (WORD& w : p->bands) w = 0;
  for (WORD& w : p->axes) w = 0;
  p->tuples = HLOCAL();
  p->currentTuple = 0;
  p->tupleCount = 0;
  p->linkedTexts = HLOCAL();
  p->renderScratch = nullptr;
  std::memset(p->clips, 0, sizeof p->clips);
  p->splineIndex = nullptr;
  p->referenceTuple = nullptr;
  for (WORD& w : p->rangeShown) w = 0;
  p->referenceLinesPresent = 0;
}

// The owned parts in creation order: name, symbol, main line, extra lines,
// solid.
WORD FAR* PartSlot(LPGPPLOT p, int i) {
  // Index 4, for example, is extraLines[1]; 6 falls to the default, the solid.
  switch (i) {
    case 0: return &p->nameText;
    case 1: return &p->symbol;
    case 2: return &p->mainLine;
    case 3: case 4: case 5: return &p->extraLines[i - 3];
    default: return &p->solid;
  }
}
// PartSlot, PartType and the index list in DeleteParts all work on indices 0 to 6 and have to
// change together.
constexpr int kPartCount = 7;
WORD PartType(int i) { return i == 0 ? GPOT_TEXT : i == 1 ? GPOT_SYMBOL : i == 6 ? GPOT_SOLID : GPOT_LINE; }

// The slot is cleared only after the object is really gone. A part that refuses deletion stays
// named, so a later DeleteParts finds it again, while the parts already deleted are skipped.
WORD DeleteSlot(WORD FAR* slot) {
  if (!*slot) return 0;
  WORD r = GPDELETEOBJECTDIRECT(H(*slot));
  if (!r) *slot = 0;
  return r;
}

// Everything the plot owns, in the deletion order; the first failure stops.
WORD DeleteParts(LPGPOBJECT rec) {
  LPGPPLOT p = GPPlot(rec);
  if (WORD r = GPDeleteChildList(&p->tuples)) return r;
  // Cleared at once, so that a failure further down does not leave the plot naming a tuple that is
  // already deleted.
  p->currentTuple = 0;
  p->tupleCount = 0;
  for (WORD& f : p->curves)
    if (WORD r = DeleteSlot(&f)) return r;
  for (WORD& f : p->bands)
    if (WORD r = DeleteSlot(&f)) return r;
  // The linked texts are not the plot's to delete: they are told to unlink and then just the list
  // is freed. The loop walks a separate vector of keys, so a text that changes the list while it
  // unlinks does not disturb it.
  for (WORD text : GPListKeys(p->linkedTexts)) GPPlotSetOn(text, kTextUnlink, Number(DWORD(-1)));
  ListFreeAll(&p->linkedTexts);
  // Symbol, lines and solid go before the name text, which is index 0.
  for (int i : {1, 2, 3, 4, 5, 6, 0})
    if (WORD r = DeleteSlot(PartSlot(p, i))) return r;
  // Bar validation fills the region set with blocks of its own.
  GPFreeRegionSet(&p->regions);
  return 0;
}

HGLOBAL CreatePlot(HGLOBAL hPage, HGLOBAL hTemplate) { return GPNewPlot(hPage, hTemplate); }

WORD CurrentAxis(LPGPOBJECT rec) {
  LPGPPLOT p = GPPlot(rec);
  // Answers 0 for a dimension of 3 or more, for an empty slot and for a handle whose object is not
  // an axis.
  WORD axis = p->currentDimension < 3 ? p->axes[p->currentDimension] : 0;
  return TypeOf(axis) == GPOT_AXIS ? axis : 0;
}

constexpr DWORD P = GPDF_PERSISTENT;
constexpr DWORD kMarkA = 0x01000000;
constexpr DWORD kMarkC = 0x08000000;

// Sub-objects first; a plot's tuples before the reference to its current
// one.
constexpr GPAttributeDescriptor kPlotTable[] = {
    {0x300, 9, 0},  {0x34A, 13, P}, {0x301, 2, P},  {0x340, 2, P},
    {0x303, 7, P},  {0x31A, 7, P},  {0x329, 7, P},
    {0x314, 2, P},  {0x315, 2, P},  {0x316, 2, P},  {0x317, 2, P},  {0x318, 2, P},
    {0x319, 2, P},  {0x333, 2, P},  {0x334, 4, P},  {0x335, 2, P},  {0x336, 2, P},
    {0x337, 2, P},  {0x338, 5, P},  {0x339, 5, P},  {0x33A, 2, P},  {0x33B, 2, P},
    {0x33C, 2, P},  {0x33D, 2, P},  {0x33E, 2, P},  {0x33F, 3, P},
    {0x302, 2, 0},  {0x327, 2, 0},  {0x328, 9, 0},
    {0x305, 2, 0},  {0x31C, 2, 0},  {0x31D, 2, 0},  {0x31E, 2, 0},  {0x31F, 2, 0},
    {0x320, 2, 0},  {0x321, 2, 0},  {0x322, 2, 0},  {0x323, 2, 0},  {0x325, 2, 0},
    {0x326, 2, 0},  {0x330, 2, 0},  {0x331, 2, 0},  {0x343, 2, 0},  {0x344, 2, 0},
    {0x345, 2, 0},  {0x346, 2, 0},
    {0x308, 0, P | GPDF_SELECTOR | GPDF_GROUPSTART | 3}, {0x309, 14, P},
    {0x30A, 2, 0},  {0x30B, 2, 0},  {0x30C, 2, 0},  {0x30D, 2, 0},  {0x32A, 2, 0},
    {0x911, 2, 0},  {0x912, 2, 0},  {0x915, 2, 0},  {0x324, 3, P},
    {0x30E, 7, P | GPDF_GROUPEND},
    {0x312, 0, P | GPDF_SELECTOR | GPDF_GROUPSTART | 10}, {0x313, 13, P | GPDF_GROUPEND},
    {0x32E, 0, P | GPDF_SELECTOR | GPDF_GROUPSTART | 3}, {0x349, 13, P | GPDF_GROUPEND},
    {0x30F, 13, P}, {0x310, 13, P}, {0x311, 13, P},
    {0x3A7, 14, 0}, {0x34C, 2, 0},
    {0x306, 14, kMarkA | kMarkC}, {0x307, 0, kMarkA | kMarkC}, {0x347, 0, kMarkC},
    {0x348, 1, kMarkA | kMarkC | P}, {0x341, 14, P},
};
// Adding or dropping a row stops the build until this count is changed with it.
static_assert(sizeof kPlotTable / sizeof kPlotTable[0] == 72, "72 plot rows");

// Whatever a failed creation made, deleted; the record itself is the
// caller's to free.
void Undo(HGLOBAL h) {
  // The lock ends with this function, so the record is unlocked again by the time GPNewPlot frees
  // it.
  GPObjectLock rec(h);
  if (rec) DeleteParts(rec.get());
}

}  // namespace

const GPTypeEntry kGPPlotType = {
    .type = GPOT_PLOT,
    .recordSize = sizeof(GPPlotRecord),
    .create = CreatePlot,
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .restoreFields = RestoreFields,
    .ownGet = GPPlotGet,
    .ownSet = GPPlotSet,
    .table = kPlotTable,
    .tableRows = sizeof kPlotTable / sizeof kPlotTable[0],
    .deleteParts = DeleteParts,
    .onPartFailure = GPDEL_KEEPMARKED,
    .returnsPartFailure = TRUE,
    .reportsWrongType = TRUE,
    .currentAxis = CurrentAxis,
    .validate = GPValidatePlot,
};

// Works in two stages: GPCreateRecord supplies the record and GPInitPlot fills it with parts. If
// the second stage fails, the parts have to go before the record, because the record holds the
// only list of what was made.
HGLOBAL GPNewPlot(HGLOBAL hPage, HGLOBAL hTemplate) {
  HGLOBAL h = GPCreateRecord(&kGPPlotType, hPage, hTemplate);
  if (!h) return h;
  if (GPInitPlot(hPage, h, hTemplate) != 0) {
    Undo(h);
    GPFreeUnfinishedRecord(h);
    return HGLOBAL();
  }
  return h;
}

// Returns 0 or an error code. On an error it deletes nothing itself: what was made so far stays in
// its slots, where Undo finds it. It therefore relies on the slots being zero or its own on entry.
WORD GPInitPlot(HGLOBAL hPage, HGLOBAL hPlot, HGLOBAL hTemplate) {
  // The template's handles are gathered here while it is locked; the lock is dropped before the
  // first part is created.
  WORD templParts[kPartCount] = {}, templCurves[5] = {}, templBands[5] = {};
  HLOCAL templTuples = HLOCAL();
  LONG templCurrent = -1;
  GPObjectLock rec(hPlot);
  if (!rec) return GPERR_CORRUPT;
  LPGPPLOT p = GPPlot(rec.get());
  if (hTemplate) {
    GPObjectLock templ(hTemplate);
    if (!templ || templ->type != GPOT_PLOT) {
      // At this point the region set still names the template's blocks. Without the clearing, Undo
      // would free them through DeleteParts.
      std::memset(&p->regions, 0, sizeof p->regions);
      return GPERR_BADTYPE;
    }
    LPGPPLOT t = GPPlot(templ.get());
    for (int i = 0; i < kPartCount; ++i) templParts[i] = *PartSlot(t, i);
    std::memcpy(templCurves, t->curves, sizeof templCurves);
    std::memcpy(templBands, t->bands, sizeof templBands);
    templTuples = t->tuples;
    // Kept as a position because the copies get handles of their own: if the template's third
    // tuple is current, the copy's third becomes current below.
    templCurrent = GPIndexOfChild(t->tuples, t->currentTuple);
    // Until here the copy's region set is the template's; from here it is
    // its own or empty.
    if (WORD r = GPDuplicateRegionSet(&p->regions, &t->regions)) return r;
  }
  const WORD self = rec->hEgo;
  for (int i = 0; i < kPartCount; ++i) {
    // Without a template the gathered handles are zero, and the part is created with defaults.
    HGLOBAL part = GPCreateTypedObject(hPage, PartType(i), H(templParts[i]), 0);
    if (!part) return GPERR_NOMEMORY;
    *PartSlot(p, i) = GPWord(part);
    GPPlotSetOn(GPWord(part), SOA_OWNER, Number(self));
  }
  if (hTemplate) {
    // One loop over two arrays: 0 to 4 are the curves, 5 to 9 the bands, so i = 7 copies bands[2].
    for (int i = 0; i < 10; ++i) {
      WORD from = i < 5 ? templCurves[i] : templBands[i - 5];
      HGLOBAL f = GPCreateTypedObject(hPage, GPOT_FUNCTION, H(from), 0);
      if (!f) return GPERR_NOMEMORY;
      (i < 5 ? p->curves[i] : p->bands[i - 5]) = GPWord(f);
      GPPlotSetOn(GPWord(f), SOA_OWNER, Number(self));
    }
    // Curves 1 to 4 are given the handle of this plot's own curve 0. This has to wait until the
    // loop above has made them.
    for (int i = 1; i < 5; ++i) GPPlotSetOn(p->curves[i], 0xA0E, p->curves[0]);
    // The template's list is borrowed as input; GPCopyChildList gets the field's address and
    // leaves the copy's list in it. No return may be put between these two lines, since Undo would
    // then delete the template's tuples.
    p->tuples = templTuples;
    if (WORD r = GPCopyChildList(rec.get(), &p->tuples, hPage)) return r;
    p->currentTuple = GPChildAt(p->tuples, templCurrent);
    // Also sets tupleCount, which RestoreFields left at 0.
    GPPlotRenumberTuples(rec.get());
  } else {
    GPPlotSetOn(p->solid, SOA_COLOR, 0x00FFFFFF);
    GPPlotSetOn(p->mainLine, 0x612, 3);
    GPPlotSetOn(p->mainLine, 0x613, 3);
    // The functions come before the first tuple because GPPlotPrepareChild gives a tuple copies of
    // the plot's curves.
    if (WORD r = GPPlotCreateFunctions(rec.get())) return r;
    if (GPPlotAddTuple(rec.get(), 0) != 0) return GPERR_NOMEMORY;
  }
  // Axes are referenced, not owned: DeleteParts does not touch them.
  for (WORD& axis : p->axes) axis = 0;
  return 0;
}

// --- Tuples -------------------------------------------------------------------

void GPPlotRenumberTuples(LPGPOBJECT rec) {
  LPGPPLOT p = GPPlot(rec);
  // Positions count from 0 in list order. After the second of three tuples is removed, the others
  // hold 0 and 1 and the count is 2. Code that changes the list has to call this afterwards.
  std::vector<WORD> tuples = GPListKeys(p->tuples);
  for (size_t i = 0; i < tuples.size(); ++i) GPPlotSetOn(tuples[i], kTuplePosition, Number(DWORD(i)));
  p->tupleCount = WORD(tuples.size());
}

void GPPlotSelectCoordinate(LPGPOBJECT rec) {
  LPGPPLOT p = GPPlot(rec);
  // The plot counts dimensions from 0 and the tuple counts coordinates from 1, so dimension 0
  // selects coordinate 1. The type test also covers a plot with no current tuple.
  if (TypeOf(p->currentTuple) == GPOT_TUPLE)
    GPPlotSetOn(p->currentTuple, kTupleCoordinate, p->currentDimension + 1);
}

// With 0 a new tuple is made; otherwise the given one joins. A tuple already in the list answers 0
// and changes nothing, not even which tuple is current.
GPVALUE GPPlotAddTuple(LPGPOBJECT rec, WORD tuple) {
  LPGPPLOT p = GPPlot(rec);
  bool made = false;
  if (!tuple) {
    HGLOBAL h = GPCreateTypedObject(H(rec->hPage), GPOT_TUPLE, HGLOBAL(), 0);
    if (!h) return GPReportError(reinterpret_cast<LONG_PTR>(rec), 0, GPERR_NOMEMORY, GPOP_SET | GPOT_PLOT);
    tuple = GPWord(h);
    made = true;
  } else if (TypeOf(tuple) != GPOT_TUPLE) {
    return GPERR_BADTYPE;
  } else if (GPIndexOfChild(p->tuples, tuple) >= 0) {
    return 0;
  }
  // In the list before it hears of its owner, so that a failing append
  // leaves the tuple where it was.
  if (!AppendListElement(&p->tuples, tuple, 0)) {
    // Only a tuple made here is deleted; one that was passed in still belongs to the caller.
    if (made) GPDELETEOBJECTDIRECT(H(tuple));
    return GPReportError(reinterpret_cast<LONG_PTR>(rec), 0x306, GPERR_NOMEMORY, GPOP_SET | GPOT_PLOT);
  }
  GPPlotSetOn(tuple, SOA_OWNER, Number(rec->hEgo));
  // Setting the owner runs the tuple's own code, which may have changed the list. A tuple no
  // longer in it must not become current.
  if (GPIndexOfChild(p->tuples, tuple) < 0) return 0;
  p->currentTuple = tuple;
  GPPlotRenumberTuples(rec);
  GPPlotSelectCoordinate(rec);
  return 0;
}

GPVALUE GPPlotDeleteCurrentTuple(LPGPOBJECT rec) {
  LPGPPLOT p = GPPlot(rec);
  WORD tuple = p->currentTuple;
  // Only a tuple of the list is the plot's to delete.
  if (!tuple || GPIndexOfChild(p->tuples, tuple) < 0) return GPERR_BADVALUE;
  // Taken off the list before it is deleted, so the list does not hold a dead handle while the
  // deletion runs.
  DeleteElement(&p->tuples, tuple);
  GPDELETEOBJECTDIRECT(H(tuple));
  p->currentTuple = GPChildAt(p->tuples, 0);
  GPPlotRenumberTuples(rec);
  GPPlotSelectCoordinate(rec);
  return 0;
}

// Takes a tuple off the list without deleting it, for a tuple that lives on elsewhere. The current
// tuple changes only if it was the one released; a tuple not in the list is ignored.
void GPPlotReleaseTuple(LPGPOBJECT rec, WORD tuple) {
  LPGPPLOT p = GPPlot(rec);
  if (GPIndexOfChild(p->tuples, tuple) < 0) return;
  DeleteElement(&p->tuples, tuple);
  if (p->currentTuple == tuple) p->currentTuple = GPChildAt(p->tuples, 0);
  GPPlotRenumberTuples(rec);
}

// --- Data formats -------------------------------------------------------------

DWORD GPDataFormatTraits(WORD format) {
  static constexpr DWORD kTraits[9] = {0,          0,          0x00000120, 0x00000210, 0x00021210,
                                       0x00012120, 0x00003000, 0x00020210, 0x00010120};
  // A format above 8 gets no traits, the same answer as formats 0 and 1.
  return format < 9 ? kTraits[format] : 0;
}

namespace {

// Bit n: format n allowed, by plot type.
constexpr WORD kFormatsAllowed[8] = {
    0,
    (1 << 1) | (1 << 4) | (1 << 5) | (1 << 6) | (1 << 7) | (1 << 8),
    (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5),
    (1 << 2) | (1 << 3),
    (1 << 4) | (1 << 5),
    0,
    1 << 1,
    1 << 1,
};

// The averaged bit wins over the fixed one when both are set; with neither the kind is 8.
WORD SourceKind(DWORD traits, DWORD averaged, DWORD fixed) {
  return traits & averaged ? 7 : traits & fixed ? 10 : 8;
}

}  // namespace

void GPPlotApplyFormat(LPGPOBJECT rec, WORD tuple) {
  LPGPPLOT p = GPPlot(rec);
  DWORD traits = GPDataFormatTraits(p->dataFormat);
  WORD statistic = p->plotType == 4 ? (p->boxPercentiles ? 1000 : 1001) : 102;
  // Format 4 has traits 0x21210: coordinate 1 finds 0x1000 and gets kind 7 with a statistic,
  // coordinate 2 finds 0x20000 and gets 10, coordinate 3 gets 8.
  for (WORD c = 1; c <= 3; ++c) {
    // Selects the coordinate that the source kind and statistic below apply to, so it has to come
    // first.
    GPPlotSetOn(tuple, kTupleCoordinate, c);
    WORD kind = c == 1 ? SourceKind(traits, 0x1000, 0x10000)
              : c == 2 ? SourceKind(traits, 0x2000, 0x20000)
                       : 8;
    GPPlotSetOn(tuple, kTupleSourceKind, kind);
    if (kind == 7) GPPlotSetOn(tuple, kTupleStatistic, statistic);
  }
  // The loop left the tuple's selector at 3; this puts the current tuple back on the plot's
  // dimension.
  GPPlotSelectCoordinate(rec);
}

GPVALUE GPPlotSetDataFormat(LPGPOBJECT rec, WORD format, WORD FAR* request) {
  LPGPPLOT p = GPPlot(rec);
  // The plot type is checked before it indexes the table. Type 2, for example, accepts formats 2
  // to 5, while types 0 and 5 accept none.
  if (format < 1 || format > 8 || p->plotType > 7 || !(kFormatsAllowed[p->plotType] & (1 << format)))
    return GPERR_BADVALUE;
  // Setting the same format again does not touch the tuples or mark the data stale.
  if (format == p->dataFormat) {
    *request = 0;
    return 0;
  }
  // Stored before the loop because GPPlotApplyFormat reads the format from the plot.
  p->dataFormat = format;
  for (WORD tuple : GPListKeys(p->tuples)) GPPlotApplyFormat(rec, tuple);
  GPPlotSelectCoordinate(rec);
  rec->wFlags |= GPPLOT_DATASTALE;
  // Exactly one of 0x8000 and 0x4000 is set afterwards. Formats 3, 4 and 7 carry trait 0x10 and
  // take 0x8000; the others take 0x4000.
  if (GPDataFormatTraits(format) & 0x10)
    p->fitFlags = (p->fitFlags | 0x8000) & ~DWORD(0x4000);
  else
    p->fitFlags = (p->fitFlags | 0x4000) & ~DWORD(0x8000);
  return 0;
}

// --- Children -----------------------------------------------------------------

void GPPlotPrepareChild(LPGPOBJECT rec, WORD child) {
  LPGPPLOT p = GPPlot(rec);
  switch (TypeOf(child)) {
    case GPOT_TEXT:
      GPPlotSetOn(child, kTextPlot, Number(rec->hEgo));
      break;
    case GPOT_TUPLE: {
      GPPlotSetOn(child, kTupleWorksheet, p->worksheet);
      // The tuple takes each copy into the slot the function selector names.
      WORD saved = p->functionSelector;
      for (WORD n = 1; n <= 5; ++n) {
        HGLOBAL f = GPCreateTypedObject(H(rec->hPage), GPOT_FUNCTION, H(p->curves[n - 1]), 0);
        // Leaves just the loop: the tuple still gets its order, flags, format and extent below.
        if (!f) break;
        p->functionSelector = n;
        GPVALUE r = GPPlotSetOn(child, kTupleFunction, Number(GPWord(f)));
        // Restored before the checks that may break out, so the plot's own selector survives each
        // way out of the loop.
        p->functionSelector = saved;
        // The copy's owner, not the returned code, tells whether the tuple took it. A copy that
        // was not taken belongs to nobody and is deleted here.
        if (WORD(GPPlotGetOn(GPWord(f), SOA_OWNER)) != child) {
          GPDELETEOBJECTDIRECT(f);
          break;
        }
        if (r) break;
      }
      GPPlotSetOn(child, 0x319, Number(DWORD(LONG(p->regressionOrder))));
      GPPlotSetOn(child, 0x31A, Number(p->fitFlags));
      GPPlotApplyFormat(rec, child);
      // The value is the address of the plot's extent, not a number.
      GPPlotSetOn(child, SOA_PRIV_UPDATEEXTENT, reinterpret_cast<GPVALUE>(&rec->rcExtent));
      break;
    }
    default:
      break;
  }
}

extern "C" {

HGLOBAL GPCREATEPLOT(HGLOBAL hPage) { return GPNewPlot(hPage, HGLOBAL()); }

GPVALUE GPGETPLOTATTRIBUTEDIRECT(HGLOBAL hPlot, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hPlot, GPOT_PLOT, wAttr, lpArg, GPPlotGet);
}

GPVALUE GPSETPLOTATTRIBUTEDIRECT(HGLOBAL hPlot, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hPlot, GPOT_PLOT, wAttr, value, GPPlotSet);
}

GPVALUE GPGETPLOTATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg) {
  // Takes a page and works on its current plot. With no current plot the answer is 0, which a
  // caller cannot tell from an attribute whose value is 0.
  HGLOBAL plot = GPResolveCurrent(hPage, GPOT_PLOT);
  return plot ? GPGETPLOTATTRIBUTEDIRECT(plot, wAttr, lpArg) : 0;
}

GPVALUE GPSETPLOTATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value) {
  HGLOBAL plot = GPResolveCurrent(hPage, GPOT_PLOT);
  // With no current plot nothing is set and the answer is still 0.
  return plot ? GPSETPLOTATTRIBUTEDIRECT(plot, wAttr, value) : 0;
}

}  // extern "C"
