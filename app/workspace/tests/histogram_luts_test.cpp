// Counting, the palette order, the histogram graph's layout and bars, the
// look-up table builders, the colour models, pixel remapping and the
// contrast table, called directly on image records.
#include "workspace_fixture.h"

#include <analysis.h>
#include <dib_lock.h>
#include <palette.h>
#include <pixel_passes.h>
#include <pixor.h>
#include <w16/testing/memory_faults.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

// A packed 8-bit DIB with an RGB colour table of the colours (clrUsed their
// number) and the pixels pixel(x, y), y counted in storage rows.
HGLOBAL RgbDib(int width, int height, const std::vector<COLORREF>& colours,
               std::function<int(int, int)> pixel) {
  // DIB rows are padded to a multiple of 4 bytes: a width of 9 gives a stride of 12.
  const DWORD stride = DWORD(width + 3) & ~3u;
  const DWORD n = DWORD(colours.size());
  // GHND zeroes the block, so the header fields not set below, the fourth byte of each colour and
  // the row padding are all 0.
  HGLOBAL h = GlobalAlloc(GHND, 40 + n * 4 + stride * DWORD(height));
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  bi->biSize = 40;
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  // With fewer than 256 colours the pixels start right after the last one given, at 40 + 4 * n, so
  // a reader must go by this count.
  bi->biClrUsed = n;
  for (DWORD i = 0; i < n; ++i) {
    BYTE* e = p + 40 + 4 * i;
    // DIB colour entries are stored blue, green, red, the reverse of PALETTEENTRY.
    e[0] = GetBValue(colours[i]);
    e[1] = GetGValue(colours[i]);
    e[2] = GetRValue(colours[i]);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[40 + n * 4 + y * stride + x] = BYTE(pixel(x, y));
  GlobalUnlock(h);
  return h;
}

std::vector<COLORREF> GreyColours(int n = 256) {
  std::vector<COLORREF> c;
  for (int i = 0; i < n; ++i) c.push_back(RGB(i, i, i));
  return c;
}

HPALETTE PaletteOf(const std::vector<COLORREF>& colours) {
  // LOGPALETTE declares a single entry, so room is made by hand: 4 bytes of header and 4 per
  // colour.
  std::vector<BYTE> block(4 + 4 * colours.size());
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(colours.size());
  for (size_t i = 0; i < colours.size(); ++i)
    lp->palPalEntry[i] = PALETTEENTRY{GetRValue(colours[i]), GetGValue(colours[i]),
                                      GetBValue(colours[i]), 0};
  // GDI keeps its own copy of the entries, so the block may go when the function returns.
  return CreatePalette(lp);
}

std::vector<PALETTEENTRY> Entries(HPALETTE hpal) {
  WORD n = 0;
  // For a palette GetObject delivers the number of entries as a WORD, which sizes the vector
  // before the entries are read.
  GetObject(hpal, sizeof n, &n);
  std::vector<PALETTEENTRY> e(n);
  GetPaletteEntries(hpal, 0, n, e.data());
  return e;
}

std::vector<BYTE> Pixels(HGLOBAL hDib) {
  // Copies width bytes from each row and steps by rowBytes, so padding never enters a comparison.
  DibLock d(hDib);
  std::vector<BYTE> out;
  for (LONG y = 0; y < d.layout().height; ++y)
    for (LONG x = 0; x < d.layout().width; ++x)
      out.push_back(d.bits()[y * d.layout().rowBytes + x]);
  return out;
}

std::vector<BYTE> Bytes(HGLOBAL h) {
  // Takes the whole block with header, colour table and padding, so comparing two copies finds a
  // change anywhere in it.
  BlockLock b(h);
  return std::vector<BYTE>(b.bytes(), b.bytes() + b.size());
}

class HistogramLutTest : public WorkspaceTest {
 protected:
  // An image window whose record holds the RGB DIB, a display DIB of
  // indices into a palette of the same colours, and that palette; it
  // becomes the active image window.
  HWND NewImage(HGLOBAL rgb) {
    HWND w = NewImageWindow();
    LPIMAGEPRIVDATA p = LockImageRecord(w);
    p->hbi = rgb;
    // The display DIB must be a separate block, because its colour table is rewritten to palette
    // indices below while hbi keeps its colours.
    p->hdib = DuplicateGlobalBlock(rgb);
    HGLOBAL log = LOGPALFROMDIB(rgb);
    auto* lp = static_cast<LOGPALETTE*>(GlobalLock(log));
    p->hpal = CreatePalette(lp);
    GlobalUnlock(log);
    GlobalFree(log);
    // Needs the finished palette and must come before colorUsage is set to 1, which describes the
    // table this call leaves behind.
    RGBTOPALCOLORS(p->hdib, p->hpal);
    p->colorUsage = 1;
    p->paintable = 1;
    BITMAPINFOHEADER bi{};
    DIBINFO(rgb, &bi);
    p->width = short(bi.biWidth);
    p->height = short(bi.biHeight);
    UnlockImageRecord(w);
    ActiveImageWindow = w;
    return w;
  }
  // The query returns a wider integer with the handle in its low word, hence the cast through
  // WORD.
  HPALETTE ImagePalette(HWND w) { return HPALETTE(WORD(GetImageWindowInfo(w, IWI_HPAL))); }
  HGLOBAL DisplayDib(HWND w) { return HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB))); }
};

// --- Colour models ---

TEST_F(HistogramLutTest, HlsOfPureColoursAndGreysAndBackAgain) {
  DWORD hls = 0;
  // The result tells whether the hue is undefined: FALSE for red, TRUE for a grey. The packed
  // value holds hue in the low byte, then saturation, lightness and, on top, the flag, which is
  // 255 for a grey.
  EXPECT_FALSE(RgbToHls(RGB(255, 0, 0), &hls));
  EXPECT_EQ(hls, 0x00800000u | (255u << 8)) << "hue 0, saturation 255, lightness 128, flag 0";
  EXPECT_TRUE(RgbToHls(RGB(128, 128, 128), &hls));
  EXPECT_EQ(hls >> 24, 255u);
  EXPECT_EQ((hls >> 8) & 0xFF, 0u);
  EXPECT_EQ((hls >> 16) & 0xFF, 128u);

  const COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),    RGB(0, 0, 255),
                              RGB(200, 100, 50), RGB(12, 200, 180), RGB(250, 250, 10),
                              RGB(0, 0, 0),     RGB(255, 255, 255), RGB(90, 30, 160)};
  for (COLORREF c : colours) {
    RgbToHls(c, &hls);
    DWORD back = 0;
    // The mask drops the flag byte, leaving just the three components for the way back.
    HlsToRgb(hls & 0x00FFFFFF, &back);
    // Hue and saturation hold a byte each: a step of a few units at most.
    EXPECT_NEAR(int(GetRValue(back)), int(GetRValue(c)), 3) << std::hex << c;
    EXPECT_NEAR(int(GetGValue(back)), int(GetGValue(c)), 3) << std::hex << c;
    EXPECT_NEAR(int(GetBValue(back)), int(GetBValue(c)), 3) << std::hex << c;
  }
  EXPECT_TRUE(HlsToRgb(0x00800000, &hls)) << "no saturation: a grey with an undefined hue";
  EXPECT_EQ(hls, 0xFF808080u);
}

// --- Counting and the palette order ---

TEST_F(HistogramLutTest, CountsMatchAReferenceForOddWidths) {
  std::mt19937 random(7);
  // Widths 1, 7, 9 and 37 leave padding in each row, 8 and 64 leave none. Counting the zeroed
  // padding would raise the count of value 0 above the reference.
  for (int width : {1, 7, 8, 9, 37, 64}) {
    // The reference values are held without padding, 13 rows of width values, and the fixed seed
    // gives the same image on each run.
    std::vector<int> values(size_t(width) * 13);
    for (int& v : values) v = int(random() % 256);
    HGLOBAL dib = RgbDib(width, 13, GreyColours(), [&](int x, int y) { return values[y * width + x]; });
    std::array<DWORD, 256> expected{};
    for (int v : values) ++expected[v];
    HGLOBAL counts = HGLOBAL();
    short n = 0;
    ASSERT_EQ(CountDibPixelValues(dib, &counts, &n), 0);
    EXPECT_EQ(n, 256);
    const DWORD* c = static_cast<const DWORD*>(GlobalLock(counts));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), c)) << "width " << width;
    GlobalUnlock(counts);
    // The counting hands a new block to its caller, who has to free it.
    GlobalFree(counts);
    GlobalFree(dib);
  }
}

TEST_F(HistogramLutTest, CountingRefusesOtherDepthsAndFailsCleanlyWithoutMemory) {
  HGLOBAL four = NEWDIB(0, 8, 8, 4, HGLOBAL());
  HGLOBAL counts = HGLOBAL();
  short n = 0;
  ExpectBoxes(1, [&] { EXPECT_EQ(CountDibPixelValues(four, &counts, &n), IDS_NOTYETIMPLEMENTED); });
  // A refused depth must leave the output handle untouched.
  EXPECT_EQ(counts, HGLOBAL());
  GlobalFree(four);

  HGLOBAL dib = RgbDib(16, 16, GreyColours(), [](int x, int y) { return x + y; });
  // Taken after the DIB exists, so that whatever a failed run adds to these numbers is its own
  // leftover.
  const int blocks = LiveBlocks(), locks = HeldLocks();
  int failures = 0;
  // Fails the first allocation, then the second and so on. The first run that returns 0 made fewer
  // than k allocations and ends the loop; a k of 20 is out of reach unless the function keeps
  // failing.
  for (unsigned k = 1; k < 20; ++k) {
    const size_t seen = boxes.size();
    AnswerBoxes(1);
    short result;
    {
      // The faults last for this inner block, so the allocations of the checks that follow
      // succeed.
      MemoryFaults faults;
      faults.FailNth(k, FaultHeap::Global);
      result = CountDibPixelValues(dib, &counts, &n);
    }
    if (result == 0) {
      GlobalFree(counts);
      break;
    }
    ++failures;
    EXPECT_LE(boxes.size(), seen + 1) << k;
    EXPECT_EQ(LiveBlocks(), blocks) << k;
    EXPECT_EQ(HeldLocks(), locks) << k;
  }
  // Requires at least two allocations to have been failed, so the loop can't pass without having
  // tested anything.
  EXPECT_GE(failures, 2);
  GlobalFree(dib);
}

TEST_F(HistogramLutTest, ThePaletteOrderPutsDarkColoursFirstAndKeepsEqualColoursInIndexOrder) {
  // 0 grey, 1 bright red, 2 dark blue, 3 bright red again, 4 dark red.
  const std::vector<COLORREF> colours = {RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 0, 100),
                                         RGB(255, 0, 0), RGB(100, 0, 0)};
  HGLOBAL log = LOGPALFROMDIB(RgbDib(2, 2, colours, [](int, int) { return 0; }));
  // toIndex gives the palette index at a position, toPosition the position of an index.
  WORD toPosition[256], toIndex[256];
  // With the split at 100, the dark colours have lightness 50 and fall below it, while bright red
  // has 128 and falls above.
  ASSERT_EQ(BuildPaletteOrderMaps(log, toPosition, toIndex, 100), 0);
  // Chromatic and darker than the split: dark red (hue 0), dark blue; then
  // the bright reds in index order; the grey last.
  const WORD expected[5] = {4, 2, 1, 3, 0};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(toIndex[r], expected[r]) << "position " << r;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(toIndex[toPosition[i]], i) << "the maps are inverse";
  GlobalFree(log);
}

// --- The graph ---

class HistogramGraphTest : public HistogramLutTest {
 protected:
  // A dialog stand-in with the graph control at that size, in pixels.
  HWND Host(int width, int height) {
    HWND host = NewFrame("Host");
    // For a child window the menu argument is its control id, by which GetDlgItem finds the graph
    // control in the host.
    CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 2, 2, width, height, host,
                 HMENU(IDD_HISTOGRAM_GRAPH), hInst, nullptr);
    return host;
  }
  // Locks the graph block; a test that calls it must release it with GlobalUnlock(graph).
  LPHISTOGRAMGRAPH Graph() { return static_cast<LPHISTOGRAMGRAPH>(GlobalLock(graph)); }
  void TearDown() override {
    // The graph goes first, while the windows and the fixture beneath it still stand.
    DestroyHistogramGraph(&graph);
    HistogramLutTest::TearDown();
  }
  HGLOBAL graph = HGLOBAL();
  // Handed over when the graph is created and filled by UpdateHistogramGraph, so it has to outlive
  // the graph; as a member it does.
  DWORD counts[256] = {};
};

TEST_F(HistogramGraphTest, OneGreyValueRisesThreeDecadesToTheTopOfThePlot) {
  HWND image = NewImage(RgbDib(10, 10, GreyColours(), [](int, int) { return 77; }));
  HWND host = Host(300, 180);
  ASSERT_EQ(CreateHistogramGraph(&graph, HISTOGRAM_MODE_WINDOW, host, IDD_HISTOGRAM_GRAPH, counts, 0), 0);
  ASSERT_EQ(UpdateHistogramGraph(graph, HGLOBAL(WORD(GetImageWindowInfo(image, IWI_HBI)))), 0);
  LPHISTOGRAMGRAPH g = Graph();
  EXPECT_EQ(counts[77], 100u);
  // A nonzero count n is stored as 1000 * log10(n) + 1, so 100 pixels give 2001. The added 1 tells
  // a single pixel, stored as 1, from an empty value, stored as 0.
  EXPECT_EQ(g->values[77], 2001u);
  EXPECT_EQ(g->values[78], 0u);
  EXPECT_EQ(g->decades, 2);
  EXPECT_EQ(g->plotTop, 20);
  EXPECT_EQ(g->plotBottom, 180 - 40);
  // The 256 columns are centred in what the margins leave: 40 + (300 - 42 - 256) / 2 = 41.
  EXPECT_EQ(g->plotLeft, 40 + (300 - 42 - 256) / 2);
  // The plot is 140 - 20 = 120 pixels high and holds decades + 1 = 3 steps of 1000, so the scale
  // is 0.04 pixels per unit.
  EXPECT_DOUBLE_EQ(g->scale, 120.0 / 3000.0);
  // Rounding up both parts of the bar gives 41 + 81 = 122 pixels, two more than the plot, so the
  // top lands at 18 instead of 20. The bounds below allow for just that.
  const int top = g->plotBottom - (int(1000 * g->scale) + 1) - (int(2000 * g->scale) + 1);
  EXPECT_LE(top, g->plotTop);
  EXPECT_GE(top, g->plotTop - 2);
  EXPECT_NE(g->colourBar, HGLOBAL()) << "outside the contrast dialog the bar shows the palette";
  // The drawn bar: black from the baseline to its top in the bin's column.
  ASSERT_EQ(DrawHistogramGraph(g), 0);
  const auto shot = harness.windowImage(GetDlgItem(host, IDD_HISTOGRAM_GRAPH));
  const int x = g->plotLeft + 77;
  EXPECT_EQ(w16::testing::Harness::pixel(shot, x, top + 1), RGB(0, 0, 0));
  EXPECT_EQ(w16::testing::Harness::pixel(shot, x, g->plotBottom - 1), RGB(0, 0, 0));
  // The neighbouring value 78 has no pixels, so its column stays white: a bar is one pixel wide.
  EXPECT_EQ(w16::testing::Harness::pixel(shot, x + 1, g->plotBottom - 1), RGB(255, 255, 255));
  GlobalUnlock(graph);
}

TEST_F(HistogramGraphTest, ACountOfOneIsOneDecadeAndAPowerOfTenIsItsOwnExponent) {
  // 1000 pixels of 5 and one of 200: decades is 3, not 4.
  HWND image = NewImage(RgbDib(1001, 1, GreyColours(), [](int x, int) { return x ? 5 : 200; }));
  HWND host = Host(300, 200);
  ASSERT_EQ(CreateHistogramGraph(&graph, HISTOGRAM_MODE_WINDOW, host, IDD_HISTOGRAM_GRAPH, counts, 0), 0);
  ASSERT_EQ(UpdateHistogramGraph(graph, HGLOBAL(WORD(GetImageWindowInfo(image, IWI_HBI)))), 0);
  LPHISTOGRAMGRAPH g = Graph();
  EXPECT_EQ(g->decades, 3);
  EXPECT_EQ(g->values[200], 1u);
  EXPECT_EQ(g->values[5], 3001u);
  const auto shot = harness.windowImage(GetDlgItem(host, IDD_HISTOGRAM_GRAPH));
  // A single pixel has logarithm 0 and would be invisible; the extra decade given to nonzero
  // counts makes its bar this high.
  const int x = g->plotLeft + 200, oneDecade = int(1000 * g->scale) + 1;
  // Lines end before their last point: one decade is oneDecade pixels.
  EXPECT_EQ(w16::testing::Harness::pixel(shot, x, g->plotBottom - oneDecade + 1), RGB(0, 0, 0));
  EXPECT_EQ(w16::testing::Harness::pixel(shot, x, g->plotBottom - oneDecade),
            RGB(255, 255, 255));
  GlobalUnlock(graph);
}

TEST_F(HistogramGraphTest, NarrowAndLowControlsLayOutWithoutErrorCodesOrDivisions) {
  struct Case {
    int width, height;
    short plotLeft;
    bool flat;
  };
  // At width 200 the 256 columns don't fit, so plotLeft stays at the margin of 40 and isn't moved
  // left by a negative remainder. Heights 30 and 10 are used up by the margins of 20 and 40, which
  // leaves no plot.
  const Case cases[] = {{200, 180, 40, false}, {300, 30, 41, true}, {100, 10, 40, true}};
  HWND image = NewImage(RgbDib(4, 4, GreyColours(), [](int x, int y) { return x * 4 + y; }));
  for (const Case& c : cases) {
    HWND host = Host(c.width, c.height);
    ASSERT_EQ(CreateHistogramGraph(&graph, HISTOGRAM_MODE_WINDOW, host, IDD_HISTOGRAM_GRAPH, counts, 0), 0);
    const size_t seen = boxes.size();
    EXPECT_EQ(UpdateHistogramGraph(graph, HGLOBAL(WORD(GetImageWindowInfo(image, IWI_HBI)))), 0)
        << c.width << "x" << c.height;
    EXPECT_EQ(boxes.size(), seen) << "nothing to report";
    LPHISTOGRAMGRAPH g = Graph();
    EXPECT_EQ(g->plotLeft, c.plotLeft) << c.width;
    if (c.flat) {
      // Without any plot height the scale has to be exactly 0, neither negative nor the result of
      // a division.
      EXPECT_EQ(g->scale, 0.0) << c.height;
    }
    EXPECT_LE(g->plotTop, g->plotBottom);
    GlobalUnlock(graph);
    // The next case creates its graph in the same member and its own host, so both are taken down
    // here.
    DestroyHistogramGraph(&graph);
    DestroyWindow(host);
  }
}

TEST_F(HistogramGraphTest, AColourImageCountsByPaletteOrderAndItsBarFollowsTheOrder) {
  // Index 0 grey (last in the order), 1 and 2 the same light red (above the
  // split), 3 dark blue (below it).
  const std::vector<COLORREF> colours = {RGB(128, 128, 128), RGB(255, 100, 100),
                                         RGB(255, 100, 100), RGB(0, 0, 90)};
  // The four pixels are 0, 1, 2, 0: the grey twice, each red once, and index 3 not at all.
  HWND image = NewImage(RgbDib(4, 1, colours, [](int x, int) { return x == 3 ? 0 : x; }));
  HWND host = Host(300, 180);
  // The split of 128 lies between the lightness of dark blue, 45, and that of the light red, about
  // 178.
  ASSERT_EQ(CreateHistogramGraph(&graph, HISTOGRAM_MODE_THRESHOLD, host, IDD_HISTOGRAM_GRAPH,
                                 counts, 128), 0);
  ASSERT_EQ(UpdateHistogramGraph(graph, HGLOBAL(WORD(GetImageWindowInfo(image, IWI_HBI)))), 0);
  LPHISTOGRAMGRAPH g = Graph();
  EXPECT_EQ(g->isMono, 0);
  // Dark blue, the two reds (index order), then the grey.
  EXPECT_EQ(g->positionToIndex[0], 3);
  EXPECT_EQ(g->positionToIndex[1], 1);
  EXPECT_EQ(g->positionToIndex[2], 2);
  EXPECT_EQ(g->positionToIndex[3], 0);
  // counts runs by position in the order, not by palette index, so the unused dark blue is at 0
  // and the grey at 3.
  EXPECT_EQ(counts[0], 0u) << "no dark blue pixel";
  EXPECT_EQ(counts[1], 1u);
  EXPECT_EQ(counts[2], 1u);
  EXPECT_EQ(counts[3], 2u) << "the grey pixels";
  ASSERT_NE(g->colourBar, HGLOBAL());
  // The bar's pixel i holds the palette index found at position i, so the colours under the bars
  // follow the same order as the bars.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GETDIBPIXEL(g->colourBar, i, 0), g->positionToIndex[i]);
  GlobalUnlock(graph);
}

TEST_F(HistogramGraphTest, TheContrastModeHasNoColourBar) {
  HWND image = NewImage(RgbDib(4, 4, GreyColours(), [](int x, int) { return x; }));
  HWND host = Host(300, 180);
  ASSERT_EQ(CreateHistogramGraph(&graph, HISTOGRAM_MODE_CONTRAST, host, IDD_HISTOGRAM_GRAPH, counts, 9), 0);
  ASSERT_EQ(UpdateHistogramGraph(graph, HGLOBAL(WORD(GetImageWindowInfo(image, IWI_HBI)))), 0);
  LPHISTOGRAMGRAPH g = Graph();
  EXPECT_EQ(g->colourBar, HGLOBAL());
  // The split of 9 passed at creation isn't kept in this mode.
  EXPECT_EQ(g->lightnessSplit, 0u);
  // Without the colour bar the left margin is smaller: 20 + (300 - 22 - 256) / 2 = 31.
  EXPECT_EQ(g->plotLeft, 20 + (300 - 22 - 256) / 2);
  GlobalUnlock(graph);
}

// --- Look-up tables ---

TEST_F(HistogramLutTest, PredefinedTablesFollowTheirRules) {
  HWND w = NewImage(RgbDib(4, 4, GreyColours(), [](int x, int) { return x; }));
  // Three bands of 256 / 3 = 85 entries cover 0 to 254, which leaves entry 255 over.
  ASSERT_EQ(ApplyRectangleLut(w, 3, FALSE), 0);
  auto e = Entries(ImagePalette(w));
  EXPECT_EQ(e[0].peRed, 0);
  EXPECT_EQ(e[41].peRed, 0);
  EXPECT_EQ(e[42].peRed, 255) << "42 black, 43 white in each band of 85";
  EXPECT_EQ(e[84].peBlue, 255);
  EXPECT_EQ(e[85].peGreen, 0);
  EXPECT_EQ(e[255].peRed, 0) << "past the last band";

  // Seventeen bands of 256 / 17 = 15 entries, one more than the 16 rows of colours, so the last
  // band has to wrap round to row 0. Entry 255 is again left over.
  ASSERT_EQ(ApplyRectangleLut(w, 17, TRUE), 0);
  e = Entries(ImagePalette(w));
  EXPECT_EQ(e[15].peRed, 0);
  EXPECT_EQ(e[15].peBlue, 127) << "band 1 (entries 15..29) is row 1";
  EXPECT_EQ(e[16 * 15].peRed, 0) << "band 16 uses row 0 again";
  EXPECT_EQ(e[254].peRed, 0);
  EXPECT_EQ(e[255].peRed + e[255].peGreen + e[255].peBlue, 0) << "the trailing entry";
  EXPECT_EQ(e[15 * 15].peRed, 255) << "band 15 is row 15, red";

  ASSERT_EQ(ApplySpiralLut(w, 1, 2), 0);
  e = Entries(ImagePalette(w));
  EXPECT_EQ((std::array<int, 3>{e[0].peRed, e[0].peGreen, e[0].peBlue}),
            (std::array<int, 3>{254, 127, 0}));
  EXPECT_EQ((std::array<int, 3>{e[255].peRed, e[255].peGreen, e[255].peBlue}),
            (std::array<int, 3>{253, 123, 254}));

  ASSERT_EQ(ApplySawtoothLut(w, 16, TRUE), 0);
  e = Entries(ImagePalette(w));
  EXPECT_EQ(e[0].peRed + e[0].peGreen + e[0].peBlue, 0) << "entry 0 black";
  DWORD hls = 0;
  // The hue is read from the last entry of a group, since a black entry such as 0 has none. The
  // tolerance of 1 covers rounding to bytes and back.
  RgbToHls(RGB(e[15].peRed, e[15].peGreen, e[15].peBlue), &hls);
  EXPECT_NEAR(int(hls & 0xFF), 0, 1) << "entries 0..15 share hue 0";
  RgbToHls(RGB(e[31].peRed, e[31].peGreen, e[31].peBlue), &hls);
  EXPECT_NEAR(int(hls & 0xFF), 16, 1) << "entries 16..31 hue 16";

  // Two ramps of 128 entries each climb in steps of 2, so entry 1 is 2 and entry 128 starts again
  // at 0.
  ASSERT_EQ(ApplySawtoothLut(w, 2, FALSE), 0);
  e = Entries(ImagePalette(w));
  EXPECT_EQ(e[1].peRed, 2);
  EXPECT_EQ(e[128].peRed, 0) << "the ramp restarts at n / k";

  ASSERT_EQ(ApplyStandardMonoLut(w), 0);
  e = Entries(ImagePalette(w));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(e[i].peGreen, i);
}

TEST_F(HistogramLutTest, ABuilderWithoutMemoryLeavesThePaletteAndNothingBehind) {
  HWND w = NewImage(RgbDib(4, 4, GreyColours(), [](int x, int) { return x; }));
  const std::function<WORD()> builders[] = {
      [&] { return ApplyRectangleLut(w, 5, TRUE); }, [&] { return ApplySawtoothLut(w, 8, TRUE); },
      [&] { return ApplySawtoothLut(w, 8, FALSE); }, [&] { return ApplySpiralLut(w, 2, 1); },
      [&] { return ApplyStandardMonoLut(w); }};
  const auto before = Entries(ImagePalette(w));
  const int blocks = LiveBlocks(), locks = HeldLocks();
  for (size_t b = 0; b < std::size(builders); ++b) {
    // Boxes of the libraries and of the builder answered as they come.
    AnswerBoxes(3);
    WORD result;
    {
      MemoryFaults faults;
      // From the first one on, each global allocation fails, so a builder can't get its new table
      // and must give up before it touches the palette.
      faults.FailFrom(1, FaultHeap::Global);
      result = builders[b]();
    }
    EXPECT_NE(result, 0) << b;
    const auto after = Entries(ImagePalette(w));
    // Compares 4 bytes per entry, the flags included.
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * 4), 0) << b;
    EXPECT_EQ(LiveBlocks(), blocks) << b;
    EXPECT_EQ(HeldLocks(), locks) << b;
  }
}

TEST_F(HistogramLutTest, AHueSawtoothWithStepZeroEndsAsStepOne) {
  // A step of 0 must produce the same block as a step of 1, byte for byte, entry count and flags
  // included.
  HGLOBAL zero = MakeHueSawtoothPalette(0, 256, 0), one = MakeHueSawtoothPalette(1, 256, 0);
  ASSERT_TRUE(zero && one);
  EXPECT_EQ(Bytes(zero), Bytes(one));
  GlobalFree(zero);
  GlobalFree(one);
}

TEST_F(HistogramLutTest, AWorksheetTableWithoutAWorksheetIsReportedOnceAndChangesNothing) {
  HWND w = NewImage(RgbDib(4, 4, GreyColours(), [](int x, int) { return x; }));
  // Set to null here, so the result doesn't depend on what the fixture or another test left in the
  // global.
  hWndDW = HWND();
  const auto before = Entries(ImagePalette(w));
  ExpectBoxes(1, [&] { EXPECT_EQ(ApplyWorksheetLut(w, 1, 2, 3), IDS_INTERNALERROR); });
  EXPECT_NE(boxes.back().text.find("hWndDW is NULL"), std::string::npos) << boxes.back().text;
  const auto after = Entries(ImagePalette(w));
  EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * 4), 0);
}

TEST_F(HistogramLutTest, AThresholdShowsInItsColourOverTheDialogsPalette) {
  HWND w = NewImage(RgbDib(4, 4, GreyColours(), [](int x, int) { return x; }));
  ThresholdDialogState state{};
  // The grey ramp that the marks are laid over; entries outside the ranges keep its values, as
  // entry 9 does.
  state.logPalette = CREATEMONOPALDATA(1, 256, 0);
  // Selects which element of edits is shown, so colour and ranges are set up in edits[1].
  state.current = 1;
  state.edits[1].fillColor = RGB(0, 255, 0);
  state.edits[1].pairCount = 2;
  state.edits[1].pairs = GlobalAlloc(GHND, 2 * sizeof(ThresholdPair));
  auto* pairs = static_cast<ThresholdPair*>(GlobalLock(state.edits[1].pairs));
  // Both ends of a pair belong to the range: 12 is marked and 13 isn't.
  pairs[0] = {10, 12};
  pairs[1] = {250, 255};
  GlobalUnlock(state.edits[1].pairs);
  // No window is passed: the palette changed is that of ActiveImageWindow, set by NewImage. A grey
  // image needs no position map, hence the null.
  ASSERT_TRUE(ShowThresholdInPalette(nullptr, TRUE, &state));
  auto e = Entries(ImagePalette(w));
  EXPECT_EQ(e[9].peGreen, 9);
  // Puts red and green in one number, so 0xFF means red 0 and green 255.
  for (int v : {10, 11, 12, 250, 255}) EXPECT_EQ((e[v].peRed << 8) | e[v].peGreen, 0xFF) << v;
  EXPECT_EQ(e[13].peRed, 13);

  // A colour image marks palette indices through the position map.
  WORD map[256];
  for (int i = 0; i < 256; ++i) map[i] = WORD(255 - i);
  // The ranges now count positions, which the map turns into indices: 10 becomes 245 and 255
  // becomes 0. Entry 10, green after the first call, must be grey again, so each call starts from
  // the dialog's palette and not from the last result.
  ASSERT_TRUE(ShowThresholdInPalette(map, FALSE, &state));
  e = Entries(ImagePalette(w));
  EXPECT_EQ(e[10].peRed, 10) << "position 10 is index 245";
  EXPECT_EQ(e[245].peGreen, 255);
  EXPECT_EQ(e[245].peRed, 0);
  EXPECT_EQ(e[0].peGreen, 255) << "position 255";
  GlobalFree(state.edits[1].pairs);
  GlobalFree(state.logPalette);
}

TEST_F(HistogramLutTest, CopyingALogicalPaletteClearsTheFlagsAndLeavesTheSource) {
  // The source carries a flag on its entries, so a plain copy of the bytes would fail the check
  // for 0 below.
  HGLOBAL source = CREATEMONOPALDATA(1, 16, PC_RESERVED);
  const auto before = Bytes(source);
  HGLOBAL copy = CopyLogPalette(source);
  ASSERT_TRUE(copy);
  const auto bytes = Bytes(copy);
  ASSERT_EQ(bytes.size(), 4u + 64u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(bytes[4 + 4 * i], i * 17 > 255 ? 255 : bytes[4 + 4 * i]);
    // The fourth byte of a PALETTEENTRY is its flags.
    EXPECT_EQ(bytes[4 + 4 * i + 3], 0);
  }
  EXPECT_EQ(Bytes(source), before);
  GlobalFree(copy);
  GlobalFree(source);
}

// --- Pixel remapping ---

TEST_F(HistogramLutTest, RemappingBurnsTheGreenOfEachColourIntoThePixels) {
  HWND w = NewImage(RgbDib(9, 3, GreyColours(), [](int x, int y) { return x * 20 + y; }));
  const auto pixels = Pixels(DisplayDib(w));
  // An identity grey palette changes nothing.
  ASSERT_EQ(BurnPaletteIntoPixels(w), 0);
  EXPECT_EQ(Pixels(DisplayDib(w)), pixels);
  // An inverted table inverts the pixels and leaves a grey ramp.
  ASSERT_EQ(ApplySawtoothLut(w, 1, FALSE), 0);  // identity again
  std::vector<COLORREF> inverted;
  // Red and blue are constant, so the pixels can come out inverted only if the green is what gets
  // burnt in.
  for (int i = 0; i < 256; ++i) inverted.push_back(RGB(0, 255 - i, 7));
  HPALETTE hpal = ImagePalette(w);
  std::vector<PALETTEENTRY> e;
  for (COLORREF c : inverted) e.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
  // Changes the entries in place, so the record's palette handle stays valid.
  SetPaletteEntries(hpal, 0, 256, e.data());
  ASSERT_EQ(BurnPaletteIntoPixels(w), 0);
  const auto burnt = Pixels(DisplayDib(w));
  // A pixel of 20 looks up green 235 and becomes 235.
  for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(burnt[i], 255 - pixels[i]) << i;
  const auto grey = Entries(hpal);
  // The palette must return to the identity, otherwise the inversion would be applied a second
  // time on display.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(grey[i].peRed, i);
  // The processing DIB follows.
  EXPECT_EQ(Pixels(HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI)))), burnt);
}

TEST_F(HistogramLutTest, ValuesPastAShortColourTableBecomeZero) {
  // A 16-entry table and pixels up to 40.
  HGLOBAL dib = RgbDib(41, 1, GreyColours(16), [](int x, int) { return x; });
  HPALETTE hpal = PaletteOf(GreyColours(16));
  // Turns the DIB's colours into palette indices first, the form in which NewImage also leaves a
  // display DIB.
  ASSERT_EQ(RGBTOPALCOLORS(dib, hpal), 0);
  ASSERT_EQ(RemapPixelsThroughPalette(dib, hpal), 0);
  const auto out = Pixels(dib);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(out[x], x);
  // Values 16 to 40 have no entry in the table, and looking them up would read past its end.
  for (int x = 16; x <= 40; ++x) EXPECT_EQ(out[x], 0) << x;
  DeleteObject(hpal);
  GlobalFree(dib);
}

TEST_F(HistogramLutTest, AFailedRemapLeavesPixelsTableAndPaletteAsTheyWere) {
  HWND w = NewImage(RgbDib(32, 8, GreyColours(), [](int x, int y) { return x * 8 + y; }));
  std::vector<PALETTEENTRY> e;
  // An inverted green makes a partly done remap visible; with an identity ramp changed and
  // unchanged pixels would look alike.
  for (int i = 0; i < 256; ++i) e.push_back({BYTE(i), BYTE(255 - i), 3, 0});
  SetPaletteEntries(ImagePalette(w), 0, 256, e.data());
  const auto dib = Bytes(DisplayDib(w));
  const int blocks = LiveBlocks(), locks = HeldLocks();
  int failures = 0;
  for (unsigned k = 1; k < 30; ++k) {
    const size_t seen = boxes.size();
    AnswerBoxes(1);
    WORD result;
    {
      MemoryFaults faults;
      faults.FailNth(k, FaultHeap::Global);
      result = RemapPixelsThroughPalette(DisplayDib(w), ImagePalette(w));
    }
    // Leaves before the comparisons, because the successful run has changed the pixels and the
    // palette.
    if (result == 0) break;
    ++failures;
    EXPECT_LE(boxes.size(), seen + 1) << k;
    // Covers the header and colour table as well as the pixels.
    EXPECT_EQ(Bytes(DisplayDib(w)), dib) << k;
    const auto now = Entries(ImagePalette(w));
    EXPECT_EQ(std::memcmp(now.data(), e.data(), 256 * 4), 0) << k;
    EXPECT_EQ(LiveBlocks(), blocks) << k;
    EXPECT_EQ(HeldLocks(), locks) << k;
  }
  EXPECT_GE(failures, 1);
}

TEST_F(HistogramLutTest, ColourToMonoRefusesGreyAndDeepImages) {
  HWND grey = NewImage(RgbDib(4, 4, GreyColours(), [](int x, int) { return x; }));
  ExpectBoxes(1, [&] { EXPECT_EQ(ConvertColorToMono(grey), IDS_NEEDCOLOR); });
  EXPECT_NE(boxes.back().text.find("8 or 24 bit color"), std::string::npos);
  HWND deep = NewImageWindow();
  LPIMAGEPRIVDATA p = LockImageRecord(deep);
  // Just hbi is set, so the refusal has to rest on the processing DIB and not on a palette or
  // display DIB.
  p->hbi = NEWDIB(0, 4, 4, 24, HGLOBAL());
  UnlockImageRecord(deep);
  ExpectBoxes(1, [&] { EXPECT_EQ(ConvertColorToMono(deep), IDS_NEEDCOLOR); });
}

// --- Contrast ---

TEST_F(HistogramLutTest, ContrastTablesStretchInvertAndRefuseAnEmptyRange) {
  struct Case {
    short oldStart, oldEnd, newStart, newEnd;
    std::vector<std::pair<int, int>> points;  // v, t[v]
  };
  const Case cases[] = {
      {0, 255, 0, 255, {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}},
      {50, 100, 0, 255, {{0, 0}, {49, 0}, {50, 0}, {75, 127}, {100, 254}, {101, 255}, {255, 255}}},
      {0, 255, 255, 0, {{0, 255}, {1, 254}, {128, 127}, {255, 0}}},
      {10, 20, 200, 100, {{5, 200}, {15, 150}, {20, 100}, {21, 100}}},
  };
  for (const Case& c : cases) {
    WORD t[256];
    ASSERT_EQ(BuildContrastTable(t, c.oldStart, c.oldEnd, c.newStart, c.newEnd), 0);
    for (auto [v, expected] : c.points)
      EXPECT_EQ(t[v], expected) << c.oldStart << "-" << c.oldEnd << " onto " << c.newStart << "-"
                                << c.newEnd << " at " << v;
  }
  WORD t[256];
  // Equal ends would make the slope's divisor 0, so the range is refused with an error code.
  EXPECT_EQ(BuildContrastTable(t, 9, 9, 0, 255), IDS_INTERNALERROR);
}

}  // namespace

namespace {

// Every look-up path against the plain loop: every value through tables of
// several kinds, at widths around each path's step and odd offsets.
TEST(PixelRowLookup, EveryPathMatchesThePlainLoop) {
  // Identity, inversion, a scrambled permutation and a hard step. The permutation gives each value
  // its own result, so a lookup in the wrong part of the table can't go unnoticed.
  std::vector<std::array<BYTE, 256>> tables(4);
  for (int v = 0; v < 256; ++v) {
    tables[0][v] = BYTE(v);
    tables[1][v] = BYTE(255 - v);
    tables[2][v] = BYTE((v * 97 + 13) & 0xFF);
    tables[3][v] = BYTE(v < 128 ? 0 : 255);
  }
  // The 64 spare bytes leave room for the largest offset, 31, at the full width of 4096.
  std::vector<BYTE> from(4096 + 64);
  for (size_t i = 0; i < from.size(); ++i) from[i] = BYTE(i * 7 + i / 256);
  const decltype(&MapPixelRow) paths[] = {&MapPixelRowScalar, &MapPixelRowSsse3, &MapPixelRowAvx2,
                                          &MapPixelRow};
  int checked = 0;
  for (int p = 0; p < 4; ++p) {
    // Paths 0 to 2 are fixed implementations and are skipped where the processor can't run them.
    // Index 3 is the general entry point and is tested everywhere.
    if (p < 3 && !MapPixelRowPathSupported(p)) continue;
    ++checked;
    for (const auto& table : tables)
      for (size_t offset : {0u, 1u, 7u, 31u})
        for (uint64_t width : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 100u, 4096u}) {
          // One byte of 0xA5 on either side of the target catches a write outside the row, since
          // the whole vectors are compared. Starting at to + 1 also moves the target off its
          // natural alignment.
          std::vector<BYTE> to(width + 2, 0xA5), expected(width + 2, 0xA5);
          for (uint64_t x = 0; x < width; ++x) expected[x + 1] = table[from[offset + x]];
          paths[p](from.data() + offset, to.data() + 1, width, table.data());
          ASSERT_EQ(to, expected) << "path " << p << " offset " << offset << " width " << width;
        }
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
