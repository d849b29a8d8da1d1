/*
 * These tests check how a logical font request turns into a font file, whole-pixel metrics and
 * placed glyph masks. A request goes to Realize or RealizeStock, which returns a shared
 * realisation; Extent and Layout then take that realisation, and AlignmentOffset shifts the pen
 * for a text alignment. Glyph positions are relative to the pen's start on the baseline, with y
 * growing downward, so ink above the baseline has negative y. Tests that need an engine build
 * their own, so realisations and cached masks are not shared between tests. Most expectations name
 * exact files, so the Liberation, DejaVu and Standard Symbols PS fonts must be installed where
 * Fontconfig finds them.
 */
#include "gdi/font_engine.h"
#include "gdi/font_face_map.h"
#include "gdi/font_source.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

// Fontconfig keeps a few bytes of its parsed configuration unreachable for
// the life of the process; that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace w16::gdi;

// Builds a request with all other fields zero, so width, italic, underline and strikeout are off
// unless a test sets them. Height and escapement are narrowed to short and must fit 16 bits.
LOGFONT Font(const char* face, int height, int weight = FW_NORMAL, BYTE charset = ANSI_CHARSET,
             int escapement = 0) {
  LOGFONT lf{};
  lf.lfHeight = short(height);
  lf.lfWeight = short(weight);
  lf.lfCharSet = charset;
  lf.lfEscapement = short(escapement);
  // Copying at most LF_FACESIZE - 1 characters into the zeroed struct keeps the last byte as
  // terminator, even for a face name that is too long.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Strips the directory, so expectations do not depend on where the fonts are installed. Without a
// slash, find_last_of gives npos, npos + 1 wraps to 0 and the whole path is returned.
std::string FileName(const RealizedFont& f) {
  std::string p = f.FacePath();
  return p.substr(p.find_last_of('/') + 1);
}

// A source that hides some families of the machine's fonts.
FontSource Without(std::initializer_list<std::string_view> hidden) {
  // The names are copied into strings because the returned source keeps them after the initializer
  // list is gone.
  std::vector<std::string> h(hidden.begin(), hidden.end());
  return [h, fc = FontconfigSource()](std::string_view family) {
    for (const auto& x : h)
      if (x == family) return std::vector<FontFile>{};
    // Families that are not hidden go on to one Fontconfig source, made when the lambda is
    // created.
    return fc(family);
  };
}

// How often a line occurs in the captured log.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping occurrences count too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The box of the pixels a layout sets, relative to the pen's start.
struct Box {
  // The edges start inverted so that the first pixel replaces all four. A layout without ink
  // leaves them that way, so widths and heights may be computed only when something was drawn.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};
// Scans each mask pixel by pixel, so blank margins inside a mask do not widen the box as its
// stated width and height would.
Box InkBox(const TextLayout& l) {
  Box b;
  for (const PlacedGlyph& g : l.glyphs)
    for (int y = 0; y < g.mask->height; ++y)
      for (int x = 0; x < g.mask->width; ++x)
        if (g.mask->At(x, y)) {
          // The left and top edges are inclusive, the right and bottom ones exclusive. A glyph at
          // x = 2 with ink in columns 0 to 4 gives left 2 and right 2 + 4 + 1 = 7.
          b.left = std::min(b.left, g.x + x);
          b.right = std::max(b.right, g.x + x + 1);
          b.top = std::min(b.top, g.y + y);
          b.bottom = std::max(b.bottom, g.y + y + 1);
        }
  return b;
}

// A known name wins over the pitch and family bits, whatever its case: Helv stays Sans even with
// FF_ROMAN. The bits decide just for unknown names, and Sans is the result when they say nothing.
TEST(FontFaceMapTest, TargetFacesMapToTheirFamiliesAndOthersByPitchAndFamily) {
  struct {
    const char* face;
    BYTE pitchAndFamily;
    FontFamily family;
  } cases[] = {
      {"System", 0, FontFamily::Sans},          {"Helv", FF_ROMAN, FontFamily::Sans},
      {"ms sans serif", 0, FontFamily::Sans},   {"ARIAL", 0, FontFamily::Sans},
      {"Helvetica", 0, FontFamily::Sans},       {"Times New Roman", 0, FontFamily::Serif},
      {"Tms Rmn", FF_SWISS, FontFamily::Serif}, {"Courier", 0, FontFamily::Mono},
      {"Courier New", 0, FontFamily::Mono},     {"Symbol", 0, FontFamily::Symbol},
      {"Garamond", FF_ROMAN, FontFamily::Serif},
      {"Terminal", FF_MODERN, FontFamily::Mono},
      {"Anything", FIXED_PITCH | FF_DONTCARE, FontFamily::Mono},
      {"Anything", VARIABLE_PITCH | FF_SCRIPT, FontFamily::Sans},
      {"", 0, FontFamily::Sans},
      {"Arial Narrow", FF_ROMAN, FontFamily::Serif},  // only whole names match
  };
  for (const auto& c : cases)
    EXPECT_EQ(MapFace(c.face, c.pitchAndFamily), c.family) << c.face;
}

// Weight picks between the regular and bold files, with the switch somewhere between FW_MEDIUM
// (500), which still gets the plain italic, and FW_SEMIBOLD (600), which gets bold.
TEST(FontEngineTest, RequestedFacesUseTheMetricCompatibleFiles) {
  FontEngine e;
  struct {
    const char* face;
    int weight;
    BYTE italic;
    const char* file;
  } cases[] = {
      {"Arial", FW_NORMAL, 0, "LiberationSans-Regular.ttf"},
      {"Helv", FW_SEMIBOLD, 0, "LiberationSans-Bold.ttf"},
      {"MS Sans Serif", FW_MEDIUM, 1, "LiberationSans-Italic.ttf"},
      {"Times New Roman", FW_BOLD, 1, "LiberationSerif-BoldItalic.ttf"},
      {"Tms Rmn", FW_NORMAL, 0, "LiberationSerif-Regular.ttf"},
      {"Courier", FW_NORMAL, 0, "LiberationMono-Regular.ttf"},
      {"Courier New", FW_HEAVY, 0, "LiberationMono-Bold.ttf"},
      {"Symbol", FW_NORMAL, 0, "StandardSymbolsPS.otf"},
  };
  for (const auto& c : cases) {
    LOGFONT lf = Font(c.face, -16, c.weight);
    lf.lfItalic = c.italic;
    auto f = e.Realize(lf, FontScale{});
    // This must be an ASSERT, since the lines below dereference the pointer.
    ASSERT_TRUE(f);
    EXPECT_EQ(FileName(*f), c.file) << c.face;
    EXPECT_TRUE(f->Metrics().tmPitchAndFamily & TMPF_TRUETYPE) << c.face;
  }
}

// The comparisons are of pointers, not of contents. The face name is matched without regard to
// case, and the scale is part of what identifies a realisation: doubling y alone gives a different
// one.
TEST(FontEngineTest, SameRequestGivesTheCachedRealisation) {
  FontEngine e;
  auto a = e.Realize(Font("Arial", -16), FontScale{});
  auto b = e.Realize(Font("arial", -16), FontScale{});
  auto c = e.Realize(Font("Arial", -16), FontScale{1, 1, 2, 1, 96, 96});
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(c->Metrics().tmHeight, 36) << "an em of 32 pixels: ascent 29, descent 7";
}

// These numbers are a fixed table rather than values computed from Liberation Sans Bold, which
// merely supplies the shapes. That is why the TrueType bit is clear although the file is a
// TrueType font.
TEST(FontEngineTest, SystemFontHasTheFixedMetrics) {
  FontEngine e;
  auto f = e.RealizeStock(SYSTEM_FONT);
  ASSERT_TRUE(f);
  const TEXTMETRIC& tm = f->Metrics();
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 13);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmInternalLeading, 3);
  EXPECT_EQ(tm.tmExternalLeading, 0);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmMaxCharWidth, 14);
  EXPECT_EQ(tm.tmWeight, 700);
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "the bit means variable pitch";
  EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  EXPECT_EQ(FileName(*f), "LiberationSans-Bold.ttf");
  EXPECT_EQ(e.RealizeStock(DEVICE_DEFAULT_FONT)->Metrics().tmHeight, 16);
  // Index 0 is WHITE_BRUSH, a stock object that is not a font, so the result is null.
  EXPECT_FALSE(e.RealizeStock(0));

  LOGFONT lf;
  ASSERT_TRUE(FontEngine::StockLogFont(SYSTEM_FONT, &lf));
  EXPECT_STREQ(lf.lfFaceName, "System");
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST(FontEngineTest, OtherStockFontsAreLiberationAtTheirEms) {
  FontEngine e;
  auto var = e.RealizeStock(ANSI_VAR_FONT);
  auto fixed = e.RealizeStock(SYSTEM_FIXED_FONT);
  EXPECT_EQ(FileName(*var), "LiberationSans-Regular.ttf");
  // Cell height less internal leading is the em, so this checks the em size without fixing the
  // rounded ascent and descent.
  EXPECT_EQ(var->Metrics().tmHeight - var->Metrics().tmInternalLeading, 11);
  EXPECT_EQ(FileName(*fixed), "LiberationMono-Regular.ttf");
  EXPECT_EQ(fixed->Metrics().tmHeight - fixed->Metrics().tmInternalLeading, 13);
  // The bit has the inverted Windows meaning: clear means that the pitch is fixed.
  EXPECT_FALSE(fixed->Metrics().tmPitchAndFamily & TMPF_FIXED_PITCH);
  // The three fixed stock fonts share one realisation, so pointer equality holds.
  EXPECT_EQ(e.RealizeStock(OEM_FIXED_FONT), fixed);
  EXPECT_EQ(e.RealizeStock(ANSI_FIXED_FONT), fixed);
  // Every byte of the fixed font advances by the average width.
  EXPECT_EQ(e.Extent(*fixed, "iWm.").cx, 4 * fixed->Metrics().tmAveCharWidth);
  // At 300 dpi a stock font keeps its size in inches.
  auto print = e.RealizeStock(SYSTEM_FONT, 300, 300);
  // Ascent and descent are scaled from 96 dpi and rounded on their own, then added: 13 * 300 / 96
  // = 40.6 gives 41, and 3 * 300 / 96 = 9.4 gives 9.
  EXPECT_EQ(print->Metrics().tmHeight, 50);  // 41 + 9
  // 7 * 300 / 96 = 21.9, rounded to 22.
  EXPECT_EQ(print->Metrics().tmAveCharWidth, 22);
}

TEST(FontEngineTest, LiberationSansMetricsFollowTheWindowsAscentAndDescent) {
  // Liberation Sans: 2048 units per em, Windows ascent 1854, descent 434,
  // line gap 67; the weighted lower-case average is 904 units.
  FontEngine e;
  struct {
    // A negative height asks for an em, a positive one for a whole cell, and 0 for the default
    // size. For -16 the ascent is 16 * 1854 / 2048 = 14.5, rounded to 14, and the descent 3.4,
    // rounded to 3, so the cell is 17 and the internal leading 17 - 16 = 1. For 16 the em is 16 *
    // 2048 / (1854 + 434) = 14.3, which makes the cell exactly 16.
    int height;
    int tmHeight, ascent, descent, internal, external, ave;
  } cases[] = {
      {-16, 17, 14, 3, 1, 1, 7},  // em of 16
      {16, 16, 13, 3, 2, 0, 6},   // cell of 16: em 14.3
      {-11, 12, 10, 2, 1, 0, 5},
      {-32, 36, 29, 7, 4, 1, 14},
      {0, 17, 14, 3, 1, 1, 7},    // 12 pt at 96 dpi is an em of 16
  };
  for (const auto& c : cases) {
    const TEXTMETRIC& tm = e.Realize(Font("Arial", c.height), FontScale{})->Metrics();
    EXPECT_EQ(tm.tmHeight, c.tmHeight) << c.height;
    EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
    EXPECT_EQ(tm.tmDescent, c.descent) << c.height;
    // The height has to be the sum of the rounded parts. Rounding it separately could leave it a
    // pixel off and let lines overlap or gap.
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << c.height;
    EXPECT_EQ(tm.tmInternalLeading, c.internal) << c.height;
    EXPECT_EQ(tm.tmExternalLeading, c.external) << c.height;
    EXPECT_EQ(tm.tmAveCharWidth, c.ave) << c.height;
    EXPECT_EQ(tm.tmPitchAndFamily, TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS);
  }
}

TEST(FontEngineTest, HeightFollowsTheYScaleAndWidthSetsTheAverage) {
  FontEngine e;
  // 12 pt in a mapping of 1000 units per inch on a 96-dpi device, y up.
  FontScale yUp{96, 1000, -96, 1000, 96, 96};
  // 167 units * 96 / 1000 = 16.03 pixels, so this is the em of 16 whose cell is 17 high. The
  // negative y scale must not turn the text or make the height negative.
  auto f = e.Realize(Font("Arial", -167), yUp);
  EXPECT_EQ(f->Metrics().tmHeight, 17);
  EXPECT_EQ(f->DeviceEscapement(), 0);

  LOGFONT wide = Font("Arial", -16);
  // The natural average at this size is 7, so asking for 14 stretches the glyphs to about twice
  // their width and leaves the height alone.
  wide.lfWidth = 14;
  auto w = e.Realize(wide, FontScale{});
  auto n = e.Realize(Font("Arial", -16), FontScale{});
  EXPECT_EQ(w->Metrics().tmAveCharWidth, 14);
  EXPECT_EQ(w->Metrics().tmHeight, n->Metrics().tmHeight);
  // The bound is 1.5 times rather than 2 because each advance is rounded to whole pixels, so the
  // total is not exactly doubled.
  EXPECT_GT(e.Extent(*w, "average").cx, e.Extent(*n, "average").cx * 3 / 2);
}

TEST(FontEngineTest, ExtentsAreTheSumOfWholePixelAdvances) {
  FontEngine e;
  auto f = e.Realize(Font("Times New Roman", -19), FontScale{});
  // The hex escapes are Windows-1252 bytes. A hex escape takes in every hex digit that follows, so
  // the character after one must not be a digit or a letter from a to f.
  const std::string text = "Fig. 3: Wavelength (nm) vs. \x93intensity\x94 \x80";
  int sum = 0;
  // The cast to BYTE matters where char is signed: 0x93 would otherwise be passed as a negative
  // number.
  for (char c : text) sum += f->Advance(static_cast<BYTE>(c));
  SIZE s = e.Extent(*f, text);
  EXPECT_EQ(s.cx, sum);
  EXPECT_EQ(s.cy, f->Metrics().tmHeight);
  // No kerning: a string measures as its parts.
  EXPECT_EQ(e.Extent(*f, "AV").cx, e.Extent(*f, "A").cx + e.Extent(*f, "V").cx);
  EXPECT_EQ(e.Extent(*f, "").cx, 0);
  TextLayout l = e.Layout(*f, text);
  EXPECT_EQ(l.extent.cx, sum);
  EXPECT_EQ(l.end.x, sum);
  EXPECT_EQ(l.end.y, 0);
  // Windows-1252 quotes and the euro sign have glyphs.
  EXPECT_NE(f->GlyphIndex(0x93), 0u);
  EXPECT_NE(f->GlyphIndex(0x80), 0u);
}

TEST(FontEngineTest, LayoutPlacesGlyphsOnTheBaseline) {
  FontEngine e;
  auto f = e.Realize(Font("Arial", -16), FontScale{});
  TextLayout l = e.Layout(*f, "Hx_");
  ASSERT_EQ(l.glyphs.size(), 3u);
  // The y of a placed glyph is the top of its mask, so y plus height is the exclusive bottom edge.
  // Zero means that the last row lies just above the baseline.
  EXPECT_EQ(l.glyphs[0].y + l.glyphs[0].mask->height, 0) << "H sits on the baseline";
  EXPECT_LT(l.glyphs[0].y, -f->Metrics().tmAscent / 2);
  // A placed x is the pen position plus the mask's left bearing. Taking the bearing off again
  // leaves the pen, which has moved by one H.
  EXPECT_EQ(l.glyphs[1].x - l.glyphs[1].mask->left, f->Advance('H'));
  EXPECT_GT(l.glyphs[2].y + l.glyphs[2].mask->height, 0) << "_ goes below it";
  // Spaces and lpDx advances.
  int dx[] = {20, 20, 20};
  TextLayout spaced = e.Layout(*f, "H H", dx);
  // The space moves the pen but yields no placed glyph, so three characters give two entries.
  ASSERT_EQ(spaced.glyphs.size(), 2u);
  // Both glyphs are H and have the same bearing, so the difference is just the two advances of 20
  // before the second one. The extent below counts all three: 60.
  EXPECT_EQ(spaced.glyphs[1].x - spaced.glyphs[0].x, 40);
  EXPECT_EQ(spaced.extent.cx, 60);
}

TEST(FontEngineTest, GlyphsThatCannotReachTheVisibleBoxAreNotRendered) {
  FontEngine e;
  for (int escapement : {0, 450, 2700}) {
    // At an em of 40 the string runs far beyond the small box, so some glyphs are certain to be
    // dropped at each angle.
    auto f = e.Realize(Font("Arial", -40, FW_NORMAL, ANSI_CHARSET, escapement), FontScale{});
    const std::string text = "Wavelength of the emitted light";
    TextLayout whole = e.Layout(*f, text);
    // A box over the first glyph's pen position only.
    const Rect near{-5, -5, 5, 5};
    TextLayout part = e.Layout(*f, text, nullptr, &near);
    const Rect far{100000, 100000, 100010, 100010};
    TextLayout none = e.Layout(*f, text, nullptr, &far);
    // Clipping may skip masks but not measuring: extent and end pen position must match the full
    // layout, or a following string would start in the wrong place.
    EXPECT_EQ(part.extent.cx, whole.extent.cx) << escapement;
    EXPECT_EQ(none.end.x, whole.end.x) << escapement;
    EXPECT_EQ(none.end.y, whole.end.y) << escapement;
    EXPECT_TRUE(none.glyphs.empty()) << escapement;
    // Stops the test before glyphs[0] is read from an empty list.
    ASSERT_FALSE(part.glyphs.empty()) << escapement;
    EXPECT_LT(part.glyphs.size(), whole.glyphs.size()) << escapement;
    // Those kept sit where the whole layout has them.
    EXPECT_EQ(part.glyphs[0].x, whole.glyphs[0].x);
    EXPECT_EQ(part.glyphs[0].y, whole.glyphs[0].y);
  }
}

// Escapement is in tenths of a degree, counterclockwise as seen in logical space with y down. A
// y-up scale mirrors the angle, so 900 becomes 3600 - 900 = 2700 on the device. Angles outside one
// turn wrap: 4500 gives 900 and -900 gives 2700.
TEST(FontEngineTest, EscapementTurnsTheBaselineFromPlusXTowardMinusY) {
  FontEngine e;
  const char* text = "Wavelength";
  // The unturned width is the yardstick for the turned layouts below.
  SIZE flat = e.Extent(*e.Realize(Font("Arial", -16), FontScale{}), text);
  const FontScale yDown{}, yUp{1, 1, -1, 1, 96, 96};
  struct {
    int escapement;
    FontScale scale;
    int device;  // the baseline's direction on the device
  } cases[] = {
      {900, yDown, 900}, {2700, yUp, 900},     // bottom-up
      {2700, yDown, 2700}, {900, yUp, 2700},   // top-down
      {1800, yDown, 1800}, {4500, yDown, 900}, // modulo 3600
      {-900, yDown, 2700},
  };
  for (const auto& c : cases) {
    auto f = e.Realize(Font("Arial", -16, FW_NORMAL, ANSI_CHARSET, c.escapement), c.scale);
    EXPECT_EQ(f->DeviceEscapement(), c.device) << c.escapement;
    TextLayout l = e.Layout(*f, text);
    EXPECT_EQ(l.extent.cx, flat.cx) << "extents are unturned";
    Box b = InkBox(l);
    // The full cell height. Once the text is turned by a right angle, this is its spread across
    // the baseline, and half of it separates the ascent side from the descent side.
    int run = f->Metrics().tmAscent + f->Metrics().tmDescent;
    switch (c.device) {
      case 900:  // up the device, ascent to the left
        EXPECT_EQ(l.end.x, 0);
        EXPECT_EQ(l.end.y, -flat.cx);
        // One pixel of slack lets rounded ink pass the pen's start.
        EXPECT_LE(b.bottom, 1);
        EXPECT_GE(b.top, -flat.cx);
        EXPECT_LT(b.top, -flat.cx * 3 / 4);
        EXPECT_LT(b.left, -run / 2);
        EXPECT_LE(b.right, run / 2);
        break;
      case 2700:  // down, ascent to the right
        EXPECT_EQ(l.end.y, flat.cx);
        EXPECT_GE(b.top, -1);
        EXPECT_GT(b.bottom, flat.cx * 3 / 4);
        EXPECT_GT(b.right, run / 2);
        break;
      case 1800:  // upside down, leftward
        EXPECT_EQ(l.end.x, -flat.cx);
        EXPECT_GT(b.bottom, run / 2);
        EXPECT_LT(b.left, -flat.cx * 3 / 4);
        break;
    }
  }
  // An oblique baseline: 30 degrees, pen positions in 26.6.
  auto f = e.Realize(Font("Arial", -16, FW_NORMAL, ANSI_CHARSET, 300), yDown);
  TextLayout l = e.Layout(*f, text);
  // cos 30 degrees is 0.866 and sin 30 degrees is 0.5; y is negative because the line climbs.
  // Advances are summed before rounding, so the end may be off by at most one pixel, not by one
  // per glyph.
  EXPECT_NEAR(l.end.x, flat.cx * 0.866, 1);
  EXPECT_NEAR(l.end.y, -flat.cx * 0.5, 1);
}

TEST(FontEngineTest, AlignmentMovesThePenFromTheReferencePoint) {
  FontEngine e;
  // Both fonts have the same ascent and descent, so the two expected columns differ through the
  // rotation alone.
  auto flat = e.RealizeStock(SYSTEM_FONT);  // ascent 13, descent 3
  auto up = e.Realize(Font("Arial", 16, FW_NORMAL, ANSI_CHARSET, 900), FontScale{});  // 13, 3
  ASSERT_EQ(up->Metrics().tmAscent, 13);
  ASSERT_EQ(up->Metrics().tmDescent, 3);
  struct {
    UINT align;
    // The offset from the reference point to the pen's start on the baseline, for unturned text
    // and for text running up the device.
    POINT flat, up;
  } cases[] = {
      {TA_LEFT | TA_TOP, {0, 13}, {13, 0}},
      {TA_RIGHT | TA_TOP, {-40, 13}, {13, 40}},
      {TA_CENTER | TA_TOP, {-20, 13}, {13, 20}},
      {TA_LEFT | TA_BASELINE, {0, 0}, {0, 0}},
      {TA_CENTER | TA_BASELINE, {-20, 0}, {0, 20}},
      {TA_RIGHT | TA_BOTTOM, {-40, -3}, {-3, 40}},
      {TA_LEFT | TA_BOTTOM | TA_UPDATECP, {0, -3}, {-3, 0}},
  };
  for (const auto& c : cases) {
    // The text is taken to be 40 wide. With TA_RIGHT | TA_TOP the flat pen starts 40 to the left
    // and 13 down, (-40, 13). Turned by 900, down becomes right and left becomes down, so the same
    // alignment gives (13, 40). TA_UPDATECP does not change the offset.
    POINT f = AlignmentOffset(*flat, c.align, 40), u = AlignmentOffset(*up, c.align, 40);
    EXPECT_EQ(f.x, c.flat.x) << c.align;
    EXPECT_EQ(f.y, c.flat.y) << c.align;
    EXPECT_EQ(u.x, c.up.x) << c.align;
    EXPECT_EQ(u.y, c.up.y) << c.align;
  }
}

TEST(FontEngineTest, UnderlineAndStrikeoutAreLinesOfAtLeastOnePixel) {
  FontEngine e;
  for (int esc : {0, 900, 450}) {
    // At an em of 8 the line thickness taken from the font can fall below one pixel, which makes
    // this a good size for testing the minimum.
    LOGFONT lf = Font("Arial", -8, FW_NORMAL, ANSI_CHARSET, esc);
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    auto f = e.Realize(lf, FontScale{});
    EXPECT_EQ(f->Metrics().tmUnderlined, 1);
    EXPECT_GE(f->UnderlineThickness(), 1);
    EXPECT_GE(f->StrikeoutThickness(), 1);
    EXPECT_GT(f->UnderlineTop(), 0);
    EXPECT_LT(f->StrikeoutTop(), 0);
    TextLayout l = e.Layout(*f, "under");
    // Five letters, then the underline, then the strikeout. The lines are placed as ordinary masks
    // after the letters, and the indices 5 and 6 below rely on that order.
    ASSERT_EQ(l.glyphs.size(), 7u) << esc;
    const PlacedGlyph& under = l.glyphs[5];
    if (esc == 0) {
      EXPECT_EQ(under.x, 0);
      EXPECT_EQ(under.y, f->UnderlineTop());
      EXPECT_EQ(under.mask->width, l.extent.cx);
      EXPECT_EQ(under.mask->height, f->UnderlineThickness());
      EXPECT_EQ(l.glyphs[6].y, f->StrikeoutTop());
    } else if (esc == 900) {
      EXPECT_EQ(under.mask->width, f->UnderlineThickness());
      // For upright text the line's length runs along y, so width and height change places
      // compared with the flat case.
      EXPECT_EQ(under.mask->height, l.extent.cx);
      EXPECT_EQ(under.x, f->UnderlineTop()) << "below the baseline is right of it";
    } else {
      // A layout holding just the underline keeps the letters out of the box. At 45 degrees the
      // line covers about 0.7 of its length in x, so half the extent is a loose lower bound.
      Box b = InkBox(TextLayout{{under}, {}, {}});
      EXPECT_GT(b.right - b.left, l.extent.cx / 2) << "a diagonal line has pixels";
    }
  }
}

TEST(FontEngineTest, SymbolCharsetUsesTheSymbolEncoding) {
  FontEngine e;
  auto sym = e.Realize(Font("Symbol", -16, FW_NORMAL, SYMBOL_CHARSET), FontScale{});
  EXPECT_EQ(FileName(*sym), "StandardSymbolsPS.otf");
  EXPECT_EQ(sym->Metrics().tmCharSet, SYMBOL_CHARSET);
  EXPECT_EQ(sym->Metrics().tmPitchAndFamily & 0xF0, FF_DECORATIVE);
  for (BYTE b : {BYTE('a'), BYTE('p'), BYTE(0xB1), BYTE(0xA5)})  // alpha, pi, plus-minus, infinity
    EXPECT_NE(sym->GlyphIndex(b), 0u) << int(b);
  EXPECT_EQ(e.Layout(*sym, "apb").glyphs.size(), 3u);

  // Without the symbol font, DejaVu draws the same characters from Unicode.
  FontEngine dejaVu(Without({"Standard Symbols PS", "Liberation Sans"}));
  // With both families hidden, the Symbol and Arial requests end in the same DejaVu file. Glyph
  // indices can then be compared directly: equal indices mean the same glyph.
  auto dv = dejaVu.Realize(Font("Symbol", -16, FW_NORMAL, SYMBOL_CHARSET), FontScale{});
  auto ansiSymbol = dejaVu.Realize(Font("Symbol", -16, FW_NORMAL, ANSI_CHARSET), FontScale{});
  auto latin = dejaVu.Realize(Font("Arial", -16), FontScale{});
  EXPECT_EQ(FileName(*dv), "DejaVuSans.ttf");
  EXPECT_EQ(FileName(*latin), "DejaVuSans.ttf");
  for (BYTE b : {BYTE('a'), BYTE('p'), BYTE(0xB1), BYTE(0xA5), BYTE('0')})
    EXPECT_NE(dv->GlyphIndex(b), 0u) << int(b);
  EXPECT_NE(dv->GlyphIndex('a'), latin->GlyphIndex('a')) << "alpha, not a";
  EXPECT_EQ(dv->GlyphIndex('0'), latin->GlyphIndex('0'));
  EXPECT_EQ(dv->GlyphIndex(0xB1), latin->GlyphIndex(0xB1)) << "plus-minus in both";
  EXPECT_NE(dv->GlyphIndex(0xA5), latin->GlyphIndex(0xA5)) << "infinity, not yen";
  EXPECT_EQ(ansiSymbol->GlyphIndex('a'), dv->GlyphIndex('a')) << "the Symbol face is symbol-coded";
  EXPECT_NE(e.Realize(Font("Arial", -16), FontScale{})->GlyphIndex('a'),
            e.Realize(Font("Arial", -16, FW_NORMAL, SYMBOL_CHARSET), FontScale{})->GlyphIndex('a'))
      << "a symbol-charset request on a text face maps 'a' to alpha";
}

TEST(FontEngineTest, MissingFamiliesFallBackToDejaVu) {
  FontEngine e(Without({"Liberation Sans", "Liberation Serif", "Liberation Mono"}));
  ::testing::internal::CaptureStderr();
  // This request and the next both need the missing Liberation Sans, yet the log may mention it
  // once.
  EXPECT_EQ(FileName(*e.Realize(Font("Arial", -16), FontScale{})), "DejaVuSans.ttf");
  EXPECT_EQ(FileName(*e.Realize(Font("Helv", -12, FW_BOLD), FontScale{})), "DejaVuSans-Bold.ttf");
  // Fetching the text also ends the capture, so messages from the requests further down are not
  // part of the count.
  std::string log = ::testing::internal::GetCapturedStderr();
  if (!std::getenv("PEXAL_DEBUG_LOG")) {
    EXPECT_EQ(Count(log, "font family Liberation Sans not found, using DejaVu Sans"), 1u) << log;
  }
  EXPECT_EQ(FileName(*e.Realize(Font("Times New Roman", -16, FW_BOLD), FontScale{})),
            "DejaVuSerif-Bold.ttf");
  EXPECT_EQ(FileName(*e.Realize(Font("Courier", -16), FontScale{})), "DejaVuSansMono.ttf");
  // The System font keeps its table whatever face draws it.
  EXPECT_EQ(e.RealizeStock(SYSTEM_FONT)->Metrics().tmAveCharWidth, 7);
}

TEST(FontEngineTest, WithoutFontsTextIsMeasuredWithSystemMetricsAndNotDrawn) {
  FontEngine e([](std::string_view) { return std::vector<FontFile>{}; });
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(e.HasFonts());
  // Two more requests that find no file, made while stderr is still captured, to show that the
  // message is not repeated.
  e.Realize(Font("Courier", -20), FontScale{});
  e.RealizeStock(SYSTEM_FIXED_FONT);
  std::string log = ::testing::internal::GetCapturedStderr();
  if (!std::getenv("PEXAL_DEBUG_LOG")) {
    EXPECT_EQ(Count(log, "w16: no font files found"), 1u) << "logged once: " << log;
  }
  // Size, angle and stock font make no difference here: without a face each one gets the System
  // metrics, even the request for an em of 40.
  for (auto f : {e.Realize(Font("Arial", -40, FW_NORMAL, ANSI_CHARSET, 900), FontScale{}),
                 e.RealizeStock(SYSTEM_FONT), e.RealizeStock(ANSI_VAR_FONT)}) {
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->HasFace());
    EXPECT_EQ(f->Metrics().tmHeight, 16);
    EXPECT_EQ(f->Metrics().tmAscent, 13);
    EXPECT_EQ(f->Metrics().tmAveCharWidth, 7);
    // Five characters at the average width of 7.
    EXPECT_EQ(e.Extent(*f, "abcde").cx, 35);
    TextLayout l = e.Layout(*f, "abcde");
    EXPECT_TRUE(l.glyphs.empty());
    EXPECT_EQ(l.extent.cx, 35);
  }
}

TEST(FontSourceTest, ChoiceIsByWidthFamilyFormatSlantWeightThenPath) {
  std::vector<FontFile> files = {
      {"/f/cond.ttf", 0, 400, false, 75, true, false},
      {"/f/b.pfb", 0, 700, false, 100, false, true},
      {"/f/b.ttf", 0, 700, false, 100, true, true},
      {"/f/r.ttf", 0, 400, false, 100, true, true},
      {"/f/i.ttf", 0, 400, true, 100, true, true},
      {"/f/light.ttf", 0, 200, false, 100, true, true},
  };
  // The condensed file is out by width, and of the upright ones r.ttf has the weight nearest to
  // regular.
  EXPECT_EQ(ChooseFontFile(files, false, false)->path, "/f/r.ttf");
  // The .pfb file has the same weight, comes first in the list and sorts first by path, so it is
  // the format that lets b.ttf win.
  EXPECT_EQ(ChooseFontFile(files, true, false)->path, "/f/b.ttf");
  EXPECT_EQ(ChooseFontFile(files, false, true)->path, "/f/i.ttf");
  EXPECT_EQ(ChooseFontFile(files, true, true)->path, "/f/i.ttf") << "slant before weight";
  // No candidates gives an empty result, which callers must test before using it.
  EXPECT_FALSE(ChooseFontFile({}, false, false));
}

TEST(GlyphCacheTest, LeastRecentlyUsedMasksGoOverBudget) {
  auto mask = [](int n) { return std::make_shared<GlyphMask>(GlyphMask::Blank(8 * n, 8, 0, 0)); };
  size_t one = mask(100)->Bytes();
  // Room for exactly three of these equal masks, so a fourth forces one out.
  GlyphCache c(3 * one);
  GlyphMaskPtr held = mask(100);
  c.Insert(1, held);
  c.Insert(2, mask(100));
  c.Insert(3, mask(100));
  // Find also refreshes an entry. The order from oldest is now 2, 3, 1, so inserting 4 drops 2 and
  // not 1.
  EXPECT_TRUE(c.Find(1));  // 1 is now the most recent
  c.Insert(4, mask(100));
  EXPECT_FALSE(c.Find(2));
  EXPECT_TRUE(c.Find(1));
  EXPECT_TRUE(c.Find(3));
  EXPECT_TRUE(c.Find(4));
  EXPECT_LE(c.BytesHeld(), c.Budget());
  // Ten new masks in a cache for three push out everything from before.
  for (uint64_t k = 10; k < 20; ++k) c.Insert(k, mask(100));
  EXPECT_FALSE(c.Find(1));
  // The cache shares ownership of its masks, so eviction drops only its own reference.
  EXPECT_EQ(held->width, 800) << "a mask in use outlives its eviction";
}

TEST(GlyphCacheTest, LayoutsReuseCachedMasksWithinTheBudget) {
  FontEngine e(FontconfigSource(), 64 * 1024);
  auto f = e.Realize(Font("Arial", -200), FontScale{});
  TextLayout a = e.Layout(*f, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The limit applies to what the cache holds. The layout keeps its own references, so its masks
  // stay valid even if some were evicted while it was being made.
  EXPECT_LE(e.Glyphs().BytesHeld(), 64u * 1024u);
  TextLayout b = e.Layout(*f, "Z");
  ASSERT_EQ(b.glyphs.size(), 1u);
  // Equal pointers show that Z was not rendered again. It was the last letter laid out, hence the
  // most recently used.
  EXPECT_EQ(b.glyphs[0].mask, a.glyphs.back().mask) << "the last glyph drawn is still cached";
  EXPECT_TRUE(a.glyphs.front().mask->width > 0);
}

}  // namespace
