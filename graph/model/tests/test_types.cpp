#include "test_types.h"

#include <cstdio>
#include <cstdlib>

#include <cstring>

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

BOOL GraphGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  if (wAttr != 0x200) return FALSE;
  if (lpArg) std::strcpy(static_cast<char*>(lpArg), Rec(rec)->text);
  *result = GPVALUE(std::strlen(Rec(rec)->text));
  return TRUE;
}

BOOL GraphSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (OwnerSet(rec, wAttr, value, result, request)) return TRUE;
  if (wAttr < 0x100 && wAttr != SOA_ADOPTCOLUMNS && wAttr != SOA_COLUMNCHANGED) return FALSE;
  LorvaTestNotes().push_back({rec->hEgo, wAttr, WORD(value)});
  *result = 0;
  switch (wAttr) {
    case 0x200:
      std::strncpy(Rec(rec)->text, reinterpret_cast<const char*>(value), sizeof Rec(rec)->text - 1);
      break;
    case 0x202:
      GPSETOBJECTATTRIBUTEDIRECT(GPHandle(WORD(value)), SOA_OWNER, GPVALUE(rec->hEgo));
      Rec(rec)->current[2] = WORD(value);
      break;
    case 0x24B:
      Rec(rec)->current[2] = WORD(value);
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL TextGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  switch (wAttr) {
    case 0x500:
      if (lpArg) std::strcpy(static_cast<char*>(lpArg), Rec(rec)->text);
      [[fallthrough]];
    case 0x501:
      *result = GPVALUE(std::strlen(Rec(rec)->text));
      return TRUE;
    case 0x503:
      *result = Rec(rec)->size;
      return TRUE;
    case 0x513:
      // The tack point: the bottom-left corner of the extent.
      if (lpArg) *static_cast<POINT16*>(lpArg) = {rec->rcExtent.left, rec->rcExtent.bottom};
      *result = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL TextSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR*) {
  switch (wAttr) {
    case 0x500:
      std::strncpy(Rec(rec)->text, value ? reinterpret_cast<const char*>(value) : "",
                   sizeof Rec(rec)->text - 1);
      *result = GPVALUE(std::strlen(Rec(rec)->text));
      return TRUE;
    case 0x503:
      Rec(rec)->size = WORD(value);
      *result = 0;
      return TRUE;
    default:
      return FALSE;
  }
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
    .ownGet = GraphGet,
    .ownSet = GraphSet,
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

const GPTypeEntry kText = {
    .type = GPOT_TEXT,
    .recordSize = sizeof(TestRecord),
    .ownGet = TextGet,
    .ownSet = TextSet,
};

const GPTypeEntry kExternal = {
    .type = GPOT_EXTERNAL,
    .recordSize = sizeof(GPObjectHeader),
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

void Install(bool withRealPage) {
  for (const GPTypeEntry* e : {&kPage, &kGraph, &kPlot, &kLeaf, &kWideHit, &kFailing, &kOwner})
    lorva::testing::SetTypeEntry(e->type, e);
  if (withRealPage) {
    lorva::testing::SetTypeEntry(GPOT_PAGE, &kGPPageType);
    lorva::testing::SetTypeEntry(GPOT_TEXT, &kText);
    lorva::testing::SetTypeEntry(GPOT_EXTERNAL, &kExternal);
  }
  LorvaTestNotes().clear();
}

HGLOBAL MakePage() {
  HGLOBAL page = GPCreateRecord(&kPage, HGLOBAL(), HGLOBAL());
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
  for (unsigned h = 1; h <= upTo; ++h)
    if (!(GlobalFlags(HGLOBAL(WORD(h))) & GMEM_INVALID_HANDLE)) ++n;
  return n;
}

int LiveLocalBlocks() {
  int n = 0;
  for (unsigned h = 1; h <= 0xFFFF; ++h)
    if (LocalSize(HLOCAL(WORD(h)))) ++n;
  return n;
}


// A packed 8-bit DIB whose colour i is colours[i], rows bottom-up.
HGLOBAL EightBitDib(LONG w, LONG h, const std::vector<COLORREF>& colours,
                    const std::vector<BYTE>& topDownPixels) {
  DWORD row = DWORD((w + 3) & ~3);
  DWORD size = sizeof(BITMAPINFOHEADER) + DWORD(colours.size()) * 4 + row * DWORD(h);
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* p = static_cast<BYTE*>(GlobalLock(dib));
  auto* info = reinterpret_cast<BITMAPINFOHEADER*>(p);
  info->biSize = 40;
  info->biWidth = w;
  info->biHeight = h;
  info->biPlanes = 1;
  info->biBitCount = 8;
  info->biClrUsed = DWORD(colours.size());
  BYTE* table = p + 40;
  for (size_t i = 0; i < colours.size(); ++i) {
    table[i * 4] = GetBValue(colours[i]);
    table[i * 4 + 1] = GetGValue(colours[i]);
    table[i * 4 + 2] = GetRValue(colours[i]);
  }
  BYTE* rows = table + colours.size() * 4;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) rows[(h - 1 - y) * row + x] = topDownPixels[y * w + x];
  GlobalUnlock(dib);
  return dib;
}

namespace {
const unsigned char* g_fuzzInput;
size_t g_fuzzSize;
}  // namespace

void FuzzStart(const unsigned char* data, size_t size) {
  g_fuzzInput = data;
  g_fuzzSize = size;
}

void FuzzCheck(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d, input:", line);
  for (size_t i = 0; i < g_fuzzSize; ++i) std::fprintf(stderr, " %02x", g_fuzzInput[i]);
  std::fprintf(stderr, "\n");
  std::abort();
}
