// The page geometry of an image: margins in device units, the destination
// rectangle of each fit mode, and the typed margin and scale texts.
#include "printout_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using printout::ImageLayoutSettings;
using printout::PageMetrics;

// Gives "left,top,right,bottom", so one comparison covers the rectangle and a failure prints all
// four sides.
std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Margins are in hundredths of an inch, in the order left, top, right, bottom. The other settings
// keep their defaults.
ImageLayoutSettings Margins(short l, short t, short r, short b) {
  ImageLayoutSettings s;
  printout::SetLayoutDefaults(s);
  s.leftMargin = l;
  s.topMargin = t;
  s.rightMargin = r;
  s.bottomMargin = b;
  return s;
}

// Letter at 300 dpi on the PDF printer: a quarter inch is not printable.
constexpr PageMetrics kLetter300{300, 300, 2400, 3150, true, 2550, 3300};
// The same paper at twice the resolution, used where the best-fit products have to outgrow 32
// bits.
constexpr PageMetrics kLetter600{600, 600, 4800, 6300, true, 5100, 6600};

// Half an inch at 300 dpi is 150 dots. The unprintable edge is (2550 - 2400) / 2 = 75, so the left
// side is 150 - 75 = 75 and the right is 2400 - 75 = 2325. In the third case the vertical edge is
// 37.5, cut to 37: the top is 150 - 37 = 113 and the bottom 1575 - (300 - 37) = 1312.
TEST(PageLayoutTest, MarginsAreMeasuredFromThePapersEdge) {
  struct Case {
    const char* what;
    PageMetrics m;
    ImageLayoutSettings s;
    const char* rect;
  } cases[] = {
      {"half inch all round", kLetter300, Margins(50, 50, 50, 50), "75,75,2325,3075"},
      {"no physical size: the printable area is the paper",
       PageMetrics{300, 300, 2400, 3150, false, 0, 0}, Margins(50, 50, 50, 50),
       "150,150,2250,3000"},
      {"each margin by its own resolution, odd offsets rounded down",
       PageMetrics{300, 150, 2400, 1575, true, 2550, 1650}, Margins(100, 100, 25, 200),
       "225,113,2400,1312"},
      {"margins wider than the page leave an empty rectangle", kLetter300,
       Margins(1000, 50, 1000, 50), "2925,75,-525,3075"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(printout::MarginRect(c.m, c.s)), c.rect) << c.what;
}

// Best fit of 4000 x 2000 into 2250 x 3000 takes the full width and a height of 2250 * 2000 / 4000
// = 1125, so the bottom is 75 + 1125 = 1200. The tall 600 dpi case involves 6000 * 2000 * 600, or
// 7.2 billion, which a 32-bit product cannot hold. With no room the result collapses to a point at
// the top-left margin. Scale mode does not clip: 1600 rows at 200% end at 75 + 3200 = 3275, below
// the margin at 3075.
TEST(PageLayoutTest, EachFitModePlacesTheImage) {
  struct Case {
    const char* what;
    PageMetrics m;
    RECT margins;
    short fit, xScale, yScale;
    LONG w, h;
    const char* rect;
  } cases[] = {
      {"best fit, wider than the margins: the height shrinks", kLetter300, {75, 75, 2325, 3075},
       1, 100, 100, 4000, 2000, "75,75,2325,1200"},
      {"best fit, taller: the width shrinks", kLetter300, {75, 75, 2325, 3075}, 1, 100, 100,
       1000, 2000, "75,75,1575,3075"},
      {"best fit, the margins' own aspect: right recomputed to the same", kLetter300,
       {75, 75, 2325, 3075}, 1, 100, 100, 750, 1000, "75,75,2325,3075"},
      {"best fit keeps the aspect on paper when the resolutions differ",
       PageMetrics{300, 150, 600, 300, false, 0, 0}, {0, 0, 600, 300}, 1, 100, 100, 100, 200,
       "0,0,300,300"},
      {"best fit beyond 32 bits, tall", kLetter600, {150, 150, 4650, 6150}, 1, 100, 100, 2000,
       4800, "150,150,2650,6150"},
      {"best fit beyond 32 bits, wide", kLetter600, {150, 150, 4650, 6150}, 1, 100, 100, 4800,
       2000, "150,150,4650,2025"},
      {"best fit into margins that leave no room draws nothing", kLetter300,
       {2925, 75, -525, 3075}, 1, 100, 100, 640, 480, "2925,75,2925,75"},
      {"stretch: the margin rectangle", kLetter300, {75, 75, 2325, 3075}, 2, 100, 100, 10, 10,
       "75,75,2325,3075"},
      {"scale 100%: a printer pixel per image pixel from the top-left margin", kLetter300,
       {75, 75, 2325, 3075}, 3, 100, 100, 640, 480, "75,75,715,555"},
      {"scale 50% across, 200% down, past the right and bottom margins", kLetter300,
       {75, 75, 2325, 3075}, 3, 50, 200, 640, 1600, "75,75,395,3275"},
  };
  for (const Case& c : cases) {
    ImageLayoutSettings s = Margins(50, 50, 50, 50);
    // The rectangle is given directly, so the half-inch margins beside it play no part in the
    // expected results.
    s.marginRect = c.margins;
    s.fitMode = c.fit;
    s.xScale = c.xScale;
    s.yScale = c.yScale;
    EXPECT_EQ(Str(printout::ImageDestRect(c.m, s, c.w, c.h)), c.rect) << c.what;
  }
}

class PrinterPageTest : public PrintoutTest {};

// Answers 0 to every escape, so the query for the physical page size fails and the printable area
// has to serve as the paper.
int NoEscapes(HDC, int, int, const void*, void*) { return 0; }

TEST_F(PrinterPageTest, MarginsOfTheRealPrinterWithAndWithoutItsPaperSize) {
  UsePdfPrinter(300);
  HDC dc = CreateDC("PDFPRINT", "PDF Printer", "PDF:", nullptr);
  ASSERT_TRUE(dc);
  ImageLayoutSettings s = Margins(50, 50, 50, 50);
  // Must come before ComputeImageDestRect, which works from the marginRect stored here. The
  // printer reports the metrics of kLetter300, hence the same numbers as in the tables above.
  printout::ComputeMarginRect(dc, s);
  EXPECT_EQ(Str(s.marginRect), "75,75,2325,3075");
  RECT dest;
  printout::ComputeImageDestRect(dc, s, 4000, 2000, &dest);
  EXPECT_EQ(Str(dest), "75,75,2325,1200");
  // A driver that does not say how big its paper is.
  printout::testing::SetEscapeProc(&NoEscapes);
  printout::ComputeMarginRect(dc, s);
  EXPECT_EQ(Str(s.marginRect), "150,150,2250,3000");
  DeleteDC(dc);
}

// Values are cut, not rounded: 1.999 gives 199 and 10 cm, 3.937 inches, gives 393. Yet 0.29 must
// give 29, although 0.29 * 100 in binary floating point falls just below it. The unit counts as
// "cm" or "CM" only, so "2.5Cm" reads as 2.5 inches. "1e3" stops at the e and is 1 inch. 0.001 is
// positive but comes to zero hundredths, so it is refused.
TEST(LayoutTextTest, MarginTextsInInchesOrCentimetres) {
  struct Case {
    const char* text;
    int hundredths;  // 0: refused
  } cases[] = {
      {"0.50", 50},    {"1", 100},        {"1.00\"", 100},  {"2.5cm", 98},    {"2.5 CM", 98},
      {"10 cm", 393},  {"2.5Cm", 250},    {"0.29", 29},     {"1.999", 199},   {"  .5", 50},
      {"+3", 300},     {"1e3", 100},      {"327.67", 32767}, {"327.68", 0},   {"99999999", 0},
      {"0", 0},        {"0.001", 0},      {"-1", 0},        {"abc", 0},       {"", 0},
      {".", 0},        {"cm", 0},
  };
  for (const Case& c : cases) {
    // A value no accepted text can produce, so a success that forgets to store its result is
    // caught.
    short value = -7;
    const bool ok = printout::ReadMarginText(c.text, &value);
    EXPECT_EQ(ok, c.hundredths != 0) << c.text;
    if (ok) {
      EXPECT_EQ(value, c.hundredths) << c.text;
    }
  }
}

// Reading stops at the first character that is not a digit, so "12abc" is 12. The upper limit is
// the largest short, 32767.
TEST(LayoutTextTest, ScaleTextsAreWholePercentsFromOne) {
  struct Case {
    const char* text;
    int percent;  // 0: refused
  } cases[] = {{"100", 100}, {" 7", 7},   {"12abc", 12}, {"32767", 32767}, {"32768", 0},
               {"0", 0},     {"-5", 0},   {"abc", 0},    {"", 0},          {"+", 0}};
  for (const Case& c : cases) {
    short value = -7;
    const bool ok = printout::ReadScaleText(c.text, &value);
    EXPECT_EQ(ok, c.percent != 0) << c.text;
    if (ok) {
      EXPECT_EQ(value, c.percent) << c.text;
    }
  }
}

TEST(LayoutTextTest, MarginsShowAsInchesWithTwoDecimals) {
  struct Case {
    short value;
    const char* text;
  } cases[] = {{50, "0.50\""}, {100, "1.00\""}, {98, "0.98\""}, {1234, "12.34\""}, {5, "0.05\""}};
  for (const Case& c : cases) {
    // The longest margin, 327.67 with its inch mark, takes 7 characters and a terminator.
    char text[16];
    printout::FormatMargin(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

}  // namespace
