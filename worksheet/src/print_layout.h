// Where a printed worksheet table goes: its column bands, its pages and, on
// each page, the header lines, the rows and the columns. Plain data in and
// out, so that the drawing only follows it.
#ifndef TABRIN_PRINT_LAYOUT_H
#define TABRIN_PRINT_LAYOUT_H

#include <windows.h>

#include <cstddef>
#include <span>
#include <vector>

namespace tabrin {

// Print flags.
inline constexpr DWORD kPrintSelection = 0x0001;
inline constexpr DWORD kPrintColumns = 0x0002;
inline constexpr DWORD kPrintColumnTitles = 0x0010;
inline constexpr DWORD kPrintColumnNumbers = 0x0020;
inline constexpr DWORD kPrintRowNumbers = 0x0040;
inline constexpr DWORD kPrintPageTitle = 0x0080;
inline constexpr DWORD kPrintOnEachPage = 0x0100;
inline constexpr DWORD kPrintPageNumbers = 0x0200;
inline constexpr DWORD kPrintGridLines = 0x0400;
inline constexpr DWORD kPrintFullPrecision = 0x0800;
// Settings only: OK stores the settings without printing.
inline constexpr DWORD kPrintSettingsOnly = 0x10000;
// The dialog hides its Setup button.
inline constexpr DWORD kPrintNoSetup = 0x20000;

struct PrintLayoutInput {
  DWORD flags = 0;
  // The rectangle in user rows, ordered.
  WORD firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
  int widthChars = 0;  // a column's width in characters
  int averageCharWidth = 0;
  int lineHeight = 0;
  int pageWidth = 0;   // HORZRES
  int pageHeight = 0;  // VERTRES
  // The used length in user rows of each column from firstColumn on (0 for
  // an empty column); columns past its end count as empty.
  std::span<const DWORD> columnSizes;
};

// A printed column, in pixels: [left, right), cut at the page's right edge.
struct PrintColumn {
  WORD column;
  int left, right;
};

struct PrintBand {
  WORD firstColumn, lastColumn;
  bool rowLabels;  // drawn in [0, labelRight)
  int labelRight;
  int cellsLeft;  // the grid's left line lies one pixel before it
  std::vector<PrintColumn> columns;
  DWORD firstRow, rowCount;  // 0 rows: one page of headers only
  size_t firstPage, pageCount;
};

struct PrintPage {
  size_t band;
  DWORD number;  // counted from 1 over the whole job
  // The tops of the lines printed on this page, -1 for those that are not.
  int titleY = -1, numbersY = -1, titlesY = -1, footerY = -1;
  DWORD firstRow = 0, rowCount = 0;
  int rowsTop = 0;  // row i of the page lies at rowsTop + i * lineHeight
};

struct PrintLayout {
  int lineHeight = 1, columnPixels = 1;
  int linesPerPage = 0, columnsPerPage = 0;
  std::vector<PrintBand> bands;
  std::vector<PrintPage> pages;
};

PrintLayout LayOutPrint(const PrintLayoutInput& in);

// The width-and-places word cells print with: full precision prints 19
// places in 24-character columns whatever the window's format.
WORD PrintWidthPlaces(DWORD flags, WORD width, WORD places);

}  // namespace tabrin

#endif  // TABRIN_PRINT_LAYOUT_H
