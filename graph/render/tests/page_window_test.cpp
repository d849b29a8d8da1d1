// Opening, binding, identifying and closing page windows, and the worksheet
// notifications they follow.
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

#include <cell_values.h>

#include <cstring>

#include "../../model/src/testing_seams.h"

#include "page_fixture.h"

using w16::testing::DebugCapture;
using w16::testing::MemoryFaults;

namespace {

std::string ClassOf(HWND w) {
  // Starts out empty, so that a window whose class cannot be read gives an empty string.
  char name[64] = "";
  GetClassName(w, name, sizeof name);
  return name;
}

// A subscriber whose callback answers the preview of a close with a veto.
WORD g_previewAnswer = 0;
// Replies with g_previewAnswer just for the preview of a close command; other notifications get 0,
// so the rest of the window's work goes on undisturbed.
WORD CALLBACK VetoingCallback(HWND, HWND, WORD code, WORD argument, LPARAM value) {
  // The system uses the low four bits of a WM_SYSCOMMAND code for itself, so they are masked off
  // before the comparison.
  if (code == GPN_PREVIEW && argument == WM_SYSCOMMAND && (WORD(value) & 0xFFF0) == SC_CLOSE)
    return g_previewAnswer;
  return 0;
}

}  // namespace

TEST_F(PageWindowTest, OpensAsMdiChildOrPlainChildBoundToTheWorksheet) {
  for (bool mdi : {true, false}) {
    SCOPED_TRACE(mdi ? "MDI" : "plain");
    // The second pass must not find the first window's messages, since heard()[0] is taken to be
    // about the window opened here.
    heard().clear();
    HWND page = OpenPage("Plot 1", mdi);
    ASSERT_TRUE(page);
    EXPECT_EQ(ClassOf(page), mdi ? GP_PAGECLASS_MDI : GP_PAGECLASS_CHILD);
    EXPECT_EQ(GetParent(page), mdi ? client : frame);
    DWORD style = GetWindowLong(page, GWL_STYLE);
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), DWORD(WS_HSCROLL | WS_VSCROLL));
    if (!mdi) {
      EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), DWORD(WS_CHILD | WS_VISIBLE));
    }
    RECT rc;
    GetWindowRect(page, &rc);
    if (mdi) {
      EXPECT_GT(rc.right - rc.left, 0) << "the system chose the size";
    }
    EXPECT_LT(rc.right - rc.left, 2000);
    EXPECT_EQ(Text(page), "Plot 1");

    // The frame hears of the new window once its record is filled.
    ASSERT_FALSE(heard().empty());
    EXPECT_EQ(heard()[0].window, frame);
    EXPECT_EQ(heard()[0].wParam, WPARAM(WM_CREATE));
    EXPECT_EQ(LOWORD(heard()[0].lParam), WORD(page));

    LPGPPAGEVIEW view = View(page);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->hwndNotify, frame);
    EXPECT_EQ(view->hwndWorksheet, ws) << "bound by the worksheet's refresh";
    EXPECT_EQ(view->wMDI, mdi ? 1 : 0);
    EXPECT_EQ(view->xRange, 2500);
    EXPECT_EQ(view->wTool, 0);
    EXPECT_EQ(view->wUnit, GPDefaultUnit());
    EXPECT_NE(view->handleCursors[0], HCURSOR());
    EXPECT_EQ(view->sizeCursors[1], LoadCursor(HINSTANCE(), IDC_SIZENS));
    // The page is bound to the matrix behind the worksheet window, not to the window handle kept
    // in the view record.
    EXPECT_EQ(GPGETPAGEATTRIBUTEDIRECT(view->hPage, SPA_WORKSHEET, nullptr), GPVALUE(Matrix(ws)));

    // The worksheet keeps the subscription as it was asked for.
    DWSubscriber record{};
    // The window is the key by which the worksheet finds the subscription; the other fields are
    // filled in by the answer.
    record.window = WORD(page);
    ASSERT_EQ(SendMessage(ws, DWM_DATAWS, DWM_GETSUBSCRIBEINFO, reinterpret_cast<LPARAM>(&record)), 0);
    EXPECT_EQ(record.flags, 0x11u);
    EXPECT_NE(record.callback, nullptr);
    DWORD owner = 0;
    // The owner data is a row of bytes, so the handle is copied out instead of being read through
    // a cast pointer. It takes the first four bytes, with the high word 0.
    std::memcpy(&owner, record.ownerData, 4);
    EXPECT_EQ(owner, DWORD(WORD(frame)));
    // The OR is 0 only if the four remaining bytes are 0, so one check covers them.
    EXPECT_EQ(record.ownerData[4] | record.ownerData[5] | record.ownerData[6] | record.ownerData[7], 0);

    // Default objects come from the MDI client's instance's defaults page.
    if (mdi) {
      EXPECT_EQ(GPGETOBJECTTYPE(view->hDefaultLine), GPOT_LINE);
      EXPECT_EQ(GPGETOBJECTTYPE(view->hDefaultSolid), GPOT_SOLID);
      EXPECT_EQ(GPGETOBJECTTYPE(view->hDefaultText), GPOT_TEXT);
      EXPECT_EQ(SendMessage(page, GPM_SETDEFAULTSPAGE, 0, 1),
                LRESULT(GPWord(GPGETDEFAULTSHANDLE(Client()))));
    } else {
      EXPECT_EQ(view->hDefaultLine, HGLOBAL());
      EXPECT_EQ(SendMessage(page, GPM_SETDEFAULTSPAGE, 0, 1), 0);
    }
    // The same message with wParam 1 and lParam 0 is refused for both kinds of window, with the
    // error in the low word.
    EXPECT_EQ(LOWORD(SendMessage(page, GPM_SETDEFAULTSPAGE, 1, 0)), GPERR_BADVALUE);
    EXPECT_TRUE(CLOSEPAGEWINDOW(page));
    // The window is gone only after the queued messages have run, so this has to come before the
    // IsWindow check.
    harness.runUntilIdle();
    EXPECT_FALSE(IsWindow(page));
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PageWindowTest, RefusedSubscriptionClosesTheWindowWithABox) {
  // The worksheet's subscriber slots all taken.
  std::vector<HWND> others;
  // The loop stops at the first refusal, so it works however many slots were taken before. The
  // listener made for the refused try is in the list too and is destroyed with the rest.
  for (int i = 0; i < 8; ++i) {
    others.push_back(Listener());
    DWSubscriber record{};
    record.window = WORD(others.back());
    record.flags = 0x33;
    if (SendMessage(ws, DWM_DATAWS, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&record))) break;
  }
  // Counted after the listeners have subscribed, so that a difference can only come from the
  // failed opening.
  const int globals = LiveGlobalBlocks();
  heard().clear();
  EXPECT_EQ(OpenPage(), HWND());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Graphics Page");
  EXPECT_EQ(boxes()[0].text, "Can't subscribe.  Sorry, gotta punt.");
  EXPECT_EQ(boxes()[0].style & MB_ICONSTOP, UINT(MB_ICONSTOP));
  EXPECT_TRUE(harness.findAll({.cls = GP_PAGECLASS_MDI}).empty());
  EXPECT_EQ(LiveGlobalBlocks(), globals) << "no page left";
  for (HWND w : others) DestroyWindow(w);
}

TEST_F(PageWindowTest, CloseOffersTheCommandToSubscribersFirst) {
  // Taken before the page exists, because it is compared after the page has gone.
  const int globals = LiveGlobalBlocks();
  HWND page = OpenPage();
  ASSERT_TRUE(page);
  HWND sub = Listener();
  GPSubscriber record{};
  record.window = WORD(sub);
  record.flags = GPSF_NOMESSAGE | GPSF_NOCHANGEMESSAGE;
  record.callback = &VetoingCallback;
  ASSERT_EQ(SendMessage(page, GPM_SUBSCRIBE, 0, reinterpret_cast<LPARAM>(&record)), 0);

  g_previewAnswer = 1;
  // TRUE means that the window is a page window and was asked to close, not that it closed: the
  // answer is the same when a subscriber vetoes.
  EXPECT_TRUE(CLOSEPAGEWINDOW(page));
  harness.runUntilIdle();
  EXPECT_TRUE(IsWindow(page)) << "vetoed";

  g_previewAnswer = 2;  // only 1 takes a system command over
  heard().clear();
  EXPECT_TRUE(CLOSEPAGEWINDOW(page));
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(page));
  bool destroyHeard = false;
  // The destroy message may stand anywhere among those heard, so the whole list is searched.
  for (const Heard& h : heard())
    destroyHeard |= h.window == frame && h.wParam == WM_DESTROY && LOWORD(h.lParam) == WORD(page);
  EXPECT_TRUE(destroyHeard);
  DestroyWindow(sub);
  EXPECT_EQ(LiveGlobalBlocks(), globals) << "the page went with its window";
  DWSubscriber none{};
  // The handle serves just as a lookup key here; the window it named no longer exists.
  none.window = WORD(page);
  EXPECT_NE(SendMessage(ws, DWM_DATAWS, DWM_GETSUBSCRIBEINFO, reinterpret_cast<LPARAM>(&none)), 0)
      << "unsubscribed from the worksheet";
}

TEST_F(PageWindowTest, OnlyWindowsOfThePageClassesArePageWindows) {
  HWND mdiPage = OpenPage("A", true);
  HWND childPage = OpenPage("B", false);
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.hInstance = Client();
  // Names that barely miss the real ones: one longer, one a bare prefix, one in lower case. They
  // would pass a test that compared only the beginning or ignored case.
  for (const char* name : {"QZ.PageClass.Child2", "QZ.PageClass", "qz.pageclass.mdi"}) {
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
  HWND stale = CreateWindow("QZ.PageClass", "", WS_OVERLAPPED, 0, 0, 1, 1, HWND(), HMENU(), Client(),
                            nullptr);
  // Keeps the handle of a page window that really existed, to show that a closed one is no longer
  // accepted.
  HWND gone = OpenPage("C", true);
  ASSERT_TRUE(CLOSEPAGEWINDOW(gone));
  harness.runUntilIdle();
  auto other = [&](const char* cls) {
    return CreateWindow(cls, "", WS_OVERLAPPED, 0, 0, 1, 1, HWND(), HMENU(), Client(), nullptr);
  };
  const struct {
    const char* what;
    HWND window;
    BOOL page;
  } cases[] = {
      {"MDI page window", mdiPage, TRUE},
      {"plain page window", childPage, TRUE},
      {"longer class name", other("QZ.PageClass.Child2"), FALSE},
      {"prefix of the names", stale, FALSE},
      {"other letter case", other("qz.pageclass.mdi"), FALSE},
      {"worksheet window", ws, FALSE},
      {"no window", HWND(), FALSE},
      {"closed page window", gone, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ISHANDLEPAGEWINDOW(c.window), c.page) << c.what;
    // A window that fails the test must be refused by the close call and have no view record
    // either, so that the three functions agree on what a page window is.
    if (!c.page) {
      EXPECT_FALSE(CLOSEPAGEWINDOW(c.window)) << c.what;
    }
    if (!c.page) {
      EXPECT_EQ(GPGetPageViewRecord(c.window), nullptr) << c.what;
    }
  }
}

TEST_F(PageWindowTest, OpeningNeedsAWorksheetWindowAndATimer) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  qz::testing::ResetModuleState();
  DebugCapture debug;
  // No window, a real window of another kind, and a handle made up from a number. Each refusal
  // writes one debug line, so the frame's is lines[1].
  for (HWND bad : {HWND(), frame, HWND(WORD(0x7777))}) {
    EXPECT_EQ(OPENPAGEWINDOW(client, "X", 0, 0, 100, 100, bad), HWND());
  }
  auto lines = debug.lines();
  ASSERT_EQ(lines.size(), 3u) << debug.text();
  char expected[64];
  wsprintf(expected, "Last arg (%04x) isn't a DataWs Window!", WORD(frame));
  EXPECT_EQ(lines[1], expected);

  // With every system timer taken no page window could ever redraw.
  debug.clear();
  // With no timer to be had the opening must fail as a whole and leave no window behind.
  harness.setTimerLimit(0);
  EXPECT_EQ(OpenPage(), HWND());
  EXPECT_NE(debug.text().find("Cannot start the page update timer."), std::string::npos);
  EXPECT_TRUE(harness.findAll({.cls = GP_PAGECLASS_MDI}).empty());
  // The failure must not stick: once timers are available again, the next opening succeeds.
  harness.setTimerLimit(32);
  EXPECT_NE(OpenPage(), HWND());
}

TEST_F(PageWindowTest, OpeningFailingAtAnyAllocationLeavesNoPage) {
  const int globals = LiveGlobalBlocks();
  HWND page{};
  // Fails the first allocation, then the second and so on, until an opening succeeds. The bound of
  // 400 keeps a page that can never open from looping without end.
  for (unsigned n = 1; n < 400 && !page; ++n) {
    heard().clear();
    {
      MemoryFaults faults;
      // The faults end with this block, so the checks after it run with memory working normally.
      faults.FailNth(n);
      page = OpenPage();
    }
    if (page) break;
    EXPECT_TRUE(harness.findAll({.cls = GP_PAGECLASS_MDI}).empty()) << n;
    // The frame must not be told of a window whose opening then fails, or it would keep a handle
    // to nothing.
    for (const Heard& h : heard()) EXPECT_NE(h.wParam, WPARAM(WM_CREATE)) << n;
    EXPECT_EQ(LiveGlobalBlocks(), globals) << n;
  }
  // Fails if the bound was reached without a success, which would mean that the loop had not got
  // past the last allocation.
  EXPECT_TRUE(page);
}

// The table of worksheet notifications, sent as the worksheet sends them.
TEST_F(PageWindowTest, FollowsTheWorksheetsNotifications) {
  lorva::testing::SetTypeEntry(GPOT_GRAPH, &testtypes::kGraph);
  HWND page = OpenPage("Plot 1");
  ASSERT_TRUE(page);
  HGLOBAL hPage = PageOf(page);
  HGLOBAL graph = GPCreateTypedObject(hPage, GPOT_GRAPH, HGLOBAL(), 0);
  ASSERT_EQ(GPSETPAGEATTRIBUTEDIRECT(hPage, SPA_ADDCHILD, GPVALUE(GPWord(graph))), 0);
  DWCell cell = Num(1);
  // One number in column 4 makes columns 0 to 4 the used ones, which the expected lists below
  // depend on.
  ASSERT_EQ(DWPUTN(Matrix(ws), &cell, 4, 0, 1), 0);
  // Runs one notification and returns, in order, the columns that the graph was told had changed.
  // Clearing the notes first keeps the cases apart.
  auto columnsMarked = [&](auto send) {
    LorvaTestNotes().clear();
    send();
    std::vector<WORD> columns;
    for (const OwnerNote& n : LorvaTestNotes())
      if (n.owner == GPWord(graph) && n.attr == SOA_COLUMNCHANGED) columns.push_back(n.child);
    return columns;
  };
  // A null sender stands for the worksheet, so most cases can leave it out.
  auto notify = [&](WORD code, WORD value, LPARAM lParam, HWND from = HWND()) {
    return PAGEDATAWSUPDATEFUNC(from ? from : ws, page, code, value, lParam);
  };
  using V = std::vector<WORD>;
  // The changed column comes in the value; the 0 and 9 in lParam do not widen the result.
  EXPECT_EQ(columnsMarked([&] { notify(DWN_CELLSCHANGED, 3, MAKELONG(0, 9)); }), V({3}));
  // Columns 2 to 5 give 2, 3 and 4. Column 5 lies past the last used one, so this case does not
  // show whether the upper end itself counts.
  EXPECT_EQ(columnsMarked([&] { notify(DWN_COLUMNSCHANGED, 0, MAKELONG(2, 5)); }), V({2, 3, 4}));
  EXPECT_EQ(columnsMarked([&] { notify(DWN_COLUMNSCHANGED, 0, MAKELONG(5, 2)); }), V({2, 3, 4}))
      << "either order";
  EXPECT_EQ(columnsMarked([&] { notify(DWN_COLUMNSCHANGED, 0, MAKELONG(6, 9)); }), V())
      << "beyond the last used column";
  // Changed rows can touch any column, so the used ones, 0 to 4, are marked.
  EXPECT_EQ(columnsMarked([&] { notify(DWN_ROWSCHANGED, 0, 0); }), V({0, 1, 2, 3, 4}));
  EXPECT_EQ(columnsMarked([&] { notify(DWN_ROWSCHANGED, 0, 0, frame); }), V())
      << "no worksheet behind the window: its error answer walks nothing";
  EXPECT_EQ(columnsMarked([&] { notify(0x0D99, 7, -1); }), V()) << "unknown codes do nothing";
  EXPECT_EQ(columnsMarked([&] { notify(DWN_REFRESH, 0, 0); }), V());
  EXPECT_EQ(notify(DWN_CELLSCHANGED, 1, 0), 0);

  notify(DWN_CAPTIONCHANGED, 0, reinterpret_cast<LPARAM>("Sales"));
  EXPECT_EQ(Text(page), "Plot 1 - Sales");
  // The second caption replaces the first instead of being added to it, so the window's own title
  // has to survive apart from the suffix. A null caption then takes the suffix off.
  notify(DWN_CAPTIONCHANGED, 0, reinterpret_cast<LPARAM>("Costs"));
  EXPECT_EQ(Text(page), "Plot 1 - Costs");
  notify(DWN_CAPTIONCHANGED, 0, 0);
  EXPECT_EQ(Text(page), "Plot 1");

  notify(DWN_EDITSTART, 0, 0);
  auto slots = lorva::testing::UpdateSlots();
  ASSERT_FALSE(slots.empty());
  EXPECT_EQ(slots[0].page, GPWord(hPage));
  EXPECT_EQ(slots[0].hold, 1);
  notify(DWN_EDITEND, 0, 0);
  // The slots are fetched again, because the copy taken above still shows the hold.
  EXPECT_EQ(lorva::testing::UpdateSlots()[0].hold, 0);
  EXPECT_EQ(lorva::testing::UpdateSlots()[0].countdown, 5);

  // Calls the function directly, since notify would address the page window. The frame must come
  // through this untouched.
  EXPECT_EQ(PAGEDATAWSUPDATEFUNC(ws, frame, DWN_DESTROYED, 0, 0), 0) << "a window without a record";
  EXPECT_TRUE(IsWindow(frame));
  notify(DWN_DESTROYED, 0, 0);
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(page));
}

TEST_F(PageWindowTest, ClosingTheWorksheetWindowClosesItsPageWindows) {
  const int globals = LiveGlobalBlocks();
  HWND a = OpenPage("A", true);
  HWND b = OpenPage("B", false);
  ASSERT_TRUE(a && b);
  // Neither page window is closed by the test; they have to follow the worksheet by themselves,
  // the MDI child as well as the plain one.
  EXPECT_TRUE(CLOSEDATAWSWINDOW(ws));
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(LiveGlobalBlocks(), globals - 0) << "nothing left of the pages";
}

TEST_F(PageWindowTest, PageWindowBesideItsWorksheetLooksAsReviewed) {
  // Position and size are fixed because the frame is compared with a stored picture below.
  HWND page = OPENPAGEWINDOW(client, "Plot 1", 330, 20, 420, 320, ws);
  ASSERT_TRUE(page);
  PAGEDATAWSUPDATEFUNC(ws, page, DWN_CAPTIONCHANGED, 0, reinterpret_cast<LPARAM>("Sales"));
  // A second is twice the update delay, so pending drawing is done, and the idle run then handles
  // the remaining messages before the picture is taken.
  harness.advance(1000);
  harness.runUntilIdle();
  EXPECT_EQ(Text(page), "Plot 1 - Sales");
  // Receives the reason for a mismatch, which is printed if the comparison fails.
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      harness.windowImage(frame), std::string(LORVA_RENDER_TEST_DATA_DIR) + "/page_windows.png", &why))
      << why;
}
