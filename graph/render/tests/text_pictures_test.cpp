// What a user sees of texts, legend keys, function curves and picture
// Externals, matched with reviewed pictures on the plot fixture's canvas.
#include <gp_render.h>
#include <qz_real.h>

#include "../src/testing_seams.h"
#include "plot_fixture.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

class TextPictures : public PlotFixture {
 protected:
  // A Text child of the page.
  HGLOBAL Text(const char* text, POINT16 at, short angle, WORD align, WORD flags = 0,
               COLORREF colour = RGB(0, 0, 0), WORD size = 140) {
    HGLOBAL t = GPCreateTypedObject(Page(), GPOT_TEXT, HGLOBAL(), 0);
    EXPECT_TRUE(t);
    Set(t, 0x500, reinterpret_cast<GPVALUE>(text));
    Set(t, 0x502, reinterpret_cast<GPVALUE>("Arial"));
    Set(t, 0x503, size);
    Set(t, 0x505, 0x8001 | flags);
    Set(t, SOA_COLOR, colour);
    Set(t, 0x504, WORD(angle));
    Set(t, 0x512, align);
    Set(t, 0x513, reinterpret_cast<GPVALUE>(&at));
    EXPECT_EQ(GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_ADDCHILD, GPVALUE(GPWord(t))), 0);
    texts_.push_back(t);
    return t;
  }
  // The page as the page renderer draws it, then each text's hit shape
  // outlined in blue.
  void ShowPageWithFrames(const std::function<void(GPDrawContext FAR*)>& extra = {}) {
    ShowDrawing([&](GPDrawContext FAR* c) {
      {
        GPObjectLock page(Page());
        GPRenderRequest request{c, HWND(), page.get(), 0};
        GPRenderPageBody(reinterpret_cast<LPGPPAGE>(page.get()), reinterpret_cast<GPVALUE>(&request));
      }
      GPPenSpec previous;
      HPEN old = GPSetSolidLinePen(c, 1, RGB(0, 0, 255), &previous);
      for (HGLOBAL t : texts_) {
        Set(t, SOA_VALIDATE, 0);
        GPObjectLock rec(t);
        std::vector<POINT16> p;
        if (rec->wShape == 4 && rec->hPolygon) {
          auto* block = static_cast<const BYTE*>(GlobalLock(GPHandle(rec->hPolygon)));
          p.resize(4);
          std::memcpy(p.data(), block + sizeof(WORD), 4 * sizeof(POINT16));
          GlobalUnlock(GPHandle(rec->hPolygon));
        } else {
          const RECT16& e = rec->rcExtent;
          p = {{e.left, e.bottom}, {e.left, e.top}, {e.right, e.top}, {e.right, e.bottom}};
        }
        GPMoveTo(c, p[3].x, p[3].y);
        for (POINT16 q : p) GPLineTo(c, q.x, q.y);
      }
      DeleteObject(GPSelectPen(c, old));
      if (extra) extra(c);
    });
  }
  // A Function of the page with its coefficients, range and steps, drawn in
  // a colour; its labels shown.
  static HGLOBAL Function(HGLOBAL page, const std::vector<long double>& c, long double from, long double to,
                   WORD flags, COLORREF colour, const char* labelA = nullptr,
                   const char* labelB = nullptr) {
    HGLOBAL f = GPCreateTypedObject(page, GPOT_FUNCTION, HGLOBAL(), 0);
    EXPECT_TRUE(f);
    std::vector<QZREAL> reals;
    for (long double v : c) reals.push_back(QZRealFromLongDouble(v));
    Set(f, 0xA02, GPVALUE(c.size() - 1));
    Set(f, 0xA07, GPVALUE((c.size() - 1) << 8));
    Set(f, 0xA08, reinterpret_cast<GPVALUE>(reals.data()));
    SetReal(f, 0xA09, from);
    SetReal(f, 0xA0A, to);
    Set(f, 0xA0B, 100);
    if (labelA) Set(f, 0xA12, reinterpret_cast<GPVALUE>(labelA));
    if (labelB) Set(f, 0xA13, reinterpret_cast<GPVALUE>(labelB));
    Set(f, 0xA01, flags | (labelA ? 0x1000 : 0) | (labelB ? 0x2000 : 0));
    GPObjectLock rec(f);
    auto* fn = rec.as<GPFunctionRecord>();
    for (WORD label : {fn->labelA, fn->labelB}) {
      Set(GPHandle(label), 0x503, 120);
      Set(GPHandle(label), 0x505, 0x8001);
      Set(GPHandle(label), SOA_COLOR, colour);
    }
    Set(GPHandle(fn->line), 0x606, colour);
    Set(GPHandle(fn->line), 0x613, 2);
    Set(GPHandle(fn->line), 0x612, 2);
    Set(GPHandle(fn->line), 0x602, 2);
    return f;
  }
  std::vector<HGLOBAL> texts_;
};

TEST_F(TextPictures, TextsAndKeys) {
  // Free texts turned and aligned, their tack points on a cross.
  Text("Level", {-1900, 1300}, 0, 0x0000);
  Text("Bold 45", {-1400, 500}, 450, 0x0101, GPTF_BOLD, RGB(255, 0, 0));
  Text("Italic 90", {-600, 400}, 900, 0x0002, GPTF_ITALIC, RGB(0, 0, 255));
  Text("Upside down", {0, 1300}, 1800, 0x0300);
  Text("Down 270", {-200, 1200}, 2700, 0x0100, 0, RGB(0, 128, 0));
  Text("12.50", {-1200, -100}, 0, 0x0103, 0, RGB(0, 0, 0), 200);

  // Legend texts of a line plot and a bar plot far off the canvas: keys
  // before and after the text, symbols in the middle and at both ends.
  HGLOBAL lines = Graph2D({20000, 21000, 22000, 20000}, 1);
  HGLOBAL bars = Graph2D({24000, 21000, 26000, 20000}, 2);
  HGLOBAL linePlot = FirstPlot(lines), barPlot = FirstPlot(bars);
  ASSERT_TRUE(linePlot && barPlot);
  Set(linePlot, 0x303, 0x11);
  {
    GPObjectLock rec(linePlot);
    WORD line = rec.as<GPPlotRecord>()->mainLine;
    WORD symbol = rec.as<GPPlotRecord>()->symbol;
    Set(GPHandle(line), 0x606, RGB(255, 0, 0));
    Set(GPHandle(line), 0x613, 2);
    Set(GPHandle(symbol), 0x701, 80);
  }
  {
    GPObjectLock rec(barPlot);
    HGLOBAL solid = GPHandle(rec.as<GPPlotRecord>()->solid);
    Set(solid, 0x801, 1);
    Set(solid, 0x808, 2);
    Set(solid, 0x803, RGB(0, 0, 255));
  }
  struct Legend {
    const char* text;
    HGLOBAL plot;
    WORD flags;
    POINT16 at;
  } legends[] = {
      {"Line key", linePlot, 0, {400, -400}},
      {"Both ends", linePlot, 0x200, {400, -750}},
      {"Box before", barPlot, 0, {400, -1100}},
      {"Box after", barPlot, GPTF_KEYAFTER, {400, -1400}},
  };
  for (const Legend& l : legends) {
    HGLOBAL t = Text(l.text, l.at, 0, 0, l.flags);
    Set(t, 0x520, GPWord(l.plot));
    Set(t, 0x521, 1);
  }
  // A character symbol drawn as its marker.
  ShowPageWithFrames([&](GPDrawContext FAR* c) {
    GPObjectLock rec(linePlot);
    HGLOBAL symbol = GPHandle(rec.as<GPPlotRecord>()->symbol);
    GPObjectLock s(symbol);
    auto* sym = s.as<GPSymbolRecord>();
    Set(GPHandle(sym->label), 0x500, reinterpret_cast<GPVALUE>("Q"));
    Set(GPHandle(sym->label), 0x503, 250);
    Set(GPHandle(sym->label), 0x505, 0x8001);
    const WORD shape = sym->effectiveShape;
    sym->effectiveShape = GPSYMBOL_TEXTSHAPE;
    GPDrawSymbol(c, sym, -1500, -1000);
    sym->effectiveShape = shape;
  });
  EXPECT_TRUE(Matches("texts_and_keys.png"));
}


TEST_F(TextPictures, FunctionCurves) {
  HGLOBAL graph = Graph2D();
  HGLOBAL plot = FirstPlot(graph);
  ASSERT_TRUE(plot);
  SetAxis(graph, AxisOf(plot, 0), {.minimum = -4, .maximum = 4});
  SetAxis(graph, AxisOf(plot, 1), {.minimum = -10, .maximum = 10});
  std::vector<HGLOBAL> functions = {
      // A cubic, labelled at both ends beside the graph.
      Function(Page(), {0, -2, 0, 0.25}, -4, 4, 0x4, RGB(255, 0, 0), "cubic", "end"),
      // 1 + 3 ln x: nothing left of 0.
      Function(Page(), {1, 3}, -4, 4, 0x4, RGB(0, 128, 0), nullptr, "ln"),
      // x squared less 2 over the whole axis, cut where it leaves it.
      Function(Page(), {-2, 0, 1}, 0, 0, 0x4 | 0x20, RGB(128, 0, 128)),
      // x = f(y): a parabola on its side, labelled below and above.
      Function(Page(), {-3, 0, 0.05}, -8, 8, 0x8, RGB(0, 128, 128), "low", "high"),
  };
  Set(functions[1], 0xA03, 3);  // the input chain's natural logarithm
  // A fitted line with its confidence bands, linked: line ± sqrt(0.5 + x²/10).
  HGLOBAL fit = Function(Page(), {-3, 1.5}, -4, 4, 0x4, RGB(0, 0, 255), "fit");
  HGLOBAL upper = Function(Page(), {0.5, 0, 0.1}, -4, 4, 0x4, RGB(0, 0, 128));
  HGLOBAL lower = Function(Page(), {0.5, 0, 0.1}, -4, 4, 0x4 | 0x400, RGB(0, 0, 128));
  for (HGLOBAL band : {upper, lower}) {
    Set(band, 0xA04, 1);  // square root of the polynomial
    Set(band, 0xA0E, GPWord(fit));
  }
  functions.insert(functions.end(), {fit, upper, lower});
  ShowDrawing([&](GPDrawContext FAR* c) {
    GPFrameRect(c, POINT16{kGraphExtent.left, kGraphExtent.top},
                POINT16{kGraphExtent.right, kGraphExtent.bottom});
    GPObjectLock p(plot);
    for (HGLOBAL f : functions) {
      Set(f, SOA_EXTENT, reinterpret_cast<GPVALUE>(&kGraphExtent));
      GPObjectLock rec(f);
      EXPECT_EQ(GPRenderFunctionCurve(c, p.as<GPPlotRecord>(), rec.as<GPFunctionRecord>()), 0);
    }
  });
  EXPECT_TRUE(Matches("function_curves.png"));
  for (HGLOBAL f : functions) GPDELETEOBJECTDIRECT(f);
}

// A 48 x 32 24-bit DIB of four coloured quarters.
HGLOBAL QuarteredDib() {
  const int w = 48, h = 32, row = w * 3;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + row * h);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  auto put32 = [&](int at, DWORD v) { for (int i = 0; i < 4; ++i) p[at + i] = BYTE(v >> (8 * i)); };
  put32(0, 40), put32(4, w), put32(8, h);
  p[12] = 1, p[14] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* px = p + 40 + y * row + x * 3;  // blue, green, red; bottom row first
      const bool right = x >= w / 2, top = y >= h / 2;
      if (top && !right) px[2] = 0xFF;                       // red
      if (top && right) px[1] = 0xFF;                        // green
      if (!top && !right) px[0] = 0xFF;                      // blue
      if (!top && right) px[1] = 0xFF, px[2] = 0xFF;         // yellow
    }
  GlobalUnlock(block);
  return block;
}

TEST_F(TextPictures, PictureExternals) {
  HGLOBAL dib = QuarteredDib();
  HGLOBAL own = HGLOBAL(LOWORD(GPCreatePictureExternal(Page(), dib, 0, 3)));
  HGLOBAL stretched = HGLOBAL(LOWORD(GPCreatePictureExternal(Page(), dib, 0, 3)));
  GlobalFree(dib);
  HGLOBAL empty = GPCreateTypedObject(Page(), GPOT_EXTERNAL, HGLOBAL(), 0);
  ASSERT_TRUE(own && stretched && empty);
  Set(empty, SXA_STOCKKIND, 3);  // a picture External without a picture
  const RECT16 point = {-1200, 700, -1200, 700};
  const RECT16 wide = {-300, 1300, 1900, -100};
  const RECT16 box = {-1900, -500, -300, -1300};
  Set(own, SOA_EXTENT, reinterpret_cast<GPVALUE>(&point));
  Set(stretched, SOA_EXTENT, reinterpret_cast<GPVALUE>(&wide));
  Set(empty, SOA_EXTENT, reinterpret_cast<GPVALUE>(&box));
  for (HGLOBAL e : {own, stretched, empty})
    EXPECT_EQ(GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_ADDCHILD, GPVALUE(GPWord(e))), 0);
  EXPECT_EQ(ShowPage(), 0);
  RECT16 grown = {};
  Get(own, SOA_EXTENT, &grown);
  EXPECT_NEAR(grown.right - grown.left, 500, 2) << "48 pixels at 96 an inch";
  EXPECT_TRUE(Matches("picture_externals.png"));
}

}  // namespace
