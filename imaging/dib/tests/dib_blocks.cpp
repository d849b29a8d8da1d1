/*
 * Assembles headers, DIBs and logical palettes as byte vectors and copies them into movable global
 * blocks, and reads blocks and GDI palettes back into vectors. Sizes and offsets are worked out
 * here, independently of the library under test. Returned handles belong to the caller, and blocks
 * locked here are unlocked before return.
 */
#include "dib_blocks.h"

#include <cstring>

namespace {

void Put16(std::vector<BYTE>& v, size_t at, WORD x) {
  v[at] = static_cast<BYTE>(x);
  v[at + 1] = static_cast<BYTE>(x >> 8);
}
void Put32(std::vector<BYTE>& v, size_t at, DWORD x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<BYTE>(x >> (8 * i));
}

}  // namespace

std::vector<BYTE> HeaderBytes(const DibSpec& s) {
  std::vector<BYTE> v(40, 0);
  Put32(v, 0, s.size);
  Put32(v, 4, static_cast<DWORD>(s.width));
  Put32(v, 8, static_cast<DWORD>(s.height));
  Put16(v, 12, s.planes);
  Put16(v, 14, s.bits);
  Put32(v, 16, s.compression);
  Put32(v, 20, s.sizeImage);
  Put32(v, 32, s.clrUsed);
  return v;
}

HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  if (!h) return h;
  // A movable block of zero bytes has no storage to lock, so the copy is skipped.
  if (!bytes.empty()) {
    void* p = GlobalLock(h);
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
  }
  return h;
}

HGLOBAL MakeDib(const DibSpec& s, size_t extra) {
  std::vector<BYTE> v = HeaderBytes(s);
  size_t colors = s.clrUsed;
  // A nonzero clrUsed wins; otherwise the bit count decides, and 24 bits gives no table.
  if (!colors) colors = s.bits == 1 ? 2 : s.bits == 4 ? 16 : s.bits == 8 ? 256 : 0;
  for (size_t i = 0; i < colors; ++i) {
    BYTE g = static_cast<BYTE>(i);
    v.insert(v.end(), {g, g, g, 0});
  }
  // Rows are padded to four bytes: 5 pixels of 8 bits give (40 + 31) / 32 = 2 units, 8 bytes.
  size_t row = ((static_cast<size_t>(s.width) * s.bits + 31) / 32) * 4;
  v.resize(v.size() + row * static_cast<size_t>(s.height) + extra, 0);
  return BlockOf(v);
}

std::vector<BYTE> BytesOf(HGLOBAL h) {
  std::vector<BYTE> v(GlobalSize(h));
  if (v.empty()) return v;
  void* p = GlobalLock(h);
  std::memcpy(v.data(), p, v.size());
  GlobalUnlock(h);
  return v;
}

UINT LockCount(HGLOBAL h) { return GlobalFlags(h) & GMEM_LOCKCOUNT; }

HGLOBAL MakeLogPalette(const std::vector<std::vector<BYTE>>& entries) {
  std::vector<BYTE> v(4, 0);
  Put16(v, 0, 0x300);
  Put16(v, 2, static_cast<WORD>(entries.size()));
  for (const auto& e : entries) v.insert(v.end(), e.begin(), e.end());
  return BlockOf(v);
}

HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
  // LOGPALETTE declares one entry, so an empty list still gets room for one.
  std::vector<BYTE> block(4 + (entries.empty() ? 1 : entries.size()) * 4);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) lp->palPalEntry[i] = entries[i];
  return CreatePalette(lp);
}

std::vector<PALETTEENTRY> EntriesOf(HPALETTE h) {
  WORD n = 0;
  // For a palette, GetObject stores just its 16-bit entry count.
  GetObject(HGDIOBJ(h), sizeof n, &n);
  std::vector<PALETTEENTRY> out(n);
  if (n) GetPaletteEntries(h, 0, n, out.data());
  return out;
}
