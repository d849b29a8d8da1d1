// Reading the page section's object store.
#include "page_store.h"

#include <cstring>

namespace inkova {
namespace {

constexpr WORD kLastClass = 0x3FFF;
constexpr size_t kLinkBlockBytes = 512, kLinkEntryBytes = 16;

// Reads a 16-bit word byte by byte, high byte first when mac is set, so the host's own byte order
// plays no part.
WORD Word(const BYTE* p, bool mac) { return mac ? WORD(p[0] << 8 | p[1]) : WORD(p[0] | p[1] << 8); }

}  // namespace

WORD OpenRWGStore(RWGStore& store, RWFileHandle* file) {
  store.file = file;
  store.mac = (file->state & RW_STATE_MAC) != 0;
  if (WORD r = RWOpenSection(file, nullptr, RW_PG)) return r;
  store.itemSize = file->sections[RW_PG].itemSize;
  if (store.itemSize < kRWGLargestSlot) return RWG_NOT_RWG;
  store.item.assign(store.itemSize, 0);
  // One bit for each id from 0 to 65500 takes 8188 bytes; assigning zeros also forgets the links
  // met through an earlier open.
  store.walked.assign((kRWGLastSlot + 1 + 7) / 8, 0);
  return 0;
}

WORD ReadRWGSlot(RWGStore& store, WORD objectClass, WORD slot, BYTE* out, size_t bytes) {
  if (objectClass > kLastClass || slot > kRWGLastSlot) return RWG_BAD_VALUE;
  // The slot's first word is read too but not copied out, hence the 2 extra bytes.
  if (bytes + 2 > store.item.size()) return RWG_BAD_VALUE;
  if (WORD r = RWGotoRecord(store.file, objectClass, nullptr)) return r;
  if (WORD r = RWSkipToItem(store.file, slot)) return r;
  if (WORD r = RWReadItems(store.file, 1, store.item.data(), store.item.size())) return r;
  std::memcpy(out, store.item.data() + 2, bytes);
  return 0;
}

WORD WalkRWGLinks(RWGStore& store, WORD first, const RWGLinkProc& proc) {
  BYTE block[kLinkBlockBytes];
  for (WORD id = first; id != 0;) {
    // Must come before the lookup in walked, which has no bits past this id.
    if (id > kRWGLastSlot) return RWG_BAD_VALUE;
    BYTE& bits = store.walked[id >> 3];
    const BYTE bit = BYTE(1u << (id & 7));
    if (bits & bit) return RWG_NOT_RWG;
    bits |= bit;
    // A slot holds 512 / 16 = 32 entries: id 70 is entry 6 of slot 2, at byte 96.
    if (WORD r = ReadRWGSlot(store, kRWGClassLinks, WORD(id >> 5), block, sizeof block)) return r;
    const BYTE* e = block + (id & 31) * kLinkEntryBytes;
    const RWGLink link = {Word(e, store.mac), Word(e + 6, store.mac), Word(e + 8, store.mac)};
    if (WORD r = proc(link)) return r;
    id = link.next;
  }
  return 0;
}

}  // namespace inkova
