// A DIB's colour table between its RGB form and its palette-index form, and
// logical palettes made from it. The index form keeps its 16-bit words in
// the same table space as the RGB entries, so converting never resizes the
// DIB or moves its pixels.
#include <dib_lock.h>

#include "palette_internal.h"

namespace {

// Where entry i of each form lies. The table follows the header, whichever
// header the DIB has; a core header's entries are 3 bytes.
uint64_t RgbAt(const DibLayout& d, uint64_t i) { return d.headerSize + i * d.entrySize; }
uint64_t IndexAt(const DibLayout& d, uint64_t i) { return d.headerSize + i * 2; }

// A movable global block locked for the life of the object; freed with it.
class TempBlock {
 public:
  explicit TempBlock(DWORD size) : h_(GlobalAlloc(GMEM_MOVEABLE, size ? size : 1)) {
    if (h_) p_ = static_cast<BYTE*>(GlobalLock(h_));
  }
  ~TempBlock() {
    if (p_) GlobalUnlock(h_);
    if (h_) GlobalFree(h_);
  }
  TempBlock(const TempBlock&) = delete;
  TempBlock& operator=(const TempBlock&) = delete;
  BYTE* bytes() const { return p_; }

 private:
  HGLOBAL h_;
  BYTE* p_ = nullptr;
};

}  // namespace

extern "C" short RGBTOPALCOLORS(HGLOBAL hDib, HPALETTE hPal) {
  if (!hDib) return static_cast<short>(PaletteErrorBox(PALERR_BADDIB));
  WORD count = 0;
  if (!hPal || GetObject(HGDIOBJ(hPal), sizeof count, &count) == 0)
    return static_cast<short>(PaletteErrorBox(PALERR_BADPALETTE));
  DibLock dib(hDib);
  if (!dib.ok()) return static_cast<short>(PaletteErrorBox(PALERR_LOCK));
  const DibLayout& d = dib.layout();
  BYTE* p = dib.bytes();
  // Upwards, every entry is read before its bytes are overwritten: word i
  // never lies beyond entry i.
  for (uint64_t i = 0; i < d.numColors; ++i) {
    const BYTE* rgb = p + RgbAt(d, i);
    UINT index = GetNearestPaletteIndex(hPal, PALETTERGB(rgb[2], rgb[1], rgb[0]));
    DibPut16(p, IndexAt(d, i), static_cast<WORD>(index));
  }
  return 0;
}

extern "C" short PALTORGBCOLORS(HGLOBAL hDib, HPALETTE hPal) {
  if (!hDib) return PALERR_BADDIB;
  if (!hPal) return PALERR_BADPALETTE;
  DibLock dib(hDib);
  if (!dib.ok()) return PALERR_LOCK;
  const DibLayout& d = dib.layout();
  BYTE* p = dib.bytes();

  WORD count = 0;
  GetObject(HGDIOBJ(hPal), sizeof count, &count);
  TempBlock entries(static_cast<DWORD>(count) * sizeof(PALETTEENTRY));
  if (!entries.bytes()) return static_cast<short>(PaletteErrorBox(PALERR_NOMEMORY));
  auto* pe = reinterpret_cast<PALETTEENTRY*>(entries.bytes());
  if (GetPaletteEntries(hPal, 0, count, pe) < count)
    return static_cast<short>(
        PaletteErrorBox(PALERR_INTERNAL, "Failure in GetPaletteEntries() call."));

  // The RGB entries written below overlap the indices: copy them first.
  TempBlock indices(static_cast<DWORD>(d.numColors * 2));
  if (!indices.bytes()) return static_cast<short>(PaletteErrorBox(PALERR_NOMEMORY));
  WORD* index = reinterpret_cast<WORD*>(indices.bytes());
  for (uint64_t i = 0; i < d.numColors; ++i) index[i] = DibGet16(p, IndexAt(d, i));
  for (uint64_t i = 0; i < d.numColors; ++i)
    if (index[i] >= count)
      return static_cast<short>(PaletteErrorBox(PALERR_BADINDEX, static_cast<UINT>(index[i]),
                                                static_cast<UINT>(count)));

  for (uint64_t i = 0; i < d.numColors; ++i) {
    BYTE* rgb = p + RgbAt(d, i);
    const PALETTEENTRY& e = pe[index[i]];
    rgb[0] = e.peBlue;
    rgb[1] = e.peGreen;
    rgb[2] = e.peRed;
    if (d.entrySize == 4) rgb[3] = 0;
  }
  return 0;
}

extern "C" HGLOBAL LOGPALFROMDIB(HGLOBAL hDib) {
  if (!hDib) {
    PaletteErrorBox(PALERR_BADDIB);
    return HGLOBAL{};
  }
  DibLock dib(hDib);
  if (!dib.ok()) {
    PaletteErrorBox(PALERR_LOCK);
    return HGLOBAL{};
  }
  const DibLayout& d = dib.layout();
  if (d.numColors == 0) {
    if (d.bitCount == 24)
      PaletteErrorBox(PALERR_NOTIMPLEMENTED, "24 bpp image DIB to palette conversion");
    else
      PaletteErrorBox(PALERR_BADHEADER);
    return HGLOBAL{};
  }
  // A table of more entries than a palette can hold is no colour table.
  if (d.numColors > 0xFFFF) {
    PaletteErrorBox(PALERR_BADHEADER);
    return HGLOBAL{};
  }
  int error = 0;
  HGLOBAL h = NewLogPaletteBlock(static_cast<WORD>(d.numColors), &error);
  if (!h) return h;
  auto* lp = static_cast<LOGPALETTE*>(GlobalLock(h));
  if (!lp) {
    GlobalFree(h);
    PaletteErrorBox(PALERR_LOCK);
    return HGLOBAL{};
  }
  const BYTE* p = dib.bytes();
  for (uint64_t i = 0; i < d.numColors; ++i) {
    const BYTE* rgb = p + RgbAt(d, i);
    lp->palPalEntry[i] = PALETTEENTRY{rgb[2], rgb[1], rgb[0], 0};
  }
  GlobalUnlock(h);
  return h;
}
