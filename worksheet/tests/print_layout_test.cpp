// The layout of a printed table: bands across, pages down, and what each
// page holds, from plain numbers. Most cases use a page of 20 lines of 10
// pixels and 8 columns of 50 pixels (10 characters of 5).
#include <print_layout.h>
#include <tabrin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tabrin::LayOutPrint;
using tabrin::PrintLayout;
using tabrin::PrintLayoutInput;

// Neither kPrintOnEachPage nor kPrintFullPrecision is in this set, because both change the
// arithmetic of a whole layout; the tests that need them add them by hand.
constexpr DWORD kAllHeaders = tabrin::kPrintPageTitle | tabrin::kPrintColumnNumbers |
                              tabrin::kPrintColumnTitles | tabrin::kPrintRowNumbers |
                              tabrin::kPrintPageNumbers | tabrin::kPrintGridLines;
constexpr DWORD kEachPage = tabrin::kPrintOnEachPage;

// What the tests compare of a band. Pixel positions are left out and checked one by one where they
// matter, so a list of bands can be written as plain numbers.
struct BandShape {
  WORD first, last;
  bool labels;
  bool operator==(const BandShape&) const = default;
};

// A page as the tests compare it: its band, its rows and the tops of its
// title, column numbers, column titles, first row and footer (-1: none).
struct PageShape {
  // Pages() and the expected tables fill this by position, so a change in the order of the fields
  // must be made there as well. The running page number is not part of it.
  size_t band;
  DWORD firstRow, rows;
  int title, numbers, titles, rowsTop, footer;
  bool operator==(const PageShape&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. Without it a failed comparison would show raw bytes.
void PrintTo(const PageShape& p, std::ostream* os) {
  *os << "{band " << p.band << ", rows " << p.firstRow << "+" << p.rows << ", title " << p.title
      << ", numbers " << p.numbers << ", titles " << p.titles << ", rowsTop " << p.rowsTop
      << ", footer " << p.footer << "}";
}
void PrintTo(const BandShape& b, std::ostream* os) {
  *os << "{" << b.first << ".." << b.last << (b.labels ? ", labels}" : "}");
}

// Builds the page described at the top, 400 by 200 pixels, starting at cell (0, 0). The default
// last row lies far beyond the sizes used here, so the column sizes decide where the rows end
// unless a test passes or sets a smaller one.
PrintLayoutInput Input(DWORD flags, WORD lastColumn, const std::vector<DWORD>& sizes,
                       WORD lastRow = 0xFFFF) {
  PrintLayoutInput in;
  in.flags = flags;
  in.firstColumn = 0;
  in.firstRow = 0;
  in.lastColumn = lastColumn;
  in.lastRow = lastRow;
  in.widthChars = 10;
  in.averageCharWidth = 5;
  in.lineHeight = 10;
  in.pageWidth = 400;
  in.pageHeight = 200;
  in.columnSizes = sizes;
  return in;
}

std::vector<BandShape> Bands(const PrintLayout& l) {
  std::vector<BandShape> out;
  for (const auto& b : l.bands) out.push_back({b.firstColumn, b.lastColumn, b.rowLabels});
  return out;
}

std::vector<PageShape> Pages(const PrintLayout& l) {
  std::vector<PageShape> out;
  for (const auto& p : l.pages)
    out.push_back(
        {p.band, p.firstRow, p.rowCount, p.titleY, p.numbersY, p.titlesY, p.rowsTop, p.footerY});
  return out;
}

// The pages' row counts, band by band.
std::vector<DWORD> RowCounts(const PrintLayout& l) {
  std::vector<DWORD> out;
  for (const auto& p : l.pages) out.push_back(p.rowCount);
  return out;
}

TEST(PrintLayout, HeadersOnEachBandsFirstPageAndRowLabelsOnTheFirstBandOnly) {
  // 12 columns of 50 rows with every header: 5 header lines and 2 footer
  // lines, so a first page holds 13 rows and a following page 17 (its
  // first line stays free).
  const std::vector<DWORD> sizes(12, 50);
  const PrintLayout l = LayOutPrint(Input(kAllHeaders, 11, sizes));
  // Eight places of 50 pixels fit across 400. The row labels use one in the first band, which
  // leaves columns 0 to 6; the other five columns fit in the second band.
  EXPECT_EQ(Bands(l), (std::vector<BandShape>{{0, 6, true}, {7, 11, false}}));
  // A page has 200 / 10 = 20 lines. The first holds 20 - 5 - 2 = 13 rows, the following ones 20 -
  // 1 - 2 = 17, and 13 + 17 + 17 + 3 = 50. Free lines follow the title (at 10) and the column
  // titles (at 40), and one precedes the footer (at 180). The second band starts again at row 0.
  const std::vector<PageShape> expected = {
      {0, 0, 13, 0, 20, 30, 50, 190},   {0, 13, 17, -1, -1, -1, 10, 190},
      {0, 30, 17, -1, -1, -1, 10, 190}, {0, 47, 3, -1, -1, -1, 10, 190},
      {1, 0, 13, 0, 20, 30, 50, 190},   {1, 13, 17, -1, -1, -1, 10, 190},
      {1, 30, 17, -1, -1, -1, 10, 190}, {1, 47, 3, -1, -1, -1, 10, 190},
  };
  EXPECT_EQ(Pages(l), expected);
  // Numbers run on across bands, so the second band's first page is number 5, not 1.
  for (size_t i = 0; i < l.pages.size(); ++i) EXPECT_EQ(l.pages[i].number, i + 1);

  // The row labels take the first column's place; cells begin one pixel
  // after it, where the grid's left line goes.
  EXPECT_EQ(l.bands[0].labelRight, 50);
  EXPECT_EQ(l.bands[0].cellsLeft, 51);
  EXPECT_EQ(l.bands[0].columns[0].left, 51);
  EXPECT_EQ(l.bands[0].columns[0].right, 101);
  // Without labels the cells still start at 1, which keeps pixel 0 for the left grid line.
  EXPECT_EQ(l.bands[1].cellsLeft, 1);
  EXPECT_EQ(l.bands[1].columns.back().column, 11);
  // Column 11 is the fifth of its band: 1 + 4 * 50 = 201.
  EXPECT_EQ(l.bands[1].columns.back().left, 201);
}

TEST(PrintLayout, OnEachPageRepeatsHeadersAndRowLabels) {
  const std::vector<DWORD> sizes(12, 50);
  const PrintLayout l = LayOutPrint(Input(kAllHeaders | kEachPage, 11, sizes));
  // The labels now take a place in the second band too, but its five columns still fit, so the
  // split between the bands stays the same.
  EXPECT_EQ(Bands(l), (std::vector<BandShape>{{0, 6, true}, {7, 11, true}}));
  // 13 rows first, then 12: headers again and the free first line.
  EXPECT_EQ(RowCounts(l), (std::vector<DWORD>{13, 12, 12, 12, 1, 13, 12, 12, 12, 1}));
  for (const auto& p : l.pages) {
    SCOPED_TRACE(p.number);
    EXPECT_EQ(p.titleY, 0);
    EXPECT_EQ(p.numbersY, 20);
    EXPECT_EQ(p.titlesY, 30);
    // Rows start at 0 in this input, so firstRow == 0 marks the first page of a band. On later
    // pages the free line comes after the five header lines, which moves the rows from 50 to 60.
    EXPECT_EQ(p.rowsTop, p.firstRow == 0 ? 50 : 60);
  }
}

TEST(PrintLayout, HeaderLinesCountOnlyWhatIsAsked) {
  struct Case {
    DWORD flags;
    int title, numbers, titles, rowsTop, footer;
    DWORD firstPageRows;
  };
  // The title takes two lines, its own and a free one. Column numbers and column titles take one
  // each and share a single free line below them, so both together put the rows at 30, and title
  // plus column titles put them at 40. The footer costs two lines at the bottom; row numbers and
  // grid lines cost none.
  const Case cases[] = {
      {0, -1, -1, -1, 0, -1, 20},
      {tabrin::kPrintPageTitle, 0, -1, -1, 20, -1, 18},
      {tabrin::kPrintColumnNumbers, -1, 0, -1, 20, -1, 18},
      {tabrin::kPrintColumnTitles, -1, -1, 0, 20, -1, 18},
      {tabrin::kPrintColumnNumbers | tabrin::kPrintColumnTitles, -1, 0, 10, 30, -1, 17},
      {tabrin::kPrintPageTitle | tabrin::kPrintColumnTitles, 0, -1, 20, 40, -1, 16},
      {tabrin::kPrintPageNumbers, -1, -1, -1, 0, 190, 18},
      {tabrin::kPrintRowNumbers | tabrin::kPrintGridLines, -1, -1, -1, 0, -1, 20},
  };
  // With 100 rows the first page is always full, so its row count shows how many rows it can hold.
  const std::vector<DWORD> sizes(1, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const PrintLayout l = LayOutPrint(Input(c.flags, 0, sizes));
    ASSERT_FALSE(l.pages.empty());
    const auto& p = l.pages[0];
    EXPECT_EQ((PageShape{0, 0, c.firstPageRows, c.title, c.numbers, c.titles, c.rowsTop, c.footer}),
              (PageShape{p.band, p.firstRow, p.rowCount, p.titleY, p.numbersY, p.titlesY, p.rowsTop,
                         p.footerY}));
  }
}

TEST(PrintLayout, FullPrecisionPrintsNineteenPlacesInTwentyFourCharacterColumns) {
  EXPECT_EQ(tabrin::PrintWidthPlaces(tabrin::kPrintFullPrecision, 10, 4), DWWIDTHPLACES(24, 19));
  EXPECT_EQ(tabrin::PrintWidthPlaces(kAllHeaders | tabrin::kPrintFullPrecision, 7, 2),
            DWWIDTHPLACES(24, 19));
  // Without the full precision flag, the width and places passed in come back unchanged.
  EXPECT_EQ(tabrin::PrintWidthPlaces(kAllHeaders, 7, 2), DWWIDTHPLACES(7, 2));

  // 24 characters of 5 pixels: 3 columns of 120 pixels across 400.
  const std::vector<DWORD> sizes(7, 1);
  PrintLayoutInput in = Input(tabrin::kPrintFullPrecision, 6, sizes);
  // The test sets the width itself, as Input() gives 10 characters whatever the flags are.
  in.widthChars = 24;
  const PrintLayout l = LayOutPrint(in);
  EXPECT_EQ(l.columnPixels, 120);
  EXPECT_EQ(Bands(l), (std::vector<BandShape>{{0, 2, false}, {3, 5, false}, {6, 6, false}}));
  EXPECT_EQ(l.bands[0].columns[2].left, 241);
  EXPECT_EQ(l.bands[0].columns[2].right, 361);
}

TEST(PrintLayout, AnEmptyBandPrintsOnePageOfHeaders) {
  // Columns 0-7 are empty, 8 and 9 hold 5 rows; both bands get a page.
  std::vector<DWORD> sizes(10, 0);
  // Without row labels eight columns fit across, so the two filled columns fall exactly into the
  // second band.
  sizes[8] = sizes[9] = 5;
  const DWORD flags = tabrin::kPrintColumnNumbers | tabrin::kPrintPageNumbers;
  const PrintLayout l = LayOutPrint(Input(flags, 9, sizes));
  EXPECT_EQ(Bands(l), (std::vector<BandShape>{{0, 7, false}, {8, 9, false}}));
  EXPECT_EQ(Pages(l),
            (std::vector<PageShape>{{0, 0, 0, -1, 0, -1, 20, 190}, {1, 0, 5, -1, 0, -1, 20, 190}}));
  EXPECT_EQ(l.bands[0].rowCount, 0u);

  // A rectangle whose rows all lie past the columns' ends is empty too.
  PrintLayoutInput in = Input(flags, 9, sizes);
  // Rows count from 0, so a column of 5 rows ends at row 4 and a rectangle from row 5 on finds
  // nothing. Each band still gets its page, with a row count of 0.
  in.firstRow = 5;
  EXPECT_EQ(RowCounts(LayOutPrint(in)), (std::vector<DWORD>{0, 0}));
}

TEST(PrintLayout, OnePageOfRowsAndOneMoreMakeTwoPages) {
  struct Case {
    DWORD rows;
    std::vector<DWORD> counts;
  };
  // With no headers the first page holds 20 rows and a following one 19, since its first line
  // stays free. So 39 rows fill two pages exactly and 40 need a third: 20 + 19 + 1.
  const Case cases[] = {
      {1, {1}}, {19, {19}}, {20, {20}}, {21, {20, 1}}, {39, {20, 19}}, {40, {20, 19, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const std::vector<DWORD> sizes{c.rows};
    const PrintLayout l = LayOutPrint(Input(0, 0, sizes));
    EXPECT_EQ(RowCounts(l), c.counts);
    if (l.pages.size() > 1) {
      EXPECT_EQ(l.pages[1].firstRow, 20u);
      EXPECT_EQ(l.pages[1].rowsTop, 10) << "from the second line";
    }
  }
}

TEST(PrintLayout, TheBandEndsAtItsLongestColumnCutToTheRectangle) {
  const std::vector<DWORD> sizes{3, 9, 0};
  PrintLayoutInput in = Input(0, 2, sizes, 0xFFFF);
  in.firstRow = 2;
  // The longest column has 9 rows, so from row 2 the band runs to row 8, which is 7 rows.
  EXPECT_EQ(Pages(LayOutPrint(in)), (std::vector<PageShape>{{0, 2, 7, -1, -1, -1, 0, -1}}));
  // The last row is included: rows 2, 3 and 4 make 3.
  in.lastRow = 4;
  EXPECT_EQ(Pages(LayOutPrint(in)), (std::vector<PageShape>{{0, 2, 3, -1, -1, -1, 0, -1}}));
  // Columns past the sizes given count as empty.
  const std::vector<DWORD> one{3};
  EXPECT_EQ(RowCounts(LayOutPrint(Input(0, 4, one))), (std::vector<DWORD>{3}));
}

TEST(PrintLayout, AColumnWiderThanThePageTakesABandOfItsOwnCutAtTheEdge) {
  // 100 characters of 5 pixels: 500 pixels on a page of 400.
  const std::vector<DWORD> sizes(3, 2);
  for (DWORD flags : {DWORD{0}, tabrin::kPrintRowNumbers | kEachPage}) {
    SCOPED_TRACE(flags);
    PrintLayoutInput in = Input(flags, 2, sizes);
    in.widthChars = 100;
    const PrintLayout l = LayOutPrint(in);
    // 400 / 500 rounds down to no column across, yet each band must take one, or the layout would
    // never get past the first column.
    EXPECT_EQ(l.columnsPerPage, 0);
    ASSERT_EQ(l.bands.size(), 3u);
    for (size_t b = 0; b < 3; ++b) {
      ASSERT_EQ(l.bands[b].columns.size(), 1u);
      const auto& c = l.bands[b].columns[0];
      EXPECT_EQ(c.column, b);
      EXPECT_LT(c.left, c.right) << "the cells have room";
      EXPECT_LE(c.right, 400);
      if (l.bands[b].rowLabels) {
        // However wide the labels would be, they may take at most half of the 400 pixels, so that
        // the cell keeps some width.
        EXPECT_LE(l.bands[b].labelRight, 200) << "labels share the page";
      }
    }
    EXPECT_EQ(l.bands[0].columns[0].right, 400);
    EXPECT_EQ(l.pages.size(), 3u);
  }
  // Row labels with one column of room leave a column for the cells too.
  PrintLayoutInput in = Input(tabrin::kPrintRowNumbers | kEachPage, 2, sizes);
  in.widthChars = 60;  // 300 pixels: one across
  // The labels would use up the only place across; each band still takes one column, so three
  // columns make three bands.
  EXPECT_EQ(LayOutPrint(in).bands.size(), 3u);
}

TEST(PrintLayout, APageHoldsARowWhenHeadersLeaveNoLine) {
  struct Case {
    const char* what;
    int pageHeight, lineHeight;
    DWORD flags;
  };
  // In each case the lines left for rows come to zero or less on some page. With all headers, 70
  // pixels give 7 - 5 - 2 = 0 lines and 30 give 3 - 5 - 2 = -4. With only a footer, 30 pixels
  // leave 3 - 2 = 1 line, and the free first line takes it from the second page on.
  const Case cases[] = {
      {"headers and footer fill the page", 70, 10, kAllHeaders | kEachPage},
      {"headers overfill the page", 30, 10, kAllHeaders | kEachPage},
      {"only the free first line is left", 30, 10, tabrin::kPrintPageNumbers},
      {"a line taller than the page", 200, 300, 0},
      {"no page at all", 0, 10, kAllHeaders},
  };
  const std::vector<DWORD> sizes{4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintLayoutInput in = Input(c.flags, 0, sizes);
    in.pageHeight = c.pageHeight;
    in.lineHeight = c.lineHeight;
    const PrintLayout l = LayOutPrint(in);
    // A page takes at least one row, so the four rows always come to an end, here on four pages.
    EXPECT_EQ(RowCounts(l), (std::vector<DWORD>{1, 1, 1, 1}));
  }
}

TEST(PrintLayout, DegenerateMetricsStillLayOut) {
  const std::vector<DWORD> sizes{2, 2};
  PrintLayoutInput in = Input(kAllHeaders, 1, sizes);
  // Widths and heights that serve as divisors are zero here and the page width is negative; the
  // layout must still finish, with one column to a band.
  in.averageCharWidth = 0;
  in.lineHeight = 0;
  in.widthChars = 0;
  in.pageWidth = -5;
  const PrintLayout l = LayOutPrint(in);
  EXPECT_EQ(l.bands.size(), 2u);
  EXPECT_FALSE(l.pages.empty());
  // A rectangle of no columns prints nothing.
  in.firstColumn = 3;
  in.lastColumn = 2;
  // No columns means no bands and so no pages at all, unlike a band of empty columns, which still
  // prints its headers.
  EXPECT_TRUE(LayOutPrint(in).pages.empty());
}

}  // namespace
