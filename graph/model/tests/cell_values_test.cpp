// Graph values in texts, worksheet cells and worksheet positions, and the
// names of enumerated values.
#include <lorva.h>
#include <qz_string.h>
#include <tabrin.h>
#include <w16/testing/memory_faults.h>

#include <cstring>
#include <string>

#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

// Builds one cell of each kind the readers have to tell apart: text, number, blank, missing and
// the owner cells that hold graph values.
class CellValues : public LorvaLibraryTest {
 protected:
  static DWCell Text(const char* text) {
    DWCell cell;
    DWBUILDTEXT(&cell, text);
    return cell;
  }
  // Numeric cells hold a QZREAL, so the value is converted before the cell is built.
  static DWCell Number(long double value) {
    DWCell cell;
    QZREAL real = QZRealFromLongDouble(value);
    DWBUILDNUMERIC(&cell, &real);
    return cell;
  }
  // Lays out an owner cell by hand, independently of the library's writers. Byte 14 holds the
  // kind: 1 colour, 2 pattern, 3 line, 4 symbol. The two words follow each other from byte 0, low
  // byte first, so 0x3412 is stored as 12 34.
  static DWCell Owner(BYTE kind, WORD w0, WORD w2) {
    DWCell cell;
    cell.tag = DWT_OWNER;
    cell.value[14] = kind;
    cell.value[0] = LOBYTE(w0);
    cell.value[1] = HIBYTE(w0);
    cell.value[2] = LOBYTE(w2);
    cell.value[3] = HIBYTE(w2);
    return cell;
  }
  static DWCell Blank() {
    DWCell cell;
    DWBUILDBLANK(&cell);
    return cell;
  }
  static DWCell Missing() {
    DWCell cell;
    DWBUILDMISSING(&cell);
    return cell;
  }
};

// The whole text has to match a name, whatever its case: a trailing blank or a missing inner one
// is enough to fail. Red is the low byte of a colour, so 0x000000FF is red and 0x00FF0000 is blue.
TEST_F(CellValues, ColourNamesAreWholeTextsOfTheStockColours) {
  struct Case {
    const char* text;
    BOOL found;
    DWORD colour;
  } cases[] = {
      {"red", TRUE, 0x000000FF},    {"RED", TRUE, 0x000000FF},   {"Red", TRUE, 0x000000FF},
      {"Dk Red", TRUE, 0x00000080}, {"Blue", TRUE, 0x00FF0000},  {"Clear", TRUE, 0xFF000000},
      {"Dk Gray", TRUE, 0x00808080}, {"Custom", TRUE, 0x00000000},
      {"rgb(255,0,0)", FALSE, 0},   {"Red ", FALSE, 0},          {"", FALSE, 0},
      {"DkRed", FALSE, 0},
  };
  for (const Case& c : cases) {
    // A value that no case expects shows that a text that is not found leaves the caller's colour
    // alone.
    DWORD colour = 0x12345678;
    EXPECT_EQ(GPCOLORINSTRING(c.text, &colour), c.found) << c.text;
    EXPECT_EQ(colour, c.found ? c.colour : 0x12345678) << c.text;
  }
  // Drawing leaves the background colour out of the automatic cycle; the
  // names still mean their own colours.
  GPExcludeStockColor(0x00FFFFFF);
  DWORD colour = 0;
  EXPECT_TRUE(GPCOLORINSTRING("Red", &colour));
  EXPECT_EQ(colour, 0x000000FFu);
  // Custom is found with the colour 0, so a caller has to look at the returned BOOL and not at the
  // colour.
  EXPECT_TRUE(GPCOLORINSTRING("Custom", &colour));
  EXPECT_EQ(colour, 0u);
  // A text far longer than any colour name, and then a null one, are answered with FALSE.
  std::string longName(300, 'a');
  EXPECT_FALSE(GPCOLORINSTRING(longName.c_str(), &colour));
  EXPECT_FALSE(GPCOLORINSTRING(nullptr, &colour));
}

// Blanks, hyphens and slashes separate the words. Solid adds 0x200, dotted 0x400 and crosshaired
// 0x800, so a solid crosshaired circle has 0xA00. A fill word without a shape gives shape 1, and
// words that are not known are passed over.
TEST_F(CellValues, SymbolAndPatternTextsAreReadWordByWord) {
  struct Symbol {
    const char* text;
    BOOL found;
    WORD shape;
    DWORD bits;
  } symbols[] = {
      {"Solid Circle", TRUE, 2, 0x200},
      {"Circle-Crosshaired/Solid", TRUE, 2, 0xA00},
      {"dotted", TRUE, 1, 0x400},
      {"Triangle Up", FALSE, 0, 0},  // two-word names never match
      {"TU", TRUE, 4, 0},
      {"he-f", TRUE, 7, 0x200},
      {"Square Circle", TRUE, 2, 0},  // a later shape replaces an earlier one
      {"Hollow", FALSE, 0, 0},
      {"--", FALSE, 0, 0},
      {"q r z", FALSE, 0, 0},
      {"x y", TRUE, 1, 0x800},  // X is the crosshaired code
      {"                              Circle", FALSE, 0, 0},  // beyond 31 characters
  };
  for (const Symbol& c : symbols) {
    // Unlike the colour reader, these readers write their outs even when they find nothing: the 99
    // must be replaced by the expected zeros.
    WORD shape = 99;
    DWORD bits = 99;
    EXPECT_EQ(GPSYMBOLINSTRING(c.text, &shape, &bits), c.found) << c.text;
    EXPECT_EQ(shape, c.shape) << c.text;
    EXPECT_EQ(bits, c.bits) << c.text;
  }
  // Coarse is 100, medium 101 and fine 102, and a later density replaces an earlier one. A density
  // alone is no pattern, so Fine answers FALSE although its 102 is written.
  struct Pattern {
    const char* text;
    BOOL found;
    WORD pattern;
    WORD density;
  } patterns[] = {
      {"S-F", TRUE, 2, 102},
      {"Fine", FALSE, 0, 102},
      {"Horizontal Crosshatch", TRUE, 6, 0},
      {"CH", TRUE, 8, 0},
      {"vertical coarse", TRUE, 7, 100},
      {"N/M", TRUE, 1, 101},
      {"Solid Fine Coarse", TRUE, 2, 100},
      {"", FALSE, 0, 0},
  };
  for (const Pattern& c : patterns) {
    WORD pattern = 99, density = 99;
    EXPECT_EQ(GPPATTERNINSTRING(c.text, &pattern, &density), c.found) << c.text;
    EXPECT_EQ(pattern, c.pattern) << c.text;
    EXPECT_EQ(density, c.density) << c.text;
  }
  // Null outs are not written.
  EXPECT_TRUE(GPSYMBOLINSTRING("CI", nullptr, nullptr));
  EXPECT_TRUE(GPPATTERNINSTRING("S", nullptr, nullptr));
}

// Here the text is compared as a whole and not word by word, so Dash Dot is a style while Dash-Dot
// and a leading blank are not.
TEST_F(CellValues, LineStylesAreFixedWholeNames) {
  struct Case {
    const char* text;
    // The 0 is a mark for this table and is never read back: on a miss the caller's 99 has to
    // stay.
    WORD style;  // 0: no style
  } cases[] = {
      {"Dash Dot", 7}, {"dash dot dot", 8}, {"SOLID", 2}, {"None", 1}, {"long dash", 3},
      {"Dash-Dot", 0}, {" solid", 0},       {"", 0},
  };
  for (const Case& c : cases) {
    WORD style = 99;
    EXPECT_EQ(GPLINEINSTRING(c.text, &style), c.style != 0) << c.text;
    EXPECT_EQ(style, c.style ? c.style : 99) << c.text;
  }
}

TEST_F(CellValues, ValuesAreWrittenAsTexts) {
  char buf[64];
  struct Colour {
    DWORD colour;
    const char* text;
  } colours[] = {
      {0x000000FF, "Red"},         {0x00FF0000, "Blue"},          {0xFF000000, "Clear"},
      {0x00123456, "rgb(86,52,18)"}, {0x01000000, "rgb(0,0,0)"},
  };
  // A colour without a stock name is written as red, green and blue from the low byte up:
  // 0x00123456 gives 0x56 = 86, 0x34 = 52 and 0x12 = 18. The top byte does not appear in that
  // form, so 0x01000000 becomes rgb(0,0,0).
  for (const Colour& c : colours) {
    EXPECT_TRUE(GPPUTCOLORINSTRING(buf, sizeof buf, c.colour));
    EXPECT_STREQ(buf, c.text);
  }
  // The fill words come before the shape. For shape 1 they stand alone, a solid fill by itself
  // gives None, and crosshaired goes before dotted when both bits are set. Shapes 0 and 8 have no
  // text.
  struct Symbol {
    WORD shape;
    DWORD bits;
    const char* text;  // null: no text
  } symbols[] = {
      {2, 0xA00, "Solid Crosshaired Circle"},
      {6, 0x600, "Solid Dotted Diamond"},
      {7, 0, "Hexagon"},
      {1, 0x200, "None"},
      {1, 0x400, "Dotted"},
      {1, 0xC00, "Crosshaired"},
      {0, 0, nullptr},
      {8, 0, nullptr},
  };
  for (const Symbol& c : symbols) {
    // The buffer is refilled for every case, so that a refused shape can be seen to leave it as it
    // was.
    std::strcpy(buf, "old");
    EXPECT_EQ(GPPUTSYMBOLINSTRING(buf, sizeof buf, c.shape, c.bits), c.text != nullptr);
    EXPECT_STREQ(buf, c.text ? c.text : "old");
  }
  // What is written reads back.
  WORD shape = 0;
  DWORD bits = 0;
  // Shape 1 has no word of its own in the text Dotted. Reading gives it back because a fill word
  // without a shape means shape 1.
  ASSERT_TRUE(GPPUTSYMBOLINSTRING(buf, sizeof buf, 1, 0x400));
  EXPECT_TRUE(GPSYMBOLINSTRING(buf, &shape, &bits));
  EXPECT_EQ(shape, 1);
  EXPECT_EQ(bits, 0x400u);

  std::strcpy(buf, "old");
  // Patterns and line styles have no text form on the writing side: both calls answer FALSE and
  // write nothing.
  EXPECT_FALSE(GPPUTPATTERNINSTRING(buf, sizeof buf, 2, 100));
  EXPECT_FALSE(GPPUTLINEINSTRING(buf, sizeof buf, 2));
  EXPECT_STREQ(buf, "old");

  // Bounded by the maximum, terminator included; below 1 nothing.
  char small[8];
  std::memset(small, 'x', sizeof small);
  // A maximum of 4 leaves room for three characters and the terminator, so index 4 must still hold
  // its x.
  EXPECT_TRUE(GPPUTCOLORINSTRING(small, 4, 0x00123456));
  EXPECT_STREQ(small, "rgb");
  EXPECT_EQ(small[4], 'x');
  EXPECT_FALSE(GPPUTCOLORINSTRING(small, 0, 0x000000FF));
  EXPECT_FALSE(GPPUTSYMBOLINSTRING(small, -1, 2, 0));
  EXPECT_STREQ(small, "rgb");

  // A window destination, and a small value that is no window.
  HWND w = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                        nullptr);
  ASSERT_TRUE(w);
  // The window takes the place of the buffer, and the maximum of 0 that stops a buffer write does
  // not count for it.
  EXPECT_TRUE(GPPUTCOLORINSTRING(QZ_WINDOWTEXT(w), 0, 0x00008000));
  GetWindowText(w, buf, sizeof buf);
  EXPECT_STREQ(buf, "Dk Green");
  DestroyWindow(w);
  // The handle no longer names a window once it is destroyed, so the write is refused, like the
  // one to 0x1234.
  EXPECT_FALSE(GPPUTCOLORINSTRING(QZ_WINDOWTEXT(w), 0, 0x00008000));
  EXPECT_FALSE(GPPUTSYMBOLINSTRING(QZ_WINDOWTEXT(0x1234), 0, 2, 0));
}

// One text can be read in several ways: Solid Square is a symbol and also pattern 2, and dotted is
// a symbol fill and also a line style. Blank and missing cells read as value 1 for symbol, pattern
// and line, but hold no colour.
TEST_F(CellValues, ReadersTakeTheirCellKinds) {
  // Each reader over each kind of cell: (found, first value, second value).
  struct Case {
    const char* name;
    DWCell cell;
    BOOL colourFound;
    DWORD colour;
    BOOL symbolFound;
    WORD shape;
    DWORD bits;
    BOOL patternFound;
    WORD pattern;
    WORD density;
    BOOL lineFound;
    WORD style;
  } cases[] = {
      {"colour text", Text("Dk Blue"), TRUE, 0x00800000, FALSE, 0, 0, FALSE, 0, 0, FALSE, 0},
      {"symbol text", Text("Solid Square"), FALSE, 0, TRUE, 3, 0x200, TRUE, 2, 0, FALSE, 0},
      {"line text", Text("dotted"), FALSE, 0, TRUE, 1, 0x400, FALSE, 0, 0, TRUE, 6},
      {"blank", Blank(), FALSE, 0, TRUE, 1, 0, TRUE, 1, 0, TRUE, 1},
      {"missing", Missing(), FALSE, 0, TRUE, 1, 0, TRUE, 1, 0, TRUE, 1},
      {"number", Number(3), FALSE, 0, FALSE, 0, 0, FALSE, 0, 0, FALSE, 0},
      {"colour cell", Owner(1, 0x3412, 0xFF56), TRUE, 0xFF563412, FALSE, 0, 0, FALSE, 0, 0,
       FALSE, 0},
      {"pattern cell", Owner(2, 5, 250), FALSE, 0, FALSE, 0, 0, TRUE, 5, 250, FALSE, 0},
      {"line cell", Owner(3, 7, 0), FALSE, 0, FALSE, 0, 0, FALSE, 0, 0, TRUE, 7},
      // The fill code keeps 16 bits when shifted back.
      {"symbol cell", Owner(4, 300, 0x0085), FALSE, 0, TRUE, 300, 0x0A00, FALSE, 0, 0, FALSE, 0},
      {"unknown kind", Owner(9, 1, 1), FALSE, 0, FALSE, 0, 0, FALSE, 0, 0, FALSE, 0},
  };
  // Every reader runs over every cell, so a reader that took another kind's cell would show up.
  // For the symbol cell the fill code 0x85 shifted left by 9 is 0x10A00, of which 16 bits leave
  // 0x0A00.
  for (const Case& c : cases) {
    DWORD colour = 0xAAAA;
    WORD shape = 0xAAAA, pattern = 0xAAAA, density = 0xAAAA, style = 0xAAAA;
    DWORD bits = 0xAAAA;
    EXPECT_EQ(GPCOLORINCELL(&c.cell, &colour), c.colourFound) << c.name;
    EXPECT_EQ(GPSYMBOLINCELL(&c.cell, &shape, &bits), c.symbolFound) << c.name;
    EXPECT_EQ(GPPATTERNINCELL(&c.cell, &pattern, &density), c.patternFound) << c.name;
    EXPECT_EQ(GPLINEINCELL(&c.cell, &style), c.lineFound) << c.name;
    if (c.colourFound) { EXPECT_EQ(colour, c.colour) << c.name; }
    if (c.symbolFound) { EXPECT_EQ(shape, c.shape) << c.name; }
    if (c.symbolFound) { EXPECT_EQ(bits, c.bits) << c.name; }
    if (c.patternFound) { EXPECT_EQ(pattern, c.pattern) << c.name; }
    if (c.patternFound) { EXPECT_EQ(density, c.density) << c.name; }
    if (c.lineFound) { EXPECT_EQ(style, c.style) << c.name; }
    // Untouched outs are checked for colour and line alone. The symbol and pattern readers may
    // write zeros for a text in which they find nothing.
    if (!c.colourFound) { EXPECT_EQ(colour, 0xAAAAu) << c.name; }
    if (!c.lineFound) { EXPECT_EQ(style, 0xAAAA) << c.name; }
  }
  EXPECT_FALSE(GPCOLORINCELL(nullptr, nullptr));
  EXPECT_FALSE(GPSYMBOLINCELL(nullptr, nullptr, nullptr));

  // A text cell that is no symbol gives its text for a character symbol.
  char text[8] = "old";
  DWCell ab = Text("AB");
  // The answer is FALSE, yet the text is filled in, so the caller can draw its characters as the
  // symbol.
  EXPECT_FALSE(GPSymbolInCellEx(&ab, nullptr, nullptr, text, sizeof text));
  EXPECT_STREQ(text, "AB");
  DWCell full = Text("ABCDEFGHIJKLMNO");
  // With room for 4 the text is cut to three characters and its terminator.
  EXPECT_FALSE(GPSymbolInCellEx(&full, nullptr, nullptr, text, 4));
  EXPECT_STREQ(text, "ABC");
  DWCell blank = Blank();
  // A blank cell counts as a found symbol, and the characters left from the call before are
  // cleared.
  EXPECT_TRUE(GPSymbolInCellEx(&blank, nullptr, nullptr, text, sizeof text));
  EXPECT_STREQ(text, "");
}

TEST_F(CellValues, WritersFillWholeCellsThatReadBack) {
  DWCell cell;
  // The fill of 0xEE shows that a writer sets all 16 bytes and leaves nothing old in the unused
  // ones.
  std::memset(static_cast<void*>(&cell), 0xEE, sizeof cell);
  ASSERT_TRUE(GPPUTCOLORINCELL(&cell, 0xFF563412));
  // The colour lies low byte first in bytes 0 to 3. The last two bytes are the kind, here 1, and
  // the owner tag.
  const BYTE colour[16] = {0x12, 0x34, 0x56, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 21};
  EXPECT_EQ(std::memcmp(&cell, colour, 16), 0);
  std::memset(static_cast<void*>(&cell), 0xEE, sizeof cell);
  ASSERT_TRUE(GPPUTSYMBOLINCELL(&cell, 0x0102, 0xA00));
  // The fill bits are stored shifted right by 9, so 0xA00 becomes 5.
  const BYTE symbol[16] = {0x02, 0x01, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 21};
  EXPECT_EQ(std::memcmp(&cell, symbol, 16), 0);
  ASSERT_TRUE(GPPUTPATTERNINCELL(&cell, 3, 10000));
  // 10000 is 0x2710, stored as 10 27.
  const BYTE pattern[16] = {3, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 21};
  EXPECT_EQ(std::memcmp(&cell, pattern, 16), 0);
  // The cell still holds the pattern from above, so bytes 2 and 3 show that the line writer clears
  // the word it does not use.
  ASSERT_TRUE(GPPUTLINEINCELL(&cell, 8));
  const BYTE line[16] = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 21};
  EXPECT_EQ(std::memcmp(&cell, line, 16), 0);
  EXPECT_FALSE(GPPUTCOLORINCELL(nullptr, 0));
  EXPECT_FALSE(GPPUTSYMBOLINCELL(nullptr, 1, 0));
  EXPECT_FALSE(GPPUTPATTERNINCELL(nullptr, 1, 0));
  EXPECT_FALSE(GPPUTLINEINCELL(nullptr, 1));
}

TEST_F(CellValues, SizesAndDirectionsInCells) {
  // Sizes are kept in thousandths: 0.25 gives 250, and -1.5 is cut towards zero to -1. 70 gives
  // 70000, which wraps in 16 bits to 70000 - 65536 = 4464, while 1e30 is refused and leaves the
  // caller's 77.
  struct Size {
    long double number;
    BOOL found;
    short size;
  } sizes[] = {
      {0.25L, TRUE, 250}, {-0.0015L, TRUE, -1}, {70, TRUE, 4464},
      {1e30L, FALSE, 0},  {-1e30L, FALSE, 0},
  };
  for (const Size& c : sizes) {
    DWCell cell = Number(c.number);
    short size = 77;
    EXPECT_EQ(GPSizeInCell(&cell, &size), c.found) << double(c.number);
    EXPECT_EQ(size, c.found ? c.size : 77) << double(c.number);
  }
  // A text is not turned into a number, even when it consists of a digit.
  DWCell text = Text("1");
  short size = 77;
  EXPECT_FALSE(GPSizeInCell(&text, &size));
  EXPECT_FALSE(GPSizeInCell(nullptr, &size));

  // The words add up from 0x08 for P, 0x10 for N and 0x04 for T: PN is 0x18 and nt is 0x14. FT
  // names no sign and gets both, 0x1C.
  struct Direction {
    const char* name;
    DWCell cell;
    BOOL found;
    DWORD word;
  } directions[] = {
      {"PN", Text("PN"), TRUE, 0x18},      {"FT", Text("FT"), TRUE, 0x1C},
      {"FP", Text("FP"), TRUE, 0x08},      {"Positive", Text("Positive"), TRUE, 0x08},
      {"nt", Text("nt"), TRUE, 0x14},      {"XP", Text("XP"), TRUE, 0x08},
      {"XYP", Text("XYP"), FALSE, 0},      {"number", Number(1), FALSE, 0x18},
      {"blank", Blank(), FALSE, 0x18},     {"missing", Missing(), FALSE, 0x18},
      {"owner", Owner(1, 0, 0), FALSE, 0x18},
  };
  for (const Direction& c : directions) {
    // The word is written in every case, found or not: 0 for a text that names no direction and
    // 0x18 for a cell that is no text.
    DWORD word = 0xAAAA;
    EXPECT_EQ(GPDIRECTIONINCELL(&c.cell, &word), c.found) << c.name;
    EXPECT_EQ(word, c.word) << c.name;
  }
  // The caller's cell is not upper-cased.
  DWCell lower = Text("pn");
  DWORD word = 0;
  EXPECT_TRUE(GPDIRECTIONINCELL(&lower, &word));
  // The reader ignores case, so it has to work on a copy to leave the p in the caller's cell.
  EXPECT_EQ(lower.value[0], 'p');
  EXPECT_FALSE(GPDIRECTIONINCELL(nullptr, &word));
  // The call before left 0x18 in the word, so the 0 shows that a null cell writes it too.
  EXPECT_EQ(word, 0u);
}

TEST_F(CellValues, WorksheetPositionsAndTheRowRule) {
  // The worksheet library has to be started before a worksheet is opened, and at the end the
  // worksheet is closed before the library is shut down.
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  HDW hdw = DWOPENWORKSHEET("Values", 1, 0);
  ASSERT_NE(hdw, 0);
  // Fills rows 0 to 4 of the first column with the styles 2 to 6, so the style that is read tells
  // which row was used.
  for (WORD row = 0; row < 5; ++row) EXPECT_TRUE(GPPUTLINEINWORKSHEET(hdw, 0, row, WORD(row + 2)));
  // Rows past the end start over from the top: 7 % 5 is row 2, which holds style 4.
  EXPECT_EQ(GPWorksheetCycleRow(hdw, 0, 7), 2);
  // The index counts as unsigned: 4294967295 % 5 is 0, while a signed -1 would give a negative
  // row.
  EXPECT_EQ(GPWorksheetCycleRow(hdw, 0, 0xFFFFFFFF), 0xFFFFFFFFu % 5);
  // A column without rows answers 0 and must not be used as a divisor.
  EXPECT_EQ(GPWorksheetCycleRow(hdw, 3, 7), 0);  // an empty column
  WORD style = 0;
  EXPECT_TRUE(GPLINEINWORKSHEET(hdw, 0, GPWorksheetCycleRow(hdw, 0, 7), &style));
  EXPECT_EQ(style, 4);

  EXPECT_TRUE(GPPUTCOLORINWORKSHEET(hdw, 1, 0, 0x00123456));
  EXPECT_TRUE(GPPUTSYMBOLINWORKSHEET(hdw, 1, 1, 5, 0x200));
  EXPECT_TRUE(GPPUTPATTERNINWORKSHEET(hdw, 1, 2, 4, 101));
  DWORD colour = 0, bits = 0;
  WORD shape = 0, pattern = 0, density = 0;
  EXPECT_TRUE(GPCOLORINWORKSHEET(hdw, 1, 0, &colour));
  EXPECT_EQ(colour, 0x00123456u);
  EXPECT_TRUE(GPSYMBOLINWORKSHEET(hdw, 1, 1, &shape, &bits));
  EXPECT_EQ(shape, 5);
  EXPECT_EQ(bits, 0x200u);
  EXPECT_TRUE(GPPATTERNINWORKSHEET(hdw, 1, 2, &pattern, &density));
  EXPECT_EQ(pattern, 4);
  EXPECT_EQ(density, 101);
  // The position holds a graph value, but of another kind, and the colour reader does not convert
  // it.
  EXPECT_FALSE(GPCOLORINWORKSHEET(hdw, 1, 1, &colour));  // a symbol cell

  DWCell number = Number(0.5L);
  ASSERT_EQ(DWPUTN(hdw, &number, 2, 0, 1), 0);
  short size = 0;
  EXPECT_TRUE(GPSizeInWorksheet(hdw, 2, 0, &size));
  // The worksheet form uses the same thousandths as the cell form: 0.5 gives 500.
  EXPECT_EQ(size, 500);
  DWCell text = Text("Q");
  ASSERT_EQ(DWPUTN(hdw, &text, 2, 1, 1), 0);
  char chars[4] = "old";
  EXPECT_FALSE(GPSymbolInWorksheetEx(hdw, 2, 1, &shape, &bits, chars, sizeof chars));
  EXPECT_STREQ(chars, "Q");
  DWCLOSEWORKSHEET(hdw, 1);
  SHUTDOWNDATAWS(HINSTANCE());
}

TEST_F(CellValues, AGroupThatCannotLoadAnswersNothingAndLoadsLater) {
  DWORD colour = 0;
  {
    w16::testing::MemoryFaults faults;
    // Every local allocation fails from the first one on, so no name list can be loaded.
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    EXPECT_FALSE(GPCOLORINSTRING("Red", &colour));
    EXPECT_FALSE(GPPUTCOLORINSTRING(nullptr, 0, 0));
    WORD shape = 9;
    EXPECT_FALSE(GPSYMBOLINSTRING("CI", &shape, nullptr));
    // A group that did not load leaves the shape alone, whereas a text that is merely not found
    // sets it to 0.
    EXPECT_EQ(shape, 9);
  }
  // The failure is not remembered: the next call loads the list and finds the name.
  EXPECT_TRUE(GPCOLORINSTRING("Red", &colour));
  // The symbol group fails on its third list: the first two stay, nothing
  // leaks, and the next call finishes the group.
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(3, w16::testing::FaultHeap::Local);
    EXPECT_FALSE(GPSYMBOLINSTRING("CI", nullptr, nullptr));
  }
  WORD shape = 0;
  EXPECT_TRUE(GPSYMBOLINSTRING("Solid CI", &shape, nullptr));
  EXPECT_EQ(shape, 2);
  // Without the library's strings no list loads.
  GPFreeAttributeNameLists();
  FreeLibrary(lorva_);
  lorva_ = HINSTANCE();
  EXPECT_FALSE(GPCOLORINSTRING("Red", &colour));
  // Puts the library back into the fixture's own handle, and the names load from it again.
  lorva_ = LoadLibrary("lorva.dll");
  EXPECT_TRUE(GPCOLORINSTRING("Red", &colour));
}

// For 0x340 the high byte matters too: 0x0005 and 0x0105 share a name, 0x0405 has its own, and
// 0x0400 has none. The result is the length of the name, or 0 with the buffer left alone.
TEST_F(CellValues, EnumeratedValuesHaveNames) {
  struct Case {
    WORD id;
    WORD value;
    const char* name;  // null: none
  } cases[] = {
      {0x340, 0x0405, "Vertical"},
      {0x340, 0x0005, "Column Average Y"},
      {0x340, 0x0105, "Column Average Y"},
      {0x340, 9, nullptr},
      {0x340, 0x0400, nullptr},
      {0x301, 7, " "},
      {0x301, 1, "Line/Scatter"},
      {0x301, 8, nullptr},
      {0x201, 8, "Spherical"},
      {0x201, 0, nullptr},
      {0x401, 6, "Logit"},
      {0x401, 21, nullptr},
  };
  for (const Case& c : cases) {
    char buf[256] = "old";
    DWORD n = GPAttributeText(c.id, c.value, buf);
    EXPECT_EQ(n, c.name ? std::strlen(c.name) : 0u) << std::hex << c.id << " " << c.value;
    EXPECT_STREQ(buf, c.name ? c.name : "old") << std::hex << c.id << " " << c.value;
  }
  // A value without a name is an ordinary answer and shows nothing. The message below is for an
  // attribute id the function does not know.
  EXPECT_TRUE(boxes().empty());
  char buf[16] = "old";
  EXPECT_EQ(GPAttributeText(0x602, 1, buf), 0u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "GPAttributeText");
  EXPECT_EQ(boxes()[0].text, "Attribute 0x0602 not handled yet");
  EXPECT_EQ(boxes()[0].style, UINT(MB_ICONSTOP | MB_OK));
  EXPECT_STREQ(buf, "old");
}

TEST_F(CellValues, TheGalleryLivesWhileItHasUsers) {
  // The count of users lives outside the fixture, so the test begins by setting it back.
  lorva::testing::ResetGallery();
  testtypes::Install(true);  // the library's own page type
  // Destroying without a user must not take the count below 0, or the next gallery would start
  // with a wrong one.
  EXPECT_EQ(GPDESTROYGALLERY(0), 0) << "no user: nothing to do";
  HGLOBAL first = GPCREATEGALLERY(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(GPGETOBJECTTYPE(first), GPOT_PAGE);
  char name[32] = "";
  GPGETPAGEATTRIBUTEDIRECT(first, SPA_NAME, name);
  EXPECT_STREQ(name, "Gallery");
  // The second call makes no new page. It answers the same handle and counts a second user, so two
  // destroys are needed.
  EXPECT_EQ(GPCREATEGALLERY(0), first);
  EXPECT_EQ(GPGALLERYPAGEHANDLE(first), first);
  EXPECT_EQ(GPDESTROYGALLERY(0), 0);
  EXPECT_EQ(GPGETOBJECTTYPE(first), GPOT_PAGE) << "one user is left";
  EXPECT_EQ(GPDESTROYGALLERY(0), 0);
  // GlobalSize answers 0 for a handle that has been freed.
  EXPECT_EQ(GlobalSize(first), 0u) << "the last user deletes the page";
  EXPECT_EQ(GPDESTROYGALLERY(0), 0);
  EXPECT_EQ(lorva::testing::GalleryUsers(), 0);
  // A gallery that cannot be made counts no user.
  {
    w16::testing::MemoryFaults faults;
    // The user may be counted only once the page exists. Otherwise a failed call would leave a
    // count with no gallery behind it.
    faults.FailFrom(1);
    EXPECT_FALSE(GPCREATEGALLERY(0));
  }
  EXPECT_EQ(lorva::testing::GalleryUsers(), 0);
  // After the failure a gallery can be made as usual.
  HGLOBAL again = GPCREATEGALLERY(0);
  EXPECT_TRUE(again);
  EXPECT_EQ(GPDESTROYGALLERY(0), 0);
}

}  // namespace
