// The bar painter on a memory device context, read back by pixels.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "percio_internal.h"

namespace {

// Paints the progress bar into an off-screen bitmap and compares the pixels with positions worked
// out by hand. A Canvas owns the device context; a test passes its dc() and rect() to
// PaintProgressBar and then reads the result through at() and Count(). LabelBox() measures the
// percentage text on that same context, so that label pixels can be told from plain bar and
// background. With the outline on, the bar lies one pixel inside the rectangle, so the expected
// split is computed from the inner size.
constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kBar = RGB(0, 0, 200);
// Not passed to the painter: this is the outline colour it is expected to use by itself.
constexpr COLORREF kPen = RGB(0, 0, 0);

// A 24-bit memory bitmap to paint on.
class Canvas {
 public:
  Canvas(int width, int height) : rect_{0, 0, width, height} {
    dc_ = CreateCompatibleDC(HDC());
    bitmap_ = CreateBitmap(width, height, 1, 24, nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  // The bitmap must be deselected first, because GDI does not delete a bitmap that is still
  // selected into a device context.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  const RECT& rect() const { return rect_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
  // The label's box for percent in the rectangle inside the outline.
  RECT LabelBox(WORD percent, const RECT& inner) const {
    // Large enough for the biggest WORD: "65535%" and its terminator take 7 bytes.
    char label[8];
    int n = std::snprintf(label, sizeof label, "%u%%", unsigned(percent));
    DWORD extent = GetTextExtent(dc_, label, n);
    // Centres with truncating division: a 30-wide label in columns 1 to 118 starts at 1 + 88 / 2 =
    // 45.
    int x = inner.left + (inner.right - inner.left - int(LOWORD(extent))) / 2;
    int y = inner.top + (inner.bottom - inner.top - int(HIWORD(extent))) / 2;
    return RECT{x, y, x + int(LOWORD(extent)), y + int(HIWORD(extent))};
  }
  // How many pixels of colour c lie in the columns [x0, x1) and rows [y0, y1).
  int Count(COLORREF c, int x0, int x1, int y0, int y1) const {
    // The upper bounds are excluded, so counts on either side of a split never share a pixel.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) == c;
    return n;
  }

 private:
  RECT rect_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST(BarPainter, HorizontalLabelReadsInBothColoursAcrossTheBoundary) {
  Canvas c(120, 24);
  EXPECT_EQ(PaintProgressBar(c.dc(), c.rect(), 50, kBack, kBar, 0), 0);
  RECT inner{1, 1, 119, 23};
  // 50 * 118 / 100 is 59, so columns 1 to 59 are bar and background starts at 60.
  int split = 1 + 50 * 118 / 100;
  RECT label = c.LabelBox(50, inner);
  // The label must straddle the split, or the counts below would cover empty ranges.
  ASSERT_LT(label.left, split);
  ASSERT_GT(label.right, split);
  // The outline in the pen's colour.
  for (int x = 0; x < 120; ++x) {
    EXPECT_EQ(c.at(x, 0), kPen) << x;
    EXPECT_EQ(c.at(x, 23), kPen) << x;
  }
  EXPECT_EQ(c.at(0, 12), kPen);
  EXPECT_EQ(c.at(119, 12), kPen);
  // Outside the label each part is one colour.
  for (int y = 1; y < 23; ++y)
    for (int x = 1; x < 119; ++x) {
      if (Inside(label, x, y)) continue;
      ASSERT_EQ(c.at(x, y), x < split ? kBar : kBack) << x << "," << y;
    }
  // Inside it, the label shows in the other part's colour on each side.
  EXPECT_GT(c.Count(kBack, label.left, split, label.top, label.bottom), 0);
  EXPECT_GT(c.Count(kBar, split, label.right, label.top, label.bottom), 0);
  // The two colours fill the whole area, so there are no blended pixels at the edges of the text.
  EXPECT_EQ(c.Count(kBar, label.left, split, label.top, label.bottom) +
                c.Count(kBack, label.left, split, label.top, label.bottom),
            (split - label.left) * (label.bottom - label.top));
}

TEST(BarPainter, VerticalBarFillsFromTheBottom) {
  Canvas c(30, 100);
  EXPECT_EQ(PaintProgressBar(c.dc(), c.rect(), 30, kBack, kBar, PBS_VERTICAL), 0);
  // 30 * 98 / 100 truncates to 29, so rows 70 to 98 are filled.
  int split = 99 - 30 * 98 / 100;
  RECT label = c.LabelBox(30, RECT{1, 1, 29, 99});
  // Keeps column 1 clear of the label, so it can be read from top to bottom.
  ASSERT_GT(label.left, 1);
  for (int y = 1; y < 99; ++y) EXPECT_EQ(c.at(1, y), y < split ? kBack : kBar) << y;
  EXPECT_EQ(c.at(15, 98), kBar);
  EXPECT_EQ(c.at(15, 1), kBack);
}

TEST(BarPainter, OneColourStyleTakesItsColourBits) {
  struct Case {
    WORD bits;
    COLORREF label;
  };
  // In these cases 4 gives red, 2 green and 1 blue, at 127, or at 255 when 8 is added.
  for (Case k : {Case{0x0C, RGB(255, 0, 0)}, Case{0x02, RGB(0, 127, 0)}, Case{0x09, RGB(0, 0, 255)},
                 Case{0x07, RGB(127, 127, 127)}}) {
    Canvas c(120, 24);
    PaintProgressBar(c.dc(), c.rect(), 50, kBack, kBar, WORD(PBS_ONECOLOUR | k.bits));
    int split = 1 + 50 * 118 / 100;
    RECT label = c.LabelBox(50, RECT{1, 1, 119, 23});
    int h0 = label.top, h1 = label.bottom;
    EXPECT_GT(c.Count(k.label, label.left, split, h0, h1), 0) << k.bits;
    EXPECT_GT(c.Count(k.label, split, label.right, h0, h1), 0) << k.bits;
    EXPECT_EQ(c.Count(kBack, label.left, split, h0, h1), 0) << k.bits;
    EXPECT_EQ(c.Count(kBar, split, label.right, h0, h1), 0) << k.bits;
  }
}

TEST(BarPainter, WithoutOutlineTheFillReachesTheEdges) {
  Canvas c(100, 20);
  EXPECT_EQ(PaintProgressBar(c.dc(), c.rect(), 40, kBack, kBar, PBS_NOOUTLINE), 0);
  EXPECT_EQ(c.at(0, 0), kBar);
  EXPECT_EQ(c.at(39, 19), kBar);
  EXPECT_EQ(c.at(40, 0), kBack);
  EXPECT_EQ(c.at(99, 19), kBack);
}

TEST(BarPainter, AboveHundredPaintsAsHundredAndSaysSo) {
  Canvas full(100, 20), over(100, 20);
  EXPECT_EQ(PaintProgressBar(full.dc(), full.rect(), 100, kBack, kBar, 0), 0);
  // The excess is reported in the return value, yet the bar is still painted.
  EXPECT_EQ(PaintProgressBar(over.dc(), over.rect(), 150, kBack, kBar, 0), 33288);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(over.at(x, y), full.at(x, y)) << x << "," << y;
  EXPECT_EQ(over.at(1, 1), kBar);
  EXPECT_EQ(over.at(98, 18), kBar);
}

TEST(BarPainter, ZeroIsAllBackgroundAndTheColoursAreRestored) {
  Canvas c(100, 20);
  // Unusual colours, so a context left with the painter's own colours would be noticed.
  SetTextColor(c.dc(), RGB(1, 2, 3));
  SetBkColor(c.dc(), RGB(4, 5, 6));
  PaintProgressBar(c.dc(), c.rect(), 0, kBack, kBar, 0);
  EXPECT_EQ(GetTextColor(c.dc()), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(c.dc()), RGB(4, 5, 6));
  RECT label = c.LabelBox(0, RECT{1, 1, 99, 19});
  // A bar-coloured pixel outside the label would leave the sum short of 1764.
  EXPECT_EQ(c.Count(kBack, 1, 99, 1, 19) +
                c.Count(kBar, label.left, label.right, label.top, label.bottom),
            98 * 18);
  EXPECT_GT(c.Count(kBar, label.left, label.right, label.top, label.bottom), 0)
      << "the label shows";
}

}  // namespace
