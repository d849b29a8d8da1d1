// The layout of a printed worksheet table. A band is as many columns as fit
// across a page, and it runs down as many pages as its rows need; headers
// come on a band's first page and, with "on each page", on every page.
#include "print_layout.h"

#include <tabrin.h>

#include <algorithm>
#include <climits>

namespace tabrin {

namespace {

int HeaderLines(DWORD flags) {
  int lines = 0;
  if (flags & kPrintPageTitle) lines += 2;  // the title and a blank line
  if (flags & kPrintColumnNumbers) ++lines;
  if (flags & kPrintColumnTitles) ++lines;
  if (flags & (kPrintColumnNumbers | kPrintColumnTitles)) ++lines;
  return lines;
}

// The used rows of the band's columns: the largest length among them.
DWORD BandLength(const PrintLayoutInput& in, DWORD first, DWORD count) {
  DWORD longest = 0;
  const DWORD offset = first - in.firstColumn;
  for (DWORD i = offset; i < offset + count && i < in.columnSizes.size(); ++i)
    longest = std::max(longest, in.columnSizes[i]);
  return longest;
}

}  // namespace

PrintLayout LayOutPrint(const PrintLayoutInput& in) {
  PrintLayout out;
  const long long lh = std::max(1, in.lineHeight);
  const long long pixels = std::clamp<long long>(
      1LL * std::max(1, in.averageCharWidth) * std::max(1, in.widthChars), 1, INT_MAX / 4);
  out.lineHeight = static_cast<int>(lh);
  out.columnPixels = static_cast<int>(pixels);
  out.linesPerPage = static_cast<int>(std::max(0, in.pageHeight) / lh);
  out.columnsPerPage = static_cast<int>(std::max(0, in.pageWidth) / pixels);

  const DWORD flags = in.flags;
  const int headerLines = HeaderLines(flags);
  const int footerLines = (flags & kPrintPageNumbers) ? 2 : 0;
  const int footerY =
      (flags & kPrintPageNumbers) ? static_cast<int>(std::max(0, out.linesPerPage - 1) * lh) : -1;
  DWORD pageNumber = 1;

  for (DWORD column = in.firstColumn; column <= in.lastColumn;) {
    PrintBand band{};
    band.rowLabels =
        (flags & kPrintRowNumbers) && (out.bands.empty() || (flags & kPrintOnEachPage));
    const int labelColumns = band.rowLabels ? 1 : 0;
    // A band takes at least one column, cut at the page's edge, so that a
    // column wider than the page still gets printed and the job advances.
    const DWORD left = DWORD{in.lastColumn} - column + 1;
    const DWORD count =
        static_cast<DWORD>(std::clamp<long long>(out.columnsPerPage - labelColumns, 1, left));
    band.firstColumn = static_cast<WORD>(column);
    band.lastColumn = static_cast<WORD>(column + count - 1);
    band.labelRight = static_cast<int>(labelColumns * pixels);
    // A column too wide to print beside its labels shares the page with
    // them, so that its cells still get room.
    if (labelColumns && band.labelRight + pixels > in.pageWidth)
      band.labelRight = std::min(band.labelRight, std::max(0, in.pageWidth) / 2);
    band.cellsLeft = band.labelRight + 1;
    band.columns.reserve(count);
    for (DWORD j = 0; j < count; ++j) {
      const long long edge = std::max(0, in.pageWidth);
      const long long x = std::min(band.cellsLeft + j * pixels, edge);
      const long long right = std::min(x + pixels, edge);
      band.columns.push_back(
          PrintColumn{static_cast<WORD>(column + j), static_cast<int>(x), static_cast<int>(right)});
    }

    // The band's rows end at its longest column, cut to the rectangle.
    const DWORD length = BandLength(in, column, count);
    const long long lastRow = std::min<long long>(static_cast<long long>(length) - 1, in.lastRow);
    band.firstRow = in.firstRow;
    band.rowCount = lastRow >= in.firstRow ? static_cast<DWORD>(lastRow - in.firstRow + 1) : 0;
    band.firstPage = out.pages.size();

    DWORD row = band.firstRow, remaining = band.rowCount;
    bool first = true;
    do {
      PrintPage page;
      page.band = out.bands.size();
      page.number = pageNumber++;
      const bool headers = first || (flags & kPrintOnEachPage);
      int line = 0;
      if (headers) {
        if (flags & kPrintPageTitle) {
          page.titleY = 0;
          line = 2;
        }
        if (flags & kPrintColumnNumbers) page.numbersY = static_cast<int>(line++ * lh);
        if (flags & kPrintColumnTitles) page.titlesY = static_cast<int>(line++ * lh);
      }
      const int lines = out.linesPerPage - (headers ? headerLines : 0) - footerLines;
      // Rows on a following page leave the first line of the cell area
      // free; a page holds at least one row, however little room is left.
      const int firstLine = first ? 0 : 1;
      const DWORD capacity = static_cast<DWORD>(std::max(1, lines - firstLine));
      page.firstRow = row;
      page.rowCount = std::min(remaining, capacity);
      page.rowsTop = static_cast<int>(((headers ? headerLines : 0) + firstLine) * lh);
      page.footerY = footerY;
      out.pages.push_back(page);
      row += page.rowCount;
      remaining -= page.rowCount;
      first = false;
    } while (remaining > 0);

    band.pageCount = out.pages.size() - band.firstPage;
    out.bands.push_back(std::move(band));
    column += count;
  }
  return out;
}

WORD PrintWidthPlaces(DWORD flags, WORD width, WORD places) {
  if (flags & kPrintFullPrecision) return DWWIDTHPLACES(24, 19);
  return DWWIDTHPLACES(width, places);
}

}  // namespace tabrin
