/*
 * Checks how the rasterizer copies, stretches and pattern-fills pixels across surface depths, and
 * how a surface sits on DIB bytes in memory. A blit test builds a small source, sends it through a
 * Canvas's raster and reads back raw pixel values, not colours. BlitColors carries the conversion
 * rules, and its callbacks also show when a conversion happens. Where the expected answer is hard
 * to write down it comes by a second route: a blit from a cloned source for overlaps, a slow loop
 * for shrinking. The Surface tests set header, table and pixel bytes by hand and compare them with
 * what the view reports.
 */
#include "gdi/raster.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>
#include <w16/gdi.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace w16::gdi {
namespace {

using testing::Canvas;

// Values go in row by row from the top left, as raw pixel values. The list may be shorter than the
// surface: three values on a 2x2 surface set (0,0), (1,0) and (0,1), and the last pixel keeps what
// create gave it. Size and depth must be ones create accepts, because its result is dereferenced
// at once.
Surface make(int w, int h, int bpp, std::initializer_list<uint32_t> values) {
  Surface s = std::move(*Surface::create(w, h, bpp));
  auto it = values.begin();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w && it != values.end(); ++x) s.setPixel(x, y, *it++);
  return s;
}

// Column x1 itself is left out, so 0 and 4 read four pixels.
std::vector<uint32_t> rowOf(const Canvas& cv, int y, int x0, int x1) {
  std::vector<uint32_t> v;
  for (int x = x0; x < x1; ++x) v.push_back(cv.at(x, y));
  return v;
}

// The destination side chooses the two colours, so source bits 1 0 0 1 come out as 15 9 9 15 at 4
// and 8 bits. They are given as device values, which is why 24 bits needs packed colours in place
// of indexes.
TEST(Blit, MonoSourceTakesBackgroundForOnesAndTextForZeros) {
  Surface mono = make(4, 1, 1, {1, 0, 0, 1});
  for (int bpp : {4, 8, 24}) {
    Canvas cv(4, 1, bpp, 0);
    BlitColors c;
    c.oneValue = bpp == 24 ? 0xFFFFFF : 15;  // background
    c.zeroValue = bpp == 24 ? 0x0000FF : 9;  // text
    cv.raster().bitBlt(0, 0, 4, 1, mono, 0, 0, SRCCOPY, c);
    EXPECT_EQ(rowOf(cv, 0, 0, 4), (std::vector<uint32_t>{c.oneValue, c.zeroValue, c.zeroValue, c.oneValue}));
  }
}

// The match is on the exact source value, not on brightness: with 7 as the background, 255 becomes
// 0 just as 3 and 0 do, and both 7s become 1.
TEST(Blit, ColourOntoMonoSetsOnlyTheSourceBackground) {
  Surface colour = make(5, 1, 8, {7, 3, 7, 0, 255});
  Canvas cv(5, 1, 1, 0);
  BlitColors c;
  c.sourceBackground = 7;
  cv.raster().bitBlt(0, 0, 5, 1, colour, 0, 0, SRCCOPY, c);
  EXPECT_EQ(rowOf(cv, 0, 0, 5), (std::vector<uint32_t>{1, 0, 1, 0, 0}));
}

// An index means nothing outside its own table, so each value is looked up as a colour first and
// then turned into a destination value. Packed 24-bit values hold red in the high byte while a
// COLORREF holds it in the low byte, so the table's red is 0xFF0000 on the first canvas and
// 0x0000FF in the callback.
TEST(Blit, ColourOntoColourGoesThroughRgb) {
  Surface indexed = make(3, 1, 8, {0, 1, 2});
  indexed.setTable({Rgb{255, 0, 0}, Rgb{0, 128, 0}, Rgb{1, 2, 3}});
  // Onto 24 bits the colours pack as they stand.
  Canvas rgb(3, 1, 24, 0);
  rgb.raster().bitBlt(0, 0, 3, 1, indexed, 0, 0, SRCCOPY, BlitColors{});
  EXPECT_EQ(rowOf(rgb, 0, 0, 3), (std::vector<uint32_t>{0xFF0000, 0x008000, 0x010203}));
  // Onto an indexed surface each colour goes through the mapper once.
  Canvas idx(3, 1, 4, 0);
  std::vector<COLORREF> asked;
  BlitColors c;
  // Red gives 12, the green 2 and whatever else 5, so the three results tell the source pixels
  // apart.
  c.toDevice = [&](COLORREF cr) -> uint32_t {
    asked.push_back(cr);
    return cr == 0x0000FF ? 12 : cr == 0x008000 ? 2 : 5;
  };
  idx.raster().bitBlt(0, 0, 3, 1, indexed, 0, 0, SRCCOPY, c);
  EXPECT_EQ(rowOf(idx, 0, 0, 3), (std::vector<uint32_t>{12, 2, 5}));
  // And back from 24 bits.
  Canvas back(3, 1, 8, 0);
  // This source has no table. Its packed values unpack to the same three COLORREFs, so the same
  // callback must give the same row as before.
  back.raster().bitBlt(0, 0, 3, 1, rgb.surface, 0, 0, SRCCOPY, c);
  EXPECT_EQ(rowOf(back, 0, 0, 3), (std::vector<uint32_t>{12, 2, 5}));
  // A source without a table asks for its colours.
  Surface screen = make(2, 1, 8, {4, 9});
  BlitColors sc;
  // 0x00332211 is red 0x11, green 0x22 and blue 0x33, which packs to 0x112233 on the 24-bit page;
  // the reversed digits show that the byte order was converted.
  sc.sourceColor = [](uint32_t v) -> COLORREF { return v == 4 ? 0x00332211 : 0x00FFFFFF; };
  Canvas page(2, 1, 24, 0);
  page.raster().bitBlt(0, 0, 2, 1, screen, 0, 0, SRCCOPY, sc);
  EXPECT_EQ(rowOf(page, 0, 0, 2), (std::vector<uint32_t>{0x112233, 0xFFFFFF}));
}

TEST(Blit, SameFormatCopiesValuesAsTheyStand) {
  Surface screen = make(3, 1, 8, {4, 9, 200});
  Canvas cv(3, 1, 8, 0);
  BlitColors c;
  // ADD_FAILURE marks the test as failed but lets it run on, and the return only satisfies the
  // callback's type. Equal depths with no table on either side leave nothing to convert.
  c.toDevice = [](COLORREF) -> uint32_t { ADD_FAILURE() << "no conversion expected"; return 0; };
  cv.raster().bitBlt(0, 0, 3, 1, screen, 0, 0, SRCCOPY, c);
  EXPECT_EQ(rowOf(cv, 0, 0, 3), (std::vector<uint32_t>{4, 9, 200}));
}

// The overlay passes: a one-bit DIB drawn with its table through RGB, first
// with entry 0 white and 1 black under SRCAND, then entry 0 black and 1 the
// colour under SRCPAINT.
TEST(Blit, OverlayPassesMarkOnlyThePlanePixels) {
  // Over screen values 100 to 103 the AND pass leaves 0 101 0 103, and the OR pass then fills the
  // two zeros with 249. The order matters: an OR done first would be wiped out by the AND mask.
  Surface plane = make(4, 1, 1, {1, 0, 1, 0});
  Canvas screen(4, 1, 8, 0);
  for (int x = 0; x < 4; ++x) screen.surface.setPixel(x, 0, uint32_t(100 + x));
  BlitColors c;
  // White has to give 255, all bits set, and black 0. Otherwise the AND mask would clear bits in
  // the pixels it should keep, and the OR pass would add bits to them.
  c.toDevice = [](COLORREF cr) -> uint32_t { return cr == 0 ? 0u : cr == 0xFFFFFF ? 255u : 249u; };
  plane.setTable({Rgb{255, 255, 255}, Rgb{0, 0, 0}});
  // The blit is four pixels onto four, so none are merged and the stretch mode must not affect the
  // result.
  screen.state.stretchMode = BLACKONWHITE;
  screen.raster().bitBlt(0, 0, 4, 1, plane, 0, 0, SRCAND, c);
  plane.setTable({Rgb{0, 0, 0}, Rgb{255, 0, 0}});
  screen.state.stretchMode = WHITEONBLACK;
  screen.raster().bitBlt(0, 0, 4, 1, plane, 0, 0, SRCPAINT, c);
  EXPECT_EQ(rowOf(screen, 0, 0, 4), (std::vector<uint32_t>{249, 101, 249, 103}));
}

TEST(Blit, StretchTakesSourcePixelFloorOfIndexTimesRatio) {
  Surface src = make(3, 1, 8, {10, 20, 30});
  // The canvas is one pixel wider than the target, so the trailing 0 in the expected row shows
  // that the stretch stops after its seventh pixel.
  Canvas cv(8, 1, 8, 0);
  cv.raster().stretchBlt(0, 0, 7, 1, src, 0, 0, 3, 1, SRCCOPY, BlitColors{});
  // floor(i * 3 / 7) for i = 0..6: 0 0 0 1 1 2 2
  EXPECT_EQ(rowOf(cv, 0, 0, 8), (std::vector<uint32_t>{10, 10, 10, 20, 20, 30, 30, 0}));
}

TEST(Blit, ShrinkingCombinesDroppedColumnsByStretchMode) {
  // Each destination pixel takes three source pixels. AND gives 0 for both groups, OR gives 0xFF
  // and 0x8D, and dropping keeps the first of each, 0x0F and 0x0C.
  Surface src = make(6, 1, 8, {0x0F, 0xF0, 0x33, 0x0C, 0x80, 0x01});
  struct Case {
    int mode;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {BLACKONWHITE, {0x0F & 0xF0 & 0x33, 0x0C & 0x80 & 0x01}},
      {WHITEONBLACK, {0x0F | 0xF0 | 0x33, 0x0C | 0x80 | 0x01}},
      {COLORONCOLOR, {0x0F, 0x0C}},
  };
  for (const Case& c : cases) {
    // 0x77 is none of the expected results, so a pixel that was not written fails in each mode.
    Canvas cv(2, 1, 8, 0x77);
    cv.state.stretchMode = c.mode;
    cv.raster().stretchBlt(0, 0, 2, 1, src, 0, 0, 6, 1, SRCCOPY, BlitColors{});
    EXPECT_EQ(rowOf(cv, 0, 0, 2), c.want) << c.mode;
  }
}

TEST(Blit, ShrinkingCombinesDroppedRowsByStretchMode) {
  // A one-pixel black line in a white mono bitmap survives halving only
  // when black wins.
  Surface src = make(1, 4, 1, {1, 0, 1, 1});
  for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
    Canvas cv(1, 2, 1, 0);
    cv.state.stretchMode = mode;
    cv.raster().stretchBlt(0, 0, 1, 2, src, 0, 0, 1, 4, SRCCOPY, BlitColors{});
    // The top pixel merges rows 0 and 1: 1 AND 0 is 0, 1 OR 0 is 1, and dropping keeps row 0,
    // which is 1. Rows 2 and 3 are both 1, so the bottom pixel is 1 in each mode.
    uint32_t top = cv.at(0, 0);
    EXPECT_EQ(top, mode == BLACKONWHITE ? 0u : 1u) << mode;
    EXPECT_EQ(cv.at(0, 1), 1u);
  }
}

// An axis is mirrored only when the destination and source extents differ in sign; two negative
// extents cancel out. The two axes are independent.
TEST(Blit, OppositeSignsMirror) {
  Surface src = make(4, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8});
  struct Case {
    // With a negative extent the origin is the exclusive far edge: x 4 with w -4 covers columns 0
    // to 3, the same as x 0 with w 4.
    int x, y, w, h, xs, ys, ws, hs;
    std::vector<uint32_t> row0, row1;
  };
  const Case cases[] = {
      {0, 0, 4, 2, 0, 0, 4, 2, {1, 2, 3, 4}, {5, 6, 7, 8}},
      {4, 0, -4, 2, 0, 0, 4, 2, {4, 3, 2, 1}, {8, 7, 6, 5}},
      {0, 0, 4, 2, 4, 0, -4, 2, {4, 3, 2, 1}, {8, 7, 6, 5}},
      {4, 0, -4, 2, 4, 0, -4, 2, {1, 2, 3, 4}, {5, 6, 7, 8}},
      {0, 2, 4, -2, 0, 0, 4, 2, {5, 6, 7, 8}, {1, 2, 3, 4}},
      {4, 2, -4, -2, 0, 0, 4, 2, {8, 7, 6, 5}, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    Canvas cv(4, 2, 8, 0);
    cv.raster().stretchBlt(c.x, c.y, c.w, c.h, src, c.xs, c.ys, c.ws, c.hs, SRCCOPY, BlitColors{});
    EXPECT_EQ(rowOf(cv, 0, 0, 4), c.row0) << c.w << " " << c.ws;
    EXPECT_EQ(rowOf(cv, 1, 0, 4), c.row1) << c.w << " " << c.ws;
  }
  // Mirrored while enlarging.
  Canvas cv(6, 1, 8, 0);
  // Enlarging alone would give 1 1 2 2 3 3; the negative width runs that from column 5 down to 0.
  cv.raster().stretchBlt(6, 0, -6, 1, src, 0, 0, 3, 1, SRCCOPY, BlitColors{});
  EXPECT_EQ(rowOf(cv, 0, 0, 6), (std::vector<uint32_t>{3, 3, 2, 2, 1, 1}));
}

// Copying a block within one surface can overwrite source pixels before they are read. The offsets
// go both ways along each axis, so a plain pixel-by-pixel copy in one fixed scan order can't pass
// them all.
TEST(Blit, OverlappingBlitsOnOneSurfaceCopyTheOriginal) {
  struct Case {
    int dx, dy;
    uint32_t rop;
  };
  // The block covers 4 to 13 and the largest shift is 3, so source and target overlap in each case
  // and stay inside the 20 by 20 surface.
  const Case cases[] = {{3, 2, SRCCOPY}, {-3, -2, SRCCOPY}, {1, 0, SRCCOPY}, {0, -1, SRCCOPY},
                        {2, 3, SRCINVERT}, {-1, 1, NOTSRCCOPY}};
  for (int bpp : {1, 4, 8, 24}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << bpp << " bpp, by " << c.dx << "," << c.dy);
      Canvas cv(20, 20, bpp, 0);
      // Pixels side by side or one above the other get different values, so a smeared copy shows.
      // At one bit the pattern comes down to (x + y) & 1, a checkerboard.
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) cv.surface.setPixel(x, y, uint32_t(x * 7 + y * 13) & cv.surface.valueMask());
      // The clone has to be taken before the blit, which changes the surface it reads from.
      auto before = cv.surface.clone();
      cv.raster().bitBlt(4 + c.dx, 4 + c.dy, 10, 10, cv.surface, 4, 4, c.rop, BlitColors{});
      // The reference starts from the same pixels because SRCINVERT also reads the destination,
      // and because the comparison covers the whole surface, including what the blit must leave
      // alone. Its source is a separate surface, so nothing overlaps there.
      Canvas ref(20, 20, bpp, 0);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ref.surface.setPixel(x, y, before->pixel(x, y));
      ref.raster().bitBlt(4 + c.dx, 4 + c.dy, 10, 10, *before, 4, 4, c.rop, BlitColors{});
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(cv.at(x, y), ref.at(x, y)) << x << "," << y;
    }
  }
}

TEST(Blit, ClipAndSourceEdgesBoundWhatChanges) {
  Surface src = make(4, 4, 8, {});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.setPixel(x, y, 9);
  Canvas cv(10, 10, 8, 1);
  // One pixel is punched out at (3,3), so the clip is not a single rectangle and the blit has to
  // work around a hole.
  cv.setClip(Region(Rect{0, 0, 10, 10}).subtracted(Region(Rect{3, 3, 4, 4})));
  // Source pixels -2..5 of which only 0..3 exist.
  cv.raster().bitBlt(0, 0, 8, 8, src, -2, -2, SRCCOPY, BlitColors{});
  // Destination d reads source d - 2, so source pixels 0 to 3 land on 2 to 5, written here as the
  // half-open 2 to 6, less the clip's hole.
  Region nines = Region(Rect{2, 2, 6, 6}).subtracted(Region(Rect{3, 3, 4, 4}));
  EXPECT_EQ(cv.with(9), nines);
  // The same through the general path.
  Canvas g(10, 10, 8, 1);
  g.setClip(cv.clip);
  // The canvas was filled with 1, and 1 OR 9 is 9, so SRCPAINT must mark the same region as the
  // copy. Equal extents of 8 keep the scale at one to one.
  g.raster().stretchBlt(0, 0, 8, 8, src, -2, -2, 8, 8, SRCPAINT, BlitColors{});
  EXPECT_EQ(g.with(9), nines);
}

// The stretch rule pixel by pixel: destination pixel i of n takes source
// offsets floor(i*ns/n) up to floor((i+1)*ns/n), at least one, all of them
// combined when the mode combines, counted from the far end when mirrored.
struct AxisSpan {
  // Source coordinates from a up to but not including b.
  int64_t a, b;
};
// Shrinking 6 onto 2 with s0 at 0, pixel 0 takes 0 to 2, or 3 to 5 when mirrored. The products are
// 64-bit so that they can't overflow for extents that fit an int.
AxisSpan naiveSpan(int64_t i, int64_t n, int64_t ns, int64_t s0, bool mirror, bool combine) {
  int64_t j0 = i * ns / n, j1 = (i + 1) * ns / n;
  // When enlarging, both floors can be equal: 3 onto 7 gives 0 and 0 for pixel 1. The span is then
  // widened to one pixel, and a mode that doesn't combine is cut to its first one.
  if (j1 <= j0 || !combine) j1 = j0 + 1;
  return mirror ? AxisSpan{s0 + ns - j1, s0 + ns - j0} : AxisSpan{s0 + j0, s0 + j1};
}

// The slow reference for stretchBlt with SRCCOPY. It copies raw values of a source with at most 8
// bits, takes one rectangle as its clip and doesn't look at the canvas's own clip, so the caller
// must pass the same one to both sides.
void naiveStretch(Canvas& cv, const Rect& clip, int x, int y, int w, int h, const Surface& src,
                  int xs, int ys, int ws, int hs) {
  const int mode = cv.state.stretchMode;
  const bool combine = mode != COLORONCOLOR, useAnd = mode == BLACKONWHITE;
  Rect dst = Rect{x, y, x + w, y + h}.normalized(),
       sr = Rect{xs, ys, xs + ws, ys + hs}.normalized();
  const bool mx = (w < 0) != (ws < 0), my = (h < 0) != (hs < 0);
  for (int Y = dst.top; Y < dst.bottom; ++Y)
    for (int X = dst.left; X < dst.right; ++X) {
      if (!clip.contains(Point{X, Y})) continue;
      AxisSpan c = naiveSpan(X - dst.left, dst.width(), sr.width(), sr.left, mx, combine);
      AxisSpan r = naiveSpan(Y - dst.top, dst.height(), sr.height(), sr.top, my, combine);
      // The span is worked out from the requested extents and cut to the surface afterwards.
      // Cutting first would change the ratio and shift which pixels are picked near the edges.
      c = {std::max<int64_t>(c.a, 0), std::min<int64_t>(c.b, src.width())};
      r = {std::max<int64_t>(r.a, 0), std::min<int64_t>(r.b, src.height())};
      // A pixel with no source behind it stays as it was; it is not set to 0.
      if (c.a >= c.b || r.a >= r.b) continue;
      // Each start value is neutral for its operator. COLORONCOLOR takes the OR branch too, which
      // returns the pixel itself because its span is one by one.
      uint32_t v = useAnd ? 0xFF : 0;
      for (int64_t sy = r.a; sy < r.b; ++sy)
        for (int64_t sx = c.a; sx < c.b; ++sx) {
          uint32_t p = src.pixel(int(sx), int(sy));
          v = useAnd ? v & p : v | p;
        }
      cv.surface.setPixel(X, Y, v);
    }
}

TEST(Blit, ShrinkingEightBitSourcesMatchesThePixelByPixelRule) {
  // The fixed seed lets a failing trial be repeated. All draws share this generator, so adding,
  // removing or reordering one changes the trials that follow.
  std::mt19937 rng(20261221);
  // Both bounds are included.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 400; ++trial) {
    const int mode = std::array{BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}[size_t(pick(0, 2))];
    // Pixels that mostly keep every bit (AND) or none (OR): some lose all
    // of them and others one bit now and then, at rates that vary by trial,
    // and a few stripes lose none, so that most groups close on their first
    // row, or some, or none, or all but a few.
    const int flipPerMille = std::array{5, 40, 250}[size_t(pick(0, 2))];
    const int clearPerMille = std::array{0, 50, 300, 600, 900}[size_t(pick(0, 4))];
    const int sw = pick(1, 400), sh = pick(1, 90);
    std::vector<bool> stripe(static_cast<size_t>(sw));
    // Up to three stripes of up to 12 columns each; they may overlap and are cut off at the right
    // edge.
    for (int k = pick(0, 3); k > 0; --k)
      for (int at = pick(0, sw - 1), n = pick(1, 12); n > 0 && at < sw; --n)
        stripe[size_t(at++)] = true;
    Surface src = std::move(*Surface::create(sw, sh, 8));
    for (int yy = 0; yy < sh; ++yy)
      for (int xx = 0; xx < sw; ++xx) {
        // Stripe columns are spared only from being emptied whole; the loop below can still clear
        // single bits in them.
        uint32_t v = !stripe[size_t(xx)] && int(rng() % 1000) < clearPerMille ? 0 : 0xFF;
        for (int bit = 0; bit < 8; ++bit)
          if (int(rng() % 1000) < flipPerMille) v &= ~(1u << bit);
        // An OR over inverted values is the inverse of the AND over the plain ones, so inverting
        // gives the OR mode the same mix of groups that AND gets.
        src.setPixel(xx, yy, mode == WHITEONBLACK ? ~v & 0xFF : v);
      }
    // Mostly shrinking, by up to 24 times across and 40 down; now and then
    // one to one or enlarging, or reaching past the source's edges.
    const int ws = pick(1, sw + 4), hs = pick(1, sh + 4);
    // The divisor is 1 to 8 half the time and 8 to 24 otherwise. The extra -1 to 1 brings in
    // ratios that don't divide evenly, and max keeps the extent at 1 or more when the division
    // gives 0.
    const int w = std::max(1, ws / (pick(0, 1) ? pick(1, 8) : pick(8, 24)) + pick(-1, 1)),
              h = std::max(1, hs / pick(1, 40) + pick(-1, 1));
    const int xs = pick(-3, sw - 1), ys = pick(-3, sh - 1);
    const bool flipDst = pick(0, 3) == 0, flipSrc = pick(0, 3) == 0;
    const int x = pick(-4, 60), y = pick(-4, 20);
    Canvas got(200, 40, 8, 0), want(200, 40, 8, 0);
    for (Canvas* cv : {&got, &want}) {
      cv->state.stretchMode = mode;
      // The backdrop changes from pixel to pixel and is the same on both canvases, so a pixel
      // wrongly skipped or written is likely to show.
      for (int yy = 0; yy < 40; ++yy)
        for (int xx = 0; xx < 200; ++xx)
          cv->surface.setPixel(xx, yy, uint32_t(xx * 5 + yy * 3) & 0x7F);
    }
    // With no clip drawn, the reference still needs the surface's bounds, because w can reach 405
    // on a canvas 200 wide and x can be negative.
    Rect clip = got.surface.bounds();
    if (pick(0, 2) == 0) {
      // Left is at most 60 and right at least 61, top at most 20 and bottom at least 21, so this
      // clip is never empty.
      clip = Rect{pick(0, 60), pick(0, 20), pick(61, 200), pick(21, 40)};
      got.setClip(Region(clip));
    }
    SCOPED_TRACE(::testing::Message()
                 << "trial " << trial << ": mode " << mode << ", " << sw << "x" << sh << " from "
                 << xs << "," << ys << " " << ws << "x" << hs << " onto " << x << "," << y << " "
                 << w << "x" << h << (flipDst ? " dst-mirrored" : "")
                 << (flipSrc ? " src-mirrored" : ""));
    // A mirrored side starts at its far edge with a negated extent and covers the same pixels: x
    // 10 with w 5 becomes 15 with -5. Flipping both sides cancels out. Only the horizontal axis is
    // mirrored here.
    const int dx = flipDst ? x + w : x, dw = flipDst ? -w : w;
    const int sx = flipSrc ? xs + ws : xs, swd = flipSrc ? -ws : ws;
    got.raster().stretchBlt(dx, y, dw, h, src, sx, ys, swd, hs, SRCCOPY, BlitColors{});
    naiveStretch(want, clip, dx, y, dw, h, src, sx, ys, swd, hs);
    for (int yy = 0; yy < 40; ++yy)
      for (int xx = 0; xx < 200; ++xx)
        ASSERT_EQ(got.at(xx, yy), want.at(xx, yy)) << xx << "," << yy;
  }
}

TEST(Blit, PatBltUsesThePatternAlignedToTheOrigin) {
  Canvas cv(16, 8, 8, 0x0F);
  // The origin shifts the 8-pixel hatch by 2, which puts its line, pattern column 7, at x 1 and 9.
  // There 0xFF XOR 0x0F gives 0xF0; elsewhere XOR with 0 keeps 0x0F. For x 1 the check relies on
  // -1 & 7 being 7.
  cv.state.brushOrg = Point{2, 0};
  cv.state.brush = Brush::hatch(HS_VERTICAL, 0xFF, 0x00, true);
  cv.raster().patBlt(0, 0, 16, 8, PATINVERT);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(cv.at(x, 3), ((x - 2) & 7) == 7 ? 0xF0u : 0x0Fu) << x;
  cv.raster().patBlt(16, 8, -16, -8, DSTINVERT);  // negative extents cover the same pixels
  EXPECT_EQ(cv.at(0, 0), 0xF0u);
  cv.raster().patBlt(0, 0, 16, 8, BLACKNESS);
  EXPECT_EQ(cv.with(0), Region(Rect{0, 0, 16, 8}));
  cv.raster().patBlt(0, 0, 16, 8, WHITENESS);
  EXPECT_EQ(cv.with(255), Region(Rect{0, 0, 16, 8}));
  // A hollow brush paints nothing even under PATCOPY, so the white from the step before must
  // survive.
  cv.state.brush = Brush::hollow();
  cv.raster().patBlt(0, 0, 16, 8, PATCOPY);
  EXPECT_EQ(cv.with(255), Region(Rect{0, 0, 16, 8}));
}

// A packed DIB: 40-byte header, table, bottom-up rows.
std::vector<uint8_t> dib(int w, int h, int bpp, int colors, uint32_t headerSize = 40) {
  // Rows are padded to 4 bytes: 3 pixels of 8 bits are 24 bits, and (24 + 31) / 32 * 4 gives 4.
  size_t stride = ((size_t(w) * size_t(bpp) + 31) / 32) * 4;
  std::vector<uint8_t> d(headerSize + size_t(colors) * 4 + stride * size_t(h), 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put32(0, headerSize);
  put32(4, uint32_t(w));
  put32(8, uint32_t(h));
  d[12] = 1;
  d[14] = uint8_t(bpp);
  // Zero colours used stands for the full table of the depth, so callers pass that full count as
  // colors.
  put32(32, 0);
  return d;
}

TEST(Surface, DibViewReadsBottomUpRowsAndTheTableInPlace) {
  std::vector<uint8_t> d = dib(3, 2, 8, 256);
  // Pixels start after the header and 256 entries of 4 bytes, at 1064. A row of 3 pixels takes 4
  // bytes, so the second stored row begins at bits + 4.
  size_t bits = 40 + 256 * 4;
  d[bits + 0] = 7;          // first stored row is the bottom one
  d[bits + 4 + 2] = 9;      // second stored row is the top
  d[40 + 4 * 7 + 2] = 200;  // entry 7: red 200
  auto s = Surface::viewDib(d.data(), d.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pixel(0, 1), 7u);
  EXPECT_EQ(s->pixel(2, 0), 9u);
  EXPECT_EQ(s->colorOf(7), (Rgb{200, 0, 0}));
  d[40 + 4 * 7 + 0] = 5;    // the view sees table changes
  EXPECT_EQ(s->colorOf(7), (Rgb{200, 0, 5}));
  // Writes reach the caller's bytes as well. The view holds no copy, so d must stay alive and keep
  // its size while s is in use.
  s->setPixel(1, 0, 42);
  EXPECT_EQ(d[bits + 4 + 1], 42);
}

TEST(Surface, DrawingOnAOneBitDibWritesItsBottomUpBits) {
  std::vector<uint8_t> d = dib(16, 4, 1, 2);
  size_t bits = 40 + 2 * 4;
  std::fill(d.begin() + long(bits), d.end(), 0xFF);  // every pixel set
  auto s = Surface::viewDib(d.data(), d.size());
  ASSERT_TRUE(s);
  RasterState st;
  st.pen = Pen{PS_SOLID, 1, 0};  // black: table index 0
  // The end point is left out, so the line sets pixels 0 to 7, exactly the first byte of the row
  // at one bit each. The byte after it and the first stored row must keep their set bits.
  Rasterizer(*s, nullptr, st).line({0, 0}, {8, 0});
  // Row 0 of the surface is the last row stored.
  EXPECT_EQ(d[bits + 3 * 4 + 0], 0x00);
  EXPECT_EQ(d[bits + 3 * 4 + 1], 0xFF);
  EXPECT_EQ(d[bits + 0], 0xFF);
}

// The cases start from a DIB that is accepted unchanged, so a refusal comes from what the case
// altered.
TEST(Surface, DibViewRefusesBadHeaders) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Takes the vector by value, so good stays intact from case to case, and writes the low n bytes
  // of v, lowest first.
  auto with = [](std::vector<uint8_t> d, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
    return d;
  };
  std::vector<uint8_t> good = dib(5, 3, 4, 16);
  ASSERT_TRUE(Surface::viewDib(good.data(), good.size()));
  // The good DIB has 40 + 64 + 3 * 4 = 116 bytes; this one has 115, so its last stored row is cut
  // short.
  std::vector<uint8_t> shortOne(good.begin(), good.end() - 1);
  const Case cases[] = {
      {"header size 39", with(good, 0, 39, 4)},
      {"header size 13", with(good, 0, 13, 4)},
      {"two planes", with(good, 12, 2, 2)},
      {"zero width", with(good, 4, 0, 4)},
      {"width above 32767", with(good, 4, 32768, 4)},
      {"negative height", with(good, 8, uint32_t(-3), 4)},
      {"compressed", with(good, 16, 2, 4)},
      {"16 bits", with(good, 14, 16, 2)},
      {"32 bits", with(good, 14, 32, 2)},
      {"more colours used than 4 bits allow", with(good, 32, 17, 4)},
      {"one byte short", shortOne},
      {"height that overflows 32 bits of size", with(with(good, 4, 32767, 4), 8, 32767, 4)},
      {"header claiming more than the block", with(good, 0, 4000, 4)},
  };
  for (const Case& c : cases) EXPECT_FALSE(Surface::viewDib(const_cast<uint8_t*>(c.bytes.data()), c.bytes.size())) << c.name;
  EXPECT_FALSE(Surface::viewDib(nullptr, 100));
}

TEST(Surface, CoreHeaderDibHasTripleTable) {
  // The core header takes 12 bytes, with 16-bit width and height, and its table entries take
  // three. Two entries put the single padded row at 12 + 6 = 18.
  std::vector<uint8_t> d(12 + 2 * 3 + 4, 0);
  d[0] = 12;
  d[4] = 8;   // width 8
  d[6] = 1;   // height 1
  d[8] = 1;   // planes
  d[10] = 1;  // bpp
  d[12 + 3 + 0] = 0x10;  // entry 1: blue 0x10, green 0x20, red 0x30
  d[12 + 3 + 1] = 0x20;
  d[12 + 3 + 2] = 0x30;
  // 0x81 has only its highest and lowest bits set. The highest bit is the leftmost pixel, so
  // pixels 0 and 7 are 1.
  d[18] = 0x81;
  auto s = Surface::viewDib(d.data(), d.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->tableSize(), 2);
  EXPECT_EQ(s->colorOf(1), (Rgb{0x30, 0x20, 0x10}));
  EXPECT_EQ(s->pixel(0, 0), 1u);
  EXPECT_EQ(s->pixel(1, 0), 0u);
  EXPECT_EQ(s->pixel(7, 0), 1u);
}

// Thirteen pixels end in the middle of a byte at 1 and 4 bits, where a write has to keep its
// neighbours' bits. Rows 0 and 2 show that writing row 1 spills into neither.
TEST(Surface, PixelsRoundTripAtEveryDepth) {
  for (int bpp : {1, 4, 8, 24, 32}) {
    auto s = Surface::create(13, 3, bpp);
    ASSERT_TRUE(s);
    uint32_t mask = s->valueMask();
    // The product wraps in 32 bits, which gives each column a well-mixed value; the mask cuts it
    // to what the depth can store.
    for (int x = 0; x < 13; ++x) s->setPixel(x, 1, (0x9E3779B9u * uint32_t(x + 1)) & mask);
    for (int x = 0; x < 13; ++x) {
      EXPECT_EQ(s->pixel(x, 1), (0x9E3779B9u * uint32_t(x + 1)) & mask) << bpp;
      EXPECT_EQ(s->pixel(x, 0), 0u);
      EXPECT_EQ(s->pixel(x, 2), 0u);
    }
    std::vector<uint32_t> row(13);
    // Whole-row access must agree with the single-pixel calls, so row 1 is read in one piece,
    // written to row 2 and compared pixel by pixel.
    s->readRow(0, 1, 13, row.data());
    s->writeRow(0, 2, 13, row.data());
    for (int x = 0; x < 13; ++x) EXPECT_EQ(s->pixel(x, 2), s->pixel(x, 1));
  }
  EXPECT_FALSE(Surface::create(0, 5, 8));
  EXPECT_FALSE(Surface::create(5, 5, 16));
  EXPECT_FALSE(Surface::create(40000, 5, 8));
}

}  // namespace
}  // namespace w16::gdi
