// What the library's sources share: its instance, its error box and a lock
// guard that parses the DIB once per call.
#ifndef PIXOR_INTERNAL_H
#define PIXOR_INTERNAL_H

#include <cstring>
#include <windows.h>

#include <dib_layout.h>
#include <dib_lock.h>

#include "pixor.h"

// The library's instance, kept at load: its texts come from its own string
// table.
extern HINSTANCE g_hInstPixor;
HINSTANCE PixorInstance();

// Loads string id of the library's string table into buf; 0 when there is
// none.
int PixorLoadString(UINT id, LPSTR buf, int cb);

// The library's message box, without an owner.
void PixorShowBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT fuStyle);

// The error box of code (a string id), naming the place in the library that
// raised it.
void DibErrorBoxAt(int code, const char* file, int line);
#define DibErrorBox(code) DibErrorBoxAt((code), __FILE__, __LINE__)

// The screen's device context for the life of the object.
class ScreenDC {
 public:
  ScreenDC() : dc_(CreateDC("DISPLAY", nullptr, nullptr, nullptr)) {}
  ~ScreenDC() {
    if (dc_) DeleteDC(dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Reading and writing one pixel at a known bit count; b points at the byte
// that holds pixel x.
inline DWORD DibReadPixel(const BYTE* b, WORD bits, DWORD x) {
  switch (bits) {
    case 1:
      return (b[0] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (b[0] & 0x0F) : (b[0] >> 4);
    case 8:
      return b[0];
    default:  // 24
      return (static_cast<DWORD>(b[0]) << 16) | (static_cast<DWORD>(b[1]) << 8) | b[2];
  }
}

inline void DibWritePixel(BYTE* b, WORD bits, DWORD x, DWORD v) {
  switch (bits) {
    case 1: {
      BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
      b[0] = (v & 1) ? (b[0] | mask) : (b[0] & ~mask);
      break;
    }
    case 4:
      if (x & 1)
        b[0] = static_cast<BYTE>((b[0] & 0xF0) | (v & 0x0F));
      else
        b[0] = static_cast<BYTE>((b[0] & 0x0F) | ((v * 16) & 0xF0));
      break;
    case 8:
      b[0] = static_cast<BYTE>(v);
      break;
    default:  // 24
      b[0] = static_cast<BYTE>(v >> 16);
      b[1] = static_cast<BYTE>(v >> 8);
      b[2] = static_cast<BYTE>(v);
      break;
  }
}

// Writes a 40-byte header with the given fields, all others 0.
inline void PutInfoHeader(BYTE* p, LONG width, LONG height, WORD bits, DWORD compression,
                          DWORD sizeImage, DWORD clrUsed) {
  std::memset(p, 0, DIB_INFO_HEADER_SIZE);
  DibPut32(p, DIBH_SIZE, DIB_INFO_HEADER_SIZE);
  DibPut32(p, DIBH_WIDTH, static_cast<DWORD>(width));
  DibPut32(p, DIBH_HEIGHT, static_cast<DWORD>(height));
  DibPut16(p, DIBH_PLANES, 1);
  DibPut16(p, DIBH_BITCOUNT, bits);
  DibPut32(p, DIBH_COMPRESSION, compression);
  DibPut32(p, DIBH_SIZEIMAGE, sizeImage);
  DibPut32(p, DIBH_CLRUSED, clrUsed);
}

inline bool DibPixelBitsSupported(WORD bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// The pixel's value fits the bit count (the low 24 bits are compared).
inline bool DibValueFits(DWORD v, WORD bits) {
  DWORD low = v & 0x00FFFFFFUL;
  return bits >= 24 || low < (1UL << bits);
}

#endif  // PIXOR_INTERNAL_H
