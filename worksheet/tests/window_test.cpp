// The worksheet window: layout, opening and closing in both forms, shared
// worksheets and their captions, the owner's notifications and the finders.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <qz_window.h>

namespace {

using tabrin::ComputeLayout;
using tabrin::Layout;

// One call of ComputeLayout and what it must return. The cases are filled in by position, so the
// order of the members matters: the numbers up to style stand in the order of the arguments, and
// cancel comes before ok.
struct LayoutCase {
  const char* what;
  int cw, lh, R, W, width, height;
  bool compact;
  int style;
  RECT title, rows, footer, matrix, edit, cancel, ok;
  int columns, visibleRows;
};

// Panes end one pixel past their last cell. In the ordinary case the matrix ends at 56 + 6 * 70 +
// 1 = 477 and 80 + 16 * 16 + 1 = 337. The same sum gives 57 when no column fits and 54 + 18 * 16 +
// 1 = 343 for the compact form.
TEST(WorksheetLayout, PanesFollowFontAndSizes) {
  const LayoutCase cases[] = {
      // T = 80, L = 56: 6 columns of 70 in 480 - 60; rows (400 - 132) / 16 = 16.
      {"ordinary",
       7,
       16,
       5,
       10,
       480,
       400,
       false,
       4,
       {56, 36, 477, 76},
       {10, 80, 52, 337},
       {56, 340, 477, 380},
       {56, 80, 477, 337},
       {57, 13, 476, 29},
       {10, 11, 30, 31},
       {33, 11, 53, 31},
       6,
       16},
      // Compact: T = 3 lh + 6 = 54; edit line and buttons out of sight.
      {"compact",
       7,
       16,
       5,
       10,
       480,
       400,
       true,
       4,
       {56, 10, 477, 50},
       {10, 54, 52, 343},
       {56, 346, 477, 386},
       {56, 54, 477, 343},
       {-100, -100, -100, -100},
       {-100, -100, -100, -100},
       {-100, -100, -100, -100},
       6,
       18},
      // Narrower than L + 4: no columns, zero-width panes (one pixel wide).
      {"too narrow",
       7,
       16,
       5,
       10,
       60,
       400,
       false,
       4,
       {56, 36, 57, 76},
       {10, 80, 52, 337},
       {56, 340, 57, 380},
       {56, 80, 57, 337},
       {57, 13, 56, 29},
       {10, 11, 30, 31},
       {33, 11, 53, 31},
       0,
       16},
      // Display style 3: the row pane is one pixel taller, the footer too.
      {"style 3",
       7,
       16,
       5,
       10,
       480,
       400,
       false,
       3,
       {56, 36, 477, 76},
       {10, 80, 52, 338},
       {56, 340, 477, 381},
       {56, 80, 477, 337},
       {57, 13, 476, 29},
       {10, 11, 30, 31},
       {33, 11, 53, 31},
       6,
       16},
  };
  auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // Prints the computed rectangle as (left,top)-(right,bottom), to be held against the table when
  // a case fails.
  auto show = [](const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
  };
  for (const LayoutCase& c : cases) {
    Layout l = ComputeLayout(c.cw, c.lh, c.R, c.W, c.width, c.height, c.compact, c.style);
    EXPECT_EQ(l.visibleColumns, c.columns) << c.what;
    EXPECT_EQ(l.visibleRows, c.visibleRows) << c.what;
    EXPECT_TRUE(same(l.title, c.title)) << c.what << " title " << show(l.title);
    EXPECT_TRUE(same(l.rows, c.rows)) << c.what << " rows " << show(l.rows);
    EXPECT_TRUE(same(l.footer, c.footer)) << c.what << " footer " << show(l.footer);
    EXPECT_TRUE(same(l.matrix, c.matrix)) << c.what << " matrix " << show(l.matrix);
    EXPECT_TRUE(same(l.edit, c.edit)) << c.what << " edit " << show(l.edit);
    EXPECT_TRUE(same(l.cancel, c.cancel)) << c.what << " cancel " << show(l.cancel);
    EXPECT_TRUE(same(l.ok, c.ok)) << c.what << " ok " << show(l.ok);
  }
  // The ordinary case once more, for the parts of the layout the table has no place for.
  Layout l = ComputeLayout(7, 16, 5, 10, 480, 400, false, 4);
  EXPECT_EQ(l.headerHeight, 80);
  EXPECT_EQ(l.leftEdge, 56);
  EXPECT_EQ(l.icon.left, 10);
  EXPECT_EQ(l.icon.top, 36);
  EXPECT_EQ(l.icon.right, 56);
  EXPECT_EQ(l.icon.bottom, 80);
  // The mode icon starts 4 pixels below the 16 rows of 16 pixels: 80 + 256 + 4 = 340, level with
  // the footer, and ends at 384.
  EXPECT_EQ(l.modeIcon.top, 80 + 16 * 16 + 4);
  EXPECT_EQ(l.modeIcon.bottom, l.modeIcon.top + 44);
}

// Checks a new window's panes, its starting values and the worksheet behind it, then compares the
// real pane positions with the pure layout and closes the window.
TEST_F(WindowTest, PlainWindowHasItsPanesAndAWorksheet) {
  HWND ws = OpenPlain("Sales");
  ASSERT_TRUE(ws);
  EXPECT_TRUE(ISHANDLEDATAWSWINDOW(ws));
  EXPECT_FALSE(ISHANDLEDATAWSWINDOW(owner));
  EXPECT_EQ(GetParent(ws), owner);
  EXPECT_EQ(Caption(ws), "Sales");
  tabrin::WindowRecord& r = Rec(ws);
  for (const char* cls : {"QZDWTitle", "QZDWRow", "QZDWFooter", "QZDWMatrix", "edit"})
    EXPECT_TRUE(harness.find({.cls = cls, .parent = ws})) << cls;
  // OK and Cancel share one class, so they are counted here and told apart by their ids below.
  EXPECT_EQ(harness.findAll({.cls = "BmpButton", .parent = ws}).size(), 2u);
  EXPECT_EQ(GetDlgCtrlID(r.ok), IDOK);
  EXPECT_EQ(GetDlgCtrlID(r.cancel), IDCANCEL);
  EXPECT_FALSE(IsWindowEnabled(r.ok));
  EXPECT_FALSE(GetWindowLong(r.ok, GWL_STYLE) & WS_BORDER) << "a disabled button shows no border";
  const HDW hdw = HDW(Send(ws, DWM_MATRIXHANDLE));
  EXPECT_EQ(DWGETWORKSHEETSIGNATURE(hdw), 0x0D00);
  EXPECT_TRUE(DWGETWORKSHEETFLAGS(hdw, DWF_LIBRARYOPENED));
  EXPECT_EQ(DWRESERVEDROWS(hdw), 8);
  EXPECT_EQ(Send(ws, DWM_GETCOLUMNWIDTH), 10);
  EXPECT_EQ(Send(ws, DWM_GETROWWINDOWWIDTH), 5);
  EXPECT_EQ(Send(ws, DWM_GETCOLUMNFORMAT), MAKELONG(4, 4));
  EXPECT_EQ(Send(ws, DWM_GETNOTIFY), WORD(owner));

  // The panes sit where the pure layout puts them for the window's font.
  RECT client;
  GetClientRect(ws, &client);
  Layout l = ComputeLayout(r.digitWidth, r.rowHeight, 5, 10, client.right, client.bottom, false,
                           QZGetDisplayStyle());
  RECT m;
  GetWindowRect(r.matrix, &m);
  // GetWindowRect answers in screen coordinates while the layout counts from the client area;
  // subtracting this origin makes the two comparable.
  POINT origin{0, 0};
  ClientToScreen(ws, &origin);
  EXPECT_EQ(m.left - origin.x, l.matrix.left);
  EXPECT_EQ(m.top - origin.y, l.matrix.top);
  EXPECT_EQ(m.right - m.left, l.matrix.right - l.matrix.left);
  // The number of columns is in the low word and the number of rows in the high word.
  EXPECT_EQ(Send(ws, DWM_GETWINDOWSIZE), MAKELONG(l.visibleColumns, l.visibleRows));

  EXPECT_TRUE(CLOSEDATAWSWINDOW(ws));
  // Lets the close run to its end before the handle is tested.
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(ws));
  // The owner is no worksheet window, so the call returns false and leaves it standing.
  EXPECT_FALSE(CLOSEDATAWSWINDOW(owner)) << "only worksheet windows are closed";
  EXPECT_TRUE(IsWindow(owner));
}

TEST_F(WindowTest, UntitledWindowsCountUp) {
  // A null title and an empty one both count as no title, and the two share one count.
  HWND first = OpenPlain(nullptr);
  HWND second = OpenPlain("");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(Caption(first), "Data 1");
  EXPECT_EQ(Caption(second), "Data 2");
  EXPECT_EQ(Rec(second).captionNumber, 2);
  // Untitled windows each get a worksheet of their own, unlike windows opened under the same name.
  EXPECT_NE(Send(first, DWM_MATRIXHANDLE), Send(second, DWM_MATRIXHANDLE));
}

// A second window with the same title opens the same worksheet. The number behind the name is
// there only while the worksheet has more than one window.
TEST_F(WindowTest, SharedWorksheetNumbersItsWindows) {
  HWND a = OpenPlain("Trial");
  HWND b = OpenPlain("Trial");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Send(a, DWM_MATRIXHANDLE), Send(b, DWM_MATRIXHANDLE));
  EXPECT_EQ(Caption(a), "Trial:1");
  EXPECT_EQ(Caption(b), "Trial:2");
  // The name belongs to the worksheet, so renaming it through one window changes both captions and
  // keeps their numbers.
  EXPECT_EQ(Send(a, DWM_SETWORKSHTNAME, reinterpret_cast<LPARAM>("Renamed")), 0);
  EXPECT_EQ(Caption(a), "Renamed:1");
  EXPECT_EQ(Caption(b), "Renamed:2");
  DestroyWindow(a);
  harness.runUntilIdle();
  // With one window left the number goes, and the worksheet's open count falls to 1.
  EXPECT_EQ(Caption(b), "Renamed");
  EXPECT_EQ(DWOPENCOUNT(HDW(Send(b, DWM_MATRIXHANDLE))), 1);
}

TEST_F(WindowTest, OwnerHearsCreationAndDestruction) {
  // In an MDI client the owner is not the parent, so every parent
  // notification it hears is the library's.
  CLIENTCREATESTRUCT ccs{HMENU(), 100};
  HWND client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 420, owner,
                             HMENU(WORD(1)), HINSTANCE(WORD(0x55)), &ccs);
  harness.runUntilIdle();
  // The owner is the parent of the MDI client and may have heard of its creation; only what the
  // worksheet window causes should remain in the list.
  heard_.clear();
  HWND ws = OPENDATAWSWINDOW(client, "Owned", 0, 0, 400, 300, owner);
  harness.runUntilIdle();
  ASSERT_TRUE(ws);
  std::vector<Heard> parent;
  // Keeps only the creation notices that name this window in the low word with 0 in the high word,
  // so notices about other windows do not count.
  for (const Heard& h : heard_)
    if (h.kind == 'p' && h.wParam == WM_CREATE && h.low == WORD(ws) && h.high == 0)
      parent.push_back(h);
  ASSERT_EQ(parent.size(), 1u);
  EXPECT_EQ(parent[0], (Heard{'p', owner, WM_CREATE, WORD(ws), 0}));
  // The owner is subscribed first (created and refreshed), then hears the
  // general created notification once the window is complete.
  std::vector<Heard> messages;
  for (const Heard& h : heard_)
    if (h.kind == 'm') messages.push_back(h);
  ASSERT_GE(messages.size(), 3u);
  // These first two carry the code in wParam and the window in the low word. The general
  // notification further down has them the other way round, with the window in wParam and the code
  // in the low word.
  EXPECT_EQ(messages[0], (Heard{'m', owner, DWN_CREATED, WORD(ws), 0}));
  EXPECT_EQ(messages[1], (Heard{'m', owner, DWN_REFRESH, WORD(ws), 0}));
  const Heard created{'m', owner, WORD(ws), DWN_CREATED, 0};
  EXPECT_NE(std::find(messages.begin(), messages.end(), created), messages.end());
  heard_.clear();
  SendMessage(client, WM_MDIDESTROY, WORD(ws), 0);
  std::vector<Heard> end;
  // Every update is kept here, whatever its code, so an additional one during the destruction
  // would push the size above 2.
  for (const Heard& h : heard_)
    if (h.kind == 'm' || (h.wParam == WM_DESTROY && h.low == WORD(ws) && h.high == 0))
      end.push_back(h);
  ASSERT_EQ(end.size(), 2u);
  // The order is fixed: the parent notification comes first, the destroyed update after it.
  EXPECT_EQ(end[0], (Heard{'p', owner, WM_DESTROY, WORD(ws), 0}));
  EXPECT_EQ(end[1], (Heard{'m', owner, WORD(ws), DWN_DESTROYED, 0}));
}

TEST_F(WindowTest, MdiWindowsLiveInTheClient) {
  CLIENTCREATESTRUCT ccs{HMENU(), 100};
  HWND client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                             600, 420, owner, HMENU(WORD(1)), HINSTANCE(WORD(0x55)), &ccs);
  ASSERT_TRUE(client);
  // As a short this is -32768. It is passed for the position and the size alike, so the test asks
  // for no particular place.
  const short deflt = static_cast<short>(0x8000);
  HWND ws = OPENDATAWSWINDOW(client, "Mdi", deflt, deflt, deflt, deflt, owner);
  harness.runUntilIdle();
  ASSERT_TRUE(ws);
  EXPECT_EQ(GetParent(ws), client);
  char cls[32];
  GetClassName(ws, cls, sizeof cls);
  EXPECT_STREQ(cls, "QZDataWs.MDI");
  EXPECT_EQ(Rec(ws).mdi, 1);
  // The return value is the window that was reached, not the result of the message; the app word
  // read back next shows that the message arrived.
  EXPECT_EQ(SENDTOPDATAWSWINDOWMESSAGE(client, DWM_DATAWS, DWM_SETAPPWORD, 7), ws);
  EXPECT_EQ(Send(ws, DWM_GETAPPWORD), 7);
  EXPECT_EQ(Caption(ws), "Mdi");
  // Activation reaches the owner as a parent notification.
  HWND other = OPENDATAWSWINDOW(client, "Other", deflt, deflt, deflt, deflt, owner);
  harness.runUntilIdle();
  bool deactivated = false;
  for (const Heard& h : heard_)
    if (h.kind == 'p' && h.wParam == WM_MDIACTIVATE && h.low == WORD(ws) && h.high == 0)
      deactivated = true;
  EXPECT_TRUE(deactivated);
  // The finder reaches every worksheet window below a parent.
  SENDDATAWSWINDOWMESSAGE(0, owner, DWM_DATAWS, DWM_SETAPPWORD, 9);
  EXPECT_EQ(Send(ws, DWM_GETAPPWORD), 9);
  EXPECT_EQ(Send(other, DWM_GETAPPWORD), 9);
  // With no parent to search below, the result is 0.
  EXPECT_EQ(SENDDATAWSWINDOWMESSAGE(0, HWND(), DWM_DATAWS, DWM_SETAPPWORD, 1), 0);
  EXPECT_TRUE(CLOSEDATAWSWINDOW(other));
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(other));
}

TEST_F(WindowTest, ChangedOnlyWorksheetAsksBeforeClosing) {
  HWND ws = OpenPlain("Asked");
  ASSERT_TRUE(ws);
  Send(ws, 70, 1);
  // From now on the owner answers 1 when asked whether the window may close.
  answerCode_ = DWN_QUERYCLOSE;
  answerValue_ = 1;
  // True does not mean that the window is gone: the call returns it here although the owner
  // refuses and the window stays.
  EXPECT_TRUE(CLOSEDATAWSWINDOW(ws));
  harness.runUntilIdle();
  EXPECT_TRUE(IsWindow(ws)) << "a non-zero answer keeps the window";
  // The same answer also holds up the end of the session, for which 0 means no.
  EXPECT_EQ(SendMessage(ws, WM_QUERYENDSESSION, 0, 0), 0);
  // The owner is still asked, but 0 lets the close go ahead.
  answerValue_ = 0;
  CLOSEDATAWSWINDOW(ws);
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(ws));
}

TEST_F(WindowTest, SetRedrawReportsThePreviousState) {
  HWND ws = OpenPlain("Redraw");
  ASSERT_TRUE(ws);
  EXPECT_EQ(SendMessage(ws, WM_SETREDRAW, 0, 0), 1);
  // Switching off twice reports 0 the second time. The state is not a count, so the single call
  // with 1 below is enough to clear the flag.
  EXPECT_EQ(SendMessage(ws, WM_SETREDRAW, 0, 0), 0);
  EXPECT_TRUE(Rec(ws).flags & DWWF_REDRAWOFF);
  EXPECT_EQ(SendMessage(ws, WM_SETREDRAW, 1, 0), 0);
  EXPECT_FALSE(Rec(ws).flags & DWWF_REDRAWOFF);
}

TEST_F(WindowTest, MaskForwardsMouseMessagesToTheOwner) {
  HWND ws = OpenPlain("Mouse");
  ASSERT_TRUE(ws);
  static std::vector<std::pair<UINT, LPARAM>> got;
  // The list is static because the subclass procedure cannot capture it, so it is emptied first.
  got.clear();
  // The owner is a listener; its mouse messages come through DefWindowProc,
  // so watch them with a subclass.
  static WNDPROC base = nullptr;
  base = reinterpret_cast<WNDPROC>(GetWindowLong(owner, GWL_WNDPROC));
  SetWindowLong(owner, GWL_WNDPROC,
                reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                  if (m >= WM_MOUSEFIRST && m <= WM_MBUTTONDBLCLK) got.push_back({m, lp});
                  return CallWindowProc(base, w, m, wp, lp);
                }));
  HWND matrix = Rec(ws).matrix;
  // The owner gets the position in its own client coordinates. The expected point is found by
  // taking (5,6) in the matrix to the screen and from there into the owner.
  POINT inOwner{5, 6};
  ClientToScreen(matrix, &inOwner);
  ScreenToClient(owner, &inOwner);
  // The call returns the mask in force before it: 0 for a new window, and 0x2 when the mask is
  // replaced further down.
  EXPECT_EQ(Send(ws, DWM_SETCAPTURE, 0x2), 0);
  SendMessage(matrix, WM_LBUTTONDOWN, 0, MAKELONG(5, 6));
  SendMessage(matrix, WM_MOUSEMOVE, 0, MAKELONG(5, 6));
  SendMessage(matrix, WM_RBUTTONDOWN, 0, MAKELONG(5, 6));
  ASSERT_EQ(got.size(), 1u) << "only the left button is asked for";
  EXPECT_EQ(got[0].first, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(got[0].second, MAKELONG(inOwner.x, inOwner.y));
  EXPECT_EQ(Send(ws, DWM_SETCAPTURE, 0x8000000DL), 0x2);
  got.clear();
  SendMessage(matrix, WM_MOUSEMOVE, 0, MAKELONG(5, 6));
  SendMessage(matrix, WM_MBUTTONUP, 0, MAKELONG(5, 6));
  SendMessage(matrix, WM_LBUTTONUP, 0, MAKELONG(5, 6));
  // Under the new mask two of the three messages come through.
  EXPECT_EQ(got.size(), 2u);
  // Takes the subclass off while the owner still exists, so that messages during tear-down are not
  // collected.
  SetWindowLong(owner, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(base));
}

TEST_F(WindowTest, MainWindowMouseSelectsFromTheIconAndOpensDiagnosticsOnShiftRelease) {
  HWND ws = OpenPlain("Mice", 0, 500, 360);
  ASSERT_TRUE(ws);
  tabrin::WindowRecord& r = Rec(ws);
  // Column 0 gets three values and column 2 gets five. The used block therefore ends at column 2,
  // row 4, counted from 0, and takes in the empty column 1.
  PutNumbers(r.hdw, 0, {1, 2, 3});
  PutNumbers(r.hdw, 2, {1, 2, 3, 4, 5});
  RECT client;
  GetClientRect(ws, &client);
  const Layout l = ComputeLayout(r.digitWidth, r.rowHeight, r.rowPaneWidth, r.columnWidth,
                                 client.right, client.bottom, false, QZGetDisplayStyle());
  // The layout gives client coordinates, while the harness clicks at screen positions.
  auto screen = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(ws, &p);
    return p;
  };
  const POINT icon = screen((l.icon.left + l.icon.right) / 2, (l.icon.top + l.icon.bottom) / 2);
  // (2,2) lies above and to the left of all panes and buttons, the nearest of which starts at
  // (10,11).
  const POINT bare = screen(2, 2);
  // Both points must belong to the worksheet window itself; over a child window the click would go
  // to the child.
  ASSERT_EQ(WindowFromPoint(bare), ws);
  ASSERT_EQ(WindowFromPoint(icon), ws);
  // Reads the record anew on each call: the anchor corner first, then the opposite one.
  auto selection = [&] {
    return std::vector<WORD>{r.anchorColumn, r.anchorRow, r.selectColumn, r.selectRow};
  };

  harness.click(icon.x, icon.y);
  EXPECT_EQ(selection(), (std::vector<WORD>{0, 0, 2, 4})) << "the used cells";
  harness.advance(2000);  // the next press starts a click of its own
  // A double click widens the selection to the whole sheet. The limits are counts, so the last
  // column and row are one less.
  harness.doubleClick(icon.x, icon.y);
  EXPECT_EQ(selection(),
            (std::vector<WORD>{0, 0, WORD(tabrin::ColumnLimit() - 1), WORD(tabrin::RowLimit() - 1)}));

  std::vector<std::string> opened;
  // Must be called before the action that opens a dialog. It leaves a handler that waits until a
  // dialog is active, notes its caption and presses the button. The button is captured by value
  // because the parameter is gone by the time the handler runs.
  auto closeWith = [&](int button) {
    harness.whenIdle([&] { return harness.activeDialog() != HWND(); },
                     [&, button] {
                       char caption[80] = "";
                       GetWindowText(harness.activeDialog(), caption, sizeof caption);
                       opened.push_back(caption);
                       harness.pressButton(harness.activeDialog(), button);
                     });
  };
  closeWith(IDCANCEL);
  harness.advance(2000);
  harness.doubleClick(icon.x, icon.y, w16::testing::Harness::Button::Right);
  ASSERT_EQ(opened.size(), 1u);
  // rfind from position 0 returns 0 only if the caption begins with these words; what follows them
  // is left open.
  EXPECT_EQ(opened[0].rfind("Go To Cell", 0), 0u) << opened[0];

  // A release without Shift, or with Shift over the icon, opens nothing;
  // with Shift anywhere else it opens the diagnostics.
  harness.click(bare.x, bare.y);
  harness.keyDown(VK_SHIFT);
  harness.click(icon.x, icon.y);
  // Still the one caption from before, so neither the plain click nor the Shift click on the icon
  // opened a dialog.
  EXPECT_EQ(opened.size(), 1u);
  // Set up only now, just before the one click that should open the diagnostics.
  closeWith(IDOK);
  harness.click(bare.x, bare.y);
  harness.keyUp(VK_SHIFT);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "Data Worksheet Diagnostics");
  // The owner must be enabled again once the dialog has closed, or it would take no more input.
  EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is given back";
}

TEST_F(WindowTest, LastErrorIsTheWindowsOwn) {
  HWND ws = OpenPlain("Errors");
  ASSERT_TRUE(ws);
  Rec(ws).lastError = DWERR_BADROW;
  // With 1 the error is read and stays; with 0 it is read and cleared, which is why the third call
  // returns 0.
  EXPECT_EQ(DATAWSGETLASTERROR(ws, 1), DWERR_BADROW);
  EXPECT_EQ(DATAWSGETLASTERROR(ws, 0), DWERR_BADROW);
  EXPECT_EQ(DATAWSGETLASTERROR(ws, 0), 0);
  Rec(ws).lastError = DWERR_BADCOLUMN;
  // The message form clears the error as it reads it, so a second read gives 0.
  EXPECT_EQ(Send(ws, DWM_LASTERROR), DWERR_BADCOLUMN);
  EXPECT_EQ(Send(ws, DWM_LASTERROR), 0);
}

}  // namespace
