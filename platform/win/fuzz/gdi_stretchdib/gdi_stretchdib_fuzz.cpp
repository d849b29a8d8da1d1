// Arbitrary bytes as a packed DIB in a global block, handed to the calls that
// take DIBs: StretchDIBits and SetDIBitsToDevice onto the screen and a 24-bit
// bitmap, CreateDIBitmap, and the "DIB" driver drawing into the bytes. The
// first byte picks the usage and the stretch; none may read or write outside
// the block.
#include "gdi/dib_header.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <span>

namespace {

struct Targets {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC mem = CreateCompatibleDC(HDC());
  HBITMAP bitmap = CreateBitmap(64, 64, 1, 24, nullptr);
  Targets() { SelectObject(mem, bitmap); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Targets t;
  if (size < 1) return 0;
  const UINT usage = data[0] & 1 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  const int zoom = 1 + (data[0] >> 1 & 3);
  const DWORD rop = data[0] & 0x80 ? SRCAND : SRCCOPY;
  ++data;
  --size;
  if (size == 0) return 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(size));
  if (!h) return 0;
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  std::memcpy(p, data, size);
  auto* info = reinterpret_cast<const BITMAPINFO*>(p);

  // Where the bits lie in a packed DIB when the header reads as one (so
  // that DIBs are also read in place), else just past the header size the
  // bytes give: the calls must check either against the block.
  size_t offset = 0;
  if (auto h = w16::gdi::ParseDibHeader(std::span<const uint8_t>(p, size), usage);
      h && h->HeaderAndTableBytes() < size) {
    offset = size_t(h->HeaderAndTableBytes());
  } else if (size >= 4) {
    uint32_t hs =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    offset = hs < size ? hs : size - 1;
  }
  const uint8_t* bits = p + offset;
  for (HDC dc : {t.screen, t.mem}) {
    StretchDIBits(dc, 3, 5, 40 * zoom, -30 * zoom, 1, 2, 40, 30, bits, info, usage, rop);
    StretchDIBits(dc, 0, 0, 64, 64, 0, 0, 1 << 15, 1 << 15, bits, info, usage, SRCCOPY);
    SetDIBitsToDevice(dc, -2, 1, 50, 50, 0, 0, 1, 7, bits, info, usage);
  }
  if (HBITMAP b = CreateDIBitmap(t.mem, &info->bmiHeader, CBM_INIT, bits, info, usage))
    DeleteObject(b);
  if (HDC dib = CreateDC("DIB", nullptr, nullptr, p)) {
    MoveTo(dib, -5, -5);
    LineTo(dib, 1000, 700);
    RECT r{0, 0, 20000, 20000};
    FillRect(dib, &r, HBRUSH(GetStockObject(GRAY_BRUSH)));
    StretchDIBits(dib, 0, 0, 9, 9, 0, 0, 9, 9, bits, info, usage, SRCCOPY);
    DeleteDC(dib);
  }
  GlobalUnlock(h);
  GlobalFree(h);
  return 0;
}
