#include "lorva_fixture.h"

#include <cstring>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"

namespace {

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
  if (wAttr == SBA_APPEND) AppendListElement(&Rec(rec)->children, WORD(value), 0);
  *result = 0;
  *request = 0;
  return TRUE;
}

BOOL WideHitGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  if (wAttr != SOA_HITEXTENT) return FALSE;
  if (lpArg) {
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

}  // namespace testtypes

std::vector<OwnerNote>& LorvaTest::ownerNotes() { return LorvaTestNotes(); }

void LorvaTest::SetUp() {
  KernelTest::SetUp();
  qz::testing::ResetModuleState();
  lorva::testing::ResetLibraryState();
  lorva::testing::ResetRenderPlaceholders();
  for (const GPTypeEntry* e : {&testtypes::kPage, &testtypes::kGraph, &testtypes::kPlot,
                               &testtypes::kLeaf, &testtypes::kWideHit, &testtypes::kFailing,
                               &testtypes::kOwner})
    lorva::testing::SetTypeEntry(e->type, e);
  ownerNotes().clear();
}

void LorvaTest::TearDown() {
  lorva::testing::ResetLibraryState();
  KernelTest::TearDown();
}

HGLOBAL LorvaTest::MakePage() {
  HGLOBAL page = GPCreateRecord(&testtypes::kPage, HGLOBAL(), HGLOBAL());
  if (GPObjectLock rec(page); rec) rec->hPage = rec->hOwner = GPWord(page);
  made_.push_back(page);
  return page;
}

HGLOBAL LorvaTest::Make(WORD type, HGLOBAL page) {
  HGLOBAL h = GPCreateTypedObject(page, type, HGLOBAL(), 0);
  made_.push_back(h);
  return h;
}

void LorvaTest::Adopt(HGLOBAL owner, HGLOBAL child) {
  {
    GPObjectLock rec(owner);
    AppendListElement(&Rec(rec.get())->children, GPWord(child), 0);
  }
  GPSETOBJECTATTRIBUTEDIRECT(child, SOA_OWNER, GPVALUE(GPWord(owner)));
}

TestRecord LorvaTest::Record(HGLOBAL h) const {
  TestRecord out = {};
  DWORD size = GlobalSize(h);
  if (auto* p = static_cast<BYTE*>(GlobalLock(h))) {
    std::memcpy(&out, p, size < sizeof out ? size : sizeof out);
    GlobalUnlock(h);
  }
  return out;
}

GPObjectHeader LorvaTest::Header(HGLOBAL h) const { return Record(h).header; }

void LorvaTest::SetExtent(HGLOBAL h, RECT16 r) {
  GPObjectLock rec(h);
  rec->rcExtent = r;
}

RECT16 LorvaTest::Extent(HGLOBAL h) const { return Header(h).rcExtent; }

void LorvaTest::SetField(HGLOBAL h, void (*edit)(TestRecord&)) {
  GPObjectLock rec(h);
  edit(*Rec(rec.get()));
}

std::vector<WORD> LorvaTest::Children(HGLOBAL owner) const {
  std::vector<WORD> keys;
  HLOCAL node = Record(owner).children;
  while (node) {
    WORD key = 0;
    ListGetKey(node, &key);
    keys.push_back(key);
    ListGetNext(node, &node);
  }
  return keys;
}

::testing::AssertionResult AllUnlocked(const std::vector<HGLOBAL>& handles) {
  for (HGLOBAL h : handles) {
    UINT flags = GlobalFlags(h);
    if (!(flags & GMEM_INVALID_HANDLE) && (flags & GMEM_LOCKCOUNT))
      return ::testing::AssertionFailure() << "handle " << GPWord(h) << " is locked "
                                           << (flags & GMEM_LOCKCOUNT) << " times";
  }
  return ::testing::AssertionSuccess();
}

int LiveGlobalBlocks() {
  int n = 0;
  for (unsigned h = 1; h <= 0xFFFF; ++h)
    if (!(GlobalFlags(HGLOBAL(WORD(h))) & GMEM_INVALID_HANDLE)) ++n;
  return n;
}

int LiveLocalBlocks() {
  int n = 0;
  for (unsigned h = 1; h <= 0xFFFF; ++h)
    if (LocalSize(HLOCAL(WORD(h)))) ++n;
  return n;
}

HGLOBAL PointBlock(const std::vector<POINT16>& points) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(WORD) + points.size() * sizeof(POINT16));
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  *reinterpret_cast<WORD*>(p) = WORD(points.size());
  std::memcpy(p + sizeof(WORD), points.data(), points.size() * sizeof(POINT16));
  GlobalUnlock(h);
  return h;
}

std::vector<POINT16> PointsOf(HGLOBAL h) {
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) return {};
  std::vector<POINT16> out(*reinterpret_cast<WORD*>(p));
  std::memcpy(out.data(), p + sizeof(WORD), out.size() * sizeof(POINT16));
  GlobalUnlock(h);
  return out;
}
