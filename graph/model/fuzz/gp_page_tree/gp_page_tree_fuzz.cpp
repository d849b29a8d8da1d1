// Decodes the input into page, bag and external Gets and Sets, page copies,
// cleaning, deletions and membership changes on two pages. After every call
// no object stays locked, no handle is in two lists, and each page's current
// graph, current object and selected object are children or 0; once
// everything is deleted no block is left.
#include <gp_model.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "test_types.h"
#include "testing_seams.h"

namespace {

// The input of the run, written out with the line of a failed check.
const uint8_t* g_input;
size_t g_inputSize;

void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "gp_page_tree: check at line %d failed\n", line);
  if (FILE* f = std::fopen("gp_page_tree.failed", "wb")) {
    std::fwrite(g_input, 1, g_inputSize, f);
    std::fclose(f);
  }
  std::abort();
}
#define Check(ok) CheckAt((ok), __LINE__)

// Ids worth reaching often: the three tables', the children's, the generic
// ones the page and the bag take over.
constexpr WORD kIds[] = {
    0x0D, 0x9E, 0xA9, 0xAA, 0xAE, 0xAF, 0xB0, 0xB5, 0xB9, 0xBD, 0xBE, 0x0C, 11, 13, 22, 23, 27,
    158, 163, 164, 171, 176, 177, 179, 184, 185, 193,
    0x100, 0x101, 0x102, 0x103, 0x106, 0x109, 0x10A, 0x10C, 0x10D, 0x111, 0x112, 0x113, 0x114,
    0x115, 0x116, 0x118, 0x119, 0x11A, 0x11B, 0x11C, 0x120, 0x122, 0x125, 0x127, 0x128, 0x129,
    0x12A, 0x12B, 0x12C, 0x12D, 0x12E, 0x12F, 0x130, 0x131, 0x132, 0x191, 0x192, 0x1A1, 0x1A2,
    0x1A3, 0x1A4, 0x1A7, 0x1AA, 0x200, 0x230, 0x301, 0x500, 0x503, 0x601, 0x801,
    0xC01, 0xC02, 0xC04, 0xC05, 0xC06, 0xC09, 0xCA1, 0xCA2, 0xB08, 0xB0A, 0xB0B, 0xB0C};

// Ids whose value (or Get argument) is a pointer to a buffer.
bool BufferId(WORD id) {
  switch (id) {
    case 11: case 12: case 13: case 18: case 21: case 22: case 23: case 24: case 25: case 26:
    case 27: case 28: case 167: case 168: case 172: case 173: case 176: case 180:
    case 0x100: case 0x11C: case 0x1A1: case 0x1A2: case 0x200: case 0x500: case 0x513:
      return true;
    default:
      return false;
  }
}

bool CallbackId(WORD id) { return id == 0x116 || id == 0x125 || id == 0xC05 || id == 0xC09; }

// Ids left to the membership operations, which keep every object in one
// list, and procedure and data fields that would make the tree call or free
// whatever the input names.
WORD Tame(WORD id) {
  switch (id) {
    case SPA_ADDCHILD: case SBA_APPEND: case SBA_PUT: case SBA_PUTNEXT: case SOA_JOINBAG:
      return SOA_SELECTEDHANDLE;
    case SXA_COPYPROC: case SXA_RENDERPROC: case SXA_VALIDATEPROC: case SXA_DESTROYPROC:
    case SXA_GETPROC: case SXA_SETPROC: case SXA_DATA:
      return SXA_USER1;
    default:
      return id;
  }
}

GPVALUE CALLBACK Visit(HGLOBAL child, WORD, WORD, LONG_PTR user) {
  return (GPWord(child) ^ WORD(user)) == 0x55 ? 1 : 0;
}

std::vector<WORD> ListOf(HLOCAL first) {
  std::vector<WORD> keys;
  while (first) {
    WORD key = 0;
    ListGetKey(first, &key);
    keys.push_back(key);
    ListGetNext(first, &first);
  }
  return keys;
}

struct Tree {
  std::set<WORD> known;     // every object seen
  std::vector<WORD> pages;  // the two pages and their copies

  void Learn(WORD h) {
    if (h) known.insert(h);
  }
  // Lists of the live pages and bags; learns every key, and the lists of
  // the bags so learned in turn.
  std::vector<std::vector<WORD>> Lists() {
    for (size_t seen = 0; seen != known.size();) {
      seen = known.size();
      ListsOfKnown();
    }
    return ListsOfKnown();
  }
  std::vector<std::vector<WORD>> ListsOfKnown() {
    std::vector<std::vector<WORD>> lists;
    for (WORD h : std::vector<WORD>(known.begin(), known.end())) {
      WORD type = GPGETOBJECTTYPE(GPHandle(h));
      if (type != GPOT_PAGE && type != GPOT_BAG) continue;
      GPObjectLock rec(h);
      HLOCAL head = type == GPOT_PAGE ? rec.as<GPPageRecord>()->hChildren : rec.as<GPBagRecord>()->hMembers;
      lists.push_back(ListOf(head));
      // A page's label is owned by its field, as a child is by the list.
      if (type == GPOT_PAGE && rec.as<GPPageRecord>()->hLabel)
        lists.push_back({rec.as<GPPageRecord>()->hLabel});
    }
    for (const auto& list : lists)
      for (WORD k : list) Learn(k);
    return lists;
  }
  void CheckAfterCall() {
    auto lists = Lists();
    std::set<WORD> listed;
    for (const auto& list : lists)
      for (WORD k : list) Check(listed.insert(k).second);  // in one list once
    for (WORD h : known) {
      UINT flags = GlobalFlags(GPHandle(h));
      Check((flags & GMEM_INVALID_HANDLE) || !(flags & GMEM_LOCKCOUNT));
    }
    for (WORD p : pages) {
      if (GPGETOBJECTTYPE(GPHandle(p)) != GPOT_PAGE) continue;
      GPObjectLock rec(p);
      const GPPageRecord* page = rec.as<GPPageRecord>();
      std::vector<WORD> kids = ListOf(page->hChildren);
      for (WORD w : {page->hCurrentGraph, page->hCurrentObject, page->hSelected})
        Check(w == 0 || std::find(kids.begin(), kids.end(), w) != kids.end());
    }
  }
  WORD Pick(uint8_t b) const {
    if (known.empty()) return 0;
    auto it = known.begin();
    std::advance(it, b % known.size());
    return *it;
  }
  WORD LivePage(uint8_t b) const {
    std::vector<WORD> live;
    for (WORD p : pages)
      if (GPGETOBJECTTYPE(GPHandle(p)) == GPOT_PAGE) live.push_back(p);
    return live.empty() ? 0 : live[b % live.size()];
  }
  bool Listed(WORD h) {
    for (const auto& list : Lists())
      if (std::find(list.begin(), list.end(), h) != list.end()) return true;
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_input = data;
  g_inputSize = size;
  lorva::testing::ResetLibraryState();
  testtypes::Install(true);
  lorva::testing::SetTypeEntry(GPOT_BAG, &kGPBagType);
  lorva::testing::SetTypeEntry(GPOT_EXTERNAL, &kGPExternalType);
  GPSetUnfinishedWarning(FALSE);
  FuzzDrawing drawing;
  constexpr unsigned kHandles = 0x2000;
  const int globals = LiveGlobalBlocks(kHandles);
  const int locals = LiveLocalBlocks();

  Tree tree;
  for (const char* name : {"One", "Two"}) {
    HGLOBAL page = GPCREATEPAGE(HWND(), name);
    if (!page) return 0;
    tree.pages.push_back(GPWord(page));
    tree.Learn(GPWord(page));
    for (WORD type : {GPOT_GRAPH, GPOT_LINE, GPOT_SOLID, GPOT_BAG})
      GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD,
                               GPVALUE(GPWord(GPCreateTypedObject(page, type, HGLOBAL(), 0))));
  }
  HGLOBAL ext = GPCreateExternal(GPHandle(tree.pages[0]));
  GPSETPAGEATTRIBUTEDIRECT(GPHandle(tree.pages[0]), SPA_ADDCHILD, GPVALUE(GPWord(ext)));
  tree.CheckAfterCall();
  for (WORD h : std::vector<WORD>(tree.known.begin(), tree.known.end()))
    if (GPGETOBJECTTYPE(GPHandle(h)) == GPOT_BAG)
      for (WORD type : {GPOT_LINE, GPOT_SOLID})
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(h), SBA_APPEND,
                                   GPVALUE(GPWord(GPCreateTypedObject(HGLOBAL(), type, HGLOBAL(), 0))));
  tree.CheckAfterCall();

  FuzzInput in(data, size);
  char buffer[512];
  for (int steps = 0; in.more() && steps < 150; ++steps) {
    uint8_t op = in.byte();
    uint8_t which = in.byte();
    uint8_t how = in.byte();
    WORD id = (how & 0x40) ? in.word() : kIds[in.byte() % (sizeof kIds / sizeof kIds[0])];
    id = Tame(id);
    for (char& c : buffer) c = char(in.byte() | 1);
    buffer[sizeof buffer - 1] = 0;
    GPVALUE value;
    if (BufferId(id))
      value = (how & 0x80) ? 0 : reinterpret_cast<GPVALUE>(buffer);
    else if (CallbackId(id))
      value = (how & 0x80) ? 0 : reinterpret_cast<GPVALUE>(&Visit);
    else if (how % 3 == 0)
      value = GPVALUE(tree.Pick(in.byte()));
    else
      value = GPVALUE(in.dword());
    if (value && FuzzDrawing::Carries(id)) value = drawing.Value(id);
    LPVOID arg = BufferId(id) || CallbackId(id) ? reinterpret_cast<LPVOID>(value)
                                                : reinterpret_cast<LPVOID>(uintptr_t(in.word()));
    WORD target = tree.Pick(which);
    switch (op % 9) {
      case 0:
        GPGETOBJECTATTRIBUTEDIRECT(GPHandle(target), id, arg);
        break;
      case 1:
      case 2:
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(target), id, value);
        break;
      case 3:
        if (WORD page = tree.LivePage(which)) {
          WORD copy = GPWord(GPNewPage(HWND(), nullptr, GPHandle(page)));
          tree.pages.push_back(copy);
          tree.Learn(copy);
        }
        break;
      case 4:
        if (WORD page = tree.LivePage(which)) GPCLEANPAGE(GPHandle(page));
        break;
      case 5:
        if (WORD page = tree.LivePage(which)) GPDeletePage(GPHandle(page));
        break;
      case 6:
        // Objects in no list are nobody's to delete but the caller's.
        if (GPIsObjectType(GPGETOBJECTTYPE(GPHandle(target))) && !tree.Listed(target) &&
            GPGETOBJECTTYPE(GPHandle(target)) != GPOT_PAGE)
          GPDELETEOBJECTDIRECT(GPHandle(target));
        break;
      case 7: {
        // A new object joins a page or a bag.
        WORD type = (how & 1) ? GPOT_LINE : GPOT_BAG;
        HGLOBAL made = GPCreateTypedObject(HGLOBAL(), type, HGLOBAL(), 0);
        tree.Learn(GPWord(made));
        WORD into = GPGETOBJECTTYPE(GPHandle(target));
        if (into == GPOT_PAGE || into == GPOT_BAG)
          GPSETOBJECTATTRIBUTEDIRECT(GPHandle(target), into == GPOT_PAGE ? SPA_ADDCHILD : SBA_APPEND,
                                     GPVALUE(GPWord(made)));
        break;
      }
      case 8:
        if (WORD page = tree.LivePage(which))
          GPSETPAGEATTRIBUTEDIRECT(GPHandle(page), SPA_REMOVECHILD, GPVALUE(target));
        break;
    }
    tree.CheckAfterCall();
  }

  for (WORD p : tree.pages) {
    if (GPGETOBJECTTYPE(GPHandle(p)) != GPOT_PAGE) continue;
    Check(GPDeletePage(GPHandle(p)) == 0);
  }
  // What left every list is the caller's: delete what is still alive.
  for (bool again = true; again;) {
    again = false;
    for (WORD h : tree.known)
      if (GPIsObjectType(GPGETOBJECTTYPE(GPHandle(h))) && !tree.Listed(h)) {
        GPDELETEOBJECTDIRECT(GPHandle(h));
        again = true;
      }
  }
  Check(LiveGlobalBlocks(kHandles) == globals);
  Check(LiveLocalBlocks() == locals);
  return 0;
}
