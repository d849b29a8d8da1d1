// The fast forms of the blit loops and of the ellipse rows against the plain
// ones, on random input and tables of cases.
#include "gdi/byte_lookup.h"
#include "gdi/palette_logical.h"
#include "gdi/palette_realize.h"
#include "gdi/palette_system.h"
#include "gdi/raster.h"
#include "gdi/shapes.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>
#include <w16/gdi.h>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

namespace w16::gdi {
namespace {

using testing::Canvas;

TEST(FastPaths, ByteLookupMatchesThePlainLoopAtEveryLengthAndOffset) {
  std::mt19937 rng(20261227);
  std::vector<uint8_t> from(700), got(700), want(700);
  uint8_t table[256];
  for (int trial = 0; trial < 600; ++trial) {
    // Random tables, and tables that shift a run of indices in one piece
    // (a palette realised whole) with random entries around it; the pixels
    // then lie mostly inside the run and now and then outside it.
    const bool shifted = trial % 2 == 1;
    const int start = shifted ? int(rng() % 256) : 0;
    const int end = shifted ? start + int(rng() % unsigned(257 - start)) : 0;
    const uint8_t shift = uint8_t(rng());
    for (int v = 0; v < 256; ++v) table[v] = v >= start && v < end ? uint8_t(v + shift) : uint8_t(rng());
    const int outsidePerMille = std::array{0, 2, 30, 500}[rng() % 4];
    // Outside pixels are often those just past either end of the run.
    const std::array<uint8_t, 2> edges{uint8_t(start - 1), uint8_t(end)};
    for (uint8_t& b : from)
      b = end > start && int(rng() % 1000) >= outsidePerMille
              ? uint8_t(start + int(rng() % unsigned(end - start)))
              : (rng() % 2 ? edges[rng() % 2] : uint8_t(rng()));
    // Every value somewhere, so that no row of the table goes unused.
    if (trial % 4 == 0)
      for (int v = 0; v < 256; ++v) from[size_t(v)] = uint8_t(v);
    const size_t at = rng() % 40, n = trial < 100 ? size_t(trial) : rng() % (from.size() - at);
    const size_t out = rng() % 40, len = std::min(n, got.size() - out);
    std::fill(got.begin(), got.end(), uint8_t(0xA5));
    std::fill(want.begin(), want.end(), uint8_t(0xA5));
    const ByteLookup lookUp(table);
    lookUp(from.data() + at, got.data() + out, len);
    LookUpBytesPlain(from.data() + at, want.data() + out, len, table);
    ASSERT_EQ(got, want) << "trial " << trial << ", " << n << " bytes from " << at << ", shifted "
                         << start << ".." << end;
  }
}

// Palette indices onto an 8-bit surface one to one: every visible pixel is
// its index's entry, the rest stays, whatever the clip and the edges.
TEST(FastPaths, TranslatedCopyMatchesTheTablePixelByPixel) {
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<uint32_t> lut(256);
    for (uint32_t& v : lut) v = rng() & 0xFF;
    const int sw = pick(1, 300), sh = pick(1, 30);
    Surface src = std::move(*Surface::create(sw, sh, 8));
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) src.setPixel(x, y, rng() & 0xFF);
    BlitColors colors;
    colors.sourceColor = [](uint32_t v) { return COLORREF(v); };
    colors.toDevice = [&lut](COLORREF v) { return lut[v & 0xFF]; };
    colors.translateSameFormat = true;
    Canvas cv(320, 32, 8, 3);
    Rect clip = cv.surface.bounds();
    if (pick(0, 1)) {
      clip = Rect{pick(0, 100), pick(0, 10), pick(101, 320), pick(11, 32)};
      cv.setClip(Region(clip));
    }
    const int x = pick(-10, 100), y = pick(-5, 10), xs = pick(-5, sw - 1), ys = pick(-3, sh - 1);
    const int w = pick(1, sw + 10), h = pick(1, sh + 4);
    cv.raster().stretchBlt(x, y, w, h, src, xs, ys, w, h, SRCCOPY, colors);
    for (int yy = 0; yy < 32; ++yy)
      for (int xx = 0; xx < 320; ++xx) {
        const int sx = xs + (xx - x), sy = ys + (yy - y);
        const bool drawn = xx >= x && xx < x + w && yy >= y && yy < y + h && sx >= 0 && sx < sw &&
                           sy >= 0 && sy < sh && clip.contains(Point{xx, yy});
        ASSERT_EQ(cv.at(xx, yy), drawn ? lut[src.pixel(sx, sy)] : 3u)
            << "trial " << trial << " at " << xx << "," << yy;
      }
  }
}

// A one-bit source shrunk, enlarged or mirrored under each stretch mode
// gives what the same bits as 0/1 bytes give through the byte path.
TEST(FastPaths, OneBitStretchMatchesTheSameBitsAsBytes) {
  std::mt19937 rng(60);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 300; ++trial) {
    const int mode = std::array{BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}[size_t(pick(0, 2))];
    const int sw = pick(1, 500), sh = pick(1, 60);
    const int setPerMille = std::array{20, 150, 500, 900, 990}[size_t(pick(0, 4))];
    Surface bits = std::move(*Surface::create(sw, sh, 1));
    Surface bytes = std::move(*Surface::create(sw, sh, 8));
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        const uint32_t v = int(rng() % 1000) < setPerMille ? 1u : 0u;
        bits.setPixel(x, y, v);
        bytes.setPixel(x, y, v);
      }
    // Mostly shrinking, by up to 70 times across (runs longer than one
    // word), now and then enlarging or reaching past the edges.
    const int ws = pick(1, sw + 4), hs = pick(1, sh + 4);
    const int w = std::max(1, ws / pick(1, 70) + pick(-1, 1)), h = std::max(1, hs / pick(1, 8) + pick(-1, 1));
    const int xs = pick(-3, sw - 1), ys = pick(-3, sh - 1), x = pick(-4, 40), y = pick(-4, 10);
    const bool flip = pick(0, 3) == 0;
    const uint32_t rop = std::array{SRCCOPY, SRCAND, SRCPAINT}[size_t(pick(0, 2))];
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": mode " << mode << ", " << sw << "x"
                                      << sh << " from " << xs << "," << ys << " " << ws << "x" << hs
                                      << " onto " << x << "," << y << " " << w << "x" << h);
    Canvas got(160, 30, 8, 0), want(160, 30, 8, 0);
    for (Canvas* cv : {&got, &want}) {
      cv->state.stretchMode = mode;
      for (int yy = 0; yy < 30; ++yy)
        for (int xx = 0; xx < 160; ++xx) cv->surface.setPixel(xx, yy, uint32_t(xx * 7 + yy) & 0xFF);
    }
    BlitColors colors;
    colors.oneValue = 1;
    colors.zeroValue = 0;
    const int dx = flip ? x + w : x, dw = flip ? -w : w;
    got.raster().stretchBlt(dx, y, dw, h, bits, xs, ys, ws, hs, rop, colors);
    want.raster().stretchBlt(dx, y, dw, h, bytes, xs, ys, ws, hs, rop, BlitColors{});
    for (int yy = 0; yy < 30; ++yy)
      for (int xx = 0; xx < 160; ++xx) ASSERT_EQ(got.at(xx, yy), want.at(xx, yy)) << xx << "," << yy;
  }
}

// A one-bit source onto 8-bit pixels at whole factors (the overlay planes'
// zooms), under every stretch mode and the four ROPs that lay bytes straight
// on: clipped so that a widened pixel is cut at the left, started at odd
// bits, and with device values that are neither 0 nor 1, it gives what the
// same pixels as 8-bit values give through their table.
TEST(FastPaths, OneBitAtWholeFactorsMatchesTheSamePixelsAsBytes) {
  std::mt19937 rng(1227);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  struct Factor {
    int num, den;  // destination = source * num / den
  };
  const Factor factors[] = {{1, 1}, {1, 2}, {1, 4}, {1, 8}, {2, 1}, {3, 1}, {4, 1}, {8, 1}, {1, 3}, {3, 2}};
  const uint8_t zero = 0x5A, one = 0xC3;
  for (const Factor f : factors)
    for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR})
      for (uint32_t rop : {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT})
        for (int trial = 0; trial < 4; ++trial) {
          const int sw = pick(8, 160) / f.num * f.den + pick(0, 1), sh = pick(4, 24) / f.num * f.den + 1;
          Surface bits = std::move(*Surface::create(sw, sh, 1));
          Surface bytes = std::move(*Surface::create(sw, sh, 8));
          const int setPerMille = std::array{100, 500, 900}[size_t(trial % 3)];
          for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
              const uint32_t v = int(rng() % 1000) < setPerMille ? 1u : 0u;
              bits.setPixel(x, y, v);
              bytes.setPixel(x, y, v);
            }
          const int xs = pick(0, 9), ys = pick(0, 2);
          const int ws = (sw - xs) / f.den * f.den, hs = (sh - ys) / f.den * f.den;
          if (ws <= 0 || hs <= 0) continue;
          const int w = ws * f.num / f.den, h = hs * f.num / f.den;
          const int x = pick(-9, 20), y = pick(-3, 5);
          const Rect clip{pick(0, 15), pick(0, 4), pick(150, 240), pick(20, 40)};
          SCOPED_TRACE(::testing::Message() << f.num << "/" << f.den << " mode " << mode << " rop "
                                            << rop << ": " << sw << "x" << sh << " from " << xs
                                            << "," << ys << " onto " << x << "," << y);
          Canvas got(240, 40, 8, 0), want(240, 40, 8, 0);
          for (Canvas* cv : {&got, &want}) {
            cv->state.stretchMode = mode;
            cv->setClip(Region(clip));
            for (int yy = 0; yy < 40; ++yy)
              for (int xx = 0; xx < 240; ++xx) cv->surface.setPixel(xx, yy, uint32_t(xx * 7 + yy * 3) & 0xFF);
          }
          BlitColors mono;
          mono.zeroValue = zero;
          mono.oneValue = one;
          BlitColors table;
          table.sourceColor = [](uint32_t v) { return COLORREF(v); };
          table.toDevice = [&](COLORREF v) { return uint32_t(v == 1 ? one : zero); };
          table.translateSameFormat = true;
          got.raster().stretchBlt(x, y, w, h, bits, xs, ys, ws, hs, rop, mono);
          want.raster().stretchBlt(x, y, w, h, bytes, xs, ys, ws, hs, rop, table);
          for (int yy = 0; yy < 40; ++yy)
            for (int xx = 0; xx < 240; ++xx) ASSERT_EQ(got.at(xx, yy), want.at(xx, yy)) << xx << "," << yy;
        }
}

// The foreground realisation's colour index against the rule it stands
// for: a collapsible entry takes the static of its colour, else the first
// entry this pass placed unreserved with it; the rest take the next free
// entry, and past the last one the nearest shareable colour.
TEST(FastPaths, ForegroundRealisationMatchesTheSharingRule) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 200; ++trial) {
    SystemPalette sys;
    PaletteRealizer realizer(sys);
    // A few colours, often repeated, some of them static; random flags.
    std::vector<Rgb> colours;
    for (int k = 0; k < 1 + int(rng() % 40); ++k)
      colours.push_back(rng() % 5 == 0 ? SystemPalette::StaticColours()[rng() % 20]
                                       : Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 3)});
    std::vector<PALETTEENTRY> entries(1 + rng() % 300);
    for (PALETTEENTRY& e : entries) {
      const Rgb c = colours[rng() % colours.size()];
      const BYTE flags = std::array<BYTE, 6>{0, 0, 0, PC_NOCOLLAPSE, PC_RESERVED, PC_EXPLICIT}[rng() % 6];
      e = PALETTEENTRY{c.r, c.g, c.b, flags};
    }
    // Another palette realised first, so that the pass must free its entries.
    std::vector<PALETTEENTRY> other(50, PALETTEENTRY{1, 2, 3, 0});
    auto before = LogicalPalette::Create(other);
    realizer.Realize(*before, true);
    auto palette = LogicalPalette::Create(entries);
    ASSERT_TRUE(palette);
    realizer.Realize(*palette, true);

    std::array<Rgb, 256> want{};
    std::array<bool, 256> shareable{};
    for (int k = 0; k < 20; ++k) {
      want[size_t(SystemPalette::StaticEntry(k))] = SystemPalette::StaticColours()[size_t(k)];
      shareable[size_t(SystemPalette::StaticEntry(k))] = true;
    }
    for (int i = 10; i < 246; ++i) want[size_t(i)] = sys.Colour(i);  // free entries keep their colours
    int next = 10;
    for (size_t i = 0; i < entries.size(); ++i) {
      const PALETTEENTRY& e = entries[i];
      const Rgb c{e.peRed, e.peGreen, e.peBlue};
      int expect = -1;
      if (e.peFlags & PC_EXPLICIT) {
        expect = e.peRed;
      } else {
        if (!(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED)))
          for (int j = 0; j < 256 && expect < 0; ++j)
            if (shareable[size_t(j)] && want[size_t(j)] == c && (SystemPalette::IsStatic(j) || j < next))
              expect = j;
        // Statics come first whatever their index.
        for (int k = 0; k < 20; ++k)
          if (!(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED)) && SystemPalette::StaticColours()[size_t(k)] == c) {
            expect = SystemPalette::StaticEntry(k);
            break;
          }
        if (expect < 0 && next < 246) {
          expect = next++;
          want[size_t(expect)] = c;
          shareable[size_t(expect)] = !(e.peFlags & PC_RESERVED);
        } else if (expect < 0) {
          uint32_t best = UINT32_MAX;
          for (int j = 0; j < 256; ++j)
            if (shareable[size_t(j)] && SquaredDistance(want[size_t(j)], c) < best)
              best = SquaredDistance(want[size_t(j)], c), expect = j;
        }
      }
      ASSERT_EQ(palette->Mapping()[i], expect) << "trial " << trial << ", entry " << i;
    }
    for (int j = 0; j < 256; ++j) ASSERT_EQ(sys.Colour(j), want[size_t(j)]) << "trial " << trial << ", " << j;
  }
}

// Palettes realised in turn, in front and behind, through the colour index
// and through the plain walk over the free entries: the same mappings,
// counts and system palette.
TEST(FastPaths, IndexedRealisationMatchesThePlainWalk) {
  std::mt19937 rng(3131);
  for (int trial = 0; trial < 60; ++trial) {
    SystemPalette fastSys, plainSys;
    PaletteRealizer fast(fastSys), plain(plainSys, false);
    std::vector<Rgb> colours;
    for (int k = 0; k < 1 + int(rng() % 60); ++k)
      colours.push_back(rng() % 6 == 0 ? SystemPalette::StaticColours()[rng() % 20]
                                       : Rgb{uint8_t(rng()), uint8_t(rng() % 4), 9});
    std::vector<LogicalPalette> fastPals, plainPals;
    for (int n = 0; n < 4; ++n) {
      std::vector<PALETTEENTRY> entries(1 + rng() % 260);
      for (PALETTEENTRY& e : entries) {
        const Rgb c = colours[rng() % colours.size()];
        const BYTE flags = std::array<BYTE, 7>{0, 0, 0, 0, PC_NOCOLLAPSE, PC_RESERVED, PC_EXPLICIT}[rng() % 7];
        e = PALETTEENTRY{c.r, c.g, c.b, flags};
      }
      fastPals.push_back(std::move(*LogicalPalette::Create(entries)));
      plainPals.push_back(std::move(*LogicalPalette::Create(entries)));
    }
    for (int step = 0; step < 12; ++step) {
      const size_t which = rng() % 4;
      const bool front = rng() % 3 == 0;
      if (rng() % 8 == 0) {
        fastPals[which].Unrealize();
        plainPals[which].Unrealize();
      }
      // New colours for some entries, so that entries this palette holds
      // are recoloured behind.
      if (rng() % 2 == 0)
        for (int k = int(rng() % 20); k > 0; --k) {
          const Rgb c = colours[rng() % colours.size()];
          const PALETTEENTRY e{c.r, c.g, c.b, BYTE(rng() % 4 == 0 ? PC_RESERVED : 0)};
          const UINT at = UINT(rng() % fastPals[which].Size());
          fastPals[which].SetEntries(at, 1, &e);
          plainPals[which].SetEntries(at, 1, &e);
        }
      const UINT a = fast.Realize(fastPals[which], front), b = plain.Realize(plainPals[which], front);
      ASSERT_EQ(a, b) << "trial " << trial << ", step " << step;
      ASSERT_TRUE(std::ranges::equal(fastPals[which].Mapping(), plainPals[which].Mapping()))
          << "trial " << trial << ", step " << step;
      for (int j = 0; j < 256; ++j) {
        ASSERT_EQ(fastSys.Colour(j), plainSys.Colour(j)) << "trial " << trial << ", step " << step << ", " << j;
        ASSERT_EQ(fastSys.OwnerOf(j), plainSys.OwnerOf(j)) << "trial " << trial << ", step " << step << ", " << j;
        ASSERT_EQ(fastSys.IsReserved(j), plainSys.IsReserved(j)) << j;
      }
    }
  }
}

// Ellipses are painted row by row; the pixels must be those of the figure's
// inside and outline regions painted whole, for every pen the row form takes,
// every brush, ROP, clip and placement. XOR shows a pixel painted twice.
TEST(FastPaths, EllipseRowByRowMatchesItsRegionsPixelByPixel) {
  struct PenCase {
    const char* name;
    Pen pen;
  };
  const PenCase pens[] = {
      {"null", Pen{PS_NULL, 1, 5}},
      {"solid 0", Pen{PS_SOLID, 0, 5}},
      {"solid 1", Pen{PS_SOLID, 1, 5}},
      {"solid 2", Pen{PS_SOLID, 2, 5}},
      {"solid 3", Pen{PS_SOLID, 3, 5}},
      {"solid 6", Pen{PS_SOLID, 6, 5}},
      {"inside frame 1", Pen{PS_INSIDEFRAME, 1, 5}},
      {"inside frame 4", Pen{PS_INSIDEFRAME, 4, 5}},
      {"inside frame 7", Pen{PS_INSIDEFRAME, 7, 5}},
      {"dashed wide (solid)", Pen{PS_DASH, 3, 5}},
  };
  struct BrushCase {
    const char* name;
    Brush brush;
  };
  const BrushCase brushes[] = {
      {"hollow", Brush::hollow()},
      {"solid", Brush::solid(9)},
      {"hatch opaque", Brush::hatch(HS_DIAGCROSS, 9, 12, true)},
      {"hatch transparent", Brush::hatch(HS_CROSS, 9, 12, false)},
  };
  // Sizes from a dot to wider than the canvas, thin and square, odd and even.
  const Rect boxes[] = {
      {20, 20, 21, 21}, {20, 20, 22, 22}, {20, 20, 23, 21}, {20, 20, 21, 26}, {20, 20, 23, 23},
      {20, 20, 24, 24}, {20, 20, 25, 25}, {20, 20, 23, 25}, {20, 20, 26, 24}, {16, 17, 25, 26},
      {16, 17, 26, 26}, {18, 18, 25, 25},
      {18, 18, 26, 26}, {17, 19, 29, 26}, {10, 12, 51, 14}, {4, 4, 60, 44},   {30, 8, 3, 40},
      {-9, -7, 13, 20}, {50, 40, 75, 71}, {-30, -20, 94, 84},
  };
  struct ClipCase {
    const char* name;
    bool clipped;
    Region clip;
  };
  Region holes = Region(Rect{0, 0, 64, 64})
                     .subtracted(Region(Rect{15, 0, 22, 64}))
                     .subtracted(Region(Rect{0, 21, 64, 24}));
  const ClipCase clips[] = {
      {"none", false, Region()},
      {"box", true, Region(Rect{19, 17, 41, 39})},
      {"holes", true, holes},
      {"elsewhere", true, Region(Rect{62, 62, 64, 64})},
  };
  for (const PenCase& pc : pens)
    for (const BrushCase& bc : brushes)
      for (const ClipCase& cc : clips)
        for (int rop : {R2_COPYPEN, R2_XORPEN})
          for (const Rect& box : boxes) {
            Canvas fast(64, 64, 8, 3), whole(64, 64, 8, 3);
            for (Canvas* cv : {&fast, &whole}) {
              cv->state.pen = pc.pen;
              cv->state.brush = bc.brush;
              cv->state.rop2 = rop;
              cv->state.brushOrg = Point{3, 5};
              if (cc.clipped) cv->setClip(cc.clip);
            }
            fast.raster().ellipse(box);
            whole.raster().ellipseFromRegions(box);
            bool same = true;
            for (int y = 0; y < 64 && same; ++y)
              for (int x = 0; x < 64 && same; ++x) same = fast.at(x, y) == whole.at(x, y);
            ASSERT_TRUE(same) << pc.name << ", " << bc.name << ", clip " << cc.name << ", rop " << rop
                              << ", box " << box.left << "," << box.top << "," << box.right << ","
                              << box.bottom << "\nrow by row:\n"
                              << fast.dump(fast.surface.bounds()) << "regions:\n"
                              << whole.dump(whole.surface.bounds());
          }
}

// The rows of small ellipses are worked out in 64 bits; they must be the
// rows of the exact rule, done here the plain way in 128 bits: the widest
// run of |u| <= k (u of the width's parity) with u^2 h^2 + v^2 w^2 <= w^2 h^2.
TEST(FastPaths, EllipseRowsMatchTheExactRule) {
  using i128 = __int128;
  auto plainRow = [](const Rect& r, int y) {
    const i128 w = r.width(), h = r.height();
    const i128 v = 2 * i128(y) + 1 - (i128(r.top) + r.bottom);
    i128 k = 0;
    // Binary search for the largest k with k^2 h^2 <= w^2 (h^2 - v^2).
    for (i128 lo = 0, hi = w + 1; lo <= hi;) {
      i128 mid = (lo + hi) / 2;
      if (mid * mid * h * h <= w * w * (h * h - v * v))
        k = mid, lo = mid + 1;
      else
        hi = mid - 1;
    }
    const i128 parity = (w + 1) & 1;
    if ((k & 1) != parity) --k;
    if (k < parity) k = parity;
    if (v >= -1 && v <= 1) k = w - 1;
    const i128 lr = i128(r.left) + r.right;
    return std::pair<int, int>(int((-k + lr - 1) / 2), int((k + lr - 1) / 2));
  };
  auto check = [&](const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y) {
      RowRange got = ellipseRow(r, y);
      ASSERT_EQ(std::make_pair(got.left, got.right), plainRow(r, y))
          << r.width() << " x " << r.height() << " at " << r.left << "," << r.top << ", row " << y;
    }
  };
  for (int w = 1; w <= 70; ++w)
    for (int h = 1; h <= 70; ++h) check(Rect{-3, 7, -3 + w, 7 + h});
  // Both sides of the 64-bit limit, where the products come close to it.
  for (int w : {32767, 32768, 32769})
    for (int h : {1, 2, 3, 32767, 32768, 32769}) {
      check(Rect{-w / 2, -h / 2, w - w / 2, h - h / 2});
      check(Rect{1000, -2000, 1000 + w, -2000 + h});
    }
}

}  // namespace
}  // namespace w16::gdi
