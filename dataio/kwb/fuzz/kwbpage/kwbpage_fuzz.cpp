// The input as a KWB file read into a fresh page, that page written out
// and read into a second one: each step ends with a known result, no box
// is raised, the two pages hold the same objects in the same places, and
// both leave nothing behind.
#include <qz_testing.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kwb_fuzz_setup.h"
#include "page_tree.h"

// A failed check names itself before it stops the run.
#define CHECK(c)                                  \
  do {                                            \
    if (!(c)) {                                   \
      std::fprintf(stderr, "kwbpage: %s\n", #c); \
      __builtin_trap();                           \
    }                                             \
  } while (0)

namespace {

HGLOBAL Block(const uint8_t* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4 + size);
  if (!block) return block;
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(block));
  const uint32_t stored = uint32_t(size) + 1;
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(stored >> (8 * i));
  if (size) std::memcpy(p + 4, data, size);
  GlobalUnlock(block);
  return block;
}

WORD Read(HGLOBAL block, HGLOBAL page) {
  KWBMEMDESC desc{};
  desc[KWB_MEMDESC_HANDLE] = WORD(block);
  return KWBREADGPFROMFILEEX(HINSTANCE(), HWND(), page, "", 0, desc, 0, 0, 0);
}

// The library's first objects load what it keeps for good: a page of each
// kind of object, made and dropped once before anything is counted.
void WarmUp() {
  HGLOBAL page = GPCREATEPAGE(HWND(), "Warm");
  GPSETOBJECTATTRIBUTEDIRECT(page, SPA_NEWGRAPH, MAKELONG(1, 1));
  GPSETOBJECTATTRIBUTEDIRECT(page, SPA_NEWGRAPH, MAKELONG(2, 5));
  GPSETOBJECTATTRIBUTEDIRECT(page, SPA_NEWGRAPH, MAKELONG(3, 0));
  for (WORD type : {GPOT_TEXT, GPOT_LINE, GPOT_SYMBOL, GPOT_SOLID, GPOT_BAG, GPOT_EXTERNAL}) {
    HGLOBAL h = GPCREATEOBJECT(page, type);
    GPSETOBJECTATTRIBUTEDIRECT(page, SPA_ADDCHILD, WORD(h));
  }
  PageTree(page);
  GPDELETEOBJECTDIRECT(page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kwbfuzz::CDrive();
  static const bool warm = (WarmUp(), true);
  (void)warm;
  qz::testing::ResetModuleState();
  const int blocks = LiveGlobalBlocks();
  HGLOBAL input = Block(data, size);
  HGLOBAL first = GPCREATEPAGE(HWND(), "First");
  HGLOBAL second = GPCREATEPAGE(HWND(), "Second");
  CHECK(input && first && second);
  const WORD read = Read(input, first);
  CHECK(kwbfuzz::KnownResult(read));
  GlobalFree(input);
  KWBMEMDESC desc{};
  desc[KWB_MEMDESC_HANDLE] = WORD(GlobalAlloc(GMEM_MOVEABLE, 16));
  CHECK(KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), first, "", desc, 0, 0, 0) == 0);
  HGLOBAL written = HGLOBAL(desc[KWB_MEMDESC_HANDLE]);
  CHECK(Read(written, second) == 0);
  GlobalFree(written);
  CHECK(qz::testing::BoxCalls().empty());
  for (HGLOBAL page : {first, second}) CHECK(!(GlobalFlags(page) & GMEM_LOCKCOUNT));
  // Values the model derives from others (a page's extent from its size)
  // may settle on the second Set; the objects and their places may not
  // change.
  CHECK(PageShape(first) == PageShape(second));
  GPDELETEOBJECTDIRECT(first);
  GPDELETEOBJECTDIRECT(second);
  CHECK(LiveGlobalBlocks() == blocks);
  return 0;
}
