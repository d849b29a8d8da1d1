// Helpers for tests of the exported drawing calls: memory DCs over bitmaps
// of a chosen depth, and packed DIBs built byte by byte.
#ifndef W16_TESTS_GDI_API_FIXTURE_H
#define W16_TESTS_GDI_API_FIXTURE_H

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace w16::gdi::testing {

// A memory DC holding a fresh bitmap of the given depth; both go with it.
struct MemDC {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  MemDC(int w, int h, int bpp) {
    dc = CreateCompatibleDC(HDC());
    bitmap = CreateBitmap(w, h, 1, UINT(bpp), nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~MemDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  MemDC(const MemDC&) = delete;
  MemDC& operator=(const MemDC&) = delete;
};

// A packed DIB: header (info or core), table and zeroed bits.
struct DibBytes {
  std::vector<uint8_t> bytes;
  size_t bitsOffset = 0;
  size_t stride = 0;
  int width = 0, height = 0, bits = 0;

  DibBytes(int w, int h, int bpp, int tableEntries, bool core = false, UINT usage = DIB_RGB_COLORS)
      : width(w), height(h), bits(bpp) {
    size_t header = core ? 12 : 40;
    size_t entry = usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4);
    stride = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
    bitsOffset = header + size_t(tableEntries) * entry;
    bytes.assign(bitsOffset + stride * size_t(h), 0);
    put32(0, uint32_t(header));
    if (core) {
      put16(4, uint16_t(w));
      put16(6, uint16_t(h));
      put16(8, 1);
      put16(10, uint16_t(bpp));
    } else {
      put32(4, uint32_t(w));
      put32(8, uint32_t(h));
      put16(12, 1);
      put16(14, uint16_t(bpp));
      put32(32, bpp <= 8 ? uint32_t(tableEntries) : 0);
    }
  }
  void put16(size_t at, uint16_t v) {
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
  }
  void put32(size_t at, uint32_t v) {
    put16(at, uint16_t(v));
    put16(at + 2, uint16_t(v >> 16));
  }
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
  uint8_t* bitsPtr() { return bytes.data() + bitsOffset; }
  // Row y counted from the top of the picture.
  uint8_t* row(int y) { return bitsPtr() + size_t(height - 1 - y) * stride; }
  void set(int x, int y, uint32_t v) {
    uint8_t* r = row(y);
    switch (bits) {
      case 1:
        r[x / 8] = uint8_t((r[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8)));
        break;
      case 4:
        r[x / 2] =
            uint8_t(x % 2 ? (r[x / 2] & 0xF0) | (v & 15) : (r[x / 2] & 0x0F) | (v & 15) << 4);
        break;
      case 8:
        r[x] = uint8_t(v);
        break;
      default:
        r[3 * x] = uint8_t(v);
        r[3 * x + 1] = uint8_t(v >> 8);
        r[3 * x + 2] = uint8_t(v >> 16);
    }
  }
  uint32_t get(int x, int y) {
    uint8_t* r = row(y);
    switch (bits) {
      case 1:
        return (r[x / 8] >> (7 - x % 8)) & 1;
      case 4:
        return x % 2 ? r[x / 2] & 15 : r[x / 2] >> 4;
      case 8:
        return r[x];
      default:
        return uint32_t(r[3 * x]) | uint32_t(r[3 * x + 1]) << 8 | uint32_t(r[3 * x + 2]) << 16;
    }
  }
  // Table entry i: an RGB colour or a palette index.
  void colour(int i, COLORREF c) {
    bool core = bytes[0] == 12;
    size_t e = (core ? 12 : 40) + size_t(i) * (core ? 3 : 4);
    bytes[e] = GetBValue(c);
    bytes[e + 1] = GetGValue(c);
    bytes[e + 2] = GetRValue(c);
  }
  void index(int i, uint16_t v) { put16((bytes[0] == 12 ? 12 : 40) + size_t(i) * 2, v); }
};

// A copy of bytes in a fresh global block, locked while the holder lives.
struct GlobalCopy {
  HGLOBAL h;
  uint8_t* p;
  explicit GlobalCopy(const std::vector<uint8_t>& b, size_t size = 0) {
    h = GlobalAlloc(GMEM_MOVEABLE, DWORD(size ? size : b.size()));
    p = static_cast<uint8_t*>(GlobalLock(h));
    std::memcpy(p, b.data(), std::min(b.size(), size ? size : b.size()));
  }
  ~GlobalCopy() {
    GlobalUnlock(h);
    GlobalFree(h);
  }
};

}  // namespace w16::gdi::testing

#endif  // W16_TESTS_GDI_API_FIXTURE_H
