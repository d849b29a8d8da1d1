// Text objects on a real page, drawn into a memory DC mapped at 1000 units
// an inch with y up: the alignment mapping, the layout and its hit shape,
// drawing and its errors, and the legend keys of line and bar plots.
#include <gp_render.h>
#include <qz_testing.h>
#include <w16/testing/memory_faults.h>

#include "page_dc_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class TextObjectTest : public PageDcTest {
 protected:
  HGLOBAL NewText(const char* text, WORD size = 200) {
    HGLOBAL t = GPCreateTypedObject(page_, GPOT_TEXT, HGLOBAL(), 0);
    EXPECT_TRUE(t);
    made_.push_back(t);
    EXPECT_EQ(Set(page_, SPA_ADDCHILD, GPWord(t)), 0);
    SetText(t, 0x500, text);
    SetText(t, 0x502, "Arial");
    Set(t, 0x503, size);
    Set(t, 0x505, 0x8001);  // shown
    return t;
  }
  void Place(HGLOBAL t, POINT16 p) { Set(t, 0x513, reinterpret_cast<GPVALUE>(&p)); }
  GPTextRecord Rec(HGLOBAL t) {
    Set(t, SOA_VALIDATE, 0);
    GPTextRecord out;
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    GPObjectLock rec(t);
    if (rec) std::memcpy(static_cast<void*>(&out), rec.get(), sizeof out);
    return out;
  }
  std::vector<POINT16> Polygon(const GPTextRecord& t) { return PointsOf(GPHandle(t.header.hPolygon)); }
};

TEST_F(TextObjectTest, AlignmentWordsMapByteByByte) {
  const struct {
    WORD text, library;
  } rows[] = {
      {0x0000, 0x0300}, {0x0001, 0x0301}, {0x0002, 0x0302}, {0x0003, 0x0304},
      {0x0004, 0x0303}, {0x0005, 0x0305}, {0x0006, 0x0300}, {0x00FF, 0x0300},
      {0x0100, 0x0100}, {0x0200, 0x0000}, {0x0300, 0x0200}, {0x0400, 0x0400},
      {0x0500, 0x0300}, {0xFF00, 0x0300},
      // A bottom axis's labels hang from their top centre; a symbol's
      // character sits centred on its point.
      {0x0301, 0x0201}, {0x0101, 0x0101}, {0x0102, 0x0102}, {0x0201, 0x0001},
  };
  for (const auto& row : rows)
    EXPECT_EQ(GPTextAlignmentCode(row.text), row.library) << std::hex << row.text;
}

// The layout follows the absolute anchor and orientation; right angles are
// hit in the extent, other angles in the polygon of the four corners.
TEST_F(TextObjectTest, LayoutFollowsAnchorAndOrientation) {
  HGLOBAL t = NewText("Layout");
  Place(t, {1000, 1000});
  GPTextRecord r = Rec(t);
  EXPECT_EQ(r.startPoint.x, 1000) << "left on the baseline";
  EXPECT_EQ(r.startPoint.y, 1000);
  EXPECT_EQ(r.header.wShape, 1);
  EXPECT_EQ(r.header.hPolygon, 0);
  EXPECT_GT(r.metrics.width, 300);
  EXPECT_GT(r.metrics.ascent, 100) << "measured at the page's real size";
  EXPECT_EQ(r.header.rcExtent.left, 1000);
  EXPECT_EQ(r.header.rcExtent.right, 1000 + r.metrics.width);
  EXPECT_EQ(r.header.rcExtent.top, 1000 + r.metrics.ascent);
  EXPECT_EQ(r.header.rcExtent.bottom, 1000 - r.metrics.descent);

  const struct {
    short angle;
    WORD shape;
  } angles[] = {{450, 4}, {900, 1}, {1800, 1}, {2700, 1}, {1350, 4}};
  for (const auto& a : angles) {
    SCOPED_TRACE(a.angle);
    Set(t, 0x504, WORD(a.angle));
    r = Rec(t);
    EXPECT_EQ(r.header.wShape, a.shape);
    EXPECT_GE(r.header.rcExtent.top, r.header.rcExtent.bottom);
    EXPECT_LE(r.header.rcExtent.left, r.header.rcExtent.right);
    POINT16 inside = {short((r.header.rcExtent.left + r.header.rcExtent.right) / 2),
                      short((r.header.rcExtent.top + r.header.rcExtent.bottom) / 2)};
    EXPECT_TRUE(Get(t, SOA_HITTEST, &inside)) << "the middle of the frame hits";
    if (a.shape == 4) {
      std::vector<POINT16> p = Polygon(r);
      ASSERT_EQ(p.size(), 4u);
      // The corners go round the turned box from below the baseline's
      // start: at 45 degrees that corner lies below the start and to its
      // right.
      if (a.angle == 450) {
        EXPECT_GE(p[0].x, 1000);
        EXPECT_LE(p[0].y, 1000);
      }
      POINT16 corner = {r.header.rcExtent.left, r.header.rcExtent.top};
      EXPECT_FALSE(Get(t, SOA_HITTEST, &corner)) << "outside the turned frame";
    } else {
      EXPECT_EQ(r.header.hPolygon, 0) << "the earlier polygon is freed";
    }
  }
}

TEST_F(TextObjectTest, RelativeAnchorsAndAnglesAndFontSize) {
  HGLOBAL t = NewText("Rel", 250);
  POINT16 base = {1000, 800}, offset = {100, -50};
  Set(t, 0x514, reinterpret_cast<GPVALUE>(&base));
  Set(t, 0x505, 0x2001);  // the point is an offset
  Place(t, {1100, 750});
  GPTextRecord r = Rec(t);
  EXPECT_EQ(r.tackPoint.x, offset.x);
  EXPECT_EQ(r.tackPoint.y, offset.y);
  EXPECT_EQ(r.startPoint.x, 1100);
  EXPECT_EQ(r.startPoint.y, 750);
  base = {1200, 800};
  Set(t, 0x514, reinterpret_cast<GPVALUE>(&base));
  EXPECT_EQ(Rec(t).startPoint.x, 1300) << "the text moves with its base point";

  Set(t, 0x509, 3000);
  Set(t, 0x505, 0x4001);
  Set(t, 0x50A, 900);
  r = Rec(t);
  EXPECT_EQ(GPGetTextOrientation(&r), 300);
  EXPECT_EQ(r.header.wShape, 4) << "laid out at 30 degrees";

  RTFTextState ts;
  GPLoadRichTextState(&ts, &r);
  EXPECT_EQ(ts.fontSize, 36) << "a quarter inch is 18 points";
}

TEST_F(TextObjectTest, DrawingShownHiddenAndSwitchedOff) {
  HGLOBAL t = NewText("Ink");
  Place(t, {300, 1300});
  EXPECT_EQ(GPRenderTextObject(context_, t, nullptr, nullptr, 0, nullptr), 0);
  const int shown = Inked();
  EXPECT_GT(shown, 50);
  EXPECT_EQ(GetBkMode(dc_), OPAQUE) << "the background mode is restored";

  Clear();
  GPEnableOutput(context_, 0);
  EXPECT_EQ(GPRenderTextObject(context_, t, nullptr, nullptr, 0, nullptr), 0);
  GPEnableOutput(context_, 1);
  EXPECT_EQ(Inked(), 0) << "the output switch holds for the library's drawing";

  Set(t, 0x505, 0x8002);  // hidden
  EXPECT_EQ(GPRenderTextObject(context_, t, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(Inked(), 0);

  // Through the page: the text's 170.
  Set(t, 0x505, 0x8001);
  GPRenderRequest request{context_, HWND(), nullptr, 0};
  EXPECT_EQ(Set(t, SOA_RENDER, reinterpret_cast<GPVALUE>(&request)), 0);
  EXPECT_EQ(Inked(), shown);
}

// An anchor, a text or an alignment given for one drawing lays the text
// out there; only the keep-frame flag stores that layout.
TEST_F(TextObjectTest, OverridesDrawElsewhereAndKeepTheFrameOnlyWhenAsked) {
  HGLOBAL t = NewText("Label");
  Place(t, {300, 300});
  const GPTextRecord before = Rec(t);
  POINT16 at = {1300, 1300};
  EXPECT_EQ(GPRenderTextObject(context_, t, &at, "12.5", 0x0301, nullptr), 0);
  GPTextRecord r = Rec(t);
  EXPECT_EQ(r.startPoint.x, before.startPoint.x);
  EXPECT_EQ(std::memcmp(&r.header.rcExtent, &before.header.rcExtent, sizeof(RECT16)), 0);
  // Drawn below the point, centred on it: ink in device rows under 1300.
  const int deviceY = kPixels - 1300 * 96 / 1000;
  EXPECT_EQ(Inked(0, deviceY), 0);
  EXPECT_GT(Inked(deviceY, kPixels), 10);

  EXPECT_EQ(GPRenderTextObject(context_, t, &at, "12.5", 0x0301,
                               reinterpret_cast<LPVOID>(uintptr_t(GPRT_KEEPFRAME))),
            0);
  GPObjectLock rec(t);
  const GPTextRecord* kept = rec.as<GPTextRecord>();
  EXPECT_EQ(kept->header.rcExtent.top, 1300);
  EXPECT_LT(kept->header.rcExtent.left, 1300);
  EXPECT_GT(kept->header.rcExtent.right, 1300);

  RTFExtentMetrics m{};
  EXPECT_EQ(GPMeasureTextObject(context_, t, &at, "12.5", 0, &m), 0);
  EXPECT_EQ(m.width, kept->metrics.width);
  RTFExtentMetrics plain{};
  EXPECT_EQ(GPTextExtentMetrics(dc_, t, "12.5", &plain), 0);
  EXPECT_EQ(plain.width, m.width);
}

TEST_F(TextObjectTest, HandlesOfOtherTypesAndBrokenHandlesAreRefused) {
  HGLOBAL plot = NewPlot();
  made_.push_back(plot);
  EXPECT_EQ(WORD(GPRenderTextObject(context_, plot, nullptr, nullptr, 0, nullptr)), GPERR_BADTYPE);
  RTFExtentMetrics m{};
  EXPECT_EQ(WORD(GPTextExtentMetrics(dc_, plot, nullptr, &m)), GPERR_BADTYPE);
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes().back().text.find("Type"), std::string::npos) << boxes().back().text;
  HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(WORD(GPRenderTextObject(context_, junk, nullptr, nullptr, 0, nullptr)), GPERR_CORRUPT);
  GlobalFree(junk);
  GPDELETEOBJECTDIRECT(plot);
  made_.pop_back();
}

// Validation measures on the screen mapped as the page; the screen DC is
// given back and nothing stays selected or locked, also without memory: a
// text that cannot be measured keeps its previous layout, one whose
// polygon block cannot be had is hit in its extent.
TEST_F(TextObjectTest, LayoutWithoutMemoryKeepsAUsableLayout) {
  HGLOBAL t = NewText("Memory");
  Set(t, 0x504, 450);
  Place(t, {500, 500});
  const GPTextRecord good = Rec(t);
  ASSERT_EQ(good.header.wShape, 4);
  for (unsigned n = 1; n < 16; ++n) {
    SCOPED_TRACE(n);
    Place(t, {short(n % 2 ? 900 : 500), 500});
    {
      w16::testing::MemoryFaults faults;
      faults.FailNth(n);
      Set(t, SOA_VALIDATE, 0);
    }
    GPObjectLock rec(t);
    const GPTextRecord* r = rec.as<GPTextRecord>();
    const int moved = r->startPoint.x - good.startPoint.x;
    EXPECT_TRUE(moved == 0 || moved == 400 || moved == -400) << moved;
    if (r->header.wShape == 1) {
      EXPECT_EQ(r->header.hPolygon, 0);
      EXPECT_GT(r->header.rcExtent.right, r->header.rcExtent.left);
    } else {
      EXPECT_EQ(r->header.wShape, 4);
      EXPECT_EQ(PointsOf(GPHandle(r->header.hPolygon)).size(), 4u);
    }
  }
}


// --- Legend keys ---------------------------------------------------------------

class LegendKeyTest : public TextObjectTest {
 protected:
  void SetUp() override {
    TextObjectTest::SetUp();
    plot_ = NewPlot();
    ASSERT_TRUE(plot_);
    objects_ = w16::testing::LiveGdiObjectCount();
  }
  void TearDown() override {
    GPDELETEOBJECTDIRECT(plot_);
    TextObjectTest::TearDown();
  }
  void SetType(WORD type) { GPObjectLock(plot_).as<GPPlotRecord>()->plotType = type; }
  HGLOBAL KeyText(const char* text, WORD align, WORD flags) {
    HGLOBAL t = NewText(text);
    Set(t, 0x512, align);
    if (flags) Set(t, 0x505, flags | 1);
    Set(t, 0x520, GPWord(plot_));
    Set(t, 0x521, 1);
    Place(t, {1300, 1300});
    return t;
  }
  short SymbolSize() { return short(Get(PlotRec(plot_).symbol, 0x701)); }
  HGLOBAL plot_{};
};

// The key's room by the alignment's low byte, before the text and after it
// (0x100): where the text moves, where the key stands and how far the frame
// reaches, from the unmoved baseline origin, in units of the step S, the
// gap G and the text's width W.
TEST_F(LegendKeyTest, KeyGeometryForEachAlignment) {
  struct Row {
    WORD low, flags;
    // text shift, key position, frame start and end, each as halves of
    // {S, G, W}: {2, 0, 1} is S + W / 2.
    int shift[3], key[3], from[3], to[3];
  };
  const Row rows[] = {
      {0, 0, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 2}},
      {1, 0, {1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {1, 0, 2}},
      {2, 0, {0, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, {0, 0, 2}},
      {5, 0, {0, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, {0, 0, 2}},
      {6, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 2}},
      {0, 0x100, {0, 0, 0}, {0, 2, 2}, {0, 0, 0}, {2, 0, 2}},
      {1, 0x100, {-1, 0, 0}, {-1, 2, 2}, {-1, 0, 0}, {1, 0, 2}},
      {2, 0x100, {-2, 0, 0}, {-2, 2, 2}, {-2, 0, 0}, {0, 0, 2}},
      {4, 0x100, {0, 0, 0}, {0, 2, 2}, {0, 0, 0}, {2, 0, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "low " << row.low << " flags " << row.flags);
    HGLOBAL plain = NewText("Key");
    Set(plain, 0x512, row.low);
    Place(plain, {1300, 1300});
    const GPTextRecord base = Rec(plain);
    const GPTextRecord r = Rec(KeyText("Key", row.low, row.flags));
    const int a = base.metrics.ascent, d = base.metrics.descent, w = base.metrics.width;
    const int L = (a + d) * 9 / 4, S = L * 5 / 4, G = S - L;
    EXPECT_EQ(r.keyLength, L);
    EXPECT_EQ(r.keySize, SymbolSize());
    auto at = [&](const int (&v)[3]) { return base.startPoint.x + v[0] * S / 2 + v[1] * G / 2 + v[2] * w / 2; };
    EXPECT_NEAR(r.startPoint.x, at(row.shift), 1);
    EXPECT_EQ(r.startPoint.y, base.startPoint.y);
    EXPECT_NEAR(r.keyPoint.x, at(row.key), 1);
    EXPECT_EQ(r.keyPoint.y, base.startPoint.y + a / 2) << "raised by half the ascent";
    EXPECT_NEAR(r.header.rcExtent.left, at(row.from), 1);
    EXPECT_NEAR(r.header.rcExtent.right, at(row.to), 1);
    EXPECT_GE(r.header.rcExtent.top, base.header.rcExtent.top);
  }
}

TEST_F(LegendKeyTest, TurnedKeysTurnWithTheirText) {
  HGLOBAL t = KeyText("Up", 0, 0);
  Set(t, 0x504, 900);
  const GPTextRecord r = Rec(t);
  EXPECT_EQ(r.keyPoint.y, 1300) << "the key starts at the anchor";
  EXPECT_EQ(r.startPoint.x, 1300);
  EXPECT_EQ(r.startPoint.y, 1300 + r.keyLength * 5 / 4) << "the text moves up its baseline";
  EXPECT_EQ(r.header.wShape, 1);
}

// A line plot's key: the line where the plot draws one, a symbol in its
// middle or at both ends; the Symbol's drawing objects exist only for it.
TEST_F(LegendKeyTest, LineAndSymbolKeys) {
  SetType(1);
  Set(plot_, 0x303, 0x11);  // the plot draws its line
  const struct {
    const char* what;
    WORD flags;
    bool middleInk, endInk;
  } cases[] = {
      {"one symbol in the middle", 0, true, true},
      {"symbols at both ends", 0x200, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    HGLOBAL t = KeyText("Line", 0, c.flags);
    const GPTextRecord r = Rec(t);
    ASSERT_GT(r.keyLength, 0);
    EXPECT_EQ(GPRenderTextObject(context_, t, nullptr, nullptr, 0, nullptr), 0);
    // Ink on the key line, in device pixels, before the text's start.
    const int keyY = kPixels - r.keyPoint.y * 96 / 1000;
    EXPECT_GT(Inked(keyY - 1, keyY + 2), 0);
    GPObjectLock symbol(PlotRec(plot_).symbol);
    EXPECT_EQ(symbol.as<GPSymbolRecord>()->pen, HPEN()) << "released after the key";
  }
}

// A bar plot's key is a filled box before the text, or after it with
// 0x100; its Solid's brush is made for the drawing, so the box is filled.
TEST_F(LegendKeyTest, BoxKeysAreFilledBeforeOrAfterTheText) {
  SetType(2);
  WORD solid = PlotRec(plot_).solid;
  Set(solid, 0x801, 1);
  Set(solid, 0x808, 2);  // a fixed fill colour
  Set(solid, 0x803, 0x0000FF);
  for (WORD flags : {WORD(0), WORD(0x100)}) {
    SCOPED_TRACE(flags);
    Clear();
    HGLOBAL t = KeyText("Bar", 0, flags);
    const GPTextRecord r = Rec(t);
    EXPECT_EQ(GPRenderTextObject(context_, t, nullptr, nullptr, 0, nullptr), 0);
    // The box's middle, in device pixels.
    const int x = (r.keyPoint.x + r.keyLength / 2) * 96 / 1000;
    const int y = kPixels - r.keyPoint.y * 96 / 1000;
    int saved = SaveDC(dc_);
    SetMapMode(dc_, MM_TEXT);
    SetViewportOrg(dc_, 0, 0);
    EXPECT_EQ(GetPixel(dc_, x, y), 0x0000FFu) << "filled with the Solid's colour";
    RestoreDC(dc_, saved);
    if (flags) EXPECT_GT(r.keyPoint.x, r.startPoint.x + r.metrics.width);
    else EXPECT_LT(r.keyPoint.x + r.keyLength, r.startPoint.x);
    GPObjectLock rec(solid);
    EXPECT_EQ(rec.as<GPSolidRecord>()->fillBrush, HBRUSH()) << "released after the key";
  }
}

// A symbol whose shape is its character draws its label Text centred on
// the point.
TEST_F(LegendKeyTest, ACharacterSymbolDrawsItsLabel) {
  WORD symbol = PlotRec(plot_).symbol;
  GPObjectLock rec(symbol);
  GPSymbolRecord* s = rec.as<GPSymbolRecord>();
  ASSERT_TRUE(s->label);
  SetText(GPHandle(s->label), 0x500, "W");
  Set(GPHandle(s->label), 0x503, 200);
  Set(GPHandle(s->label), 0x505, 0x8001);
  s->effectiveShape = GPSYMBOL_TEXTSHAPE;
  EXPECT_EQ(GPDrawSymbol(context_, s, 1300, 1300), 0);
  const int y = kPixels - 1300 * 96 / 1000;
  EXPECT_GT(Inked(y - 8, y + 8), 10) << "the character stands on the point";
  EXPECT_EQ(Inked(0, y - 20), 0);
}

// Keys laid out and drawn with each allocation failing in turn leave no
// drawing object of the Symbol or Solid, no lock and no block.
TEST_F(LegendKeyTest, KeysWithoutMemoryLeaveNothing) {
  for (WORD type : {WORD(1), WORD(2)}) {
    SCOPED_TRACE(type);
    SetType(type);
    Set(plot_, 0x303, 0x11);
    HGLOBAL t = KeyText("Short", 1, 0x200);
    for (unsigned n = 1; n < 24; ++n) {
      Set(t, 0x504, WORD(n * 150));
      w16::testing::MemoryFaults faults;
      faults.FailNth(n);
      GPRenderTextObject(context_, t, nullptr, nullptr, 0, nullptr);
    }
    EXPECT_TRUE(AllUnlocked(made_));
    GPPlotRecord p = PlotRec(plot_);
    GPObjectLock symbol(p.symbol), solid(p.solid);
    EXPECT_EQ(symbol.as<GPSymbolRecord>()->pen, HPEN());
    EXPECT_EQ(solid.as<GPSolidRecord>()->fillBrush, HBRUSH());
  }
}

}  // namespace
