// What a new worksheet window shows and how its controls and messages
// behave: the screenshot artefact, the buttons, WM_COMMAND routing, the
// library's resources and its exports.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <qz_window.h>

#include <fstream>

namespace {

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

TEST_F(WindowTest, ButtonsSendTheirCommandOnlyWhenReleasedInside) {
  HWND ws = OpenPlain("Buttons");
  ASSERT_TRUE(ws);
  tabrin::WindowRecord& r = Rec(ws);
  // The OK button types Enter into the edit line; watch the edit line.
  static std::vector<WPARAM> chars;
  chars.clear();
  static WNDPROC saved = nullptr;
  saved = reinterpret_cast<WNDPROC>(GetWindowLong(r.edit, GWL_WNDPROC));
  SetWindowLong(r.edit, GWL_WNDPROC,
                reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                  if (m == WM_CHAR) chars.push_back(wp);
                  return CallWindowProc(saved, w, m, wp, lp);
                }));
  EnableWindow(r.ok, TRUE);
  EXPECT_TRUE(GetWindowLong(r.ok, GWL_STYLE) & WS_BORDER);
  SendMessage(r.ok, WM_LBUTTONDOWN, 0, MAKELONG(3, 3));
  SendMessage(r.ok, WM_MOUSEMOVE, 0, MAKELONG(200, 3));
  SendMessage(r.ok, WM_LBUTTONUP, 0, MAKELONG(200, 3));
  EXPECT_TRUE(chars.empty()) << "released outside";
  SendMessage(r.ok, WM_LBUTTONDOWN, 0, MAKELONG(3, 3));
  SendMessage(r.ok, WM_LBUTTONUP, 0, MAKELONG(3, 3));
  EXPECT_EQ(chars, (std::vector<WPARAM>{13}));
  SendMessage(ws, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(chars, (std::vector<WPARAM>{13, 27}));
  // Any other id is a worksheet command.
  SendMessage(ws, WM_COMMAND, DWM_SETAPPWORD, 44);
  EXPECT_EQ(Send(ws, DWM_GETAPPWORD), 44);
  EXPECT_EQ(SendMessage(ws, WM_COMMAND, 0xF060, 0), 0);
  EnableWindow(r.ok, FALSE);
  SendMessage(r.ok, WM_LBUTTONDOWN, 0, MAKELONG(3, 3));
  SendMessage(r.ok, WM_LBUTTONUP, 0, MAKELONG(3, 3));
  EXPECT_EQ(chars.size(), 2u) << "a disabled button does nothing";
  SetWindowLong(r.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
}

TEST_F(WindowTest, SubscribersMayKeepTheInsertModeAndHearTitles) {
  HWND ws = OpenPlain("Modes");
  ASSERT_TRUE(ws);
  answerCode_ = DWN_INSERTMODECHANGED;
  answerValue_ = 1;
  EXPECT_EQ(Send(ws, DWM_SETINSERTMODE, 1), 0);
  EXPECT_EQ(Send(ws, DWM_GETINSERTMODE), 0) << "the owner kept overwrite mode";
  answerCode_ = 0;
  heard_.clear();
  const HDW hdw = HDW(Send(ws, DWM_MATRIXHANDLE));
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 3, "T"), 0);
  const Heard title{'m', owner, WORD(ws), DWN_TITLECHANGED, 3, 0};
  EXPECT_NE(std::find(heard_.begin(), heard_.end(), title), heard_.end());
  // A system command is offered first; a non-zero answer swallows it.
  answerCode_ = DWN_PREVIEW;
  answerValue_ = 1;
  EXPECT_EQ(SendMessage(ws, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_TRUE(IsWindow(ws));
  answerCode_ = 0;
}

}  // namespace
