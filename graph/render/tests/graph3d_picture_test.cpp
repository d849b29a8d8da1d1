// 3D graphs as the page renderer draws them in a page's window: one scatter
// with drop lines seen from six views, walls in three colours.
#include <gp_render.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plot_fixture.h"
#include "../src/testing_seams.h"
#include "../../model/src/list_keys.h"

namespace {

class Graph3DPictureTest : public PlotFixture {
 protected:
  // A 3D scatter graph over the extent at the view (tenths of a degree),
  // reading columns 0, 1 and 2, each axis 0 .. 100.
  HGLOBAL Scatter3D(RECT16 extent, short azimuth, short elevation, bool labels = false,
                    WORD plotType = 5) {
    EXPECT_EQ(GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_NEWGRAPH, GPVALUE(MAKELONG(2, plotType))), 0);
    HGLOBAL graph = HGLOBAL();
    {
      GPObjectLock page(Page());
      const std::vector<WORD> children = Children(page.as<GPPageRecord>());
      if (!children.empty()) graph = GPHandle(children.back());
    }
    if (!graph) return graph;
    Set(graph, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
    GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_WORKSHEET, 0);
    Set(graph, 0x204, GPVALUE(azimuth));
    Set(graph, 0x205, GPVALUE(LONG(elevation)));
    Set(graph, 0x206, 0);
    Set(graph, 0x210, RGB(192, 192, 192));
    Set(graph, 0x212, RGB(0, 255, 255));
    Set(graph, 0x214, RGB(255, 255, 0));
    HGLOBAL plot = FirstPlot(graph);
    for (int d = 0; d < 3; ++d) {
      HGLOBAL axis = AxisOf(plot, d);
      SetAxis(graph, axis, {.minimum = 0, .maximum = 100});
      // Ticks every 25 and major grid lines only, whatever the automatic
      // interval would be.
      SetReal(axis, 0x409, 25);
      GPObjectLock a(axis);
      a.as<GPAxisRecord>()->flags &= ~DWORD(GPAF_AUTOINTERVAL | 0x20 | 0x80);
      // Without labels and titles, unless asked: the tests of the labels
      // switch on only the ones they look at.
      if (!labels)
        for (GPAxisSide& side : a.as<GPAxisRecord>()->sides) side.sideFlags &= ~DWORD(0x40 | 0x80 | 0x10000);
    }
    if (plotType == 5) Set(plot, 0x303, GPVALUE(DWORD(Get(plot, 0x303)) | 0x2000 | 0x4000 | 0x8000));
    HGLOBAL tuple = BindTuple(plot, {.x = 0, .y = 1});
    Set(plot, 0x308, 3);
    Set(plot, 0x30A, 2);
    Set(plot, 0x308, 1);
    Validate(tuple);
    return graph;
  }
  // The plot's Solid filled plainly with the colour and framed; fill
  // mode 3 gives each of a pie's wedges the next colour.
  static void Plain(HGLOBAL plot, COLORREF fill, WORD fillMode, COLORREF frame = RGB(0, 0, 0)) {
    WORD solid;
    {
      GPObjectLock rec(plot);
      solid = rec.as<GPPlotRecord>()->solid;
    }
    {
      GPObjectLock rec(GPHandle(solid));
      ASSERT_TRUE(rec);
      auto* s = rec.as<GPSolidRecord>();
      s->pattern = 1;
      s->patternMode = s->frameMode = 2;
      s->header.crColor = fill;
      s->frameColour = frame;
    }
    // Set through the attribute, so that the colours in use follow.
    Set(GPHandle(solid), 0x808, fillMode);
  }
  static std::vector<WORD> Children(LPGPPAGE page) {
    std::vector<WORD> out;
    for (LONG i = 0;; ++i) {
      WORD child = GPChildAt(page->hChildren, i);
      if (!child) break;
      out.push_back(child);
    }
    return out;
  }
};

TEST_F(Graph3DPictureTest, OneScatterFromSixViews) {
  Cells({{10, 20, 30}, {80, 30, 60}, {50, 90, 20}, {30, 60, 90}, {70, 70, 50}});
  const struct {
    short azimuth, elevation;
  } views[] = {{300, 300}, {1200, 300}, {2100, 300}, {3000, 300}, {300, -300}, {2100, -300}};
  for (int i = 0; i < 6; ++i) {
    // Room below the window's top and between the rows for the titles,
    // and the right column inside the window.
    const short left = short(-1980 + (i % 3) * 1330), top = short(880 - (i / 3) * 1480);
    HGLOBAL graph = Scatter3D(RECT16{left, top, short(left + 1250), short(top - 620)},
                              views[i].azimuth, views[i].elevation, true);
    ASSERT_TRUE(graph);
    // Three titles abreast fit the window's width only a size smaller.
    HGLOBAL title;
    {
      GPObjectLock g(graph);
      title = GPHandle(g.as<GPGraphRecord>()->title);
    }
    ASSERT_TRUE(title);
    Set(title, 0x503, GPVALUE(DWORD(Get(title, 0x503)) * 2 / 3));
    // Labels and axis titles half their size, so that a box this small
    // keeps its texts apart.
    HGLOBAL plot = FirstPlot(graph);
    for (int d = 0; d < 3; ++d) {
      std::vector<HGLOBAL> texts;
      {
        GPObjectLock a(AxisOf(plot, d));
        const auto* axis = a.as<GPAxisRecord>();
        for (WORD t : {axis->majorTicks.labelText, axis->sides[0].title, axis->sides[1].title})
          if (t) texts.push_back(GPHandle(t));
      }
      for (HGLOBAL t : texts) Set(t, 0x503, GPVALUE(DWORD(Get(t, 0x503)) / 2));
    }
  }
  EXPECT_EQ(ShowPage(), 0);
  EXPECT_TRUE(Matches("graph3d_views.png"));
}

TEST_F(Graph3DPictureTest, AxisTitlesArePlacedOnlyWhenTheLayoutChanged) {
  Cells({{10, 20, 30}, {80, 30, 60}});
  HGLOBAL graph = Scatter3D(RECT16{-1200, 1200, 1200, -1200}, 300, 300);
  ASSERT_TRUE(graph);
  HGLOBAL axis = AxisOf(FirstPlot(graph), 0);
  HGLOBAL title;
  {
    GPObjectLock a(axis);
    for (GPAxisSide& side : a.as<GPAxisRecord>()->sides) side.sideFlags |= 0x10000;
    title = GPHandle(a.as<GPAxisRecord>()->sides[0].title);
  }
  ASSERT_TRUE(title);
  auto state = [&] {
    GPObjectLock g(graph);
    return g.as<GPGraphRecord>()->state3D;
  };
  auto anchor = [&] {
    POINT16 p{};
    Get(title, 0x513, &p);
    return p;
  };
  ASSERT_TRUE(state() & GPGRAPH_LAYOUT3D) << "a new view";
  EXPECT_EQ(ShowPage(), 0);
  EXPECT_EQ(state() & (GPGRAPH_LAYOUT3D | GPGRAPH_REBUILD3D), 0);
  const POINT16 placed = anchor();
  // Moved by hand, the title stays while nothing changes the layout ...
  POINT16 moved{-1000, -1000};
  Set(title, 0x513, reinterpret_cast<GPVALUE>(&moved));
  EXPECT_EQ(ShowPage(), 0);
  EXPECT_EQ(anchor().x, moved.x);
  EXPECT_EQ(anchor().y, moved.y);
  // ... and is placed on its edge again after a rotation.
  Set(graph, 0x204, 1200);
  EXPECT_EQ(ShowPage(), 0);
  EXPECT_FALSE(anchor().x == moved.x && anchor().y == moved.y);
  EXPECT_FALSE(anchor().x == placed.x && anchor().y == placed.y) << "another edge, another place";
}

TEST_F(Graph3DPictureTest, EndLabelsOverlappingEarlierOnesAreLeftOut) {
  Cells({{10, 20, 30}, {80, 30, 60}});
  HGLOBAL graph = Scatter3D(RECT16{-1200, 1200, 1200, -1200}, 300, 300);
  ASSERT_TRUE(graph);
  HGLOBAL plot = FirstPlot(graph);
  WORD texts[3] = {};
  for (int d = 0; d < 3; ++d) {
    GPObjectLock a(AxisOf(plot, d));
    auto* axis = a.as<GPAxisRecord>();
    // Major labels on side 0 of X and Y only: from above in quadrant 1
    // their edges meet at the corner where both axes end.
    if (d < 2) axis->sides[0].sideFlags |= 0x40;
    texts[d] = axis->majorTicks.labelText;
  }
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(ShowPage(), 0);
  auto calls = [&](WORD text) {
    int n = 0;
    for (const auto& c : lorva::testing::RenderLog()) n += c.name == "GPRenderTextObject" && c.handle == text;
    return n;
  };
  // Labels 0, 25, 50, 75 and 100 in every drawing of the page.
  const int drawings = calls(texts[0]) / 5;
  ASSERT_GE(drawings, 1);
  EXPECT_EQ(calls(texts[0]), 5 * drawings) << "X: all five";
  EXPECT_EQ(calls(texts[1]), 4 * drawings) << "Y: the last lies on X's last";
  EXPECT_EQ(calls(texts[2]), 0);
  GPObjectLock g(graph);
  EXPECT_EQ(g.as<GPGraphRecord>()->endLabelCount, 4);
}

// Each axis's title on its own, with the labels of its side: the pixels
// the title paints and those the labels paint are apart, and the title
// lies farther from the box than the labels.
TEST_F(Graph3DPictureTest, AnAxisTitleLiesBeyondItsLabels) {
  Cells({{10, 20, 30}, {80, 30, 60}, {50, 90, 20}, {30, 60, 90}, {70, 70, 50}});
  const RECT16 extent{-1500, 1000, 1500, -1200};
  HGLOBAL graph = Scatter3D(extent, 300, 300);
  ASSERT_TRUE(graph);
  HGLOBAL plot = FirstPlot(graph);
  const POINT centre = ClientPoint(0, -100);
  // The pixels that differ from the picture without labels and title.
  using Pixels = std::vector<POINT>;
  auto picture = [&] {
    std::vector<COLORREF> image;
    EXPECT_EQ(ShowPage(), 0);
    for (int y = 0; y < kCanvasHeight; ++y)
      for (int x = 0; x < kCanvasWidth; ++x) image.push_back(PixelAt(x, y));
    return image;
  };
  auto differing = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    Pixels out;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) out.push_back({LONG(i % kCanvasWidth), LONG(i / kCanvasWidth)});
    return out;
  };
  auto meanDistance = [&](const Pixels& pixels) {
    double sum = 0;
    for (const POINT& p : pixels) sum += std::hypot(double(p.x - centre.x), double(p.y - centre.y));
    return pixels.empty() ? 0 : sum / double(pixels.size());
  };
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    HGLOBAL axis = AxisOf(plot, d);
    auto show = [&](DWORD parts, bool layout) {
      {
        GPObjectLock a(axis);
        DWORD& flags = a.as<GPAxisRecord>()->sides[0].sideFlags;
        flags = (flags & ~DWORD(0x40 | 0x10000)) | parts;
        // Laid out again with the labels shown, so that the side's
        // reach covers them.
        if (layout) a->wFlags |= GPF_NEEDSVALIDATION;
      }
      if (layout) {
        GPObjectLock g(graph);
        g.as<GPGraphRecord>()->state3D |= GPGRAPH_LAYOUT3D;
      }
      return picture();
    };
    const std::vector<COLORREF> both = show(0x40 | 0x10000, true);
    // The title stays where it was placed while the layout is unchanged.
    const std::vector<COLORREF> title = show(0x10000, false);
    const std::vector<COLORREF> labels = show(0x40, false);
    const std::vector<COLORREF> neither = show(0, false);
    const Pixels titlePixels = differing(title, neither), labelPixels = differing(labels, neither);
    ASSERT_FALSE(titlePixels.empty());
    ASSERT_FALSE(labelPixels.empty());
    EXPECT_NE(differing(both, labels).size(), 0u);
    int shared = 0;
    for (const POINT& t : titlePixels)
      for (const POINT& l : labelPixels)
        shared += std::abs(t.x - l.x) <= 1 && std::abs(t.y - l.y) <= 1;
    EXPECT_EQ(shared, 0) << "the title runs over the labels";
    EXPECT_GT(meanDistance(titlePixels), meanDistance(labelPixels));
  }
}

// A side drawn with its line is hit along the box edge it lies on, as the
// page shows the edge, and not away from it.
TEST_F(Graph3DPictureTest, AnAxisIsHitAlongItsDrawnEdge) {
  Cells({{10, 20, 30}, {80, 30, 60}, {50, 90, 20}, {30, 60, 90}, {70, 70, 50}});
  HGLOBAL graph = Scatter3D(RECT16{-1500, 1000, 1500, -1200}, 300, 300, true);
  ASSERT_TRUE(graph);
  EXPECT_EQ(ShowPage(), 0);
  const POINT16 centre{0, -100};
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    HGLOBAL axis = AxisOf(FirstPlot(graph), d);
    // The edge's middle and a step of 150 units across it: from the
    // band's corners (two at the edge's end, two at its start), or for an
    // upright edge from its widened extent.
    double mx = 0, my = 0, nx = 150, ny = 0;
    {
      GPObjectLock a(axis);
      const GPAxisSide& side = a.as<GPAxisRecord>()->sides[0];
      const RECT16& r = side.header.rcExtent;
      if (side.header.wShape == GPSHAPE_POLYGONFILLED) {
        ASSERT_TRUE(side.header.hPolygon);
        POINT16 corners[4] = {};
        auto* p = static_cast<const BYTE*>(GlobalLock(GPHandle(side.header.hPolygon)));
        std::memcpy(corners, p + sizeof(WORD), sizeof corners);
        GlobalUnlock(GPHandle(side.header.hPolygon));
        for (const POINT16& c : corners) mx += c.x / 4.0, my += c.y / 4.0;
        nx = (corners[0].x - corners[1].x) / 2.0;
        ny = (corners[0].y - corners[1].y) / 2.0;
      } else {
        ASSERT_EQ(side.header.wShape, GPSHAPE_RECT);
        ASSERT_EQ(r.right - r.left, 300) << "an upright edge";
        mx = (r.left + r.right) / 2.0;
        my = (r.top + r.bottom) / 2.0;
      }
    }
    // Towards the box's centre: the labels and title lie the other way.
    if (nx * (centre.x - mx) + ny * (centre.y - my) < 0) nx = -nx, ny = -ny;
    const struct {
      double steps;
      bool hit;
    } cases[] = {{0, true}, {0.6, true}, {3, false}};
    for (const auto& c : cases) {
      POINT16 pt{short(std::lround(mx + nx * c.steps)), short(std::lround(my + ny * c.steps))};
      const WORD hit = WORD(Get(Page(), SOA_HITTEST, &pt));
      WORD child = 0;
      {
        GPObjectLock g(graph);
        child = g.as<GPGraphRecord>()->hitChild;
      }
      EXPECT_EQ(hit, GPWord(graph)) << c.steps;
      EXPECT_EQ(child == GPWord(axis), c.hit) << c.steps;
      if (c.hit) {
        EXPECT_EQ(Get(axis, 198), 1u) << "side 0";
      }
    }
  }
}

// A mesh of a page's graph takes its colours from its Solid: a new Solid
// has worked out none until it is validated, and its cells would come out
// black, frames and fill alike.
TEST_F(Graph3DPictureTest, AMeshOnAPageIsFilledAndFramedInItsSolidsColours) {
  // A flat 3 x 3 grid at mid height: four cells, X slowest.
  std::vector<std::vector<long double>> rows;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rows.push_back({i * 50.0L, j * 50.0L, 50});
  Cells(rows);
  const RECT16 extent{-1500, 1000, 1500, -1200};
  HGLOBAL graph = Scatter3D(extent, 300, 450, false, 6);
  ASSERT_TRUE(graph);
  const COLORREF fill = RGB(0, 255, 0), frame = RGB(255, 0, 255);
  Plain(FirstPlot(graph), fill, 2, frame);
  EXPECT_EQ(ShowPage(), 0);
  GPDrawContext view{};
  {
    GPObjectLock g(graph);
    auto* rec = g.as<GPGraphRecord>();
    GPSet3DView(&view, QZRealToLongDouble(rec->viewAngle1), QZRealToLongDouble(rec->viewAngle2),
                QZRealToLongDouble(rec->perspective), &extent);
  }
  auto at = [&](short x, short y) {
    const POINT16 p = GPProject3DFitted(&view, x, y, 0);
    return ClientPoint(p.x, p.y);
  };
  // Cell middles show the fill; the frame crosses a cell's edge within a
  // pixel of where it projects.
  for (auto [x, y] : {std::pair{-2500, -2500}, {2500, -2500}, {-2500, 2500}, {2500, 2500}}) {
    const POINT p = at(short(x), short(y));
    EXPECT_EQ(PixelAt(p.x, p.y), fill) << "cell middle at " << x << ", " << y;
  }
  for (auto [x, y] : {std::pair{0, -2500}, {0, 2500}, {-2500, 0}, {2500, 0}}) {
    const POINT p = at(short(x), short(y));
    int framed = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) framed += PixelAt(p.x + dx, p.y + dy) == frame;
    EXPECT_GT(framed, 0) << "inner edge at " << x << ", " << y;
  }
}

// One page as a user would lay it out: a 2D graph with a line/scatter plot,
// its fit in front and a bar plot, axes with titles; a 3D mesh whose hill
// rises through its box's top; a pie with one wedge pulled out.
TEST_F(Graph3DPictureTest, APageWithA2DGraphAMeshAndAPie) {
  // Columns 0..2 a 9 x 9 grid of triplets, X slowest; 6..8 the 2D data; 9
  // the pie's values.
  std::vector<std::vector<long double>> rows;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      const long double x = i * 12.5L, y = j * 12.5L;
      const long double r2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
      rows.push_back({x, y, 10 + 120 * std::exp(-r2 / 1500)});
    }
  const long double data[8][3] = {{1, 2.1L, 3}, {2, 3.9L, 5}, {3, 6.2L, 4}, {4, 7.8L, 6},
                                  {5, 10.1L, 3}, {6, 12.2L, 7}, {7, 13.8L, 5}, {8, 16.1L, 4}};
  const long double pie[5] = {4, 3, 2, 2, 1};
  for (int r = 0; r < 8; ++r) {
    rows[r].insert(rows[r].end(), {kNoCell, kNoCell, kNoCell, data[r][0], data[r][1], data[r][2],
                                   r < 5 ? pie[r] : kNoCell});
  }
  Cells(rows);
  // The canvas is small: every graph's title a size smaller.
  auto smallerTitle = [&](HGLOBAL g) {
    HGLOBAL title;
    {
      GPObjectLock rec(g);
      title = GPHandle(rec.as<GPGraphRecord>()->title);
    }
    ASSERT_TRUE(title);
    Set(title, 0x503, GPVALUE(DWORD(Get(title, 0x503)) * 2 / 3));
  };

  HGLOBAL graph = Graph2D(RECT16{-1250, 750, -150, -750}, 1);
  ASSERT_TRUE(graph);
  smallerTitle(graph);
  HGLOBAL line = FirstPlot(graph);
  const struct {
    long double maximum, interval;
  } ranges[2] = {{9, 3}, {18, 6}};
  for (int d = 0; d < 2; ++d) {
    HGLOBAL axis = AxisOf(line, d);
    SetAxis(graph, axis, {.minimum = 0, .maximum = ranges[d].maximum});
    SetReal(axis, 0x409, ranges[d].interval);
    GPObjectLock a(axis);
    a.as<GPAxisRecord>()->flags &= ~DWORD(GPAF_AUTOINTERVAL);
  }
  BindTuple(line, {.x = 6, .y = 7});
  {
    GPObjectLock rec(line);
    auto* p = rec.as<GPPlotRecord>();
    p->fitFlags = 0x8;        // the plot's own fit curves
    p->plotFlags |= 0x10;     // a straight-line fit
    p->plotFlags |= 0x200;    // in front of the data
  }
  ASSERT_EQ(Set(graph, 0x246, 2), 0);
  HGLOBAL bars{};
  {
    GPObjectLock rec(graph);
    std::vector<WORD> plots = GPListKeys(rec.as<GPGraphRecord>()->plots);
    ASSERT_EQ(plots.size(), 2u);
    bars = GPHandle(plots.back());
  }
  BindTuple(bars, {.x = 6, .y = 8});

  // The box without labels: at this size they would cover the mesh.
  HGLOBAL mesh = Scatter3D(RECT16{300, 850, 1800, -50}, 300, 300, false, 6);
  ASSERT_TRUE(mesh);
  smallerTitle(mesh);
  Plain(FirstPlot(mesh), RGB(0, 255, 0), 2, RGB(0, 128, 0));

  ASSERT_EQ(GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_NEWGRAPH, 3), 0);
  HGLOBAL pieGraph{};
  {
    GPObjectLock page(Page());
    pieGraph = GPHandle(Children(page.as<GPPageRecord>()).back());
  }
  RECT16 pieExtent{750, -800, 1350, -1400};
  Set(pieGraph, SOA_EXTENT, reinterpret_cast<GPVALUE>(&pieExtent));
  GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_WORKSHEET, 0);
  smallerTitle(pieGraph);
  HGLOBAL wedges{};
  {
    GPObjectLock rec(pieGraph);
    wedges = GPHandle(rec.as<GPGraphRecord>()->currentPlot);
  }
  ASSERT_TRUE(wedges);
  BindTuple(wedges, {.x = 9, .y = -1});
  {
    GPObjectLock rec(wedges);
    rec.as<GPPlotRecord>()->explodeMode = 2;
    rec.as<GPPlotRecord>()->explodedWedge = 1;
  }
  Plain(wedges, RGB(255, 0, 0), 3);

  EXPECT_EQ(ShowPage(), 0);
  EXPECT_TRUE(Matches("page_2d_3d_pie.png"));
}

}  // namespace
