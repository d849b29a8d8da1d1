// The page section as an object store: slots of object classes read
// through the file reader, and the lists of link entries that hang the
// objects together.
#ifndef INKOVA_PAGE_STORE_H
#define INKOVA_PAGE_STORE_H

#include <rwfile.h>

#include <functional>
#include <vector>

namespace inkova {

constexpr WORD kRWGClassGraph = 0, kRWGClassPlot = 3, kRWGClassAxis = 6,
               kRWGClassDrawing = 8, kRWGClassOldPie = 9, kRWGClassLinks = 12,
               kRWGClassPage = 13;
// The largest slot: its first word and a plot's 536 bytes.
constexpr WORD kRWGLargestSlot = 2 + 536;
constexpr WORD kRWGLastSlot = 65500;

struct RWGStore {
  RWFileHandle* file = nullptr;
  bool mac = false;
  WORD itemSize = 0;
  std::vector<BYTE> item;    // one slot as read
  std::vector<BYTE> walked;  // one bit per link id met in this import
};

// One link entry: the next link id (0 ends the list) and the object it names.
struct RWGLink {
  WORD next;
  WORD objectClass;
  WORD slot;
};
using RWGLinkProc = std::function<WORD(const RWGLink&)>;

// Makes the page section current. A section whose items cannot hold the
// largest slot is no page store (RWG_NOT_RWG).
WORD OpenRWGStore(RWGStore& store, RWFileHandle* file);
// Copies the bytes bytes after the first word of a slot.
WORD ReadRWGSlot(RWGStore& store, WORD objectClass, WORD slot, BYTE* out, size_t bytes);
// Calls proc for each entry of the list from first, until the list ends or
// proc or a read gives nonzero, which is returned. A link met a second time
// in one import, as in a cyclic list, ends the walk as a damaged store.
WORD WalkRWGLinks(RWGStore& store, WORD first, const RWGLinkProc& proc);

}  // namespace inkova

#endif
