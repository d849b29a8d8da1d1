// Writes the page fuzz target's corpus into the folder it is given: the
// writer's output of a page of every kind of object and of a small page, a
// byte-swapped copy, and damaged files.
#include <kwb.h>
#include <lorva.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../tests/swapped_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

WORD W(HGLOBAL h) { return WORD(h); }

// The object is always created in page, but owner decides where it hangs: the page itself, or a
// bag when attach is SBA_APPEND. In that case the child is also given its owner through SOA_OWNER.
HGLOBAL Add(HGLOBAL page, HGLOBAL owner, WORD type, WORD attach = SPA_ADDCHILD) {
  HGLOBAL h = GPCREATEOBJECT(page, type);
  GPSETOBJECTATTRIBUTEDIRECT(owner, attach, W(h));
  if (attach == SBA_APPEND) GPSETOBJECTATTRIBUTEDIRECT(h, SOA_OWNER, W(owner));
  return h;
}

// Returns an empty vector when the write fails, which main catches by its size check.
Bytes Written(HGLOBAL page) {
  KWBMEMDESC desc{};
  desc[KWB_MEMDESC_HANDLE] = WORD(GlobalAlloc(GMEM_MOVEABLE, 16));
  Bytes out;
  if (KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page, "", desc, 0, 0, 0) == 0) {
    HGLOBAL h = HGLOBAL(desc[KWB_MEMDESC_HANDLE]);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
    // The block starts with a little-endian count that is one more than the file's size: 2D 01 00
    // 00 is 301, so 300 bytes follow. A zero count is skipped because stored - 1 would wrap.
    const uint32_t stored = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    if (stored) out.assign(p + 4, p + 4 + (stored - 1));
    GlobalUnlock(h);
  }
  GlobalFree(HGLOBAL(desc[KWB_MEMDESC_HANDLE]));
  return out;
}

bool Put(const std::string& folder, const char* name, const Bytes& bytes) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and a failed final
  // flush counts too.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  HGLOBAL page = GPCREATEPAGE(HWND(), "Corpus");
  GPSETOBJECTATTRIBUTEDIRECT(page, SPA_NEWGRAPH, MAKELONG(1, 1));
  GPSETOBJECTATTRIBUTEDIRECT(page, SPA_NEWGRAPH, MAKELONG(2, 5));
  GPSETOBJECTATTRIBUTEDIRECT(page, SPA_NEWGRAPH, MAKELONG(3, 0));
  HGLOBAL text = Add(page, page, GPOT_TEXT);
  GPSETOBJECTATTRIBUTEDIRECT(text, 0x509, 900);
  Add(page, page, GPOT_LINE);
  Add(page, page, GPOT_SOLID);
  HGLOBAL bag = Add(page, page, GPOT_BAG);
  HGLOBAL inner = Add(page, bag, GPOT_BAG, SBA_APPEND);
  Add(page, inner, GPOT_TEXT, SBA_APPEND);
  Add(page, inner, GPOT_LINE, SBA_APPEND);
  Add(page, page, GPOT_EXTERNAL);
  const Bytes full = Written(page);
  GPDELETEOBJECTDIRECT(page);
  HGLOBAL small = GPCREATEPAGE(HWND(), "Small");
  Add(small, small, GPOT_TEXT);
  const Bytes little = Written(small);
  GPDELETEOBJECTDIRECT(small);
  // Also guards the fixed offsets used below, the highest starting at 280.
  if (full.size() < 400 || little.size() < 300) return 1;
  Bytes cut(full.begin(), full.begin() + long(full.size() / 2));
  Bytes flipped = little;
  // Starts past the 272-byte header and the first object's 8-byte tag and length, so those stay
  // intact.
  for (size_t i = 280; i < flipped.size(); i += 37) flipped[i] ^= 0x10;
  // A page object that claims more than the file holds.
  Bytes claims = little;
  // Third byte of the length at 276 to 279, making it at least 0x7F0000, or 8,323,072 bytes.
  claims[272 + 6] = 0x7F;
  bool ok = Put(folder, "small", little) && Put(folder, "swapped", Swapped(little)) &&
            Put(folder, "cut", cut) && Put(folder, "flipped", flipped) &&
            Put(folder, "claims", claims) && Put(folder, "page", full);
  return ok ? 0 : 1;
}
