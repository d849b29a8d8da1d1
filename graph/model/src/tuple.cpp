// Tuples: creation with their region data and five functions, the region
// attributes of the current coordinate, the regression flags passed on to
// the functions, column changes and copies, and the functions reached by the
// plot's selector.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

#include <cstring>

namespace {

// Implements the tuple object: a record holding six region sets and five function handles,
// registered through kGPTupleType. TupleSet and TupleGet address one current coordinate, so 0x903
// has to choose it before the region attributes are written or read. Attributes in the 0x600 and
// 0xA00 ranges are not kept here but go to the function picked by the selector of the owning plot.
// Changes to data mark the record with GPTUPLE_DATACHANGED, and reads that depend on the data
// validate first. Creation gives the tuple its own copies of a template's blocks and functions,
// and DeleteParts releases them.
LPGPTUPLE Tuple(LPGPOBJECT rec) { return reinterpret_cast<LPGPTUPLE>(rec); }
GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
// Widening through LONG keeps the sign: -1 becomes 0xFFFFFFFF, where a direct WORD conversion
// would give 0xFFFF.
GPVALUE Signed(short x) { return Number(static_cast<DWORD>(static_cast<LONG>(x))); }

constexpr WORD kPlotFunctionSelector = 0x312;
constexpr WORD kPlotDataChanged = 0x3A9;

// A first column of -1 marks a region without columns; ReadsColumn, the link attributes and the
// column import all test for it. The row range 0 to 0xFFFF spans every WORD row number.
void InitRegion(GPNumberRegion& r) {
  r = GPNumberRegion{};
  r.kind = 8;
  r.statistics[1] = QZRealFromLongDouble(100);
  r.statistics[0] = QZRealFromLongDouble(0);
  r.constant = QZRealFromLongDouble(0);
  r.firstColumn = -1;
  r.lastColumn = 0;
  r.firstRow = 0;
  r.lastRow = 0xFFFF;
  r.columnStep = 1;
  r.rowStep = 1;
}

// Sets all four regions of all six sets, including those the tuple type does not use. The type is
// stored in the tuple and repeated in every set, and the 0x905 case keeps the two equal.
WORD InitDefaults(LPGPOBJECT rec) {
  LPGPTUPLE t = Tuple(rec);
  t->tupleType = 2;
  for (GPRegionSet& set : t->sets) {
    set.setType = 2;
    for (GPNumberRegion& r : set.regions) InitRegion(r);
  }
  return 0;
}

// The coordinates a tuple type uses.
int UsedRegions(WORD tupleType) {
  switch (tupleType) {
    case 3:
    case 4:
    case 5:
      return 3;
    case 6:
      return 1;
    default:
      return 2;
  }
}

// The current region index, kept inside the three coordinates.
WORD Current(const GPTupleRecord FAR* t) { return GPTupleRegionIndex(t); }

// The plot's function selector (1..5), else 0.
WORD SelectedSlot(LPGPOBJECT rec) {
  // Both 0 and 0xFFFF stand for no owner, so neither is ever asked for its selector.
  if (!rec->hOwner || rec->hOwner == 0xFFFF) return 0;
  GPVALUE v = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(rec->hOwner), kPlotFunctionSelector, nullptr);
  // Anything outside 1 to 5 becomes 0, which lets callers index functions[slot - 1] after a single
  // test for zero.
  return v >= 1 && v <= 5 ? WORD(v) : 0;
}

// Whether a column is one the region reads: between its first and last
// column, a whole number of steps from the first. A region without a step
// reads its first column only.
bool ReadsColumn(const GPNumberRegion& r, short column) {
  if (r.firstColumn == -1) return false;
  if (r.columnStep == 0) return column == r.firstColumn;
  // The range may be stored in either direction. With first 10, last 4 and step -3, the bounds are
  // 4 and 10; column 7 gives -3 % 3 = 0 and is read, column 8 gives -2 and is not.
  short lo = r.firstColumn < r.lastColumn ? r.firstColumn : r.lastColumn;
  short hi = r.firstColumn < r.lastColumn ? r.lastColumn : r.firstColumn;
  if (column < lo || column > hi) return false;
  int step = r.columnStep < 0 ? -r.columnStep : r.columnStep;
  return (int(column) - r.firstColumn) % step == 0;
}

void PassRegressionFlags(LPGPTUPLE t) {
  const DWORD f = t->regressionFlags;
  // Every flag yields a command whether it is set or clear, so a function ends up matching the
  // tuple whatever it held before. Flags of 0x4000 alone send 0x22, 0x05, 0x0A and 0x4002.
  const GPVALUE commands[4] = {
      (f & 0x1000) ? 0x21 : 0x22,
      (f & 0x4000) ? 0x05 : 0x06,
      (f & 0x8000) ? 0x09 : 0x0A,
      (f & 0x10000) ? 0x4001 : 0x4002,
  };
  for (WORD fn : t->functions) {
    if (!fn) continue;
    for (GPVALUE c : commands) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(fn), 0xA01, c);
  }
}

GPVALUE ToFunction(WORD fn, WORD wAttr, GPVALUE value) {
  return fn ? GPSETOBJECTATTRIBUTEDIRECT(GPHandle(fn), wAttr, value) : 0;
}

// Returns TRUE for an attribute handled here, even when its value is rejected and nothing changes;
// FALSE is kept for unknown attributes. Cases that need no repaint clear GPF_NEEDSREDRAW in
// *request.
BOOL TupleSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
              WORD FAR* request) {
  LPGPTUPLE t = Tuple(rec);
  const WORD low = LOWORD(value);
  const WORD cur = Current(t);
  GPNumberRegion& primary = t->sets[0].regions[cur];
  *result = 0;
  // Edits the current coordinate in sets 0 to 2 only. The cases that loop over t->sets reach all
  // six sets instead, so the choice of loop matters when a case is added.
  auto threeSets = [&](auto edit) {
    for (int s = 0; s < 3; ++s) edit(t->sets[s].regions[cur]);
  };
  if ((wAttr >= 0x600 && wAttr <= 0x6FF) || (wAttr >= 0xA00 && wAttr <= 0xAFF)) {
    // Without a selected slot, the 0xA00 range is sent to all five functions and leaves *result at
    // 0, while the 0x600 range is dropped.
    WORD slot = SelectedSlot(rec);
    if (slot) {
      *result = ToFunction(t->functions[slot - 1], wAttr, value);
    } else if (wAttr >= 0xA00) {
      for (WORD fn : t->functions) ToFunction(fn, wAttr, value);
    }
    return TRUE;
  }
  switch (wAttr) {
    case 0x902:
      t->tupleValue902 = low;
      return TRUE;
    case 0x903:
      // The attribute counts coordinates from 1 and the record from 0, so 3 selects index 2. Other
      // values leave the current coordinate as it was.
      if (low >= 1 && low <= 3) GPSetTupleRegionIndex(t, WORD(low - 1));
      *request &= WORD(~GPF_NEEDSREDRAW);
      return TRUE;
    case 0x905:
      if (low >= 2 && low <= 6) {
        t->tupleType = low;
        for (GPRegionSet& set : t->sets) set.setType = low;
      }
      return TRUE;
    case 0x908:
      GPResetTupleRegionRows(t, short(low));
      rec->wFlags |= GPTUPLE_DATACHANGED;
      return TRUE;
    case 0x909:
    case 0x90A:
      // Sets 1 and 2 can be linked only once set 0 has a column in its first coordinate; until
      // then the request is ignored and the data is not marked as changed.
      if (t->sets[0].regions[0].firstColumn == -1) return TRUE;
      GPLinkTupleRegionRows(t, wAttr == 0x909 ? 1 : 2, short(low));
      rec->wFlags |= GPTUPLE_DATACHANGED;
      return TRUE;
    case 0x90B:
      GPSetTupleRegionRowCount(t, short(low));
      rec->wFlags |= GPTUPLE_DATACHANGED;
      return TRUE;
    case 0x911:
      threeSets([&](GPNumberRegion& r) { r.rowStep = short(low); });
      return TRUE;
    case 0x912:
      threeSets([&](GPNumberRegion& r) { r.columnStep = short(low); });
      return TRUE;
    case 0x913:
      threeSets([&](GPNumberRegion& r) { r.firstRow = low; });
      return TRUE;
    case 0x914:
      threeSets([&](GPNumberRegion& r) { r.lastRow = low; });
      return TRUE;
    case 0x915:
      t->sets[0].regions[cur].kind = low;
      t->sets[1].regions[cur].kind = low;
      return TRUE;
    case 0x916:
      // The index belongs to the whole tuple, so it is repeated in the first three regions of
      // every set, not just in the current one.
      t->curveIndex = low;
      for (GPRegionSet& set : t->sets)
        for (int i = 0; i < 3; ++i) set.regions[i].fixedIndex = low;
      return TRUE;
    case 0x917:
      primary.regionValue917 = low;
      return TRUE;
    case 0x3A7:
    case 0x9A1:
      for (GPRegionSet& set : t->sets)
        for (int i = 0; i < 3; ++i) {
          set.regions[i].dataMode = 1;
          set.regions[i].dataHandle = low;
        }
      return TRUE;
    case 0x9A0: {
      // The slot's function is replaced only by another live function, and
      // only when the plot names a slot.
      WORD slot = SelectedSlot(rec);
      // The test for the same handle matters: without it, setting the function already in the slot
      // would delete it below and leave the slot naming a deleted object.
      if (!slot || !low || low == t->functions[slot - 1] ||
          GPGETOBJECTTYPE(GPHandle(low)) != GPOT_FUNCTION)
        return TRUE;
      WORD old = t->functions[slot - 1];
      // The slot takes the new handle before the old function is deleted, so the record never
      // names a deleted function during those calls.
      t->functions[slot - 1] = low;
      if (old) {
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(old), SOA_OWNER, 0);
        GPDELETEOBJECTDIRECT(GPHandle(old));
      }
      GPSETOBJECTATTRIBUTEDIRECT(GPHandle(low), SOA_OWNER, Number(rec->hEgo));
      return TRUE;
    }
    case 0x9A2:
      rec->wFlags |= GPTUPLE_DATACHANGED;
      *request &= WORD(~GPF_NEEDSREDRAW);
      return TRUE;
    case 0x319:
      // A value out of range falls back to 0 and is not clamped: 11 gives 0, and so does 0xFFFF,
      // which reads as -1.
      t->regressionOrder = short(low) >= 0 && short(low) <= 10 ? short(low) : 0;
      return TRUE;
    case 0x31A: {
      DWORD old = t->regressionFlags;
      DWORD word = old;
      *result = Number(GPApplyFlagCommand(&word, DWORD(value)));
      // At least one of 0x4000 and 0x8000 stays set. If a command leaves both clear, one that
      // names 0x4000 switches 0x8000 on, and any other switches 0x4000 on; a word of 0x1000 thus
      // becomes 0x9000 or 0x5000.
      if (!(word & 0xC000)) word |= (DWORD(value) & 0x4000) ? 0x8000 : 0x4000;
      // Stored before the call because PassRegressionFlags reads the flags from the record.
      t->regressionFlags = word;
      PassRegressionFlags(t);
      return TRUE;
    }
    case SOA_VALIDATE:
      GPValidateTuple(rec);
      *request &= WORD(~GPF_NEEDSREDRAW);
      return TRUE;
    case SOA_PRIV_UPDATEEXTENT: {
      auto rect = reinterpret_cast<const RECT16 FAR*>(value);
      // A null rectangle keeps the present extent, but the attribute is still passed to the
      // functions.
      if (rect) rec->rcExtent = *rect;
      for (WORD fn : t->functions) ToFunction(fn, wAttr, value);
      return TRUE;
    }
    case SOA_COLUMNCHANGED: {
      *request &= WORD(~GPF_NEEDSREDRAW);
      const int used = UsedRegions(t->tupleType);
      for (int s = 0; s < 3; ++s) {
        GPRegionSet& set = t->sets[s];
        bool hit = false;
        // One match marks the whole set: for tuple type 2, a column read only by region 1 flags
        // regions 0 and 1. The owner is told once for each set that matches, so up to three times
        // per change.
        for (int i = 0; i < used; ++i) hit = hit || ReadsColumn(set.regions[i], short(low));
        if (!hit) continue;
        for (int i = 0; i < used; ++i) set.regions[i].regionFlags |= 1;
        if (rec->hOwner && rec->hOwner != 0xFFFF)
          GPSETOBJECTATTRIBUTEDIRECT(GPHandle(rec->hOwner), kPlotDataChanged, 0);
        rec->wFlags |= GPTUPLE_DATACHANGED;
      }
      return TRUE;
    }
    case SOA_ADDCHILD: {
      WORD type = GPGETOBJECTTYPE(GPHandle(low));
      if (type != GPOT_FUNCTION) AUXprintf(0, "What else does a tuple own? %d", int(type));
      *request = 0;
      return TRUE;
    }
    case SOA_REMOVECHILD:
      *request = 0;
      return TRUE;
    case SOA_ADOPTCOLUMNS: {
      auto* map = reinterpret_cast<GPColumnMap FAR*>(value);
      if (!map) return TRUE;
      for (GPRegionSet& set : t->sets)
        for (int i = 0; i < 3; ++i) {
          GPNumberRegion& r = set.regions[i];
          if (r.firstColumn == -1) continue;
          // The import needs the old column numbers, so it must run before the two remaps
          // overwrite them.
          GPImportColumns(map, r.dataHandle, r.firstColumn, r.lastColumn);
          r.firstColumn = GPRemapColumn(map, r.dataHandle, r.firstColumn);
          r.lastColumn = GPRemapColumn(map, r.dataHandle, r.lastColumn);
        }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL TupleGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPTUPLE t = Tuple(rec);
  // A reference and not a copy, so that values read after validate() are the refreshed ones.
  const GPNumberRegion& primary = t->sets[0].regions[Current(t)];
  // Runs only while the record is flagged as needing validation. Plain settings such as the type,
  // kind and curve index are returned without it.
  auto validate = [&] {
    if (rec->wFlags & GPF_NEEDSVALIDATION) GPValidateTuple(rec);
  };
  *result = 0;
  if ((wAttr >= 0x600 && wAttr <= 0x6FF) || (wAttr >= 0xA00 && wAttr <= 0xAFF)) {
    WORD slot = SelectedSlot(rec);
    // With no slot selected, or an empty one, the result stays 0 and the attribute still counts as
    // handled.
    if (slot && t->functions[slot - 1])
      *result = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(t->functions[slot - 1]), wAttr, lpArg);
    return TRUE;
  }
  switch (wAttr) {
    case 0x902:
      *result = Number(t->tupleValue902);
      return TRUE;
    case 0x903:
      *result = Number(t->currentRegion + 1);
      return TRUE;
    case 0x905:
      *result = Number(t->tupleType);
      return TRUE;
    // The offset from 0x908 picks the set, so 0x90A reads set 2. The result is signed and an unset
    // column arrives as -1.
    case 0x908:
    case 0x909:
    case 0x90A:
      validate();
      *result = Signed(t->sets[wAttr - 0x908].regions[Current(t)].firstColumn);
      return TRUE;
    case 0x90B:
      validate();
      // Columns 3 to 7 give 5; if either end is -1 the count stays 0.
      if (primary.firstColumn != -1 && primary.lastColumn != -1)
        *result = Signed(short(primary.lastColumn - primary.firstColumn + 1));
      return TRUE;
    case 0x90C:
    case 0x90D:
    case 0x90E:
    case 0x90F:
      validate();
      // The caller's buffer must hold 10 bytes, the size of one stored real. A null pointer copies
      // nothing and still returns TRUE.
      if (lpArg) std::memcpy(lpArg, primary.statistics[wAttr - 0x90C].bytes, 10);
      return TRUE;
    case 0x910:
      validate();
      *result = Number(GPTuplePointCount(t));
      return TRUE;
    case 0x911:
      validate();
      *result = Signed(primary.rowStep);
      return TRUE;
    case 0x912:
      validate();
      *result = Signed(primary.columnStep);
      return TRUE;
    case 0x913:
      validate();
      *result = Number(primary.firstRow);
      return TRUE;
    case 0x914:
      validate();
      *result = Number(primary.lastRow);
      return TRUE;
    case 0x915:
      *result = Number(primary.kind);
      return TRUE;
    case 0x916:
      *result = Number(t->curveIndex);
      return TRUE;
    case 0x917:
      *result = Number(primary.regionValue917);
      return TRUE;
    case 0x9A3:
      if (lpArg) std::memcpy(lpArg, t->regressionBlock, sizeof t->regressionBlock);
      return TRUE;
    default:
      return FALSE;
  }
}

// The functions (stopping at the first failure), then every set's blocks.
WORD DeleteParts(LPGPOBJECT rec) {
  LPGPTUPLE t = Tuple(rec);
  WORD result = 0;
  for (WORD& fn : t->functions) {
    if (!fn) continue;
    // A slot is cleared only after its delete succeeds, so a function that refuses stays named in
    // the record, as do those after it. The region sets are freed either way and the failure code
    // is returned.
    result = GPDELETEOBJECTDIRECT(GPHandle(fn));
    if (result) break;
    fn = 0;
  }
  for (GPRegionSet& set : t->sets) GPFreeRegionSet(&set);
  return result;
}

constexpr DWORD P = 0x00800000;

constexpr GPAttributeDescriptor kTupleTable[] = {
    {0x902, 7, P},  {0x905, 2, P},  {0x916, 2, P},  {0x906, 0, 0},  {0x903, 0, 0x00811003},
    {0x908, 2, P},  {0x909, 2, P},  {0x90A, 2, P},  {0x90B, 2, P},  {0x911, 2, P},
    {0x912, 2, P},  {0x913, 2, P},  {0x914, 2, P},  {0x915, 2, P},  {0x917, 2, 0x00802000},
    {0x90C, 10, 0}, {0x90D, 10, 0}, {0x90E, 10, 0}, {0x90F, 10, 0}, {0x910, 6, 0},
};
static_assert(sizeof kTupleTable / sizeof kTupleTable[0] == 20, "20 tuple rows");

// Declared ahead because the type entry names CreateTuple, whose body in turn passes that entry to
// GPCreateRecord.
HGLOBAL CreateTuple(HGLOBAL hPage, HGLOBAL hTemplate);

}  // namespace

const GPTypeEntry kGPTupleType = {
    .type = GPOT_TUPLE,
    .recordSize = sizeof(GPTupleRecord),
    .create = CreateTuple,
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .ownGet = TupleGet,
    .ownSet = TupleSet,
    .table = kTupleTable,
    .tableRows = sizeof kTupleTable / sizeof kTupleTable[0],
    .deleteParts = DeleteParts,
    .returnsPartFailure = TRUE,
    .validate = GPValidateTuple,
};

// Expects copy to hold the template's field values already and replaces only the block handles.
// Returns 0 on success and also when either pointer is null.
WORD GPDuplicateRegionSet(GPRegionSet FAR* copy, const GPRegionSet FAR* templ) {
  if (!copy || !templ) return 0;
  // Nothing the template owns is named by the copy until it has its own.
  for (GPNumberRegion& r : copy->regions) {
    // Clearing the handles first lets the failure path call GPFreeRegionSet on the copy without
    // releasing blocks that belong to the template.
    if (r.dataMode == 2) r.dataHandle = 0;
    if (r.constantIsList) r.valueList = 0;
  }
  bool failed = false;
  for (int i = 0; i < 4 && !failed; ++i) {
    const GPNumberRegion& from = templ->regions[i];
    GPNumberRegion& to = copy->regions[i];
    if (from.dataMode == 2 && from.dataHandle) {
      // The product is formed in 64 bits so that it cannot wrap: a count of 0x10000000 would need
      // 0x100000000 bytes, one more than a DWORD holds, and is refused. A count of 0 beside an
      // existing block takes the same failure path.
      unsigned long long bytes = (unsigned long long)from.valueCount * 16;
      HGLOBAL h = bytes > 0 && bytes <= 0xFFFFFFFFull
                      ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(bytes))
                      : HGLOBAL();
      if (!h) {
        failed = true;
        break;
      }
      void* dst = GlobalLock(h);
      const void* src = GlobalLock(GPHandle(from.dataHandle));
      if (dst && src) {
        DWORD n = GlobalSize(GPHandle(from.dataHandle));
        DWORD room = GlobalSize(h);
        // Copies the smaller of the two sizes. If the template's block is shorter than its count
        // implies, the rest stays zero from GMEM_ZEROINIT.
        std::memcpy(dst, src, n < room ? n : room);
      }
      if (src) GlobalUnlock(GPHandle(from.dataHandle));
      if (dst) GlobalUnlock(h);
      if (!src) {
        GlobalFree(h);  // a template block that cannot be read gives none
        h = HGLOBAL();
      }
      to.dataHandle = GPWord(h);
    }
    if (from.constantIsList && from.valueList) {
      HGLOBAL h = GPCopyGlobalBlock(GPHandle(from.valueList));
      if (!h) {
        failed = true;
        break;
      }
      to.valueList = GPWord(h);
    }
  }
  if (!failed) return 0;
  GPFreeRegionSet(copy);
  return GPERR_NOMEMORY;
}

namespace {

// The record, its region data (with a template), then its five functions,
// functions 2 to 5 linked to function 1. Anything that cannot be made
// undoes the creation and leaves the template's parts alone.
HGLOBAL CreateTuple(HGLOBAL hPage, HGLOBAL hTemplate) {
  HGLOBAL h = GPCreateRecord(&kGPTupleType, hPage, hTemplate);
  if (!h) return h;
  WORD templFunctions[5] = {};
  bool ok = true;
  {
    GPObjectLock rec(h);
    LPGPTUPLE t = rec.as<GPTupleRecord>();
    // The new record starts out with the template's function handles. They are saved as models for
    // the new functions and cleared at once, so that no undo path can delete the template's own.
    std::memcpy(templFunctions, t->functions, sizeof templFunctions);
    std::memset(t->functions, 0, sizeof t->functions);
    if (hTemplate) {
      GPObjectLock templ(hTemplate);
      const GPTupleRecord* from = templ ? templ.as<GPTupleRecord>() : nullptr;
      for (int s = 0; s < 6; ++s) {
        if (!from || GPDuplicateRegionSet(&t->sets[s], &from->sets[s]) != 0) {
          // If set 2 fails, sets 0 and 1 own fresh blocks and are freed, while sets 2 to 5 only
          // have their handles cleared. An unreadable template stops at set 0, with nothing to
          // free.
          for (int before = 0; before < s; ++before) GPFreeRegionSet(&t->sets[before]);
          // The rest still name the template's blocks.
          for (int after = s; after < 6; ++after)
            for (GPNumberRegion& r : t->sets[after].regions) {
              if (r.dataMode == 2) r.dataHandle = 0;
              if (r.constantIsList) r.valueList = 0;
            }
          ok = false;
          break;
        }
      }
    } else {
      std::memset(templFunctions, 0, sizeof templFunctions);
    }
  }
  if (!ok) {
    GPReportError(0, 0, GPERR_NOMEMORY, GPOP_CREATE | GPOT_TUPLE);
    GPFreeUnfinishedRecord(h);
    return HGLOBAL();
  }
  HGLOBAL made[5] = {};
  for (int i = 0; i < 5; ++i) {
    made[i] = GPCreateTypedObject(hPage, GPOT_FUNCTION, GPHandle(templFunctions[i]), 0);
    if (!made[i]) {
      // Only the functions made so far are deleted: a failure at i = 3 removes 0 to 2. Their slots
      // are then zeroed and the region blocks freed before the record itself goes.
      for (int j = 0; j < i; ++j) GPDELETEOBJECTDIRECT(made[j]);
      {
        GPObjectLock rec(h);
        std::memset(rec.as<GPTupleRecord>()->functions, 0, sizeof(WORD) * 5);
        for (GPRegionSet& set : rec.as<GPTupleRecord>()->sets) GPFreeRegionSet(&set);
      }
      GPFreeUnfinishedRecord(h);
      return HGLOBAL();
    }
    {
      // The lock covers just this write and is released before the function is told its owner.
      GPObjectLock rec(h);
      rec.as<GPTupleRecord>()->functions[i] = GPWord(made[i]);
    }
    GPSETOBJECTATTRIBUTEDIRECT(made[i], SOA_OWNER, Number(GPWord(h)));
  }
  if (!hTemplate) {
    // Static, so the address handed to the function stays valid after this call returns.
    static const QZREAL zeros[2] = {};
    GPSETOBJECTATTRIBUTEDIRECT(made[0], 0xA02, 1);
    GPSETOBJECTATTRIBUTEDIRECT(made[0], 0xA07, 0x100);
    GPSETOBJECTATTRIBUTEDIRECT(made[0], 0xA08, reinterpret_cast<GPVALUE>(zeros));
    for (int i = 1; i < 5; ++i) {
      GPSETOBJECTATTRIBUTEDIRECT(made[i], 0xA02, 0);
      GPSETOBJECTATTRIBUTEDIRECT(made[i], 0xA07, 0);
      GPSETOBJECTATTRIBUTEDIRECT(made[i], 0xA04, 1);
      GPSETOBJECTATTRIBUTEDIRECT(made[i], 0xA04, 0x10008);
    }
  }
  // Done with a template as well, since functions 2 to 5 must refer to this tuple's first function
  // and not to the template's.
  for (int i = 1; i < 5; ++i) GPSETOBJECTATTRIBUTEDIRECT(made[i], 0xA0E, GPWord(made[0]));
  return h;
}

}  // namespace

HGLOBAL GPCreateTuple(HGLOBAL hPage) { return GPCreateTypedObject(hPage, GPOT_TUPLE, HGLOBAL(), 0); }

// Callers pass a handle, while TupleGet works on a record pointer; the shared typed getter stands
// between them and is given the expected type.
GPVALUE GPGetTupleAttributeDirect(HGLOBAL hTuple, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hTuple, GPOT_TUPLE, wAttr, lpArg, TupleGet);
}

GPVALUE GPSetTupleAttributeDirect(HGLOBAL hTuple, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hTuple, GPOT_TUPLE, wAttr, value, TupleSet);
}
