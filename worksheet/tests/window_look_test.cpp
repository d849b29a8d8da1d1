// What a new worksheet window shows and how its controls and messages
// behave: the screenshot artefact, the buttons, WM_COMMAND routing, the
// library's resources and its exports.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <qz_window.h>

#include <fstream>

namespace {

// Gives the window's rectangle in its parent's client coordinates. Only the top left corner is
// converted and the size is added back: a child at (110,90)-(150,120) on the screen, in a parent
// whose client area starts at (100,50), gives (10,40)-(50,70).
RECT InParent(HWND child) {
  RECT rc;
  GetWindowRect(child, &rc);
  POINT tl{rc.left, rc.top};
  ScreenToClient(GetParent(child), &tl);
  return RECT{tl.x, tl.y, tl.x + (rc.right - rc.left), tl.y + (rc.bottom - rc.top)};
}

TEST_F(WindowTest, ScreenshotOfANewWindow) {
  HWND ws = OpenPlain("Screenshot", 0, 480, 360);
  ASSERT_TRUE(ws);
  harness.runUntilIdle();
  tabrin::WindowRecord& r = Rec(ws);
  RECT client;
  GetClientRect(ws, &client);
  // 5 and 10 are the row pane and column widths a new window starts with, counted in digits, so
  // the panes are compared with what the pure layout computes for this font and client size.
  const tabrin::Layout l = tabrin::ComputeLayout(r.digitWidth, r.rowHeight, 5, 10, client.right,
                                                 client.bottom, false, QZGetDisplayStyle());
  struct Pane {
    HWND w;
    RECT expected;
  };
  for (const Pane& p : {Pane{r.title, l.title}, Pane{r.rows, l.rows}, Pane{r.footer, l.footer},
                        Pane{r.matrix, l.matrix}, Pane{r.edit, l.edit}, Pane{r.ok, l.ok},
                        Pane{r.cancel, l.cancel}}) {
    RECT got = InParent(p.w);
    EXPECT_EQ(got.left, p.expected.left);
    EXPECT_EQ(got.top, p.expected.top);
    EXPECT_EQ(got.right, p.expected.right);
    EXPECT_EQ(got.bottom, p.expected.bottom);
  }
  // The panes are inside the window and do not overlap each other.
  RECT a = InParent(r.title), m = InParent(r.matrix), f = InParent(r.footer);
  // Right and bottom edges lie just outside a rectangle, so equal edges mean touching panes, not
  // overlapping ones.
  EXPECT_LE(a.bottom, m.top);
  EXPECT_LE(m.bottom, f.top);
  EXPECT_LE(InParent(r.rows).right, m.left);
  EXPECT_LE(f.bottom, client.bottom);
  const std::string path = std::string(TABRIN_SCREENSHOT_DIR) + "/worksheet_window.png";
  ASSERT_TRUE(w16::testing::Harness::savePng(harness.windowImage(ws), path));
  std::ifstream png(path, std::ios::binary);
  EXPECT_TRUE(png.good());
}

TEST_F(WindowTest, ResourcesAndExportsAreInTheModule) {
  HINSTANCE tabrin = GetModuleHandle("TABRIN");
  ASSERT_TRUE(tabrin);
  // LoadBitmap creates an object the caller owns, so each bitmap is deleted again. The icons and
  // cursors below are only looked up, which leaves nothing to release.
  for (const char* name : {"NoBmp", "OkBmp"}) {
    HBITMAP b = LoadBitmap(tabrin, name);
    EXPECT_TRUE(b) << name;
    if (b) DeleteObject(b);
  }
  for (const char* name : {"DWICON", "INSERT", "OVERWRITE"})
    EXPECT_TRUE(FindResource(tabrin, name, RT_GROUP_ICON)) << name;
  for (const char* name : {"ColDn", "RowRt"})
    EXPECT_TRUE(FindResource(tabrin, name, RT_GROUP_CURSOR)) << name;
  for (const char* name : {"OPENDATAWSWINDOW",
                           "OPENDATAWSWINDOWEXTRA",
                           "CLOSEDATAWSWINDOW",
                           "DATAWSMDIWNDPROC",
                           "DATAWSCHILDWNDPROC",
                           "ISRESTRICTEDDATAWSCELL",
                           "ISHANDLEDATAWSWINDOW",
                           "SENDDATAWSWINDOWMESSAGE",
                           "SENDTOPDATAWSWINDOWMESSAGE",
                           "DATAWSENUM",
                           "ENUMDUPLICATEWORKSHEETS",
                           "DATAWSNOTIFYSUBSCRIBERS",
                           "DATAWSUPDATEINFO",
                           "DATAWSPARSESTRING",
                           "DATAWSFORMATCELL",
                           "DATAWSOWNERDRAWCELLLOCATION",
                           "DATAWSDEFAULTROW",
                           "DATAWSDEFAULTFOOTER",
                           "DATAWSDEFAULTFORMAT",
                           "DATAWSDEFAULTPARSE",
                           "DATAWSDEFAULTRENDER",
                           "DATAWSSORTSELECTION",
                           "ISDATAWSSELECTIONSINGLECELL",
                           "BMPBUTTONWNDPROC",
                           "DATAWSMATRIXWNDPROC",
                           "DATAWSCOLTITLEWNDPROC",
                           "DATAWSROWWNDPROC",
                           "DATAWSFOOTERWNDPROC",
                           "DATAWSEDITSUBCLASSWNDPROC"})
    EXPECT_TRUE(GetProcAddress(tabrin, name)) << name;
}

// The test puts its own procedure in front of the edit line's and counts the characters that
// arrive there, since the buttons act by typing.
TEST_F(WindowTest, ButtonsSendTheirCommandOnlyWhenReleasedInside) {
  HWND ws = OpenPlain("Buttons");
  ASSERT_TRUE(ws);
  tabrin::WindowRecord& r = Rec(ws);
  // The OK button types Enter into the edit line; watch the edit line.
  static std::vector<WPARAM> chars;
  // The replacement procedure is a lambda without captures, so the list and the saved procedure
  // must be static. The list would keep its content if the test ran again in the same process,
  // hence the clearing.
  chars.clear();
  static WNDPROC saved = nullptr;
  saved = reinterpret_cast<WNDPROC>(GetWindowLong(r.edit, GWL_WNDPROC));
  SetWindowLong(r.edit, GWL_WNDPROC,
                reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                  if (m == WM_CHAR) chars.push_back(wp);
                  return CallWindowProc(saved, w, m, wp, lp);
                }));
  // The OK button of a new window is disabled and has no border; it must be enabled before the
  // clicks below can have an effect.
  EnableWindow(r.ok, TRUE);
  EXPECT_TRUE(GetWindowLong(r.ok, GWL_STYLE) & WS_BORDER);
  SendMessage(r.ok, WM_LBUTTONDOWN, 0, MAKELONG(3, 3));
  // The press is at x = 3 and the release at x = 200, well past a button that the layout makes 20
  // pixels wide.
  SendMessage(r.ok, WM_MOUSEMOVE, 0, MAKELONG(200, 3));
  SendMessage(r.ok, WM_LBUTTONUP, 0, MAKELONG(200, 3));
  EXPECT_TRUE(chars.empty()) << "released outside";
  SendMessage(r.ok, WM_LBUTTONDOWN, 0, MAKELONG(3, 3));
  SendMessage(r.ok, WM_LBUTTONUP, 0, MAKELONG(3, 3));
  // 13 is the Enter character. Only the second press and release adds it, which shows that the
  // first pair left nothing behind.
  EXPECT_EQ(chars, (std::vector<WPARAM>{13}));
  SendMessage(ws, WM_COMMAND, IDCANCEL, 0);
  // IDCANCEL sent as a command types Escape, 27, after the 13 already in the list.
  EXPECT_EQ(chars, (std::vector<WPARAM>{13, 27}));
  // Any other id is a worksheet command.
  SendMessage(ws, WM_COMMAND, DWM_SETAPPWORD, 44);
  EXPECT_EQ(Send(ws, DWM_GETAPPWORD), 44);
  EXPECT_EQ(SendMessage(ws, WM_COMMAND, 0xF060, 0), 0);
  EnableWindow(r.ok, FALSE);
  SendMessage(r.ok, WM_LBUTTONDOWN, 0, MAKELONG(3, 3));
  SendMessage(r.ok, WM_LBUTTONUP, 0, MAKELONG(3, 3));
  EXPECT_EQ(chars.size(), 2u) << "a disabled button does nothing";
  // Gives the edit line its own procedure back before the window is torn down.
  SetWindowLong(r.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
}

TEST_F(WindowTest, SubscribersMayKeepTheInsertModeAndHearTitles) {
  HWND ws = OpenPlain("Modes");
  ASSERT_TRUE(ws);
  // The listener answers 1 to this code alone. That refuses the change, so the mode read back
  // below is still 0.
  answerCode_ = DWN_INSERTMODECHANGED;
  answerValue_ = 1;
  EXPECT_EQ(Send(ws, DWM_SETINSERTMODE, 1), 0);
  EXPECT_EQ(Send(ws, DWM_GETINSERTMODE), 0) << "the owner kept overwrite mode";
  answerCode_ = 0;
  // Drops what the mode change left in the list, so that the search below sees only what came
  // after it.
  heard_.clear();
  const HDW hdw = HDW(Send(ws, DWM_MATRIXHANDLE));
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 3, "T"), 0);
  // The window travels in wParam, the code in the low word and the column, 3, in the high word.
  // The entry may stand anywhere in the list, as other updates can be recorded beside it.
  const Heard title{'m', owner, WORD(ws), DWN_TITLECHANGED, 3, 0};
  EXPECT_NE(std::find(heard_.begin(), heard_.end(), title), heard_.end());
  // A system command is offered first; a non-zero answer swallows it.
  answerCode_ = DWN_PREVIEW;
  answerValue_ = 1;
  EXPECT_EQ(SendMessage(ws, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_TRUE(IsWindow(ws));
  // From here on no code gets a non-zero answer, so nothing refuses the tear-down.
  answerCode_ = 0;
}

}  // namespace

namespace {

TEST_F(WindowTest, SizingKeepsTheViewInsideTheSheet) {
  HWND ws = OpenPlain("Sizing", 0, 300, 240);
  ASSERT_TRUE(ws);
  // The low word is the last valid column, counted from 0, so one more is the number of columns.
  const DWORD columnLimit = LOWORD(Send(ws, DWM_MAXVALIDCOLROW)) + 1;
  // Column 0xFFF0 is too far right and is pulled back until the last column is the last one in
  // view. With 100 columns and 4 visible, the left column would be 96.
  Send(ws, DWM_SETTOPLEFT, MAKELONG(0xFFF0, 0));
  const WORD before = LOWORD(Send(ws, DWM_GETWINDOWSIZE));
  EXPECT_EQ(LOWORD(Send(ws, DWM_GETTOPLEFT)), columnLimit - before);
  MoveWindow(ws, 0, 0, 600, 240, TRUE);
  harness.runUntilIdle();
  const WORD after = LOWORD(Send(ws, DWM_GETWINDOWSIZE));
  // Without more visible columns the next check would prove nothing. With more of them, the old
  // left column would show space past the sheet, so it has to move back by the difference.
  ASSERT_GT(after, before);
  EXPECT_EQ(LOWORD(Send(ws, DWM_GETTOPLEFT)), columnLimit - after);
  // The smallest size leaves room for one column and four rows.
  MINMAXINFO mmi{};
  SendMessage(ws, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  tabrin::WindowRecord& r = Rec(ws);
  // The same left edge as in the layout: a pane width of 5 and a digit of 7 pixels give (5 + 3) *
  // 7 = 56. One column of 10 digits adds 70, making 126 before the frame, the scroll bar and the
  // last 12 pixels.
  const int L = (r.rowPaneWidth + 3) * r.digitWidth;
  EXPECT_EQ(mmi.ptMinTrackSize.x, 10 * r.digitWidth + L + 2 * GetSystemMetrics(SM_CXFRAME) +
                                      GetSystemMetrics(SM_CXVSCROLL) + 12);
}

TEST_F(WindowTest, CaptionChangesAreDeliveredWithTheWorksheet) {
  HWND ws = OpenPlain("Cap");
  ASSERT_TRUE(ws);
  // Static because the callback below can capture nothing.
  static std::vector<std::pair<WORD, std::string>> captions;
  captions.clear();
  DWSubscriber s{};
  HWND sub = NewListener();
  s.window = WORD(sub);
  s.flags = DWSF_NOMESSAGE;
  s.callback = +[](HWND, HWND, WORD code, WORD value, LPARAM lparam) -> WORD {
    // For this code value is the worksheet's handle and lparam points to the caption, which is
    // copied into a string during the call.
    if (code == DWN_CAPTIONCHANGED)
      captions.push_back({value, reinterpret_cast<const char*>(lparam)});
    return 0;
  };
  ASSERT_EQ(Send(ws, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s)), 0);
  Send(ws, DWM_SETWORKSHTNAME, reinterpret_cast<LPARAM>("New name"));
  const WORD hdw = WORD(Send(ws, DWM_MATRIXHANDLE));
  // Comparing the whole list also proves that the change was delivered just once.
  EXPECT_EQ(captions, (std::vector<std::pair<WORD, std::string>>{{hdw, "New name"}}));
  char name[64];
  // lParam is a window handle here instead of a buffer. The result, 8, is the length of "New
  // name".
  EXPECT_EQ(Send(ws, DWM_GETWORKSHTNAME, WORD(sub)), 8) << "a window gets the name as its text";
  GetWindowText(sub, name, sizeof name);
  EXPECT_STREQ(name, "New name");
}

TEST_F(WindowTest, HitTestsNameThePaneAndCell) {
  HWND ws = OpenPlain("Hits");
  ASSERT_TRUE(ws);
  harness.runUntilIdle();
  tabrin::WindowRecord& r = Rec(ws);
  Send(ws, DWM_SETTOPLEFT, MAKELONG(2, 3));
  // One column and two rows into the matrix. With column 2 and row 3 at the top left, that is
  // column 3, row 5.
  POINT p{r.columnPixels + 2, 2 * r.rowHeight + 1};
  ClientToScreen(r.matrix, &p);
  // Both hit tests take screen coordinates: 63 answers with a number for the pane and 64 with the
  // cell, column in the low word and row in the high word.
  EXPECT_EQ(Send(ws, 63, MAKELONG(p.x, p.y)), 2);
  EXPECT_EQ(Send(ws, 64, MAKELONG(p.x, p.y)), MAKELONG(3, 5));
  POINT t{1, 1};
  ClientToScreen(r.title, &t);
  EXPECT_EQ(Send(ws, 63, MAKELONG(t.x, t.y)), 4);
  // A column title belongs to column 2 but to no row, which is reported as 0xFFFF.
  EXPECT_EQ(Send(ws, 64, MAKELONG(t.x, t.y)), MAKELONG(2, 0xFFFF));
  POINT w{1, 1};
  ClientToScreen(ws, &w);
  EXPECT_EQ(Send(ws, 63, MAKELONG(w.x, w.y)), 1);
  // Outside the panes there is neither column nor row, so both words are 0xFFFF and the whole is
  // -1.
  EXPECT_EQ(Send(ws, 64, MAKELONG(w.x, w.y)), -1);
}

}  // namespace

namespace {

TEST_F(WindowTest, IconFontAndRepaintCommands) {
  HWND ws = OpenPlain("Looks");
  ASSERT_TRUE(ws);
  harness.runUntilIdle();
  tabrin::WindowRecord& r = Rec(ws);
  const LRESULT icon = Send(ws, DWM_GETICON);
  // Setting the icon returns the previous one, and the new one is also what the window offers as
  // its drag icon.
  EXPECT_EQ(Send(ws, DWM_SETICON, 0x1234), icon);
  EXPECT_EQ(Send(ws, DWM_GETICON), 0x1234);
  EXPECT_EQ(SendMessage(ws, WM_QUERYDRAGICON, 0, 0), 0x1234);
  const LRESULT font = Send(ws, DWM_GETFONT);
  // Handles are compared as 16-bit words, the form in which the message returns them.
  EXPECT_EQ(font, LRESULT(WORD(GetStockObject(ANSI_VAR_FONT))));
  const WORD system = WORD(GetStockObject(SYSTEM_FONT));
  Send(ws, DWM_SETFONT, system);
  EXPECT_EQ(Send(ws, DWM_GETFONT), system);
  Send(ws, DWM_SETFONT, 0);
  EXPECT_EQ(Send(ws, DWM_GETFONT), system) << "0 keeps the font";
  // Finishes all pending painting, so that the update rectangles below come from the commands
  // under test alone.
  harness.runUntilIdle();
  // Row labels: only the visible rows asked for are repainted.
  RECT update;
  Send(ws, DWM_INVALIDATEROW, MAKELONG(1, 2));
  ASSERT_TRUE(GetUpdateRect(r.rows, &update, FALSE));
  // Rows 1 to 2 run from the top of row 1 to one pixel past the end of row 2: with rows of 16
  // pixels, from 16 to 49.
  EXPECT_EQ(update.top, r.rowHeight);
  EXPECT_EQ(update.bottom, 3 * r.rowHeight + 1);
  harness.runUntilIdle();
  Send(ws, DWM_INVALIDATEROW, MAKELONG(5000, 6000));
  EXPECT_FALSE(GetUpdateRect(r.rows, &update, FALSE)) << "rows out of view repaint nothing";
  // With redraw off the selection commands leave the screen alone.
  SendMessage(ws, WM_SETREDRAW, 0, 0);
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 1));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(2, 2));
  EXPECT_FALSE(GetUpdateRect(r.matrix, &update, FALSE));
  // Back on, the change is drawn at once: the screen matches a repaint.
  SendMessage(ws, WM_SETREDRAW, 1, 0);
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
  harness.runUntilIdle();
  // The picture left by the selection commands is kept and compared with one from a full repaint;
  // a stale highlight would make them differ.
  const std::vector<uint8_t> drawn = harness.windowImage(r.matrix);
  InvalidateRect(r.matrix, nullptr, TRUE);
  harness.runUntilIdle();
  // Compared inside EXPECT_TRUE, so a failure does not print every byte of both images.
  EXPECT_TRUE(harness.windowImage(r.matrix) == drawn);
}

}  // namespace
