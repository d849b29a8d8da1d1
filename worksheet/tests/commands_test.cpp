// The worksheet command message: set and get pairs, clamping, the focus
// and selection moves, points, describing, names, the text form and the
// path of codes without a handler.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Opens one plain worksheet window for a test. ws receives the command messages and hdw is the
// worksheet behind it, so a test can send a command and check its effect through the DW calls, or
// prepare cells there and read them back by command.
class Commands : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws = OpenPlain("Cmds");
    ASSERT_TRUE(ws);
    hdw = HDW(Send(ws, DWM_MATRIXHANDLE));
    // The reply packs the last valid column in the low word and the last valid row in the high
    // word, both counted from 0. Adding 1 turns them into counts, so columnLimit - 1 is the last
    // column that a clamped point can hold.
    columnLimit = LOWORD(Send(ws, DWM_MAXVALIDCOLROW)) + 1;
    rowLimit = HIWORD(Send(ws, DWM_MAXVALIDCOLROW)) + 1;
  }
  // Sends the text by address and hands back the reply: the named command's own result, or a
  // DWERR_ code when the text can't be parsed or names no command.
  LRESULT Exec(const char* text) {
    return Send(ws, DWM_EXECUTESTRING, reinterpret_cast<LPARAM>(text));
  }
  HWND ws;
  HDW hdw;
  // Wider than the WORDs they are taken from, so the + 1 can't wrap to 0.
  DWORD columnLimit, rowLimit;
};

TEST_F(Commands, SetCommandsReturnThePreviousValue) {
  struct Case {
    WORD set, get;
    LPARAM first, second;
  };
  // The codes of neighbouring points lie two apart, so + 6 reaches the fourth point. Its second
  // value has a column of 0xFFFF, which must come back uncut.
  const Case cases[] = {
      {DWM_SETWINDOWSIGNATURE, DWM_GETWINDOWSIGNATURE, 0x1234, 0x4321},
      {DWM_SETAPPWORD, DWM_GETAPPWORD, 5, 6},
      {DWM_SETAPPLONG, DWM_GETAPPLONG, 0x12345678, 0x0BCDEF01},
      {DWM_SETROWWINDOWWIDTH, DWM_GETROWWINDOWWIDTH, 7, 4},
      {DWM_SETCOLUMNWIDTH, DWM_GETCOLUMNWIDTH, 12, 8},
      {DWM_SETPOINT1, DWM_GETPOINT1, MAKELONG(1, 2), MAKELONG(3, 4)},
      {DWM_SETPOINT1 + 6, DWM_GETPOINT1 + 6, MAKELONG(9, 8), MAKELONG(0xFFFF, 7)},
      {DWM_SETCAPTURE, DWM_SETCAPTURE, 0x8000000F, 0},
  };
  for (const Case& c : cases) {
    const LRESULT before = Send(ws, c.get);
    // DWM_SETCAPTURE stands in both columns because it has no separate getter here. For it the
    // read above is itself a set, so the previous value expected now is 0 and not what that read
    // returned.
    EXPECT_EQ(Send(ws, c.set, c.first), c.set == c.get ? 0 : before) << c.set;
    if (c.set != c.get) {
      EXPECT_EQ(Send(ws, c.get), c.first) << c.get;
    }
    // The reply must be the first value, which proves that the first set was stored, also for the
    // capture case that has no get to check it.
    EXPECT_EQ(Send(ws, c.set, c.second), c.first) << c.set;
  }
  // 0 keeps the column width; the layout follows each change.
  const LRESULT size = Send(ws, DWM_GETWINDOWSIZE);
  // The table left the width at 8, so a 0 that was taken literally would show up in the next line.
  Send(ws, DWM_SETCOLUMNWIDTH, 0);
  EXPECT_EQ(Send(ws, DWM_GETCOLUMNWIDTH), 8);
  // Wider columns leave room for fewer of them, so the column count in the low word of the window
  // size has to fall.
  Send(ws, DWM_SETCOLUMNWIDTH, 20);
  EXPECT_LT(LOWORD(Send(ws, DWM_GETWINDOWSIZE)), LOWORD(size));
  // The format: places always, the style only with a non-zero high word.
  EXPECT_EQ(Send(ws, DWM_SETCOLUMNFORMAT, MAKELONG(3, 0)), MAKELONG(4, 4));
  // The low word holds the places and the high word the style. (3, 0) over the starting (4, 4)
  // gives (3, 4), because a style of 0 is ignored; (2, 1) below replaces both.
  EXPECT_EQ(Send(ws, DWM_GETCOLUMNFORMAT), MAKELONG(3, 4));
  Send(ws, DWM_SETCOLUMNFORMAT, MAKELONG(2, 1));
  EXPECT_EQ(Send(ws, DWM_GETCOLUMNFORMAT), MAKELONG(2, 1));
  // The insert mode is the worksheet's.
  EXPECT_EQ(Send(ws, DWM_SETINSERTMODE, 1), 0);
  EXPECT_EQ(Send(ws, DWM_GETINSERTMODE), 1);
  // 0xFFFF asks for the mode without setting it. Reading it through hdw shows that the command
  // reached the worksheet itself.
  EXPECT_EQ(DWINSERTMODE(hdw, 0xFFFF), 1);
  EXPECT_EQ(Send(ws, DWM_SETINSERTMODE, 7), 1) << "other values only ask";
  // Until it is set, the owner window is the one notified. The handle is compared as a WORD, the
  // width in which the command returns it.
  EXPECT_EQ(Send(ws, DWM_SETNOTIFY, 0x1234), WORD(owner));
  EXPECT_EQ(Send(ws, DWM_GETNOTIFY), 0x1234);
}

TEST_F(Commands, PointsAreClampedButKeep0xFFFF) {
  // 0xFFFF is not a position but the mark for a whole row or column, so clamping has to let it
  // through.
  Send(ws, DWM_SELECTCELL, MAKELONG(5, 0xFFFF));
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(5, 0xFFFF));
  // Anchor and selection point are both checked, since selecting a cell places them together at
  // the clamped position.
  Send(ws, DWM_SELECTCELL, MAKELONG(WORD(columnLimit + 3), 2));
  EXPECT_EQ(Send(ws, DWM_GETANCHORPOINT), MAKELONG(columnLimit - 1, 2));
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(columnLimit - 1, 2));
  // The reply has the clamped value in the low word and 1 in the high word if the input lay
  // outside: columnLimit gives (columnLimit - 1, 1), while 3 gives (3, 0). The 0xFFFF sent with
  // 115 is kept and still reported with a 1.
  EXPECT_EQ(Send(ws, 114, WORD(columnLimit)), MAKELONG(columnLimit - 1, 1));
  EXPECT_EQ(Send(ws, 114, 3), MAKELONG(3, 0));
  EXPECT_EQ(Send(ws, 115, 0xFFFF), MAKELONG(0xFFFF, 1));
  EXPECT_EQ(Send(ws, DWM_MAXVALIDCOLROW), MAKELONG(columnLimit - 1, rowLimit - 1));
}

TEST_F(Commands, SelectionCommandsKeepTheFocusInside) {
  Send(ws, DWM_SELECTCELL, MAKELONG(2, 2));
  // The selection now runs from (2, 2) to (4, 5). The reply is the selection point from before the
  // stretch.
  EXPECT_EQ(Send(ws, DWM_STRETCHSELECTION, MAKELONG(4, 5)), MAKELONG(2, 2));
  EXPECT_EQ(Send(ws, DWM_ISSINGLESELECTION), 0);
  // Column 9 is cut to 4 and row 0 is raised to 2, each coordinate on its own, so the focus lands
  // on (4, 2).
  EXPECT_EQ(Send(ws, DWM_SETFOCUSPOINT, MAKELONG(9, 0)), MAKELONG(2, 2));
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(4, 2)) << "moved to the nearer edges";
  // The focus was in row 2, which lies above the new anchor row 3. It can't stay there and ends on
  // the anchor.
  EXPECT_EQ(Send(ws, DWM_SETANCHORPOINT, MAKELONG(3, 3)), MAKELONG(2, 2));
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(3, 3));
  Send(ws, DWM_SELECTCOLUMN, MAKELONG(6, 0));
  EXPECT_EQ(Send(ws, DWM_GETANCHORPOINT), MAKELONG(6, 0));
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(6, rowLimit - 1));
  // A non-zero high word extends from the standing anchor: column 6 stays the anchor and the
  // selection point goes to column 8. With 0, as in the call before, a new selection starts.
  Send(ws, DWM_SELECTCOLUMN, MAKELONG(8, 1));
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(8, rowLimit - 1)) << "extended";
  EXPECT_EQ(Send(ws, DWM_GETANCHORPOINT), MAKELONG(6, 0));
  // Here the low word is a row, so (4, 0) selects row 4 from column 0 to the last column.
  Send(ws, DWM_SELECTROW, MAKELONG(4, 0));
  EXPECT_EQ(Send(ws, DWM_GETANCHORPOINT), MAKELONG(0, 4));
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(columnLimit - 1, 4));
  EXPECT_EQ(ISDATAWSSELECTIONSINGLECELL(ws), FALSE);
}

TEST_F(Commands, MoveFocusWrapsInsideTheSelection) {
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 1));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(3, 2));  // 3 x 2
  // The focus starts on the first of six cells. One step back wraps to the last cell, (3, 2), and
  // one step on returns to the first.
  Send(ws, DWM_MOVEFOCUS, MAKELONG(WORD(-1), 0));
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(3, 2));
  Send(ws, DWM_MOVEFOCUS, MAKELONG(1, 0));
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(1, 1)) << "past the end back to the start";
  // A step in the high word goes down the column before it goes to the next one: (1, 1), (1, 2),
  // (2, 1), (2, 2). Three steps therefore end on (2, 2); counting along the rows would give (1,
  // 2).
  Send(ws, DWM_MOVEFOCUS, MAKELONG(0, 3));
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(2, 2)) << "column-major";
  // Zero in both words is no empty move: it takes the focus from (2, 2) back to the start of the
  // selection.
  Send(ws, DWM_MOVEFOCUS, 0);
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(1, 1));
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(3, 2)) << "the selection stays";
  // A whole sheet: about 10^9 cells, stepped at once.
  Send(ws, DWM_SELECTCELL, 0);
  // The cell count is the product of both limits and far beyond a WORD. The single step back from
  // the first cell must reach the last one by arithmetic of sufficient width, as walking the cells
  // would take far too long.
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(columnLimit - 1, rowLimit - 1));
  Send(ws, DWM_MOVEFOCUS, MAKELONG(WORD(-1), 0));
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(columnLimit - 1, rowLimit - 1));
  // A single cell moves as code 45 does, each sum kept at 0.
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 4));
  // 1 - 3 would be -2 and is kept at 0, while 4 + 1 gives row 5. The next move adds 2 to column 0
  // and holds row 5 - 9 at 0. The words are signed steps, hence the WORD casts.
  Send(ws, DWM_MOVEFOCUS, MAKELONG(WORD(-3), 1));
  EXPECT_EQ(Send(ws, DWM_GETANCHORPOINT), MAKELONG(0, 5));
  Send(ws, DWM_MOVESELECTION, MAKELONG(2, WORD(-9)));
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(2, 0));
}

TEST_F(Commands, ScrollingStaysInsideTheSheetAndTellsSubscribers) {
  const WORD columns = LOWORD(Send(ws, DWM_GETWINDOWSIZE));
  ASSERT_GT(columns, 0);
  // Drops the messages from opening the window, so a match below must come from this scroll.
  heard_.clear();
  Send(ws, DWM_SCROLLWINDOW, MAKELONG(3, 2));
  EXPECT_EQ(Send(ws, DWM_GETTOPLEFT), MAKELONG(3, 2));
  // The subscriber is told of the move from left column 0 to 3. The search accepts the message at
  // whatever place it has, since the same scroll can send others.
  const Heard left{'m', owner, WORD(ws), DWN_LEFTCOLUMNCHANGED, 0, MAKELONG(0, 3)};
  EXPECT_NE(std::find(heard_.begin(), heard_.end(), left), heard_.end());
  // The steps are signed and start from (3, 2): 3 - 10 is held at column 0 and 2 - 1 gives row 1.
  Send(ws, DWM_SCROLLWINDOW, MAKELONG(WORD(-10), WORD(-1)));
  EXPECT_EQ(Send(ws, DWM_GETTOPLEFT), MAKELONG(0, 1));
  // Far to the right the limit is the last full page, columnLimit - columns, and not the last
  // column, so the window stays filled.
  EXPECT_EQ(Send(ws, DWM_SETTOPLEFT, MAKELONG(0xFFF0, 0)), MAKELONG(0, 1));
  EXPECT_EQ(LOWORD(Send(ws, DWM_GETTOPLEFT)), columnLimit - columns);
  // Selecting a cell out of view scrolls it in.
  Send(ws, DWM_SETTOPLEFT, 0);
  // The target must become the rightmost full column: (columns + 4) - columns + 1 = 5 is then the
  // left one. The scroll goes just as far as it has to.
  Send(ws, DWM_SELECTCELL, MAKELONG(columns + 4, 0));
  EXPECT_EQ(LOWORD(Send(ws, DWM_GETTOPLEFT)), 5);
  // With redraw off nothing scrolls.
  SendMessage(ws, WM_SETREDRAW, 0, 0);
  // Column 0 lies left of the view that starts at column 5, so this selection would scroll back if
  // redraw were on.
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
  EXPECT_EQ(LOWORD(Send(ws, DWM_GETTOPLEFT)), 5);
  SendMessage(ws, WM_SETREDRAW, 1, 0);
}

TEST_F(Commands, PointsAreCopiedBothWays) {
  WORD points[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Four points of two WORDs each. The set command replies with the number of points, 4, and the
  // get command with the number of bytes, 16. A null address gives the same replies, with nothing
  // copied.
  EXPECT_EQ(Send(ws, DWM_SETPOINTS, reinterpret_cast<LPARAM>(points)), 4);
  WORD back[8] = {};
  EXPECT_EQ(Send(ws, DWM_GETPOINTS, reinterpret_cast<LPARAM>(back)), 16);
  EXPECT_EQ(std::memcmp(points, back, sizeof points), 0);
  EXPECT_EQ(Send(ws, DWM_SETPOINTS, 0), 4);
  EXPECT_EQ(Send(ws, DWM_GETPOINTS, 0), 16);
  Send(ws, DWM_SELECTCELL, MAKELONG(2, 3));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(6, 7));
  // Bits 0 and 1 choose the first two points: the anchor goes to the first, the selection point to
  // the second. The third keeps the (5, 6) that was copied in above.
  Send(ws, DWM_COPYPOINTS, 0x3);
  EXPECT_EQ(Send(ws, DWM_GETPOINT1), MAKELONG(2, 3));
  EXPECT_EQ(Send(ws, DWM_GETPOINT1 + 2), MAKELONG(6, 7));
  EXPECT_EQ(Send(ws, DWM_GETPOINT1 + 4), MAKELONG(5, 6)) << "not chosen";
  Send(ws, DWM_SETPOINT1, MAKELONG(1, 1));
  Send(ws, DWM_SETPOINT1 + 2, MAKELONG(4, 4));
  // The high bit reverses the direction, so the two points become anchor and selection point.
  Send(ws, DWM_COPYPOINTS, 0x8003);
  EXPECT_EQ(Send(ws, DWM_GETANCHORPOINT), MAKELONG(1, 1));
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(4, 4));
}

TEST_F(Commands, DescribingRectangles) {
  struct Case {
    WORD c1, r1, c2, r2;
    const char* text;
  };
  // The corners count from 0 and the text from 1, so rows 1 to 4 read as "2-5". Full height drops
  // the row part and full width the column part. The last case gives its corners in reverse and
  // must be put in order first.
  const Case cases[] = {
      {2, 1, 2, 4, "rows 2-5 of column 3"},
      {1, 1, 1, 1, "row 2 of column 2"},
      {2, 0, 4, WORD(rowLimit - 1), "columns 3-5"},
      {4, 0, 4, 0xFFFF, "column 5"},
      {0, 6, WORD(columnLimit - 1), 6, "row 7"},
      {0, 0, WORD(columnLimit - 1), WORD(rowLimit - 1), "entire worksheet"},
      {5, 9, 3, 2, "rows 3-10 of columns 4-6"},
  };
  for (const Case& c : cases) {
    Send(ws, DWM_SETPOINT1, MAKELONG(c.c1, c.r1));
    Send(ws, DWM_SETPOINT1 + 2, MAKELONG(c.c2, c.r2));
    // The command appends to the text already in the buffer, but its reply counts the appended
    // part alone. A null address gives the same length.
    char buffer[128] = "Print ";
    EXPECT_EQ(Send(ws, DWM_DESCRIBECELLS, reinterpret_cast<LPARAM>(buffer)),
              LRESULT(std::strlen(c.text)));
    EXPECT_EQ(std::string(buffer), std::string("Print ") + c.text);
    EXPECT_EQ(Send(ws, DWM_DESCRIBECELLS, 0), LRESULT(std::strlen(c.text))) << "measure only";
  }
  // A whole-width end (0xFFFF) past the last column is told as the last one.
  Send(ws, DWM_SETPOINT1, MAKELONG(WORD(columnLimit - 2), 3));
  // The range starts at the last column but one, so it is not the full width and both columns must
  // be named. columnLimit - 2 counts from 0 and is told as columnLimit - 1.
  Send(ws, DWM_SETPOINT1 + 2, MAKELONG(0xFFFF, 3));
  char edge[128] = "";
  Send(ws, DWM_DESCRIBECELLS, reinterpret_cast<LPARAM>(edge));
  EXPECT_EQ(std::string(edge), "row 4 of columns " + std::to_string(columnLimit - 1) + "-" +
                                   std::to_string(columnLimit));
  // The appended text stays inside 128 bytes.
  char full[128];
  // 120 characters leave room for 7 more and the terminator. The description of the edge range is
  // longer than that, so it is cut at 127.
  std::memset(full, 'x', 120);
  full[120] = '\0';
  Send(ws, DWM_DESCRIBECELLS, reinterpret_cast<LPARAM>(full));
  EXPECT_EQ(std::strlen(full), 127u);
  // A window destination gets its text extended.
  HWND label = NewListener();
  SetWindowText(label, "Sort ");
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 1));
  // lParam carries a window handle here and not an address. As with the buffer, the caption it has
  // is kept and extended.
  Send(ws, DWM_DESCRIBESELECT, WORD(label));
  EXPECT_EQ(Caption(label), "Sort row 2 of column 2");
}

TEST_F(Commands, NamesInEveryMode) {
  struct Case {
    WORD code, mode;
    LRESULT result;
    const char* text;
  };
  // Mode 0 gives separate words, 1 the joined name and 2 the constant; other modes are not
  // implemented. Code 51 has no name, while 8 and 212 are refused as bad arguments. The result is
  // the length without the terminator, and a null text means that the buffer is not checked.
  const Case cases[] = {
      {10, 0, 11, "Select Cell"},
      {10, 1, 10, "SelectCell"},
      {10, 2, 14, "DWM_SELECTCELL"},
      {10, 3, DWERR_NOTIMPLEMENTED, nullptr},
      {65, 2, 16, "DWM_CLEARWORKSHT"},
      {24, 0, 15, "Set Window Size"},
      {9, 1, 16, "InternalCommand1"},
      {9, 0, 17, "Internal Command1"},
      {51, 1, DWERR_NOTIMPLEMENTED, nullptr},
      {8, 1, DWERR_BADARGUMENT, ""},
      {212, 1, DWERR_BADARGUMENT, ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so an empty string after a bad code proves that the call cleared the
    // buffer.
    char buffer[65] = "unchanged";
    EXPECT_EQ(tabrin::CommandName(c.code, c.mode, buffer, sizeof buffer), c.result)
        << c.code << "/" << c.mode;
    if (c.text) {
      EXPECT_STREQ(buffer, c.text) << c.code << "/" << c.mode;
    }
  }
}

TEST_F(Commands, TextFormNamesACommand) {
  // Two numbers become the low and high word of lParam, and a missing list gives 0. The name is
  // matched without regard to case, but it must be complete.
  EXPECT_EQ(Exec("[SelectCell(2,3)]"), 0);
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), MAKELONG(2, 3));
  EXPECT_EQ(Exec("[selectcell]"), 0);
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), 0);
  EXPECT_EQ(Exec("[SelectCel]"), DWERR_NOTIMPLEMENTED);
  EXPECT_EQ(Exec("SelectCell"), DWERR_BADARGUMENT);
  EXPECT_EQ(Exec("[SelectCell"), DWERR_BADARGUMENT);
  EXPECT_EQ(Exec("[SelectCell(2,3"), DWERR_BADARGUMENT);
  EXPECT_EQ(Exec(nullptr), 0);
  EXPECT_EQ(Exec("[SetAppLong(-2)] and more"), 0);
  // A single number fills the whole of lParam with its sign, so -2 arrives as 0xFFFFFFFE and not
  // as one WORD.
  EXPECT_EQ(Send(ws, DWM_GETAPPLONG), LRESULT(0xFFFFFFFEUL));
  // The replies trace the state. The first text is refused and leaves the point at 0, which the
  // second reports as the previous value after its own -1 was stored as 0xFFFF. The text with x
  // changes nothing either, so (0xFFFF, 7) is still there when (4, 5) replaces it.
  EXPECT_EQ(Exec("[SetPoint1(-1,7"), DWERR_BADARGUMENT) << "the ')' is missing";
  EXPECT_EQ(Exec("[SetPoint1(-1,7)"), 0) << "the ']' after ')' is optional";
  EXPECT_EQ(Exec("[SetPoint1(-1,7)]"), MAKELONG(0xFFFF, 7));
  EXPECT_EQ(Exec("[SetPoint1(1,x)]"), DWERR_BADARGUMENT);
  EXPECT_EQ(Exec("[SetPoint1(4,5)] (a note)"), MAKELONG(0xFFFF, 7)) << "the rest is ignored";
  EXPECT_EQ(Send(ws, DWM_GETPOINT1), MAKELONG(4, 5));
  Send(ws, DWM_SETPOINT1, MAKELONG(0xFFFF, 7));
  EXPECT_EQ(Send(ws, DWM_GETPOINT1), MAKELONG(0xFFFF, 7));
  EXPECT_EQ(Exec("[GetWindowSignature]"), 0);
  // A quoted text reaches the command as a copy; the caller's text, here in
  // read-only storage, is never written.
  static const char rename[] = "[SetWorksheetName(\"Q (1)\")]";
  // The parentheses inside the quotes belong to the name and must not end the argument list.
  EXPECT_EQ(Exec(rename), 0);
  EXPECT_EQ(Caption(ws), "Q (1)");
  EXPECT_EQ(Exec("[SetWorksheetName(\"unclosed)]"), DWERR_BADARGUMENT);
  // Nesting through quoted texts goes eight deep.
  std::string text = "[SetAppWord(5)]";
  // The inner text is put in quotes without escaping, so a wrapped text contains further quotes.
  // The parser must therefore not take the first quote it meets as the end.
  auto wrap = [](const std::string& inner) { return "[ExecuteString(\"" + inner + "\")]"; };
  // Seven wraps and the innermost command make eight levels. One wrap more makes nine, and the
  // error has to come back through the outer levels as the final reply.
  for (int i = 0; i < 7; ++i) text = wrap(text);
  EXPECT_EQ(Exec(text.c_str()), 0);
  EXPECT_EQ(Send(ws, DWM_GETAPPWORD), 5);
  text = wrap(text);
  EXPECT_EQ(Exec(text.c_str()), DWERR_BADARGUMENT);
}

TEST_F(Commands, UnhandledCodesShowABoxAndChangeNothing) {
  std::vector<SeenBox> seen;
  // Arms the answer for one box, so it is repeated before each command that will show one. The
  // boxes collect in seen, which is why the second is read at index 1.
  AnswerNextBox(harness, seen);
  EXPECT_EQ(Send(ws, 24, 0), DWERR_NOTIMPLEMENTED);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Data Worksheet");
  EXPECT_EQ(seen[0].text, "Unsupported DataWsMessage Set Window Size 0x0018, lParam 0x00000000");
  AnswerNextBox(harness, seen);
  EXPECT_EQ(Send(ws, 51, 0x12345), DWERR_NOTIMPLEMENTED);
  // Code 51 has no name, so the text has two spaces before the number.
  EXPECT_EQ(seen[1].text, "Unsupported DataWsMessage  0x0033, lParam 0x00012345");
  AnswerNextBox(harness, seen);
  // The low word of 0x1000A is 10, the code for selecting a cell. Sent directly, the whole wParam
  // reaches the window, and it must be refused and not cut down to 10.
  EXPECT_EQ(SendMessage(ws, DWM_DATAWS, 0x1000A, 0), DWERR_NOTIMPLEMENTED) << "wide codes";
  EXPECT_EQ(Send(ws, DWM_GETFOCUSPOINT), 0);
}

TEST_F(Commands, BuffersAreBoundedAndNullsOnlyMeasure) {
  ASSERT_EQ(DWSETWORKSHEETNAME(hdw, std::string(200, 'n').c_str()), 0);
  char name[261];
  EXPECT_EQ(Send(ws, DWM_GETWORKSHTNAME, reinterpret_cast<LPARAM>(name)), 200);
  EXPECT_EQ(std::strlen(name), 200u);
  EXPECT_EQ(Send(ws, DWM_GETWORKSHTNAME, 0), 200);
  // The two null cases differ: a worksheet name is required, whereas a null cell string is
  // accepted with 0.
  EXPECT_EQ(Send(ws, DWM_SETWORKSHTNAME, 0), DWERR_BADARGUMENT);
  EXPECT_EQ(Send(ws, DWM_SETCELLSTRING, 0), 0);
  EXPECT_EQ(Send(ws, DWM_SETCELLSTRING, reinterpret_cast<LPARAM>("12.5")), 0);
  char text[128];
  const LRESULT length = Send(ws, DWM_GETCELLSTRING, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(length, LRESULT(std::strlen(text)));
  // The starting format has four places, so 12.5 is shown with seven characters. The null address
  // below measures the same 7.
  EXPECT_STREQ(text, "12.5000");
  EXPECT_EQ(Send(ws, DWM_GETCELLSTRING, 0), 7);
  // The column has no title yet, so the length is 0.
  EXPECT_EQ(Send(ws, 122, 0), 0);
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 0, "Weight"), 0);
  char title[16];
  Send(ws, 122, reinterpret_cast<LPARAM>(title));
  EXPECT_STREQ(title, "Weight");
  char undo[255];
  Send(ws, DWM_DESCRIBEUNDO, reinterpret_cast<LPARAM>(undo));
  EXPECT_LT(std::strlen(undo), 255u);
}

TEST_F(Commands, ClearEmptiesTheSelection) {
  PutNumbers(hdw, 0, {1, 2, 3, 4});
  PutNumbers(hdw, 1, {5, 6, 7, 8});
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 1, "B"), 0);
  // Covers rows 1 and 2 of columns 0 and 1. In overwrite mode the cells are blanked in place,
  // which leaves column 1 as 5, blank, blank, 8.
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 1));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(1, 2));
  EXPECT_EQ(Send(ws, DWM_CLEAR), 0);
  EXPECT_EQ(Column(hdw, 0), (std::vector<std::string>{"1", "", "", "4"})) << "overwrite: blanks";
  Send(ws, DWM_SETINSERTMODE, 1);
  // In insert mode rows 0 and 1 of column 1, the 5 and a blank, are taken out. The other blank and
  // the 8 move up.
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 0));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(1, 1));
  // Puts the focus away from the anchor (1, 0), so the check below can tell to which of them the
  // selection collapses.
  Send(ws, DWM_SETFOCUSPOINT, MAKELONG(1, 1));
  EXPECT_EQ(Send(ws, DWM_CLEAR), 0);
  EXPECT_EQ(Column(hdw, 1), (std::vector<std::string>{"", "8"})) << "insert: cells move up";
  EXPECT_EQ(Send(ws, DWM_GETANCHORPOINT), MAKELONG(1, 1)) << "collapsed to the focus";
  char title[32];
  DWGETCOLUMNTITLE(hdw, 1, title);
  EXPECT_STREQ(title, "B");
  // Whole columns lose their titles too.
  Send(ws, DWM_SELECTCOLUMN, 1);
  // The earlier clears covered a few rows and kept the title "B". With the column selected to its
  // last row, the title goes as well.
  Send(ws, DWM_CLEAR);
  DWGETCOLUMNTITLE(hdw, 1, title);
  EXPECT_STREQ(title, "");
  // A compact window offers Clear to its subscribers instead.
  HWND compact = OpenPlain("Compact", DWWF_COMPACT);
  ASSERT_TRUE(compact);
  // The window has a cell to lose, so the 9 that is still there shows that nothing was cleared.
  // heard_ is emptied afterwards because storing the cell can send messages too.
  PutNumbers(HDW(Send(compact, DWM_MATRIXHANDLE)), 0, {9});
  heard_.clear();
  // The reply 0 doesn't mean that cells were cleared. The subscriber gets a DWN_PREVIEW that
  // carries the command code, and acting on it is left to that window.
  EXPECT_EQ(Send(compact, DWM_CLEAR), 0);
  EXPECT_EQ(Column(HDW(Send(compact, DWM_MATRIXHANDLE)), 0), (std::vector<std::string>{"9"}));
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_[0].wParam, WORD(compact));
  EXPECT_EQ(heard_[0].low, DWN_PREVIEW);
  EXPECT_EQ(heard_[0].high, DWM_DATAWS);
  EXPECT_EQ(heard_[0].extra, DWM_CLEAR);
}

TEST_F(Commands, WorksheetStateCommands) {
  // Has to come before the first cells are stored, as the sheet counts as new in its untouched
  // state.
  EXPECT_EQ(Send(ws, DWM_ISNEW), 1);
  PutNumbers(hdw, 2, {1, 2, 3});
  EXPECT_EQ(Send(ws, DWM_MAXUSEDCOLROW), MAKELONG(2, 2));
  EXPECT_EQ(Send(ws, 53, MAKELONG(0, 5)), 3);
  EXPECT_EQ(Send(ws, DWM_GETCHANGED), 1);
  EXPECT_EQ(Send(ws, DWM_SHOULDSAVE), 1);
  // Saving depends on the changed flag: with the flag reset the sheet need not be saved, although
  // its cells are still there.
  Send(ws, DWM_SETCHANGED, 0);
  EXPECT_EQ(Send(ws, DWM_SHOULDSAVE), 0);
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 2, "Height"), 0);
  EXPECT_EQ(Send(ws, DWM_TITLEINDEX, reinterpret_cast<LPARAM>("Height")), 2);
  EXPECT_EQ(Send(ws, DWM_TITLEINDEX, reinterpret_cast<LPARAM>("None")), LRESULT(DW_NOCOLUMN));
  // Undo through the commands.
  EXPECT_EQ(Send(ws, DWM_MARKUNDO, reinterpret_cast<LPARAM>("Typing")), 0);
  // The mark comes before the edit, so the undo step takes its name. Undo then brings back the 1
  // that the 9 replaced in row 0.
  Send(ws, DWM_SELECTCELL, MAKELONG(2, 0));
  Send(ws, DWM_SETCELLSTRING, reinterpret_cast<LPARAM>("9"));
  char undo[255];
  Send(ws, DWM_DESCRIBEUNDO, reinterpret_cast<LPARAM>(undo));
  EXPECT_STREQ(undo, "Undo Typing");
  EXPECT_EQ(Send(ws, DWM_UNDO), 0);
  EXPECT_EQ(Column(hdw, 2), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Send(ws, DWM_CLEARWORKSHT), 0);
  // These are last indexes and not counts, so an empty sheet gives (0, 0), the same as one with a
  // single cell in its first place.
  EXPECT_EQ(Send(ws, DWM_MAXUSEDCOLROW), MAKELONG(0, 0));
  // Windows gives the same number for the same string, so the test can obtain it without the
  // worksheet.
  EXPECT_EQ(Send(ws, DWM_UPDATEMESSAGE), LRESULT(RegisterWindowMessage("QZDWUpdateMsg")));
}

TEST_F(Commands, CallbacksAndOwnerCells) {
  EXPECT_EQ(Send(ws, DWM_SETROWFUNC, 0), 0);
  EXPECT_EQ(Send(ws, DWM_GETROWFUNC), 0);
  // The + turns a lambda without captures into a plain function pointer, which can then be passed
  // through LPARAM.
  auto row = +[](HWND, WORD r, LPSTR b, WORD s) -> WORD {
    lstrcpyn(b, r == 0 ? "Mean" : "Other", s);
    return 0;
  };
  EXPECT_EQ(Send(ws, DWM_SETROWFUNC, reinterpret_cast<LPARAM>(row)), 0);
  EXPECT_EQ(Send(ws, DWM_GETROWFUNC), reinterpret_cast<LRESULT>(row));
  EXPECT_EQ(Send(ws, DWM_SETROWFUNC, 0), reinterpret_cast<LRESULT>(row));
  EXPECT_EQ(Send(ws, DWM_GETRENDERFUNC), 0);
  // "@abc" with the defaults: an owner cell of missing bytes, shown "@???".
  Send(ws, DWM_SETCELLSTRING, reinterpret_cast<LPARAM>("@abc"));
  DWCell cell;
  ASSERT_EQ(DWGETN(hdw, &cell, 0, 0, 1), 0);
  EXPECT_EQ(cell.tag, DWT_OWNER);
  for (BYTE b : cell.value) EXPECT_EQ(b, 0xFF);
  char text[128];
  Send(ws, DWM_GETCELLSTRING, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "@???");
  char edit[32];
  // The edit line follows the store: it shows the focus cell as the window formats it, not the
  // text that was sent.
  GetWindowText(Rec(ws).edit, edit, sizeof edit);
  EXPECT_STREQ(edit, "@???");
  DATAWSPARSESTRING(ws, &cell, "abc");
  EXPECT_EQ(Show(cell), "abc");
  DATAWSPARSESTRING(ws, &cell, "--");
  EXPECT_EQ(Show(cell), "--");
  // Without a window the '@' text is a blank; the format buffer is empty.
  DATAWSPARSESTRING(HWND(), &cell, "@abc");
  // Text with '@' needs a window to be parsed as an owner cell; with none it leaves a blank.
  EXPECT_EQ(cell.tag, DWT_BLANK);
  cell.tag = DWT_OWNER;
  EXPECT_STREQ(DATAWSFORMATCELL(HWND(), &cell, nullptr, 15, 1), "");
  DWCell number = Num(2.5L);
  EXPECT_STREQ(DATAWSFORMATCELL(ws, &number, nullptr, 15, 1), "2.5");
  // An owner's parse and format callbacks see the window and the cell.
  auto parse = +[](HWND, LPDWCELL c, LPCSTR t) -> WORD {
    // Keeps the character after the '@', which the format callback below puts between '@' and '!'.
    // "@z" therefore comes back as "@z!", and the '!' proves that both callbacks ran.
    c->value[0] = BYTE(t[1]);
    return 0;
  };
  auto format = +[](HWND, LPDWCELL c, LPSTR b, WORD s) -> WORD {
    char t[4] = {'@', char(c->value[0]), '!', 0};
    lstrcpyn(b, t, s);
    return 0;
  };
  Send(ws, DWM_SETPARSEFUNC, reinterpret_cast<LPARAM>(parse));
  Send(ws, DWM_SETFORMATFUNC, reinterpret_cast<LPARAM>(format));
  Send(ws, DWM_SETCELLSTRING, reinterpret_cast<LPARAM>("@z"));
  Send(ws, DWM_GETCELLSTRING, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "@z!");
  char label[32];
  DATAWSDEFAULTROW(ws, 0, label, 32);
  // Row 0 is labelled "1", as rows are shown counting from 1.
  EXPECT_STREQ(label, "1");
  DATAWSDEFAULTFOOTER(ws, 0, label, 32);
  EXPECT_STREQ(label, "");
}

TEST_F(Commands, SortSelectionSortsTheSelectedRows) {
  PutNumbers(hdw, 0, {3, 1, 2});
  PutNumbers(hdw, 1, {30, 10, 20});
  Send(ws, DWM_SELECTCELL, 0);
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(1, 2));
  // The rows move as units: 3, 1, 2 in column 0 is put in order and takes 30, 10, 20 along as 10,
  // 20, 30. The second sort reverses the rows in the same way.
  EXPECT_EQ(Send(ws, 109, MAKELONG(0, 0)), 0);
  EXPECT_EQ(Column(hdw, 1), (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_EQ(DATAWSSORTSELECTION(ws, 1, 1), 0);
  EXPECT_EQ(Column(hdw, 0), (std::vector<std::string>{"3", "2", "1"}));
  // The owner is a valid window but has no worksheet, so it is refused.
  EXPECT_EQ(DATAWSSORTSELECTION(owner, 0, 0), DWERR_BADWINDOW);
}

}  // namespace
