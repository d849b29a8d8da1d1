// Packed DIBs in global blocks: the checks that keep every read inside the
// block, their sizes, their conversion from device bitmaps and their drawing.
#include <gp_model.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Fields read byte by byte: the header need not be aligned in its block.
WORD Word(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
// Builds the value from the low word first, so the bytes 28 00 00 00 read as 40 whatever the
// alignment of p.
DWORD Dword(const BYTE* p) { return Word(p) | (DWORD(Word(p + 2)) << 16); }

// One form for both header kinds. Fields that the block's header does not carry stay 0, so a
// 12-byte header leaves colorsUsed at 0 and ColorCount then goes by the bit depth.
struct Header {
  DWORD size = 0;  // 12 core, 40 info
  LONG width = 0, height = 0;
  WORD planes = 0, bits = 0;
  DWORD colorsUsed = 0;
};

// Does no bounds check: the caller must know that the bytes its size field announces are there.
// Fits makes sure of that before it calls. A size that is neither 12 nor at least 16 leaves
// everything but size at 0.
Header Read(const BYTE* p) {
  Header h;
  h.size = Dword(p);
  if (h.size == 12) {
    h.width = Word(p + 4);
    h.height = Word(p + 6);
    h.planes = Word(p + 8);
    h.bits = Word(p + 10);
  } else if (h.size >= 16) {
    // Signed here, unlike the 16-bit fields of the 12-byte header: a top-down DIB has a negative
    // height, which Fits turns down.
    h.width = LONG(Dword(p + 4));
    h.height = LONG(Dword(p + 8));
    h.planes = Word(p + 12);
    h.bits = Word(p + 14);
    if (h.size >= 36) h.colorsUsed = Dword(p + 32);
  }
  return h;
}

// A 40-byte header's own count wins over the depth: 8 bits with colorsUsed 16 gives 16 entries,
// with colorsUsed 0 it gives 256. At 24 bits without a count there is no table.
DWORD ColorCount(const Header& h) {
  if (h.size == 40 && h.colorsUsed) return h.colorsUsed;
  switch (h.bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) >> 5 is 4
// units, so 16 bytes. The width must be positive, since a negative one would turn into a huge
// unsigned number.
uint64_t RowBytes(const Header& h) { return ((uint64_t(h.width) * h.bits + 31) >> 5) * 4; }

// The whole DIB at p fits in `available` bytes and its header makes sense.
bool Fits(const BYTE* p, uint64_t available) {
  // The header's own size first: no field is read past the block.
  if (available < 4) return false;
  DWORD headerSize = Dword(p);
  if ((headerSize != 12 && headerSize != 40) || available < headerSize) return false;
  Header h = Read(p);
  if (h.planes != 1) return false;
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24) return false;
  // Needed before RowBytes, whose unsigned product relies on it.
  if (h.width <= 0 || h.height <= 0) return false;
  if (h.colorsUsed > (uint64_t(1) << h.bits)) return false;
  uint64_t table = uint64_t(ColorCount(h)) * (h.size == 40 ? 4 : 3);
  // The sum is done in 64 bits: even the largest positive width and height at 24 bits stay below
  // 2^64, so an oversized picture cannot wrap round to a small number and pass.
  return h.size + table + RowBytes(h) * uint64_t(h.height) <= available;
}

// The bytes from p to the end of the global block p lies in, 0 when p lies
// in none.
uint64_t BytesAfter(LPCVOID p) {
  // The handle is the low word of what GlobalHandle returns.
  HGLOBAL h = HGLOBAL(LOWORD(GlobalHandle(p)));
  if (!h) return 0;
  auto* base = static_cast<const BYTE*>(GlobalLock(h));
  if (!base) return 0;
  DWORD size = GlobalSize(h);
  // The lock served to learn the base address; only addresses are compared from here on and no
  // byte is read.
  GlobalUnlock(h);
  // A p below the base wraps to a huge offset, which the next line answers with 0.
  auto offset = uint64_t(static_cast<const BYTE*>(p) - base);
  return offset <= size ? size - offset : 0;
}

// Holds a lock for the length of a scope. A null handle or a failed lock makes get() null, and
// callers test for that. Copying is barred because two owners would unlock one lock twice.
class BlockLock {
 public:
  explicit BlockLock(HGLOBAL h) : h_(h), p_(h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr) {}
  ~BlockLock() {
    if (p_) GlobalUnlock(h_);
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  BYTE* get() const { return p_; }

 private:
  HGLOBAL h_;
  BYTE* p_;
};

// Selects a palette as a background palette and puts the DC's previous one
// back when it goes.
class PaletteChoice {
 public:
  // A null palette leaves the DC as it is, and selected_ then keeps the destructor from reading
  // previous_, which has no value in that case.
  PaletteChoice(HDC dc, HPALETTE pal) : dc_(dc) {
    if (!pal) return;
    previous_ = SelectPalette(dc, pal, TRUE);
    // Selecting alone does not map the colours to the device; that must happen before the drawing
    // or conversion that follows.
    RealizePalette(dc);
    selected_ = true;
  }
  ~PaletteChoice() {
    if (selected_) SelectPalette(dc_, previous_, TRUE);
  }
  PaletteChoice(const PaletteChoice&) = delete;
  PaletteChoice& operator=(const PaletteChoice&) = delete;

 private:
  HDC dc_;
  HPALETTE previous_;
  bool selected_ = false;
};

}  // namespace

// The lock lasts until the function returns, so the header stays readable while Fits checks it
// against the block's size.
BOOL GPDibIsValid(HGLOBAL hDib) {
  BlockLock p(hDib);
  return p.get() && Fits(p.get(), GlobalSize(hDib));
}

// Duplicates the block byte for byte, whatever it holds. The caller owns the result; a null or
// empty block gives a null handle.
HGLOBAL GPCopyGlobalBlock(HGLOBAL hBlock) {
  DWORD size = hBlock ? GlobalSize(hBlock) : 0;
  if (!size) return HGLOBAL();
  BlockLock from(hBlock);
  if (!from.get()) return HGLOBAL();
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!copy) return HGLOBAL();
  {
    BlockLock to(copy);
    if (to.get()) std::memcpy(to.get(), from.get(), size);
  }
  return copy;
}

// Reads the header directly, so the header must be readable in full. Null gives 0.
WORD GPDibColorCount(LPCVOID header) {
  return header ? WORD(ColorCount(Read(static_cast<const BYTE*>(header)))) : 0;
}

// Bytes, not entries: 256 colours take 768 bytes behind a 12-byte header, which uses three bytes a
// colour, and 1024 behind a 40-byte one.
WORD GPDibColorTableSize(LPCVOID header) {
  if (!header) return 0;
  Header h = Read(static_cast<const BYTE*>(header));
  return WORD(ColorCount(h) * (h.size == 12 ? 3 : 4));
}

// The header must lie in a global block, since BytesAfter finds the limit for the check from it;
// otherwise the answer is null. The result points into that block, so it is good only while the
// block stays locked. With 40 header bytes and 256 colours it is p + 1064.
LPBYTE GPDibBits(LPCVOID header) {
  auto* p = static_cast<const BYTE*>(header);
  if (!p || !Fits(p, BytesAfter(p))) return nullptr;
  return const_cast<LPBYTE>(p + Read(p).size + GPDibColorTableSize(p));
}

void GPDibDimensions(LPCVOID header, LONG FAR* width, LONG FAR* height) {
  Header h = header ? Read(static_cast<const BYTE*>(header)) : Header();
  if (width) *width = h.width;
  if (height) *height = h.height;
}

// Both sizes are zeroed first, so a caller that ignores FALSE, as GPDibLogicalSize does, works
// with 0.
BOOL GPDibSize(HGLOBAL hDib, LONG FAR* width, LONG FAR* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  BlockLock p(hDib);
  if (!p.get() || !Fits(p.get(), GlobalSize(hDib))) return FALSE;
  GPDibDimensions(p.get(), width, height);
  return TRUE;
}

// Pixels in the DC's logical units, per axis; a viewport extent of 0 leaves
// the pixel size.
void GPDibLogicalSize(HGLOBAL hDib, HDC hdc, LONG FAR* width, LONG FAR* height) {
  LONG w = 0, h = 0;
  GPDibSize(hDib, &w, &h);
  // Each extent packs x in the low word and y in the high word. Without a DC both are 0, and the
  // size stays in pixels.
  DWORD window = hdc ? GetWindowExt(hdc) : 0, viewport = hdc ? GetViewportExt(hdc) : 0;
  // 100 pixels with a window extent of 2000 and a viewport extent of -500 give -400, returned as
  // 400: an axis that runs the other way does not make the size negative. The 64-bit product
  // cannot overflow before the division.
  auto scale = [](LONG pixels, short win, short view) -> LONG {
    if (view == 0) return pixels;
    int64_t v = int64_t(pixels) * win / view;
    return LONG(v < 0 ? -v : v);
  };
  if (width) *width = scale(w, short(LOWORD(window)), short(LOWORD(viewport)));
  if (height) *height = scale(h, short(HIWORD(window)), short(HIWORD(viewport)));
}

// Asks for the image size with a block that has room for header and table only, grows the block,
// then fetches the bits. The caller owns the result, and each failure past the first allocation
// frees the block.
HGLOBAL GPBitmapToDib(HDC hdc, HBITMAP hBitmap, HPALETTE hPalette) {
  // Only a DC obtained here is given back; with the caller's own DC, Release holds null and does
  // nothing.
  HDC screen = hdc ? HDC() : GetDC(HWND());
  HDC dc = hdc ? hdc : screen;
  if (!dc) return HGLOBAL();
  struct Release {
    HDC dc;
    ~Release() {
      if (dc) ReleaseDC(HWND(), dc);
    }
  } release{screen};

  BITMAP bm = {};
  if (!hBitmap || !GetObject(hBitmap, sizeof bm, &bm)) return HGLOBAL();
  int depth = bm.bmPlanes * bm.bmBitsPixel;
  // Rounds the depth up to one that Fits accepts: 4 planes of 1 bit give 4, and 16 bits give 24.
  WORD bits = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
  // Declared after release, so it is destroyed first and the old palette goes back while the DC
  // still exists.
  PaletteChoice palette(dc, hPalette ? hPalette : HPALETTE(GetStockObject(DEFAULT_PALETTE)));

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = bm.bmWidth;
  info.biHeight = bm.bmHeight;
  info.biPlanes = 1;
  info.biBitCount = bits;
  DWORD table = (bits == 24 ? 0 : (DWORD(1) << bits)) * sizeof(RGBQUAD);
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof info + table);
  if (!dib) return HGLOBAL();
  DWORD image = 0;
  {
    BlockLock p(dib);
    if (!p.get()) {
      // Freeing inside the scope is in order: p holds no lock here, so its destructor does not
      // touch the freed handle.
      GlobalFree(dib);
      return HGLOBAL();
    }
    std::memcpy(p.get(), &info, sizeof info);
    auto* header = reinterpret_cast<BITMAPINFO*>(p.get());
    // Without a bits pointer GetDIBits only fills in the header, biSizeImage included.
    GetDIBits(dc, hBitmap, 0, UINT(bm.bmHeight), nullptr, header, DIB_RGB_COLORS);
    image = header->bmiHeader.biSizeImage;
  }
  // Used when the driver reported no size: 10 pixels of 4 bits make rows of 8 bytes, so 20 rows
  // take 160.
  if (!image) image = DWORD(((bm.bmWidth * bits + 31) >> 5) * 4) * DWORD(bm.bmHeight);
  // The block is unlocked by now, so it can move. On failure the old block is still allocated,
  // which is why it is freed below.
  HGLOBAL grown = GlobalReAlloc(dib, sizeof info + table + image, GMEM_MOVEABLE);
  if (!grown) {
    GlobalFree(dib);
    return HGLOBAL();
  }
  dib = grown;
  int lines;
  {
    // Locked afresh, because growing may have moved the block and the earlier address no longer
    // counts.
    BlockLock p(dib);
    auto* header = reinterpret_cast<BITMAPINFO*>(p.get());
    lines = header ? GetDIBits(dc, hBitmap, 0, UINT(bm.bmHeight), p.get() + sizeof info + table,
                               header, DIB_RGB_COLORS)
                   : 0;
  }
  if (!lines) {
    GlobalFree(dib);
    return HGLOBAL();
  }
  return dib;
}

// The destination is taken as given in logical units; a source of the
// destination's size (by magnitude) is copied, any other is stretched.
int GPDrawDib(HDC hdc, const RECT FAR* dest, HGLOBAL hDib, const RECT FAR* source,
              HPALETTE hPalette) {
  if (!hdc || !dest || !hDib) return 0;
  BlockLock p(hDib);
  if (!p.get() || !Fits(p.get(), GlobalSize(hDib))) return 0;
  Header h = Read(p.get());
  auto* info = reinterpret_cast<const BITMAPINFO*>(p.get());
  // Fits has already covered the header, the table and the rows, so the bits start right behind
  // the table.
  const BYTE* bits = p.get() + h.size + GPDibColorTableSize(p.get());
  PaletteChoice palette(hdc, hPalette);
  RECT src = source ? *source : RECT{0, 0, int(h.width), int(h.height)};
  int srcW = src.right - src.left, srcH = src.bottom - src.top;
  int dstW = dest->right - dest->left, dstH = dest->bottom - dest->top;
  int previousMode = SetStretchBltMode(hdc, COLORONCOLOR);
  int result;
  // Magnitudes are compared because extents may be negative where the logical axis runs upwards.
  if (std::abs(dstW) == std::abs(srcW) && std::abs(dstH) == std::abs(srcH)) {
    // The rows are stored bottom up, so the source's y is counted from the bottom: with height 100
    // and src.bottom 30 it starts at row 70.
    result = SetDIBitsToDevice(hdc, dest->left, dest->top, srcW, srcH, src.left,
                               int(h.height) - src.bottom, 0, UINT(h.height), bits, info,
                               DIB_RGB_COLORS);
  } else {
    result = StretchDIBits(hdc, dest->left, dest->top, dstW, dstH, src.left,
                           int(h.height) - src.bottom, srcW, srcH, bits, info, DIB_RGB_COLORS,
                           SRCCOPY);
  }
  // The caller's DC keeps its stretch mode; the palette goes back when the function returns.
  SetStretchBltMode(hdc, previousMode);
  return result;
}
