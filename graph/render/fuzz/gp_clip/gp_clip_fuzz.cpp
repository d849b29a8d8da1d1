// Decodes the input into an X and a Y axis (scale types 1..6, bounds among
// them NaN, infinities, huge and reversed values, a break or none), then
// segments cut through both (in data and in scale space) and rectangles
// with any flags cut by a clip rectangle and up to two exclusions, drawn
// with a one-pixel frame into a 64 x 64 memory DC, output on or off, with
// or without a 3D view. Nothing may trap or hang, no GDI object may be
// left, and without a 3D view a rectangle changes no pixel outside its clip
// rectangle grown by one pixel nor inside an exclusion shrunk by one.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>
#include <w16/testing/gdi_objects.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "test_types.h"
#include "../../../model/src/testing_seams.h"

namespace {

constexpr int kSize = 64;

long double Real(FuzzInput& in) {
  // Mostly values that matter at the edges; otherwise any 80-bit pattern.
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  static const long double kPicked[] = {0, 1, -1, 10, 100, 1000, 0.5L, -100, 1e300L, -1e300L,
                                        1e-300L, std::numeric_limits<long double>::quiet_NaN(),
                                        kInf, -kInf, 40, 60};
  const unsigned char pick = in.byte();
  if (pick < 0xF0) return kPicked[pick % (sizeof kPicked / sizeof kPicked[0])];
  unsigned char bytes[sizeof(long double)] = {};
  for (int i = 0; i < 10; ++i) bytes[i] = in.byte();
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

short Short(FuzzInput& in) {
  // Coordinates near the picture most of the time, any word otherwise.
  const unsigned char pick = in.byte();
  if (pick < 0xF0) return short(pick % 80) - 8;
  return short(in.word());
}

GPAxisRecord Axis(FuzzInput& in, WORD orientation) {
  GPAxisRecord a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.header.type = GPOT_AXIS;
  a.scaleType = WORD(in.byte() % 6 + 1);
  a.orientation = orientation;
  a.header.rcExtent = RECT16{8, 8, 56, 56};
  if (in.byte() & 1) {
    a.breakOn = 1;
    a.breakFrom = QZRealFromLongDouble(Real(in));
    a.breakTo = QZRealFromLongDouble(Real(in));
    a.breakGap = short(in.byte() % 40);
    a.breakPosition = WORD(in.word() % 1001);
  }
  QZREAL min = QZRealFromLongDouble(Real(in)), max = QZRealFromLongDouble(Real(in));
  GPAxisSetupSegments(&a, &min, &max);
  return a;
}

RECT16 Rect(FuzzInput& in) {
  RECT16 r{Short(in), Short(in), Short(in), Short(in)};
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

bool Inside(const RECT16& r, int x, int y, int grow) {
  return x >= r.left - grow && x < r.right + grow && y >= r.top - grow && y < r.bottom + grow;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  lorva::testing::ResetLibraryState();
  GPSetUnfinishedWarning(FALSE);
  FuzzInput in(data, size);
  const int globals = LiveGlobalBlocks(0x4000);
  // Stock objects are made on first use and live on: take them first.
  for (int stock : {WHITE_BRUSH, GRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN})
    GetStockObject(stock);
  const std::size_t objects = w16::testing::LiveGdiObjectCount();

  HDC screen = GetDC(HWND());
  FuzzCheck(screen != HDC());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, kSize, kSize};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  GPDrawContext FAR* c = GPCreateDrawContextForDC(dc);
  FuzzCheck(c != nullptr);

  GPAxisRecord x = Axis(in, 0), y = Axis(in, 1);
  GPEnableOutput(c, in.byte() & 1);
  bool view = false;
  if (in.byte() & 1) {
    view = true;
    RECT16 target = Rect(in);
    GPSet3DView(c, Real(in), Real(in), Real(in), &target);
  }

  GPSolidRecord solid;
  std::memset(static_cast<void*>(&solid), 0, sizeof solid);
  solid.header.type = GPOT_SOLID;
  solid.fillBrush = HBRUSH(GetStockObject(GRAY_BRUSH));
  solid.effectiveFill = 0xFFFFFF;
  solid.effectiveFrame = 0;
  solid.frameWidth = 1;

  std::vector<COLORREF> before(kSize * kSize);
  for (int op = 0; op < 24 && in.more(); ++op) {
    switch (in.byte() % 3) {
      case 0:
      case 1: {
        const bool scaled = in.byte() & 1;
        auto map = scaled ? GPMapTransformedValueToAxis : GPMapValueToAxis;
        GPClipRecord clips[2];
        GPAxisRecord* axes[2] = {&x, &y};
        for (int d = 0; d < 2; ++d) {
          GPClipRecord& r = clips[d];
          std::memset(static_cast<void*>(&r), 0, sizeof r);
          r.lockedAxis = axes[d];
          r.firstValue = QZRealFromLongDouble(Real(in));
          r.secondValue = QZRealFromLongDouble(Real(in));
          const short hint = short(in.byte() % 3);
          r.firstRange = map(axes[d], &r.firstValue, &r.firstCoordinate, hint);
          r.secondRange = map(axes[d], &r.secondValue, &r.secondCoordinate, hint);
        }
        if (scaled) GPClipSegmentScaled(c, &clips[0], &clips[1]);
        else GPClipSegment(c, &clips[0], &clips[1]);
        break;
      }
      case 2: {
        const WORD flags = in.word();
        const RECT16 clip = Rect(in);
        const unsigned char which = in.byte();
        const RECT16 e1 = Rect(in), e2 = Rect(in);
        const RECT16 rect{Short(in), Short(in), Short(in), Short(in)};
        const bool check = !view && c->outputEnabled;
        if (check)
          for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px) before[py * kSize + px] = GetPixel(dc, px, py);
        GPDrawClippedRect(flags, &clip, which & 1 ? &e1 : nullptr, which & 2 ? &e2 : nullptr, &rect,
                          &solid, c);
        if (!check) break;
        for (int py = 0; py < kSize; ++py) {
          for (int px = 0; px < kSize; ++px) {
            if (GetPixel(dc, px, py) == before[py * kSize + px]) continue;
            FuzzCheck(Inside(clip, px, py, 1));
            if (which & 1) FuzzCheck(!Inside(e1, px, py, -1));
            if (which & 2) FuzzCheck(!Inside(e2, px, py, -1));
          }
        }
        break;
      }
    }
  }

  GPSelectPen(c, HPEN());
  GPSelectBrush(c, HBRUSH());
  GPDestroyDrawContext(c);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(HWND(), screen);
  FuzzCheck(w16::testing::LiveGdiObjectCount() == objects);
  FuzzCheck(LiveGlobalBlocks(0x4000) == globals);
  return 0;
}
