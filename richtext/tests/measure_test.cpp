// Measuring and drawing rich text, the styles summary, scripts and the font
// cache, on a 96-dpi memory DC mapped 1000 units per inch with y up.
#include "texlo_fixture.h"

#include <font_cache.h>
#include <testing_seams.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Measuring : public TexloTest {
 protected:
  void SetUp() override {
    TexloTest::SetUp();
    texlo::testing::ResetFontCache();
    dc = CreateCompatibleDC(HDC());
    bitmap = CreateBitmap(400, 300, 1, 24, nullptr);
    old = SelectObject(dc, bitmap);
    SetMapMode(dc, MM_HIENGLISH);
    RTFSETTEXTSTATEFONT(&s.state, 32, "Arial");
    RTFSETTEXTSTATEFONTSIZE(&s.state, 24);
  }
  void TearDown() override {
    EXPECT_EQ(texlo::testing::FontCacheLevels(), 0);
    EXPECT_EQ(texlo::testing::SelectedCachedFonts(), 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    TexloTest::TearDown();
  }
  RTFExtentMetrics Measure(const char* text, RTFTextState* ts = nullptr, HDC ic = HDC()) {
    RTFExtentMetrics m;
    EXPECT_EQ(RTFGETEXTENTMETRICSEX(dc, ic, text, ts ? ts : &s.state, 0, &m), 0) << text;
    return m;
  }
  short Width(const char* text) { return Measure(text).width; }

  StateWithTables s;
  HDC dc = HDC();
  HBITMAP bitmap = HBITMAP();
  HGDIOBJ old = HGDIOBJ();
};

TEST_F(Measuring, HalfPointsBecomeThousandthsOfAnInch) {
  const struct {
    short halfPoints, units;
  } cases[] = {{24, 166}, {1, 6}, {-24, -166}, {0, 0}, {144, 1000}, {32767, 30940}};
  for (const auto& c : cases) EXPECT_EQ(HALFPITCHTOLP(HDC(), c.halfPoints), c.units) << c.halfPoints;
}

// Widths are whole logical units from whole pixels, so a width made of two
// extents may differ from the extent of the whole by one unit.
TEST_F(Measuring, ThePointTheMantissaAndTheSignAreFound) {
  const RTFExtentMetrics a = Measure("12.5");
  EXPECT_GT(a.width, 0);
  EXPECT_NEAR(a.pointWidth, Width("12"), 1);
  EXPECT_EQ(a.mantissaWidth, a.width) << "no exponent: the whole width";
  EXPECT_EQ(a.width, Width("12.5"));

  const RTFExtentMetrics b = Measure("1.5e3");
  EXPECT_NEAR(b.mantissaWidth, Width("1.5"), 1);
  EXPECT_NEAR(b.pointWidth, Width("1"), 1);

  const RTFExtentMetrics c = Measure("1.5x10{\\up 3}");
  EXPECT_NEAR(c.mantissaWidth, Width("1.5x10"), 1) << "the first \\up ends the mantissa";

  EXPECT_EQ(Measure("-7").signIndent, 0);
  EXPECT_EQ(Measure("7").signIndent, Width("-"));
  EXPECT_GT(Width("-"), 0);
}

TEST_F(Measuring, ScriptsRaiseTheAscentAndLowerTheDescent) {
  const RTFExtentMetrics plain = Measure("x");
  const RTFExtentMetrics up = Measure("{\\up8 x}");
  EXPECT_EQ(up.ascent - plain.ascent, 55);
  EXPECT_EQ(up.width, plain.width);
  const RTFExtentMetrics down = Measure("x{\\dn20 y}");
  EXPECT_EQ(down.descent, plain.fontDescent + HALFPITCHTOLP(HDC(), 20));
  EXPECT_EQ(down.firstAscent, plain.ascent) << "the first run's ascent";
  EXPECT_GT(plain.fontDescent, 0);
}

TEST_F(Measuring, ASizeOfZeroIsMeasuredAtTwentyFourHalfPoints) {
  RTFTextState zero = s.state;
  zero.fontSize = 0;
  const RTFExtentMetrics a = Measure("Hello", &zero);
  const RTFExtentMetrics b = Measure("Hello");
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(zero.fontSize, 0) << "the caller's state is not changed";
  RTFTextState bigger = s.state;
  bigger.fontSize = 48;
  EXPECT_GT(Measure("Hello", &bigger).width, b.width);
}

// Every low and high byte of the alignment word, at orientation 0.
TEST_F(Measuring, TheAlignmentWordPlacesTheStart) {
  const RTFExtentMetrics m = Measure("-1.5e3");
  ASSERT_GT(m.pointWidth, 0);
  struct Case {
    BYTE low;
    int dx;
  } lows[] = {{0, 0},
              {1, -(m.width / 2)},
              {2, -m.width},
              {3, -m.pointWidth},
              {4, -m.mantissaWidth},
              {5, m.signIndent},
              {6, 0},
              {0x80, 0}};
  struct Row {
    BYTE high;
    int dy;
  } highs[] = {{0, m.descent},
               {1, (m.fontDescent - m.firstAscent) / 2},
               {2, -m.ascent},
               {3, 0},
               {4, -m.firstAscent},
               {5, -(m.firstAscent / 2)},
               {6, m.fontDescent},
               {7, m.descent},
               {0xFF, m.descent}};
  const POINT reference{1000, -2000};
  for (const Case& l : lows)
    for (const Row& h : highs) {
      SCOPED_TRACE(std::to_string(h.high) + "/" + std::to_string(l.low));
      POINT start{};
      EXPECT_EQ(RTFGETEXTENTSEX(dc, HDC(), reference, "-1.5e3", MAKEWORD(l.low, h.high),
                                &s.state, 0, nullptr, nullptr, nullptr, &start),
                0);
      EXPECT_EQ(start.x, reference.x + l.dx);
      EXPECT_EQ(start.y, reference.y + h.dy);
    }
  // 0x0201: half the width left of the reference and the ascent below it.
  POINT start{};
  RTFGETEXTENTSEX(dc, HDC(), reference, "-1.5e3", 0x0201, &s.state, 0, nullptr, nullptr, nullptr,
                  &start);
  EXPECT_EQ(start.x, reference.x - m.width / 2);
  EXPECT_EQ(start.y, reference.y - m.ascent);
}

// A turned shift is rounded by adding 0.5 and truncating toward zero, and
// the rectangle keeps the text's own sense of top and left.
TEST_F(Measuring, RotatedTextsTurnTheirShiftsCornersAndRectangle) {
  const RTFExtentMetrics m = Measure("Wide");
  const POINT reference{500, 500};
  struct Case {
    short angle;
    POINT start;
    bool leftOfRight, topAboveBottom;
  } cases[] = {
      {0, {500 - m.width, 500}, true, true},
      {900, {500, 500 - m.width + 1}, true, true},
      {1800, {500 + m.width, 500}, false, false},
      {2700, {500, 500 + m.width}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    RTFTextState turned = s.state;
    turned.orientation = c.angle;
    POINT start{}, quad[4];
    RECT rect{};
    EXPECT_EQ(RTFGETEXTENTSEX(dc, HDC(), reference, "Wide", 0x0302, &turned, 0, nullptr, &rect,
                              quad, &start),
              0);
    EXPECT_EQ(start.x, c.start.x);
    EXPECT_EQ(start.y, c.start.y);
    EXPECT_EQ(rect.left < rect.right, c.leftOfRight);
    EXPECT_EQ(rect.top > rect.bottom, c.topAboveBottom);
    for (const POINT& p : quad) {
      EXPECT_TRUE(std::min(rect.left, rect.right) <= p.x && p.x <= std::max(rect.left, rect.right));
      EXPECT_TRUE(std::min(rect.top, rect.bottom) <= p.y && p.y <= std::max(rect.top, rect.bottom));
    }
  }
  // The corners at orientation 0 from the start point.
  POINT start{}, quad[4];
  RTFGETEXTENTSEX(dc, HDC(), reference, "Wide", 0x0300, &s.state, 0, nullptr, nullptr, quad, &start);
  EXPECT_EQ(quad[0].y, start.y - m.descent);
  EXPECT_EQ(quad[1].y, start.y + m.ascent);
  EXPECT_EQ(quad[2].x, start.x + m.width);
  EXPECT_EQ(quad[3].x, start.x + m.width);
  EXPECT_EQ(quad[3].y, start.y - m.descent);
}

TEST_F(Measuring, MetricsAreKeptFieldByFieldAtTheirLargest) {
  RTFExtentMetrics a{1, 2, 3, 4, 5, 6, 7, 8, 9}, b{9, 8, 7, 6, 5, 4, 3, 2, 1};
  RTFMAXEXTENTMETRICS(&a, &b);
  const RTFExtentMetrics max{9, 8, 7, 6, 5, 6, 7, 8, 9};
  EXPECT_EQ(std::memcmp(&a, &max, sizeof a), 0);
  RTFINITEXTENTMETRICS(&a);
  const RTFExtentMetrics zero{};
  EXPECT_EQ(std::memcmp(&a, &zero, sizeof a), 0);
}

// Bad texts and missing device contexts: the read's result, and nothing
// measured that could not be.
TEST_F(Measuring, ReadErrorsAndMissingContextsAreReported) {
  RTFExtentMetrics m;
  EXPECT_EQ(RTFGETEXTENTMETRICSEX(dc, HDC(), "{ab", &s.state, 0, &m), RTFERR_BRACES);
  EXPECT_EQ(RTFGETEXTENTMETRICSEX(dc, HDC(), "a\\pc b", &s.state, 0, &m), RTFERR_CHARSET);
  EXPECT_EQ(RTFGETEXTENTMETRICSEX(HDC(), HDC(), "abc", &s.state, 0, &m), 0);
  EXPECT_EQ(m.width, 0) << "no DC, no font";
  POINT start;
  EXPECT_EQ(RTFGETEXTENTSEX(dc, HDC(), POINT{0, 0}, "}", 0, &s.state, 0, nullptr, nullptr, nullptr,
                            &start),
            RTFERR_BRACES);
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(RTFGETEXTENTMETRICSEX(dc, HDC(), "abc", &s.state, 0, &m), RTFERR_NOMEMORY);
  }
  // A stretch of plain characters longer than a run holds is measured in
  // pieces of 511 (widths are 16-bit and wrap, as the metrics do).
  const std::string longRun(1500, 'a');
  const int pieces = 2 * Width(std::string(511, 'a').c_str()) + Width(std::string(478, 'a').c_str());
  EXPECT_EQ(Width(longRun.c_str()), static_cast<short>(pieces));
}

TEST_F(Measuring, TheStylesSummaryTellsWhatTheRunsShare) {
  RTFTextStyles st;
  EXPECT_EQ(RTFGETTEXTSTYLES("{\\b a}b", &s.state, 0, &st), 0);
  EXPECT_EQ(st.flags, RTFTS_BOLD | RTFTS_NOTBOLD | RTFTS_NOTITALIC | RTFTS_NOTUNDERLINE |
                          RTFTS_NOOFFSET);
  EXPECT_STREQ(st.face, "Arial");
  EXPECT_EQ(+st.size, 24);
  EXPECT_EQ(+st.pitchAndFamily, 32);
  EXPECT_EQ(+st.offset, 0);

  RTFSETTEXTSTATEFONT(&s.state, 48, "Courier New");
  EXPECT_EQ(RTFGETTEXTSTYLES("{\\fs30\\up3\\i a}{\\f1 b}{\\f0 c}", &s.state, 0, &st), 0);
  EXPECT_EQ(+st.size, -32767);
  EXPECT_EQ(+st.offset, -32767);
  EXPECT_STREQ(st.face, "");
  EXPECT_EQ(+st.pitchAndFamily, 0xFF);
  EXPECT_EQ(st.flags & (RTFTS_ITALIC | RTFTS_NOTITALIC | RTFTS_OFFSET | RTFTS_NOOFFSET),
            RTFTS_ITALIC | RTFTS_NOTITALIC | RTFTS_OFFSET | RTFTS_NOOFFSET);
  EXPECT_EQ(+st.color, 0u) << "the runs share the colour";

  EXPECT_EQ(RTFGETTEXTSTYLES("{ab", &s.state, 0, nullptr), 0) << "nothing read without a summary";
  EXPECT_EQ(RTFGETTEXTSTYLES("{ab", &s.state, 0, &st), RTFERR_BRACES);
}

TEST_F(Measuring, ScriptsAreScaledFromTheSizeAtTheRangesStart) {
  struct Case {
    const char* text;
    WORD from, to;
    short direction;
    short size;  // of the caller's state
    const char* expected;
  } cases[] = {
      {"ab", 0, 1, 1, 24, "{\\up8{\\fs16 a}}b"},
      {"ab", 0, 1, -1, 24, "{\\dn8{\\fs16 a}}b"},
      {"ab", 0, 1, 0, 30, "{\\up0{\\fs30 a}}b"},
      // A size of 0 is 24, so the superscript is raised and made smaller.
      {"ab", 0, 1, 1, 0, "{\\up8{\\fs16 a}}b"},
      // Away from the start, the size of the range's first character.
      {"ab{\\fs30 cd}", 2, 3, 1, 24, "ab{\\fs30{\\up10{\\fs20 c}}d}"},
      {"ab{\\fs30 cd}", 1, 2, 1, 24, "a{\\up8{\\fs16 b}}{\\fs30 cd}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from));
    char text[512];
    std::strcpy(text, c.text);
    RTFTextState ts = s.state;
    ts.fontSize = c.size;
    EXPECT_EQ(RTFAPPLYSCRIPT(text, 511, c.from, c.to, &ts, c.direction, 1, 3, 2, 3, 1, 3, 2, 3, 0),
              0);
    EXPECT_STREQ(text, c.expected);
  }
}

// A script whose size word does not fit leaves the text as it was.
TEST_F(Measuring, AScriptThatDoesNotFitChangesNothing) {
  char text[512] = "abcdef";
  EXPECT_EQ(RTFAPPLYSCRIPT(text, 13, 1, 2, &s.state, 1, 1, 3, 2, 3, 1, 3, 2, 3, 0), RTFERR_NOROOM);
  EXPECT_STREQ(text, "abcdef");
  EXPECT_EQ(RTFAPPLYSCRIPT(text, 15, 1, 2, &s.state, 1, 1, 3, 2, 3, 1, 3, 2, 3, 0), RTFERR_NOROOM);
  EXPECT_STREQ(text, "abcdef") << "the offset alone would have fitted";
  // Nor does one whose memory runs out, at any allocation.
  for (unsigned n = 1;; ++n) {
    SCOPED_TRACE(n);
    short r;
    unsigned failed;
    {
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::Global);
      r = RTFAPPLYSCRIPT(text, 511, 1, 2, &s.state, 1, 1, 3, 2, 3, 1, 3, 2, 3, 0);
      failed = faults.failed();
    }
    EXPECT_EQ(LiveBlocks(), 0u);
    if (!failed) {
      EXPECT_EQ(r, 0);
      EXPECT_STREQ(text, "a{\\up8{\\fs16 b}}cdef");
      break;
    }
    EXPECT_EQ(r, RTFERR_NOMEMORY);
    EXPECT_STREQ(text, "abcdef");
    ASSERT_LT(n, 40u);
  }
}

TEST_F(Measuring, TheFontCacheKeepsFontsWhileALevelIsOpen) {
  using namespace texlo::testing;
  EXPECT_EQ(RTFTERMFONTCACHE(), 0) << "no level open: nothing happens";
  EXPECT_EQ(FontCacheLevels(), 0);

  RTFINITFONTCACHE();
  RTFINITFONTCACHE();
  Measure("a{\\b b}{\\i c}");
  EXPECT_EQ(CachedFonts(), 3);
  Measure("{\\i x}y");
  EXPECT_EQ(CachedFonts(), 3) << "the same fonts are found again";
  // Ten faces: the eight places are taken in turn by the newest fonts.
  for (int i = 0; i < 10; ++i) {
    std::string face = "Face" + std::to_string(i);
    RTFTextState other = s.state;
    RTFSETTEXTSTATEFONT(&other, 0, face.c_str());
    Measure("x", &other);
  }
  EXPECT_EQ(CachedFonts(), 8);
  EXPECT_EQ(RTFTERMFONTCACHE(), 0) << "an inner level deletes nothing";
  EXPECT_EQ(CachedFonts(), 8);
  EXPECT_EQ(RTFTERMFONTCACHE(), -1) << "the last level deletes the fonts";
  EXPECT_EQ(CachedFonts(), 0);
  EXPECT_EQ(RTFTERMFONTCACHE(), 0);
}

}  // namespace

namespace {

// Whether a font handle still stands for a font.
bool Alive(HFONT font) {
  LOGFONT lf;
  return GetObject(font, sizeof lf, &lf) != 0;
}

// The cache's own rules, seen through its make, select and delete.
class FontCache : public TexloTest {
 protected:
  void SetUp() override {
    TexloTest::SetUp();
    texlo::testing::ResetFontCache();
    RTFRESETTEXTSTATE(&ts);
    RTFSETTEXTSTATEFONTSIZE(&ts, 24);
  }
  void TearDown() override {
    texlo::testing::ResetFontCache();
    TexloTest::TearDown();
  }
  HFONT Font(int n) {
    RTFTextState s = ts;
    std::strcpy(s.face, ("Face" + std::to_string(n)).c_str());
    return texlo::MakeFont(s, 0);
  }
  RTFTextState ts;
};

TEST_F(FontCache, AFullCacheReplacesItsFirstFontThatIsNotSelected) {
  using texlo::testing::IsCachedFont;
  RTFINITFONTCACHE();
  HFONT fonts[8];
  for (int i = 0; i < 8; ++i) fonts[i] = Font(i);
  EXPECT_EQ(Font(3), fonts[3]) << "an equal key finds the cached font";
  HDC dcs[8];
  HGDIOBJ olds[8];
  for (int i = 0; i < 8; ++i) dcs[i] = CreateCompatibleDC(HDC());
  olds[0] = texlo::SelectFont(dcs[0], fonts[0]);
  EXPECT_EQ(texlo::testing::SelectedCachedFonts(), 1);

  HFONT ninth = Font(8);
  EXPECT_TRUE(IsCachedFont(fonts[0])) << "a selected font is kept";
  EXPECT_FALSE(IsCachedFont(fonts[1])) << "the first one not selected makes room";
  EXPECT_FALSE(Alive(fonts[1])) << "and is deleted";
  EXPECT_TRUE(IsCachedFont(ninth));
  fonts[1] = ninth;

  // With every cached font selected somewhere, a new font stays uncached
  // and is deleted when its user is done with it.
  for (int i = 1; i < 8; ++i) olds[i] = texlo::SelectFont(dcs[i], fonts[i]);
  EXPECT_EQ(texlo::testing::SelectedCachedFonts(), 8);
  HFONT loose = Font(20);
  ASSERT_TRUE(loose);
  EXPECT_FALSE(IsCachedFont(loose));
  texlo::DeleteFont(loose);
  EXPECT_FALSE(Alive(loose));
  texlo::DeleteFont(fonts[0]);
  EXPECT_TRUE(Alive(fonts[0])) << "deleting a cached font does nothing";

  for (int i = 0; i < 8; ++i) {
    texlo::SelectFont(dcs[i], olds[i]);
    DeleteDC(dcs[i]);
  }
  EXPECT_EQ(texlo::testing::SelectedCachedFonts(), 0);
  EXPECT_EQ(RTFTERMFONTCACHE(), -1);
  EXPECT_FALSE(Alive(fonts[0])) << "the last level deletes the cached fonts";
}

TEST_F(FontCache, WithoutALevelFontsAreMadeAndDeletedDirectly) {
  HFONT a = Font(1);
  ASSERT_TRUE(a);
  EXPECT_FALSE(texlo::testing::IsCachedFont(a));
  EXPECT_NE(Font(1), a) << "nothing is kept";
  texlo::DeleteFont(a);
  EXPECT_FALSE(Alive(a));
}

// When no more fonts can be made, cached fonts nobody uses are deleted one
// by one until the new one can be.
TEST_F(FontCache, AFontThatCannotBeMadeTakesTheRoomOfAnUnusedOne) {
  RTFINITFONTCACHE();
  HFONT first = Font(1), second = Font(2);
  ASSERT_TRUE(first && second);
  std::vector<HFONT> others;
  while (HFONT other = CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial")) {
    others.push_back(other);
    if (others.size() > 70000) break;
  }
  ASSERT_LE(others.size(), 70000u) << "the handle table has a limit";
  HFONT third = Font(3);
  EXPECT_TRUE(third);
  // The first font made room (its handle may be the new font's now).
  EXPECT_EQ(texlo::testing::CachedFonts(), 2);
  EXPECT_TRUE(texlo::testing::IsCachedFont(second));
  EXPECT_TRUE(texlo::testing::IsCachedFont(third));
  for (HFONT other : others) DeleteObject(other);
  RTFTERMFONTCACHE();
}

}  // namespace
