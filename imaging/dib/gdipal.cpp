// The palette calls that go through the GDI: palette types of GDI palettes,
// device palette sizes, system palettes, palettes made from colour tables,
// flags and comparison.
#include <cstring>

#include "pixor_internal.h"

namespace {

// A local block locked for the life of the object.
class LocalBlock {
 public:
  // Zero-filled on allocation. When either the allocation or the lock fails, p_ stays null, so
  // callers test bytes() before writing.
  explicit LocalBlock(UINT size) : h_(LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size)) {
    if (h_) p_ = static_cast<BYTE*>(LocalLock(h_));
  }
  ~LocalBlock() {
    // The handle is freed even when the lock had failed, which is why the two tests are separate.
    if (p_) LocalUnlock(h_);
    if (h_) LocalFree(h_);
  }
  LocalBlock(const LocalBlock&) = delete;
  LocalBlock& operator=(const LocalBlock&) = delete;
  BYTE* bytes() const { return p_; }

 private:
  HLOCAL h_;
  BYTE* p_ = nullptr;
};

// A palette's entry count, 0 when the handle is no palette.
WORD PaletteCount(HPALETTE hPal) {
  WORD count = 0;
  // For a palette, GetObject writes a 16-bit entry count, so a WORD is the whole buffer.
  if (!hPal || GetObject(HGDIOBJ(hPal), sizeof count, &count) == 0) return 0;
  return count;
}

// The system palette as a new LOGPALETTE block, or 0.
HGLOBAL SystemLogPalette(int mode) {
  if (mode != 0 && mode != 1) return HGLOBAL{};
  ScreenDC screen;
  if (!screen.get()) return HGLOBAL{};
  int n = PALENTRIESONDEVICE(screen.get());
  // The device count can be negative, and the LOGPALETTE count field is a WORD, hence both clamps.
  // 256 entries take 4 + 256 * 4 = 1028 bytes.
  if (n < 0) n = 0;
  if (n > 65535) n = 65535;
  HGLOBAL h = GlobalAlloc(GHND, static_cast<DWORD>(4 + n * 4));
  if (!h) return HGLOBAL{};
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return HGLOBAL{};
  }
  DibPut16(p, 0, 0x300);
  DibPut16(p, 2, static_cast<WORD>(n));
  BYTE* e = p + 4;
  if (mode == 1) {
    GetSystemPaletteEntries(screen.get(), 0, static_cast<UINT>(n),
                            reinterpret_cast<LPPALETTEENTRY>(e));
  } else {
    for (int i = 0; i < n; ++i) {
      // Entry i carries its own index, low byte in red and high byte in green: i = 300 gives red
      // 44, green 1.
      e[i * 4 + 0] = static_cast<BYTE>(i & 0xFF);
      e[i * 4 + 1] = static_cast<BYTE>(i >> 8);
      e[i * 4 + 2] = 0;
      e[i * 4 + 3] = 0;
    }
  }
  GlobalUnlock(h);
  // The block goes out unlocked and the caller owns it.
  return h;
}

}  // namespace

extern "C" int PALENTRIESONDEVICE(HDC hdc) {
  // SIZEPALETTE is 0 on a device without a palette. NUMCOLORS then answers, and it is -1 above 8
  // bits per pixel, so callers must handle a negative result.
  int n = GetDeviceCaps(hdc, SIZEPALETTE);
  return n ? n : GetDeviceCaps(hdc, NUMCOLORS);
}

extern "C" short PALETTETYPE(HPALETTE hPal) {
  if (!hPal) return DIBERR_BADHANDLE;
  ScreenDC screen;
  if (!screen.get()) return DIBPAL_GREY;
  int n = PALENTRIESONDEVICE(screen.get());
  // The screen's count decides how many entries are examined, capped by the 256-entry buffer
  // below.
  if (n > 256) n = 256;
  if (n <= 0) return DIBPAL_EMPTY;
  PALETTEENTRY entries[256];
  UINT got = GetPaletteEntries(hPal, 0, static_cast<UINT>(n), entries);
  short type = DIBPAL_GREY;
  bool explicitAll = true;
  for (UINT i = 0; i < got; ++i) {
    const PALETTEENTRY& e = entries[i];
    if (e.peRed != e.peGreen || e.peGreen != e.peBlue) type = DIBPAL_COLOR;
    if (!(e.peFlags & PC_EXPLICIT)) explicitAll = false;
  }
  // One entry with unequal components makes the palette coloured. Explicit needs that and
  // PC_EXPLICIT on each entry read, so an all-grey palette stays grey whatever its flags.
  return (type == DIBPAL_COLOR && explicitAll) ? DIBPAL_EXPLICIT : type;
}

extern "C" HPALETTE GETSYSTEMPALETTE(int nMode) {
  HGLOBAL h = SystemLogPalette(nMode);
  if (!h) return HPALETTE{};
  HPALETTE hPal{};
  if (const void* p = GlobalLock(h)) {
    // CreatePalette copies the entries, so the block can be freed below; the caller owns the
    // palette.
    hPal = CreatePalette(static_cast<const LOGPALETTE*>(p));
    GlobalUnlock(h);
  }
  GlobalFree(h);
  return hPal;
}

extern "C" HGLOBAL LOGPALETTEFROMSYSTEMPALETTE(int nMode) {
  HGLOBAL h = SystemLogPalette(nMode);
  // Mode 0 entries were built with zero flags; only those read from the device need clearing.
  if (!h || nMode != 1) return h;
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  if (p) {
    WORD n = DibGet16(p, 2);
    for (DWORD i = 0; i < n; ++i) p[4 + i * 4 + 3] = 0;
    GlobalUnlock(h);
  }
  return h;
}

extern "C" WORD GDIPALNUMCOLORS(HPALETTE hPal, short FAR* lpError) {
  WORD count = 0;
  // Tested here rather than through PaletteCount, whose 0 cannot tell a bad handle from an empty
  // palette.
  if (!hPal || GetObject(HGDIOBJ(hPal), sizeof count, &count) == 0) {
    DibErrorBox(DIBBOX_INTERNAL);
    if (lpError) *lpError = DIBBOX_INTERNAL;
    return 0;
  }
  if (lpError) *lpError = 0;
  return count;
}

extern "C" HPALETTE CREATEBIPALETTE(const void FAR* lpbi) {
  if (!lpbi) {
    DibErrorBox(DIBBOX_INTERNAL);
    return HPALETTE{};
  }
  DibLayout d{};
  if (DibGet32(lpbi, DIBH_SIZE) == DIB_CORE_HEADER_SIZE) {
    DibReadHeader(lpbi, &d);
  } else {
    // DibReadHeader accepts only sizes 40 and 12, so a longer header is read through a copy
    // patched to 40. The true size is then restored, because the colour table starts after the
    // whole header: at 108 for a 108-byte one. d.bitsOffset still counts 40 and must not be used
    // here. No block size is known, so the caller vouches for header and table.
    BYTE info[DIB_INFO_HEADER_SIZE];
    std::memcpy(info, lpbi, sizeof info);
    DibPut32(info, DIBH_SIZE, DIB_INFO_HEADER_SIZE);
    DibReadHeader(info, &d);
    d.headerSize = DibGet32(lpbi, DIBH_SIZE);
  }
  uint64_t n = d.numColors;
  bool cube = n == 0 && d.bitCount == 24;
  if (cube) n = 256;
  // A 16-bit or 32-bit header with no colours used ends here, without a palette.
  if (n == 0 || n > 65535) return HPALETTE{};
  LocalBlock block(static_cast<UINT>(4 + n * 4));
  BYTE* p = block.bytes();
  if (!p) return HPALETTE{};
  DibPut16(p, 0, 0x300);
  DibPut16(p, 2, static_cast<WORD>(n));
  const BYTE* table = static_cast<const BYTE*>(lpbi) + d.headerSize;
  for (uint64_t i = 0; i < n; ++i) {
    BYTE* e = p + 4 + i * 4;
    if (cube) {
      // A fixed colour cube: red fastest, then green, blue slowest.
      e[0] = static_cast<BYTE>(32 * (i % 8));
      // Entry 100 gives red 32 * 4 = 128, green 32 * 4 = 128 and blue 64 * 1 = 64; the last entry,
      // 255, gives 224, 224, 192.
      e[1] = static_cast<BYTE>(32 * ((i / 8) % 8));
      e[2] = static_cast<BYTE>(64 * (i / 64));
    } else {
      const BYTE* t = table + i * d.entrySize;
      // DIB colour entries store blue first, palette entries red first.
      e[0] = t[2];
      e[1] = t[1];
      e[2] = t[0];
    }
    e[3] = 0;
  }
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(p));
}

extern "C" HPALETTE CREATEDIBPALETTE(HGLOBAL hDib) {
  DibLock dib(hDib);
  // The lock has checked that the colour table lies inside the block, which CREATEBIPALETTE cannot
  // do itself.
  if (!dib.ok()) return HPALETTE{};
  return CREATEBIPALETTE(dib.bytes());
}

extern "C" WORD SETPALFLAGS(HPALETTE hPal, WORD wFirst, short nCount, BYTE bFlags) {
  if (!hPal) return 0;
  // A negative count asks for the palette's full count, even when wFirst is above 0; got then
  // limits the work to the entries actually read.
  UINT count = nCount < 0 ? PaletteCount(hPal) : static_cast<UINT>(nCount);
  if (count == 0) return 0;
  LocalBlock block(count * sizeof(PALETTEENTRY));
  auto* entries = reinterpret_cast<LPPALETTEENTRY>(block.bytes());
  if (!entries) return 0;
  UINT got = GetPaletteEntries(hPal, wFirst, count, entries);
  for (UINT i = 0; i < got; ++i) entries[i].peFlags = bFlags;
  return static_cast<WORD>(got ? SetPaletteEntries(hPal, wFirst, got, entries) : 0);
}

extern "C" BOOL PALEQ(HPALETTE hPal1, HPALETTE hPal2) {
  if (hPal1 == hPal2) return TRUE;
  if (!hPal1 || !hPal2) return FALSE;
  WORD n = PaletteCount(hPal1);
  // Empty palettes and handles that are no palette equal only themselves. Flags are left out of
  // the comparison below.
  if (n == 0 || n != PaletteCount(hPal2)) return FALSE;
  LocalBlock a(n * sizeof(PALETTEENTRY)), b(n * sizeof(PALETTEENTRY));
  auto* ea = reinterpret_cast<LPPALETTEENTRY>(a.bytes());
  auto* eb = reinterpret_cast<LPPALETTEENTRY>(b.bytes());
  if (!ea || !eb) return FALSE;
  if (GetPaletteEntries(hPal1, 0, n, ea) != n || GetPaletteEntries(hPal2, 0, n, eb) != n)
    return FALSE;
  for (WORD i = 0; i < n; ++i)
    if (ea[i].peRed != eb[i].peRed || ea[i].peGreen != eb[i].peGreen ||
        ea[i].peBlue != eb[i].peBlue)
      return FALSE;
  return TRUE;
}

// The palette may still be selected into the window's context: the stock
// palette goes in first so that deleting it is safe, and whatever else was
// selected goes back.
extern "C" BOOL FREEGDIPALETTE(HWND hwnd, HPALETTE FAR* lphPal) {
  if (!hwnd || !lphPal) return FALSE;
  if (!*lphPal) return TRUE;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return FALSE;
  HPALETTE previous =
      SelectPalette(hdc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(HGDIOBJ(*lphPal));
  // When the palette being freed was itself the selected one, its handle is now dead and the stock
  // palette stays in. The test needs the old handle, so *lphPal is cleared afterwards.
  if (previous && previous != *lphPal) SelectPalette(hdc, previous, FALSE);
  *lphPal = HPALETTE{};
  ReleaseDC(hwnd, hdc);
  return TRUE;
}
