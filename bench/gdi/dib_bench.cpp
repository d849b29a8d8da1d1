// Speed of the DIB calls and the API's heavy paths on the screen and a
// printer-sized page.
#include "gdi/gdi_seams.h"
#include "gdi/palette_system.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// Times GDI calls made through the public API, on a 1024 x 768 area of the display and on a 24-bit
// memory bitmap the size of a printed page. The DIB sources are packed in memory with a fixed byte
// pattern, and the display benchmarks draw through a DC with an identity palette selected and
// realised. Handles and pictures are made before the measured loops and released after them. A
// memcpy of one byte per screen pixel gives a floor to compare the screen copy with.
constexpr int kW = 1024, kH = 768;

// A packed DIB in one buffer: header, table, bits.
struct Dib {
  std::vector<uint8_t> bytes;
  size_t bitsOffset;
  Dib(int w, int h, int bpp, int entries, UINT usage) {
    // Table entries are 16-bit palette indices with DIB_PAL_COLORS and 4-byte RGBQUADs otherwise,
    // so 256 entries put the bits at 40 + 512 = 552 or at 40 + 1024 = 1064.
    size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    // DIB rows are padded to whole 32-bit words: 1024 pixels at 1 bit take (1024 + 31) / 32 * 4 =
    // 128 bytes.
    size_t stride = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
    bitsOffset = 40 + size_t(entries) * entry;
    // The zero fill also covers the header fields not set below, such as biCompression, where 0
    // means BI_RGB. The colour table stays zero until the caller fills it.
    bytes.assign(bitsOffset + stride * size_t(h), 0);
    auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
    bi->biSize = 40;
    bi->biWidth = w;
    bi->biHeight = h;
    bi->biPlanes = 1;
    bi->biBitCount = WORD(bpp);
    bi->biClrUsed = DWORD(entries);
    for (size_t i = bitsOffset; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 2654435761u >> 13);
  }
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
  const void* bits() const { return bytes.data() + bitsOffset; }
};

// A palette that realises onto the system palette entry for entry: the
// statics where they live, 236 colours of its own in between.
HPALETTE IdentityPalette() {
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  auto statics = w16::gdi::SystemPalette::StaticColours();
  for (int i = 0; i < 256; ++i) {
    if (w16::gdi::SystemPalette::IsStatic(i)) {
      // The 20 statics sit at both ends of the palette but are packed in the array: 0 to 9 map to
      // themselves, 246 to 10 and 255 to 19.
      int k = i < 10 ? i : i - 236;
      lp->palPalEntry[i] = {statics[size_t(k)].r, statics[size_t(k)].g, statics[size_t(k)].b, 0};
    } else {
      // PC_NOCOLLAPSE keeps an entry from being merged with an equal colour already in the system
      // palette, which would break the one-to-one mapping.
      lp->palPalEntry[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), PC_NOCOLLAPSE};
    }
  }
  return CreatePalette(lp);
}

struct Screen {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HPALETTE pal = IdentityPalette();
  Screen() {
    SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
  }
  ~Screen() {
    // The palette must leave the DC before it is deleted, so a stock one takes its place first.
    SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(dc);
    DeleteObject(pal);
  }
};

// 8-bit DIB_PAL_COLORS with an identity table: zoom given as destination
// size over source size, in sixteenths.
void BM_StretchDIBitsPal8(benchmark::State& state) {
  Screen screen;
  // The picture fills the screen: at 1/16 it is 16384 x 12288 pixels.
  const int zoom16 = int(state.range(0));  // 1 = 1/16, 16 = 1, 256 = 16
  SetStretchBltMode(screen.dc, int(state.range(1)));
  // Zoom 1 gives a source of 16384 x 12288, zoom 256 one of 64 x 48; both come out 1024 x 768 on
  // the screen, so the cases differ in source size alone.
  const int sw = kW * 16 / zoom16, sh = kH * 16 / zoom16;
  Dib dib(sw, sh, 8, 256, DIB_PAL_COLORS);
  // With DIB_PAL_COLORS the table holds WORD indices into the DC's palette. Entry i holding i
  // makes the whole translation an identity.
  auto* table = reinterpret_cast<WORD*>(dib.bytes.data() + 40);
  for (int i = 0; i < 256; ++i) table[i] = WORD(i);
  const int dw = sw * zoom16 / 16, dh = sh * zoom16 / 16;
  for (auto _ : state)
    benchmark::DoNotOptimize(StretchDIBits(screen.dc, 0, 0, dw, dh, 0, 0, sw, sh, dib.bits(),
                                           dib.info(), DIB_PAL_COLORS, SRCCOPY));
  w16::gdi::TakeScreenDirty();
}
// The second argument is the stretch mode. The shrinking case runs with both, since BLACKONWHITE
// combines the dropped rows and columns with AND while COLORONCOLOR discards them.
BENCHMARK(BM_StretchDIBitsPal8)
    ->Args({1, BLACKONWHITE})
    ->Args({1, COLORONCOLOR})
    ->Args({16, BLACKONWHITE})
    ->Args({256, BLACKONWHITE})
    ->Unit(benchmark::kMillisecond);

// The overlay: a 1-bit mask ANDed in, then a 1-bit plane ORed in.
void BM_OverlayTwoPasses(benchmark::State& state) {
  Screen screen;
  Dib mask(kW, kH, 1, 2, DIB_RGB_COLORS), plane(kW, kH, 1, 2, DIB_RGB_COLORS);
  for (Dib* d : {&mask, &plane}) {
    // Black and white are what make the two passes work as masks: AND with white and OR with black
    // keep the screen, AND with black clears it, OR with white sets it.
    d->info()->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    d->info()->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  }
  for (auto _ : state) {
    StretchDIBits(screen.dc, 0, 0, kW, kH, 0, 0, kW, kH, mask.bits(), mask.info(), DIB_RGB_COLORS,
                  SRCAND);
    StretchDIBits(screen.dc, 0, 0, kW, kH, 0, 0, kW, kH, plane.bits(), plane.info(), DIB_RGB_COLORS,
                  SRCPAINT);
  }
  w16::gdi::TakeScreenDirty();
}
BENCHMARK(BM_OverlayTwoPasses)->Unit(benchmark::kMillisecond);

void BM_ApiSrcCopyScreen(benchmark::State& state) {
  Screen screen;
  HDC mem = CreateCompatibleDC(screen.dc);
  // Made from the screen DC, because a new memory DC holds a 1 x 1 monochrome bitmap and a bitmap
  // compatible with it would be monochrome too.
  HBITMAP bm = CreateCompatibleBitmap(screen.dc, kW, kH);
  HGDIOBJ old = SelectObject(mem, bm);
  for (auto _ : state)
    benchmark::DoNotOptimize(BitBlt(screen.dc, 0, 0, kW, kH, mem, 0, 0, SRCCOPY));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
  w16::gdi::TakeScreenDirty();
}
BENCHMARK(BM_ApiSrcCopyScreen)->Unit(benchmark::kMicrosecond);

void BM_MemcpyScreenBytes(benchmark::State& state) {
  std::vector<uint8_t> a(size_t(kW) * kH, 1), b(size_t(kW) * kH, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyScreenBytes)->Unit(benchmark::kMicrosecond);

// A 24-bit 1024 x 1024 picture across a 300-dpi Letter page's width.
void BM_StretchDIBits24OntoPage(benchmark::State& state) {
  HDC mem = CreateCompatibleDC(HDC());
  // 8.5 x 11 inches at 300 dpi are 2550 x 3300 pixels. The square picture goes to 2550 x 2550, so
  // both axes stretch by about 2.5.
  HBITMAP page = CreateBitmap(2550, 3300, 1, 24, nullptr);
  HGDIOBJ old = SelectObject(mem, page);
  Dib dib(1024, 1024, 24, 0, DIB_RGB_COLORS);
  for (auto _ : state)
    benchmark::DoNotOptimize(StretchDIBits(mem, 0, 0, 2550, 2550, 0, 0, 1024, 1024, dib.bits(),
                                           dib.info(), DIB_RGB_COLORS, SRCCOPY));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(page);
}
BENCHMARK(BM_StretchDIBits24OntoPage)->Unit(benchmark::kMillisecond);

void BM_ApiFloodFillScreen(benchmark::State& state) {
  Screen screen;
  RECT all{0, 0, kW, kH};
  HBRUSH a = CreateSolidBrush(RGB(255, 0, 0)), b = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(screen.dc, &all, a);
  bool flip = false;
  for (auto _ : state) {
    // The area starts red and the first fill is blue, so the colours alternate and every pass has
    // pixels to change.
    SelectObject(screen.dc, flip ? a : b);
    // FloodFill spreads until it meets the given colour. Green is drawn nowhere here, so nothing
    // inside the area stops it.
    benchmark::DoNotOptimize(FloodFill(screen.dc, 500, 400, RGB(0, 255, 0)));
    flip = !flip;
  }
  SelectObject(screen.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(a);
  DeleteObject(b);
  w16::gdi::TakeScreenDirty();
}
BENCHMARK(BM_ApiFloodFillScreen)->Unit(benchmark::kMillisecond);

}  // namespace
