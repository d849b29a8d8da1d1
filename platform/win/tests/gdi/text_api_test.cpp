// The text calls through the API: metrics, extents, alignment, the current
// position, ExtTextOut's options, DrawText's flags and tabbed text.
#include "gdi_api_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using w16::gdi::testing::MemDC;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Starts inverted, so the first pixel sets all four edges and an untouched box stays empty. Right
// and bottom are exclusive. Check empty() before width() or height(), since INT_MIN - INT_MAX
// overflows.
struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left > right; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// The box of the pixels that differ from the background, in device pixels.
Box Ink(HDC dc, int w, int h, COLORREF bg = kWhite) {
  Box b;
  // Read in device pixels, whatever the mapping and clip.
  int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  // MM_TEXT leaves the origins alone, so both are zeroed to make logical (x, y) equal device (x,
  // y).
  SetWindowOrg(dc, 0, 0);
  SetViewportOrg(dc, 0, 0);
  // A null region removes the clip. GetPixel returns CLR_INVALID outside the clip, which would
  // differ from bg and count as ink.
  SelectClipRgn(dc, HRGN());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (GetPixel(dc, x, y) != bg) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x + 1);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y + 1);
      }
  RestoreDC(dc, saved);
  return b;
}

// A MemDC filled white with a transparent text background, so by default the pixels that text
// changes are glyph pixels. w and h are kept for the scan in ink().
struct Canvas : MemDC {
  int w, h;
  Canvas(int width = 200, int height = 120) : MemDC(width, height, 24), w(width), h(height) {
    RECT all{0, 0, w, h};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
  }
  Box ink(COLORREF bg = kWhite) { return Ink(dc, w, h, bg); }
};

// Height keeps CreateFont's meaning: positive for the cell, negative for the em. Escapement is in
// tenths of a degree, while orientation stays 0. The caller owns the font and must select it out
// before deleting it.
HFONT Arial(int height, int escapement = 0, int weight = FW_NORMAL) {
  return CreateFont(height, 0, escapement, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

// GetTextExtent packs the width in the low word and the height in the high word. The result is in
// logical units and depends on the font and mapping mode now set in dc.
int Width(HDC dc, const char* s) { return LOWORD(GetTextExtent(dc, s, int(std::strlen(s)))); }

TEST(TextApiTest, SystemFontHasFixedMetricsAndExtentsAddUp) {
  Canvas c;
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 13);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmMaxCharWidth, 14);
  EXPECT_EQ(tm.tmWeight, 700);
  EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_TRUETYPE);

  DWORD e = GetTextExtent(c.dc, "Hello", 5);
  EXPECT_EQ(HIWORD(e), 16);
  EXPECT_EQ(LOWORD(e), Width(c.dc, "He") + Width(c.dc, "llo"));
  SIZE s{};
  // A count of -1 stands for the whole terminated string here, so the result must equal that of
  // count 5.
  ASSERT_TRUE(GetTextExtentPoint(c.dc, "Hello", -1, &s));
  EXPECT_EQ(s.cx, LOWORD(e));
  EXPECT_EQ(s.cy, 16);
}

TEST(TextApiTest, PositiveHeightIsTheCellAndNegativeTheEm) {
  Canvas c;
  for (int height : {12, 20, 33, -11, -16, -40}) {
    HFONT f = Arial(height);
    HGDIOBJ old = SelectObject(c.dc, f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << height;
    // A positive height includes internal leading, a negative one leaves it out: 20 asks for
    // ascent + descent = 20, and -16 for a height less internal leading of 16.
    if (height > 0)
      EXPECT_EQ(tm.tmHeight, height);
    else
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    EXPECT_EQ(Width(c.dc, "abcdef"), Width(c.dc, "abc") + Width(c.dc, "def")) << height;
    SelectObject(c.dc, old);
    DeleteObject(f);
  }
}

TEST(TextApiTest, YUpMappingAtAThousandUnitsPerInch) {
  Canvas c(300, 200);
  SetMapMode(c.dc, MM_HIENGLISH);
  // 1/6 inch is a 16-pixel em at 96 dots per inch.
  HFONT f = Arial(-167);
  HGDIOBJ old = SelectObject(c.dc, f);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 167, 10);
  // y grows upward in this mode, so -100 is below the origin: 100 * 96 / 1000 is about 10 pixels
  // down.
  TextOut(c.dc, 100, -100, "Hig", 3);
  Box b = c.ink();
  POINT ref{100, -100};
  LPtoDP(c.dc, &ref, 1);
  ASSERT_FALSE(b.empty());
  // TA_TOP: the text hangs below the reference point on the screen.
  EXPECT_GE(b.top, ref.y);
  EXPECT_LE(b.bottom, ref.y + 20);
  EXPECT_GE(b.left, ref.x);
  // The extent in logical units matches what was drawn.
  int w = Width(c.dc, "Hig");
  EXPECT_NEAR(b.width() * 1000 / 96, w, 200);
  SelectObject(c.dc, old);
  DeleteObject(f);
}

// Escapement turns in logical space: with y down, 900 (90 degrees) points up the screen, and with
// y up it takes 2700 to do so. Both cases start near the bottom, since -1800 units is about 173
// pixels down of 200.
TEST(TextApiTest, EscapementTurnsTheBaselineUpTheScreenInBothOrientations) {
  struct Case {
    int mapMode;
    int escapement;
    int x, y;  // logical reference point
  } cases[] = {
      {MM_TEXT, 900, 100, 180},
      {MM_HIENGLISH, 2700, 1000, -1800},
  };
  for (const Case& k : cases) {
    Canvas c(200, 200);
    SetMapMode(c.dc, k.mapMode);
    const int height = k.mapMode == MM_TEXT ? -16 : -167;
    HFONT f = Arial(height, k.escapement);
    HGDIOBJ old = SelectObject(c.dc, f);
    SetTextAlign(c.dc, TA_BASELINE);
    TextOut(c.dc, k.x, k.y, "HHHHHH", 6);
    Box b = c.ink();
    POINT ref{k.x, k.y};
    LPtoDP(c.dc, &ref, 1);
    ASSERT_FALSE(b.empty()) << k.mapMode;
    EXPECT_GT(b.height(), 2 * b.width()) << k.mapMode;
    // Reading bottom-up: the ink runs up from the reference point.
    EXPECT_LE(b.bottom, ref.y + 2) << k.mapMode;
    EXPECT_LT(b.top, ref.y - 40) << k.mapMode;
    SelectObject(c.dc, old);
    DeleteObject(f);
  }
}

TEST(TextApiTest, UpdateCpMovesThePositionByTheAlignment) {
  Canvas c;
  const int w = Width(c.dc, "abc");
  // Left-aligned text leaves the position at its end, right-aligned text at its start, w to the
  // left, and centred text leaves it where it was.
  struct {
    UINT align;
    int dx;
  } cases[] = {
      {TA_UPDATECP | TA_LEFT, w}, {TA_UPDATECP | TA_RIGHT, -w}, {TA_UPDATECP | TA_CENTER, 0}};
  for (const auto& k : cases) {
    MoveTo(c.dc, 100, 40);
    SetTextAlign(c.dc, k.align);
    EXPECT_EQ(GetTextAlign(c.dc), k.align);
    TextOut(c.dc, 0, 0, "abc", 3);  // x and y are ignored
    DWORD p = GetCurrentPosition(c.dc);
    // Each word holds a signed 16-bit coordinate, so it goes through short to keep negative
    // values.
    EXPECT_EQ(short(LOWORD(p)), 100 + k.dx) << k.align;
    EXPECT_EQ(short(HIWORD(p)), 40) << k.align;
  }
  // The text was drawn at the current position, not at (0, 0).
  Box b = c.ink();
  EXPECT_GE(b.left, 100 - w);
  EXPECT_GE(b.top, 40);
}

TEST(TextApiTest, UpdateCpFollowsTheEscapement) {
  // The baseline turns from logical +x toward logical -y, whatever the
  // mapping, and the position moves along it by the width.
  struct {
    int mapMode, escapement, height, sign;
  } cases[] = {{MM_TEXT, 900, -16, -1}, {MM_LOMETRIC, 900, -42, -1}, {MM_LOMETRIC, 2700, -42, 1}};
  for (const auto& k : cases) {
    Canvas c;
    SetMapMode(c.dc, k.mapMode);
    HFONT f = Arial(k.height, k.escapement);
    HGDIOBJ old = SelectObject(c.dc, f);
    // The width is measured with an unturned font of the same height, so the escapement cannot
    // affect it. The next SelectObject hands that temporary back for DeleteObject while f takes
    // its place.
    SelectObject(c.dc, Arial(k.height));
    const int w = Width(c.dc, "abcd");
    DeleteObject(SelectObject(c.dc, f));
    MoveTo(c.dc, 50, k.sign < 0 ? 100 : -100);
    SetTextAlign(c.dc, TA_UPDATECP);
    TextOut(c.dc, 0, 0, "abcd", 4);
    DWORD p = GetCurrentPosition(c.dc);
    EXPECT_NEAR(short(LOWORD(p)), 50, 1) << k.mapMode;
    // One pixel in MM_LOMETRIC is 254 / 96, about 2.6 units, so 3 units cover a one-pixel
    // rounding.
    EXPECT_NEAR(short(HIWORD(p)), (k.sign < 0 ? 100 : -100) + k.sign * w, 3) << k.mapMode;
    SelectObject(c.dc, old);
    DeleteObject(f);
  }
}

TEST(TextApiTest, ExtTextOutOpaqueClippedAndAdvances) {
  {
    Canvas c;
    SetBkColor(c.dc, RGB(255, 0, 0));
    RECT r{10, 10, 60, 30};
    // ETO_OPAQUE fills the rectangle even with no characters and with the background mode still
    // TRANSPARENT from Canvas.
    ExtTextOut(c.dc, 10, 10, ETO_OPAQUE, &r, "", 0, nullptr);
    Box b = c.ink();
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.right, 60);
    EXPECT_EQ(b.bottom, 30);
    EXPECT_EQ(GetPixel(c.dc, 20, 20), RGB(255, 0, 0));
  }
  {
    Canvas c;
    RECT r{20, 10, 40, 20};
    // The text starts left of and above the rectangle, and its cell, 16 high from y = 5, ends at
    // 21, so it crosses the left, top and bottom edges.
    ExtTextOut(c.dc, 10, 5, ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr);
    Box b = c.ink();
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.left, 20);
    EXPECT_LE(b.right, 40);
    EXPECT_GE(b.top, 10);
    EXPECT_LE(b.bottom, 20);
  }
  {
    Canvas a, b;
    // dx replaces the font's advances: the second letter starts 40 to the right of the first. The
    // last entry adds no ink.
    int dx[2] = {40, 40};
    ExtTextOut(a.dc, 10, 10, 0, nullptr, "I", 1, nullptr);
    ExtTextOut(b.dc, 10, 10, 0, nullptr, "II", 2, dx);
    Box one = a.ink(), two = b.ink();
    EXPECT_EQ(two.left, one.left);
    EXPECT_EQ(two.right, one.right + 40);
  }
}

TEST(TextApiTest, OpaqueModeFillsTheCellOnly) {
  Canvas c;
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetROP2(c.dc, R2_NOT);  // ignored by text
  TextOut(c.dc, 30, 20, "ab", 2);
  Box b = c.ink();
  EXPECT_EQ(b.left, 30);
  EXPECT_EQ(b.top, 20);
  EXPECT_EQ(b.width(), Width(c.dc, "ab"));
  EXPECT_EQ(b.height(), 16);
  EXPECT_EQ(GetPixel(c.dc, 30, 20), RGB(0, 0, 255));
}

TEST(TextApiTest, TextIsDrawnInTheTextColourInsideTheClip) {
  Canvas c;
  SetTextColor(c.dc, RGB(0, 128, 0));
  IntersectClipRect(c.dc, 0, 0, 200, 25);
  TextOut(c.dc, 10, 18, "Hg", 2);
  Box b = c.ink();
  ASSERT_FALSE(b.empty());
  EXPECT_LE(b.bottom, 25);
  bool green = false;
  // ink() restored the clip, so it is removed again before the direct GetPixel calls below.
  SelectClipRgn(c.dc, HRGN());
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) {
      COLORREF p = GetPixel(c.dc, x, y);
      EXPECT_TRUE(p == kWhite || p == RGB(0, 128, 0));
      green = green || p == RGB(0, 128, 0);
    }
  EXPECT_TRUE(green);
}

TEST(TextApiTest, DrawTextFlags) {
  Canvas c;
  const int h = 16;
  const int wAbc = Width(c.dc, "abc");
  const int ave = 7;
  // in is the rectangle passed and out the one expected back. The second case has three breaks,
  // with CR LF counting as one, so 4 lines of 16 give 64; its right edge comes from the widest
  // line, not from in.
  struct Case {
    const char* name;
    const char* text;
    UINT format;
    RECT in;
    RECT out;  // after DT_CALCRECT, or the ink box's expectations below
    int height;
  } calc[] = {
      {"single line", "abc", DT_CALCRECT, {10, 10, 300, 50}, {10, 10, 10 + wAbc, 10 + h}, h},
      {"CR LF, CR and LF",
       "abc\r\nabc\rabc\nabc",
       DT_CALCRECT,
       {0, 0, 10, 10},
       {0, 0, wAbc, 4 * h},
       4 * h},
      {"single line ignores breaks",
       "abc\r\nabc",
       DT_CALCRECT | DT_SINGLELINE,
       {0, 0, 1, 1},
       {0, 0, 2 * wAbc + Width(c.dc, "\r\n"), h},
       h},
      {"prefix underlines, && is &",
       "&a&&bc",
       DT_CALCRECT,
       {0, 0, 1, 1},
       {0, 0, Width(c.dc, "a&bc"), h},
       h},
      {"no prefix keeps &",
       "&abc",
       DT_CALCRECT | DT_NOPREFIX,
       {0, 0, 1, 1},
       {0, 0, Width(c.dc, "&abc"), h},
       h},
      {"expand tabs",
       "a\tb",
       DT_CALCRECT | DT_EXPANDTABS,
       {0, 0, 1, 1},
       {0, 0, 8 * ave + Width(c.dc, "b"), h},
       h},
      {"tab stop in the high byte",
       "a\tb",
       DT_CALCRECT | DT_EXPANDTABS | DT_TABSTOP | 0x0200,
       {0, 0, 1, 1},
       {0, 0, 1, 1},
       h},
      {"word break keeps the width",
       "abc abc abc",
       DT_CALCRECT | DT_WORDBREAK,
       {0, 0, wAbc + 2, 5},
       {0, 0, wAbc + 2, 3 * h},
       3 * h},
      {"word wider than the line keeps it",
       "abcabcabc x",
       DT_CALCRECT | DT_WORDBREAK,
       {0, 0, wAbc, 5},
       {0, 0, wAbc, 2 * h},
       2 * h},
  };
  for (const Case& k : calc) {
    RECT r = k.in;
    EXPECT_EQ(DrawText(c.dc, k.text, -1, &r, k.format), k.height) << k.name;
    // DT_TABSTOP takes the stop width from bits 8 to 15, and DT_CALCRECT (0x0400) is one of them.
    // The rectangle is therefore not compared for this case; instead a drawing with 0x0200 must
    // put b at 2 * 7 = 14.
    if (k.format & DT_TABSTOP) {
      // Two average widths a stop, and DT_CALCRECT's bit is the stop count.
      RECT d{0, 0, 200, 40};
      Canvas t;
      DrawText(t.dc, k.text, -1, &d, DT_EXPANDTABS | DT_TABSTOP | 0x0200);
      Canvas u;
      TextOut(u.dc, 0, 0, "a", 1);
      TextOut(u.dc, 2 * ave, 0, "b", 1);
      EXPECT_EQ(t.ink().right, u.ink().right) << k.name;
      continue;
    }
    EXPECT_EQ(r.left, k.out.left) << k.name;
    EXPECT_EQ(r.top, k.out.top) << k.name;
    EXPECT_EQ(r.right, k.out.right) << k.name;
    EXPECT_EQ(r.bottom, k.out.bottom) << k.name;
  }
  // Three of six characters are read, and the result overwrites calc[0].in, so this has to stay
  // after the loop.
  EXPECT_EQ(DrawText(c.dc, "abcdef", 3, &calc[0].in, DT_CALCRECT), h) << "count";

  // Alignment: the ink's box lies where the flags put the line.
  struct Align {
    UINT format;
    int left, top;  // where the line's cell starts
  } aligns[] = {
      {DT_LEFT | DT_TOP, 20, 10},
      {DT_CENTER, 20 + (160 - wAbc) / 2, 10},
      {DT_RIGHT, 180 - wAbc, 10},
      {DT_SINGLELINE | DT_VCENTER, 20, 10 + (100 - h) / 2},
      {DT_SINGLELINE | DT_BOTTOM, 20, 110 - h},
  };
  for (const Align& a : aligns) {
    Canvas d;
    SetBkMode(d.dc, OPAQUE);
    SetBkColor(d.dc, RGB(255, 0, 0));
    // The rectangle is 160 by 100: DT_VCENTER puts the 16-high line at 10 + 84 / 2 = 52 and
    // DT_BOTTOM at 110 - 16 = 94. Both are combined with DT_SINGLELINE, without which they have no
    // effect.
    RECT r{20, 10, 180, 110};
    EXPECT_EQ(DrawText(d.dc, "abc", 3, &r, a.format), h);
    Box b = d.ink();
    EXPECT_EQ(b.left, a.left) << a.format;
    EXPECT_EQ(b.top, a.top) << a.format;
    EXPECT_EQ(b.width(), wAbc) << a.format;
  }
}

TEST(TextApiTest, DrawTextClipsUnlessNoClipAndUnderlinesThePrefix) {
  for (UINT noclip : {0u, UINT(DT_NOCLIP)}) {
    Canvas c;
    RECT r{10, 10, 30, 20};
    DrawText(c.dc, "WWWWWW", -1, &r, DT_SINGLELINE | noclip);
    Box b = c.ink();
    if (noclip) {
      EXPECT_GT(b.right, 30);
      EXPECT_GT(b.bottom, 20);
    } else {
      EXPECT_LE(b.right, 30);
      EXPECT_LE(b.bottom, 20);
    }
  }
  Canvas a, b;
  // Neither call has DT_CALCRECT, so r can serve both. The letter a has no descender, which leaves
  // the underline as the lowest ink.
  RECT r{0, 0, 100, 40};
  DrawText(a.dc, "&a", -1, &r, 0);
  DrawText(b.dc, "a", -1, &r, 0);
  Box ua = a.ink(), ub = b.ink();
  EXPECT_GT(ua.bottom, ub.bottom) << "the underline lies below the letter";
}

TEST(TextApiTest, TabbedTextUsesTheStopsGiven) {
  Canvas c;
  const int wb = Width(c.dc, "b");
  // With no stops the tab goes to 8 average widths, 8 * 7 = 56. With stops 25 and 70, b lands on
  // the first one beyond a, at 25.
  struct {
    int count;
    int stops[2];
    int width;
  } cases[] = {
      {0, {0, 0}, 8 * 7 + wb},
      {1, {30, 0}, 30 + wb},
      {2, {25, 70}, 25 + wb},
  };
  for (const auto& k : cases) {
    DWORD e = GetTabbedTextExtent(c.dc, "a\tb", 3, k.count, k.count ? k.stops : nullptr);
    EXPECT_EQ(LOWORD(e), k.width) << k.count;
    EXPECT_EQ(HIWORD(e), 16);
  }
  int stops[2] = {25, 70};
  // Stops count from the origin 10 given last, so b is drawn at 35 and c at 80. The returned width
  // is measured from x, hence 70 plus c.
  LONG r = TabbedTextOut(c.dc, 10, 10, "a\tb\tc", -1, 2, stops, 10);
  EXPECT_EQ(LOWORD(r), 70 + Width(c.dc, "c"));
  Canvas d;
  TextOut(d.dc, 10, 10, "a", 1);
  TextOut(d.dc, 35, 10, "b", 1);
  TextOut(d.dc, 80, 10, "c", 1);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      ASSERT_EQ(GetPixel(c.dc, x, y), GetPixel(d.dc, x, y)) << x << "," << y;
}

TEST(TextApiTest, TextRunningOffTheSurfaceShowsWhatAWiderSurfaceShowsThere) {
  // Glyphs beyond the surface are skipped unrendered; those that reach it
  // must still be drawn whole, turned or not.
  constexpr int kOx = 300, kOy = 200;
  // 2250 heads down and to the left, so that case starts above and to the right of the surface;
  // 900 heads straight up from below it.
  struct {
    int escapement, x, y;  // a start from which the text crosses the surface
  } cases[] = {{0, -120, 30}, {300, -120, 60}, {900, 40, 200}, {2250, 150, -80}};
  for (const auto& [escapement, x0, y0] : cases) {
    // The wide surface has a margin of 300 by 200 on every side, and its text is shifted by the
    // same amount, so small (x, y) corresponds to wide (x + 300, y + 200).
    Canvas small(80, 60), wide(80 + 2 * kOx, 60 + 2 * kOy);
    HFONT font = Arial(-48, escapement);
    HGDIOBJ a = SelectObject(small.dc, font), b = SelectObject(wide.dc, font);
    const char* text = "MWgjQ@W";
    TextOut(small.dc, x0, y0, text, 7);
    TextOut(wide.dc, kOx + x0, kOy + y0, text, 7);
    int inked = 0;
    for (int y = 0; y < small.h; ++y)
      for (int x = 0; x < small.w; ++x) {
        const COLORREF p = GetPixel(small.dc, x, y);
        inked += p != kWhite;
        ASSERT_EQ(p, GetPixel(wide.dc, x + kOx, y + kOy)) << escapement << ": " << x << "," << y;
      }
    EXPECT_GT(inked, 0) << escapement;
    SelectObject(small.dc, a);
    SelectObject(wide.dc, b);
    DeleteObject(font);
  }
}

TEST(TextApiTest, InformationContextMeasuresAndMetafileMeasuresNothing) {
  Canvas c;
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_TRUE(ic);
  EXPECT_EQ(GetTextExtent(ic, "Hello", 5), GetTextExtent(c.dc, "Hello", 5));
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(ic, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  RECT r{0, 0, 100, 100};
  EXPECT_EQ(DrawText(ic, "x", 1, &r, DT_CALCRECT), 16);
  DeleteDC(ic);

  // A metafile DC records calls and has no device to measure with, so extents and heights come
  // back as 0.
  HDC mf = CreateMetaFile(nullptr);
  ASSERT_TRUE(mf);
  EXPECT_EQ(GetTextExtent(mf, "Hello", 5), 0u);
  EXPECT_EQ(DrawText(mf, "x", 1, &r, 0), 0);
  EXPECT_EQ(TabbedTextOut(mf, 0, 0, "a\tb", 3, 0, nullptr, 0), 0);
  DeleteMetaFile(CloseMetaFile(mf));
}

TEST(TextApiTest, FontObjectsKeepTheirLogFont) {
  LOGFONT lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  std::strcpy(lf.lfFaceName, "Times New Roman");
  HFONT f = CreateFontIndirect(&lf);
  ASSERT_TRUE(f);
  LOGFONT back{};
  EXPECT_EQ(GetObject(f, sizeof back, &back), int(sizeof back));
  // memcmp covers the whole structure, so the bytes of lfFaceName after the terminator must come
  // back too; the {} above made them zero.
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof lf), 0);
  Canvas c;
  HGDIOBJ old = SelectObject(c.dc, f);
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_TRUE(tm.tmItalic);
  SelectObject(c.dc, old);
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_FALSE(CreateFontIndirect(nullptr));
}

TEST(TextApiTest, ALabelReadsInTwoColoursAcrossABar) {
  // A progress bar: the filled part opaque in the bar colour with the label
  // clipped to it in the background colour, the empty part the other way.
  Canvas c;
  const COLORREF bar = RGB(0, 0, 128), bg = RGB(255, 255, 255);
  const char label[] = "50%";
  const int w = Width(c.dc, label);
  // filled and empty meet at x = 60 and edges are half-open, so no pixel is painted by both calls.
  RECT all{10, 10, 110, 30}, filled{10, 10, 60, 30}, empty{60, 10, 110, 30};
  // Both calls use this one position, so a letter that straddles x = 60 continues across the seam
  // in swapped colours.
  const int x = (all.left + all.right - w) / 2, y = 12;
  SetBkColor(c.dc, bg);
  SetTextColor(c.dc, bar);
  ExtTextOut(c.dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &empty, label, 3, nullptr);
  SetBkColor(c.dc, bar);
  SetTextColor(c.dc, bg);
  ExtTextOut(c.dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &filled, label, 3, nullptr);
  int counts[2][2] = {};  // [part][is bar colour]
  for (int py = all.top; py < all.bottom; ++py)
    for (int px = all.left; px < all.right; ++px) {
      COLORREF p = GetPixel(c.dc, px, py);
      ASSERT_TRUE(p == bar || p == bg) << px << "," << py;
      counts[px >= 60][p == bar]++;
    }
  // Each part has its fill and some of the label in the other colour.
  EXPECT_GT(counts[0][1], counts[0][0]);
  EXPECT_GT(counts[0][0], 0);
  EXPECT_GT(counts[1][0], counts[1][1]);
  EXPECT_GT(counts[1][1], 0);
  EXPECT_EQ(GetPixel(c.dc, 5, 15), kWhite) << "nothing outside the bar";
  EXPECT_EQ(GetPixel(c.dc, 30, 9), kWhite);
}

}  // namespace
