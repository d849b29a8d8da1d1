// The worksheet callbacks of graph values: "@" entries read into owner
// cells, their texts, their drawing and the column footers.
#include <lorva.h>
#include <tabrin.h>

#include <cstring>
#include <string>
#include <vector>

#include "lorva_fixture.h"

namespace {

class WorksheetCallbacks : public LorvaLibraryTest {
 protected:
  // As the window calls it: the cell cleared and tagged 21 first.
  static DWCell Parse(const char* text) {
    DWCell cell;
    cell.tag = DWT_OWNER;
    GPDATAWSPARSEFUNC(HWND(), &cell, text);
    return cell;
  }
  static std::string Format(DWCell cell) {
    char buf[128];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(GPDATAWSFORMATFUNC(HWND(), &cell, buf, sizeof buf), 0);
    return buf;
  }
};

TEST_F(WorksheetCallbacks, EntriesAreReadIntoOwnerCells) {
  struct Case {
    const char* text;
    BYTE tag, kind;
    WORD w0, w2;
  } cases[] = {
      {"@rgb(300,-5,7)", 21, 1, 0x00FF, 0x0007},
      {"@rgb(10)", 21, 1, 0x000A, 0},
      {"@r(1,2,3)", 21, 1, 0x0201, 0x0003},
      {"@RED(1,2,3)", 21, 1, 0x0201, 0x0003},
      {"@rgb( 5,6)", 21, 1, 0x0600, 0},  // a blank reads as 0
      {"@pattern()", 21, 2, 1, 0},
      {"@pattern(3,0)", 21, 2, 3, 1},
      {"@pattern(3,101)", 21, 2, 3, 101},
      {"@p(12,99999999999999)", 21, 2, 8, 10000},
      {"@line(4)", 21, 3, 4, 0},
      {"@line(-3)", 21, 3, 1, 0},
      {"@symbol(9,12)", 21, 4, 9, 7},
      {"@symbol(4,2)", 21, 4, 4, 2},
      {"@s(0)", 21, 4, 1, 0},
      {"@symbol(300)junk", 21, 4, 255, 0},
  };
  for (const Case& c : cases) {
    DWCell cell = Parse(c.text);
    EXPECT_EQ(cell.tag, c.tag) << c.text;
    EXPECT_EQ(cell.value[14], c.kind) << c.text;
    EXPECT_EQ(cell.value[0] | cell.value[1] << 8, c.w0) << c.text;
    EXPECT_EQ(cell.value[2] | cell.value[3] << 8, c.w2) << c.text;
    for (int i = 4; i < 14; ++i) EXPECT_EQ(cell.value[i], 0) << c.text << " byte " << i;
  }
  EXPECT_EQ(Parse("@n(").tag, DWT_MISSING);
  EXPECT_EQ(Parse("@N(1)").tag, DWT_MISSING);
  // No parenthesis or another letter: the worksheet's own parse.
  for (const char* text : {"@x(1)", "@rgb", "@(1)", "@"}) {
    DWCell ours = Parse(text);
    DWCell theirs;
    theirs.tag = DWT_OWNER;
    DATAWSDEFAULTPARSE(HWND(), &theirs, text);
    EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << text;
  }
  // Every entry that is read shows as text and reads back the same.
  for (const char* text : {"@rgb(1,2,3)", "@line(8)", "@symbol(7,5)", "@pattern(6)"}) {
    DWCell cell = Parse(text);
    EXPECT_EQ(Format(cell), text);
    DWCell again = Parse(Format(cell).c_str());
    EXPECT_EQ(std::memcmp(&cell, &again, sizeof cell), 0) << text;
  }
}

TEST_F(WorksheetCallbacks, CellsShowAsTextsAndFootersSayOK) {
  DWCell clear;
  GPPUTCOLORINCELL(&clear, 0xFF000000);
  EXPECT_EQ(Format(clear), "@rgb(0,0,0)");
  DWORD colour = 0;
  EXPECT_TRUE(GPCOLORINCELL(&clear, &colour));
  EXPECT_EQ(colour, 0xFF000000u);
  DWCell pattern;
  GPPUTPATTERNINCELL(&pattern, 3, 250);
  EXPECT_EQ(Format(pattern), "@pattern(3)");
  DWCell symbol;
  GPPUTSYMBOLINCELL(&symbol, 65535, 0xE00);
  EXPECT_EQ(Format(symbol), "@symbol(65535,7)");
  DWCell unknown;
  unknown.tag = DWT_OWNER;
  unknown.value[14] = 9;
  EXPECT_EQ(Format(unknown), "@???");
  // Bounded by the size given.
  char small[6];
  std::memset(small, 'x', sizeof small);
  GPDATAWSFORMATFUNC(HWND(), &symbol, small, 5);
  EXPECT_STREQ(small, "@sym");
  EXPECT_EQ(small[5], 'x');
  EXPECT_EQ(GPDATAWSFORMATFUNC(HWND(), &symbol, small, 0), 0);

  char footer[32];
  std::memset(footer, 'x', sizeof footer);
  EXPECT_EQ(GPDATAWSFOOTERFUNC(HWND(), 3, footer, sizeof footer), 0);
  EXPECT_STREQ(footer, "OK");
  EXPECT_EQ(GPDATAWSFOOTERFUNC(HWND(), 3, footer, 2), 0);
  EXPECT_STREQ(footer, "O");
}

// Draws one cell into a white 40 x 20 bitmap, in the whole of it or in the
// rectangle given, and reads it back.
std::vector<COLORREF> Render(const DWCell& in, bool ours = true, RECT r = {0, 0, 40, 20}) {
  DWCell cell = in;
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP b = CreateCompatibleBitmap(screen, 40, 20);
  HGDIOBJ old = SelectObject(dc, b);
  PatBlt(dc, 0, 0, 40, 20, WHITENESS);
  if (ours)
    GPDATAWSRENDERFUNC(HWND(), &cell, dc, &r, 0);
  else
    DATAWSDEFAULTRENDER(HWND(), &cell, dc, &r, 0);
  std::vector<COLORREF> px;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) px.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
  ReleaseDC(HWND(), screen);
  return px;
}

TEST_F(WorksheetCallbacks, CellsAreDrawnAsSwatchesAndPictures) {
  DWCell red;
  GPPUTCOLORINCELL(&red, 0x010000FF);  // the flag byte is not drawn
  std::vector<COLORREF> px = Render(red);
  EXPECT_EQ(px[0], RGB(255, 255, 255)) << "the border is left";
  EXPECT_EQ(px[1 * 40 + 1], RGB(255, 0, 0));
  EXPECT_EQ(px[18 * 40 + 38], RGB(255, 0, 0));
  EXPECT_EQ(px[19 * 40 + 39], RGB(255, 255, 255));

  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  DWCell line, symbol, none;
  GPPUTLINEINCELL(&line, 2);
  GPPUTSYMBOLINCELL(&symbol, 3, 0x200);
  GPPUTLINEINCELL(&none, 9);  // no picture
  for (const DWCell* c : {&line, &symbol}) {
    int inked = 0, other = 0;
    for (COLORREF p : Render(*c)) {
      inked += p == ink;
      other += p != ink && p != RGB(255, 255, 255);
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(other, 0) << "only the window-text colour is drawn";
  }
  for (COLORREF p : Render(none)) ASSERT_EQ(p, RGB(255, 255, 255));
  // In rows lower than a picture, it is cut to the cell inside its border,
  // as a swatch is, and the rows around keep their look.
  DWCell pattern;
  GPPUTPATTERNINCELL(&pattern, 2, 0);
  for (const DWCell* c : {&line, &symbol, &pattern}) {
    std::vector<COLORREF> low = Render(*c, true, RECT{0, 6, 40, 14});
    int inside = 0, outside = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        bool inked = low[size_t(y * 40 + x)] != RGB(255, 255, 255);
        (y >= 7 && y < 13 && x >= 1 && x < 39 ? inside : outside) += inked;
      }
    EXPECT_GT(inside, 0) << "the middle of the picture shows";
    EXPECT_EQ(outside, 0) << "pixels drawn outside the cell";
  }

  DWCell unknown;
  unknown.tag = DWT_OWNER;
  unknown.value[14] = 7;
  EXPECT_EQ(Render(unknown), Render(unknown, false)) << "the worksheet's own panel";
}

}  // namespace
