/*
 * Supplies small object types as tables of hooks, with the calls that register them and the
 * counters that show how many heap blocks are alive. Install fills the registry and empties the
 * notes, so it belongs before the objects a test makes. From then on the object model calls the
 * hooks, which for the larger types view the record as a TestRecord and work on its child list,
 * current handles or failure word. OwnerSet also writes to the one note list that tests read
 * through LorvaTestNotes.
 */
#include "test_types.h"

#include "../src/testing_seams.h"

namespace {

// Valid only for types whose recordSize is sizeof(TestRecord): kLeaf and kWideHit allocate just
// the header, so their hooks must not read past it.
TestRecord FAR* Rec(LPGPOBJECT rec) { return reinterpret_cast<TestRecord FAR*>(rec); }

HLOCAL FAR* ChildList(LPGPOBJECT rec) { return &Rec(rec)->children; }
WORD CurrentObject(LPGPOBJECT rec) { return Rec(rec)->current[0]; }
WORD CurrentGraph(LPGPOBJECT rec) { return Rec(rec)->current[1]; }
WORD CurrentPlot(LPGPOBJECT rec) { return Rec(rec)->current[2]; }
WORD CurrentAxis(LPGPOBJECT rec) { return Rec(rec)->current[3]; }

WORD CopyChildren(LPGPOBJECT copy, HGLOBAL page) {
  return GPCopyChildList(copy, &Rec(copy)->children, page);
}
WORD DeleteChildren(LPGPOBJECT rec) { return GPDeleteChildList(&Rec(rec)->children); }
WORD FailOnDemand(LPGPOBJECT rec) { return Rec(rec)->failDelete; }

// Owners hear of children joining and leaving, and say nothing else.
// SBA_APPEND puts the value into the list, as a bag does.
BOOL OwnerSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr != SOA_ADDCHILD && wAttr != SOA_REMOVECHILD && wAttr != SBA_APPEND) return FALSE;
  LorvaTestNotes().push_back({rec->hEgo, wAttr, WORD(value)});
  // A child announced by SOA_ADDCHILD is only noted; the list itself changes for SBA_APPEND alone.
  if (wAttr == SBA_APPEND) AppendListElement(&Rec(rec)->children, WORD(value), 0);
  *result = 0;
  *request = 0;
  return TRUE;
}

BOOL WideHitGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  if (wAttr != SOA_HITEXTENT) return FALSE;
  if (lpArg) {
    // The y axis points up, so growing adds to top and takes from bottom: {10, 50, 40, 30} becomes
    // {-90, 150, 140, -70}.
    const RECT16& r = rec->rcExtent;
    *static_cast<RECT16*>(lpArg) = {short(r.left - 100), short(r.top + 100), short(r.right + 100),
                                    short(r.bottom - 100)};
  }
  *result = sizeof(RECT16);
  return TRUE;
}

}  // namespace

std::vector<OwnerNote>& LorvaTestNotes() {
  static std::vector<OwnerNote> notes;
  return notes;
}

namespace testtypes {

const GPTypeEntry kPage = {
    .type = GPOT_PAGE,
    .recordSize = sizeof(TestRecord),
    .copyParts = CopyChildren,
    .ownSet = OwnerSet,
    .deleteParts = DeleteChildren,
    .onPartFailure = GPDEL_KEEPMARKED,
    .childList = ChildList,
    .currentObject = CurrentObject,
    .currentGraph = CurrentGraph,
};

const GPTypeEntry kGraph = {
    .type = GPOT_GRAPH,
    .recordSize = sizeof(TestRecord),
    .copyParts = CopyChildren,
    .ownSet = OwnerSet,
    .deleteParts = DeleteChildren,
    .onPartFailure = GPDEL_KEEPMARKED,
    .reportsWrongType = TRUE,
    .childList = ChildList,
    .currentPlot = CurrentPlot,
};

const GPTypeEntry kPlot = {
    .type = GPOT_PLOT,
    .recordSize = sizeof(TestRecord),
    .ownSet = OwnerSet,
    .deleteParts = FailOnDemand,
    .onPartFailure = GPDEL_KEEPMARKED,
    .reportsWrongType = TRUE,
    .currentAxis = CurrentAxis,
};

const GPTypeEntry kLeaf = {
    .type = GPOT_LINE,
    .recordSize = sizeof(GPObjectHeader),
    .onPartFailure = GPDEL_FREE,
};

const GPTypeEntry kWideHit = {
    .type = GPOT_SOLID,
    .recordSize = sizeof(GPObjectHeader),
    .ownGet = WideHitGet,
    .onPartFailure = GPDEL_FREE,
};

const GPTypeEntry kFailing = {
    .type = GPOT_SYMBOL,
    .recordSize = sizeof(TestRecord),
    .deleteParts = FailOnDemand,
    .onPartFailure = GPDEL_UNTOUCHED,
};

const GPTypeEntry kOwner = {
    .type = GPOT_BAG,
    .recordSize = sizeof(TestRecord),
    .copyParts = CopyChildren,
    .ownSet = OwnerSet,
    .deleteParts = DeleteChildren,
    .onPartFailure = GPDEL_FREE,
    .returnsPartFailure = TRUE,
    .childList = ChildList,
};

void Install() {
  for (const GPTypeEntry* e : {&kPage, &kGraph, &kPlot, &kLeaf, &kWideHit, &kFailing, &kOwner})
    lorva::testing::SetTypeEntry(e->type, e);
  LorvaTestNotes().clear();
}

HGLOBAL MakePage() {
  HGLOBAL page = GPCreateRecord(&kPage, HGLOBAL(), HGLOBAL());
  // The handle exists only after creation, hence this second step; when the lock fails, the handle
  // goes back as it came.
  if (GPObjectLock rec(page); rec) rec->hPage = rec->hOwner = GPWord(page);
  return page;
}

void AppendChild(HGLOBAL owner, HGLOBAL child) {
  GPObjectLock rec(owner);
  if (rec) AppendListElement(&Rec(rec.get())->children, GPWord(child), 0);
}

}  // namespace testtypes


int LiveGlobalBlocks(unsigned upTo) {
  int n = 0;
  // The counter is wider than a handle: a WORD could not pass 0xFFFF and the loop would never end.
  for (unsigned h = 1; h <= upTo; ++h)
    if (!(GlobalFlags(HGLOBAL(WORD(h))) & GMEM_INVALID_HANDLE)) ++n;
  return n;
}

int LiveLocalBlocks() {
  int n = 0;
  // LocalSize answers 0 for a handle not in use, which makes it the test for a live block.
  for (unsigned h = 1; h <= 0xFFFF; ++h)
    if (LocalSize(HLOCAL(WORD(h)))) ++n;
  return n;
}

