// The selection tool by mouse in a page window: a click selects, Shift
// toggles, Ctrl adds, a click on nothing deselects, a press on a resize
// handle alone changes nothing, a double click reaches the subscribers, a
// one-pixel move is no drag and every drag leaves no capture behind.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "page_fixture.h"

namespace {

std::vector<WORD> g_requests;

WORD CALLBACK Requests(HWND, HWND, WORD code, WORD, LPARAM) {
  if (code == GPN_OBJECTREQUEST) g_requests.push_back(code);
  return 0;
}

class PageMouse : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    g_requests.clear();
    window = OPENPAGEWINDOW(client, "Plot 1", 20, 20, 400, 480, ws);
    ASSERT_TRUE(window);
    harness.advance(1000);
    harness.runUntilIdle();
    page = PageOf(window);
    const RECT16 extents[2] = {{-3000, 3000, -1000, 1000}, {1000, -1000, 3000, -3000}};
    for (const RECT16& e : extents) {
      HGLOBAL s = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
      GPSETOBJECTATTRIBUTEDIRECT(s, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
      GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(s)));
      solids.push_back(GPWord(s));
    }
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
  }
  // A page point as a screen point of the window.
  POINT Screen(short x, short y) const {
    HDC dc = GPGetPageViewDC(window, page);
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    GPReleasePageViewDC(window, dc);
    ClientToScreen(window, &p);
    return p;
  }
  bool Selected(int i) const {
    return GPGETOBJECTATTRIBUTEDIRECT(GPHandle(solids[i]), SOA_SELECTED, nullptr) != 0;
  }
  void Click(short x, short y, WORD key = 0) {
    POINT p = Screen(x, y);
    if (key) harness.keyDown(key);
    harness.click(p.x, p.y);
    if (key) harness.keyUp(key);
    // A second press soon after at the same place would be a double click.
    harness.advance(1000);
  }
  // A listener subscribed to the window with a callback and no messages.
  HWND Subscribe(GPSUBSCRIBERPROC callback) {
    HWND listener = Listener();
    GPSubscriber r{};
    r.window = WORD(listener);
    r.flags = GPSF_NOMESSAGE | GPSF_NOCHANGEMESSAGE;
    r.callback = callback;
    EXPECT_EQ(SendMessage(window, GPM_SUBSCRIBE, 0, reinterpret_cast<LPARAM>(&r)), 0);
    return listener;
  }
  HWND window{};
  HGLOBAL page{};
  std::vector<WORD> solids;
};

}  // namespace

TEST_F(PageMouse, ClicksSelectToggleAddAndDeselect) {
  Click(-2000, 2000);
  EXPECT_TRUE(Selected(0));
  EXPECT_FALSE(Selected(1));
  Click(2000, -2000, VK_CONTROL);
  EXPECT_TRUE(Selected(0) && Selected(1)) << "Ctrl adds";
  Click(-2000, 2000, VK_SHIFT);
  EXPECT_FALSE(Selected(0)) << "Shift takes a selected one away";
  EXPECT_TRUE(Selected(1));
  Click(-2000, 2000, VK_SHIFT);
  EXPECT_TRUE(Selected(0)) << "and gives an unselected one";
  Click(0, 4500, VK_CONTROL);
  EXPECT_TRUE(Selected(0) && Selected(1)) << "Ctrl on nothing changes nothing";
  Click(0, 4500);
  EXPECT_FALSE(Selected(0) || Selected(1)) << "a click on nothing deselects";
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(PageMouse, APressOnAResizeHandleAloneChangesNothing) {
  Click(2000, -2000);
  ASSERT_TRUE(Selected(1));
  // Just outside the top-left corner, on its handle.
  short hx = 0, hy = 0;
  GPGetHandleSize(&hx, &hy);
  POINT corner = Screen(1000, -1000);
  harness.mouseDown(corner.x - hx, corner.y - hy);
  harness.mouseUp(corner.x - hx, corner.y - hy);
  EXPECT_TRUE(Selected(1)) << "still selected: the press did not reach the tool";
  // A one-pixel move with the button down is no drag.
  POINT centre = Screen(2000, -2000);
  harness.mouseDown(centre.x, centre.y);
  harness.mouseMove(centre.x + 1, centre.y + 1);
  EXPECT_EQ(GetCapture(), HWND()) << "no drag";
  harness.mouseMove(centre.x + 10, centre.y);
  EXPECT_EQ(GetCapture(), window) << "a drag holds the mouse";
  SendMessage(window, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(GetCapture(), HWND()) << "WM_CANCELMODE ends it";
  harness.mouseUp(centre.x + 10, centre.y);
}

TEST_F(PageMouse, ADoubleClickAsksTheSubscribers) {
  HWND listener = Subscribe(&Requests);
  Click(-2000, 2000);
  POINT p = Screen(-2000, 2000);
  harness.doubleClick(p.x, p.y);
  EXPECT_EQ(g_requests.size(), 1u);
  DestroyWindow(listener);
}

namespace {

RECT16 ExtentOf(WORD h) {
  RECT16 e{};
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(h), SOA_EXTENT, &e);
  return e;
}

std::vector<std::pair<WORD, WORD>> g_created;

WORD CALLBACK Created(HWND, HWND, WORD code, WORD object, LPARAM value) {
  if (code == GPN_OBJECTCREATED) g_created.push_back({object, WORD(value)});
  return 0;
}

}  // namespace

// A drag on the body moves the selection by the mouse's way in page units;
// a drag on the top-left handle moves that corner only; the page keeps its
// pending picture update (result 1), so the moved objects reach the screen.
TEST_F(PageMouse, DragsMoveAndResizeTheSelection) {
  Click(2000, -2000);
  ASSERT_TRUE(Selected(1));
  const RECT16 before = ExtentOf(solids[1]);
  POINT from = Screen(2000, -2000), to = Screen(2500, -2500);
  harness.mouseDown(from.x, from.y);
  harness.mouseMove(from.x + 3, from.y + 3);
  harness.mouseMove(to.x, to.y);
  harness.mouseUp(to.x, to.y);
  RECT16 moved = ExtentOf(solids[1]);
  const short dx = moved.left - before.left, dy = moved.top - before.top;
  EXPECT_NEAR(dx, 500, 30);
  EXPECT_NEAR(dy, -500, 30);
  EXPECT_EQ(moved.right - moved.left, before.right - before.left) << "moved, not resized";
  EXPECT_EQ(moved.bottom - moved.top, before.bottom - before.top);
  EXPECT_TRUE(Selected(1)) << "still selected";
  EXPECT_FALSE(Selected(0));
  EXPECT_EQ(GetCapture(), HWND());
  EXPECT_FALSE(IsRectEmpty(&View(window)->rcDrag)) << "the drag rectangle covers the moved object";

  short hx = 0, hy = 0;
  GPGetHandleSize(&hx, &hy);
  POINT corner = Screen(moved.left, moved.top);
  harness.mouseDown(corner.x - hx, corner.y - hy);
  POINT end = Screen(moved.left - 400, moved.top);
  harness.mouseMove(end.x - hx, end.y - hy);
  harness.mouseUp(end.x - hx, end.y - hy);
  RECT16 resized = ExtentOf(solids[1]);
  EXPECT_NEAR(resized.left, moved.left - 400, 30) << "the grabbed corner followed";
  EXPECT_EQ(resized.right, moved.right) << "the opposite edge stayed";
  EXPECT_EQ(resized.bottom, moved.bottom);
  EXPECT_TRUE(Selected(1));
}

// A drag from empty space is a rubber band: what lies wholly inside is
// selected, the rest deselected.
TEST_F(PageMouse, ARubberBandSelectsWhatItEncloses) {
  Click(2000, -2000);
  ASSERT_TRUE(Selected(1));
  POINT from = Screen(-4000, 4000), to = Screen(0, 0);
  harness.mouseDown(from.x, from.y);
  harness.mouseMove(from.x + 5, from.y + 5);
  harness.mouseMove(to.x, to.y);
  harness.mouseUp(to.x, to.y);
  EXPECT_TRUE(Selected(0));
  EXPECT_FALSE(Selected(1)) << "outside the band";
  EXPECT_EQ(ExtentOf(solids[0]).left, -3000) << "nothing moved";
  EXPECT_EQ(GetCapture(), HWND());
}

// The drawing tools make copies of the window's default objects, add them
// to the page and announce each to the subscribers with the window.
TEST_F(PageMouse, TheDrawingToolsMakeLinesSolidsAndTexts) {
  HWND listener = Subscribe(&Created);
  g_created.clear();
  struct Case {
    WPARAM tool;
    WORD type;
    WORD shape;
  };
  const Case cases[] = {{2, GPOT_LINE, 0}, {3, GPOT_SOLID, GPSHAPE_RECT}, {4, GPOT_SOLID, GPSHAPE_ELLIPSE}};
  short y = 4000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    ASSERT_EQ(SendMessage(window, 0x1410, c.tool, 0), 0);
    const size_t count = Children(page).size();
    POINT from = Screen(-3000, y), to = Screen(-1000, short(y - 600));
    harness.mouseDown(from.x, from.y);
    harness.mouseMove(from.x + 4, from.y + 4);
    harness.mouseMove(to.x, to.y);
    lorva::testing::ClearRenderLog();
    harness.mouseUp(to.x, to.y);
    EXPECT_GE(Updates(page), 1) << "the page's picture is made again with the new object in it";
    harness.advance(1000);
    std::vector<WORD> now = Children(page);
    ASSERT_EQ(now.size(), count + 1);
    WORD made = now.back();
    EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(made)), c.type);
    if (c.shape) {
      EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(made), SOA_SHAPE, nullptr), c.shape);
    }
    RECT16 e = ExtentOf(made);
    EXPECT_NEAR(std::min(e.left, e.right), -3000, 30);
    EXPECT_NEAR(std::max(e.left, e.right), -1000, 30);
    EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(made), SOA_OWNER, nullptr), GPWord(page));
    ASSERT_FALSE(g_created.empty());
    EXPECT_EQ(g_created.back().first, made);
    EXPECT_EQ(g_created.back().second, WORD(window));
    EXPECT_EQ(GetCapture(), HWND());
    y = short(y - 1000);
  }
  ASSERT_EQ(SendMessage(window, 0x1410, 5, 0), 0);
  const size_t count = Children(page).size();
  Click(0, -4000);
  std::vector<WORD> now = Children(page);
  ASSERT_EQ(now.size(), count + 1) << "a click of the text tool makes a text";
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(now.back())), GPOT_TEXT);
  EXPECT_EQ(g_created.size(), 4u);
  DestroyWindow(listener);
}

// A plain child page window has no default objects: its drawing tools and
// its rubber band draw nothing and make nothing.
TEST_F(PageMouse, APlainChildWindowDrawsNothing) {
  HWND plain = OpenPage("Plot 2", false);
  ASSERT_TRUE(plain);
  harness.advance(1000);
  harness.runUntilIdle();
  HGLOBAL other = PageOf(plain);
  ASSERT_FALSE(View(plain)->hDefaultLine);
  auto drag = [&] {
    HDC dc = GPGetPageViewDC(plain, other);
    POINT p[2] = {{-2000, 2000}, {0, 0}};
    LPtoDP(dc, p, 2);
    GPReleasePageViewDC(plain, dc);
    ClientToScreen(plain, &p[0]);
    ClientToScreen(plain, &p[1]);
    harness.mouseDown(p[0].x, p[0].y);
    harness.mouseMove(p[0].x + 4, p[0].y + 4);
    harness.mouseMove(p[1].x, p[1].y);
    harness.mouseUp(p[1].x, p[1].y);
    harness.advance(1000);
  };
  for (WPARAM tool : {WPARAM(1), WPARAM(2), WPARAM(3), WPARAM(4)}) {
    SCOPED_TRACE(tool);
    ASSERT_EQ(SendMessage(plain, 0x1410, tool, 0), 0);
    drag();
    EXPECT_TRUE(Children(other).empty());
    EXPECT_EQ(GetCapture(), HWND());
  }
  DestroyWindow(plain);
}

// The cursor follows the tool, and with the selection tool the handle of
// the primary selected object under the mouse: its handle cursor while the
// button is up, its size cursor while it is down.
TEST_F(PageMouse, TheCursorShowsTheToolOrTheHandleUnderTheMouse) {
  Click(2000, -2000);
  ASSERT_TRUE(Selected(1));
  LPGPPAGEVIEW view = View(window);
  // The drawing tools share the cross: each tool gets a cursor of its own
  // here, so that the wrong tool's would show.
  const LPCSTR own[5] = {IDC_ARROW, IDC_CROSS, IDC_UPARROW, IDC_WAIT, IDC_IBEAM};
  for (WPARAM i = 1; i <= 5; ++i)
    SendMessage(window, 0x1500, i, LPARAM(WORD(LoadCursor(HINSTANCE(), own[i - 1]))));
  std::set<HCURSOR> tools(view->toolCursors, view->toolCursors + 5);
  ASSERT_EQ(tools.size(), 5u);
  const RECT16 e = ExtentOf(solids[1]);
  // A client point of the window over each handle code, found by asking
  // around the code's point.
  auto over = [&](short code) {
    POINT16 at{};
    if (code > 0) GPHandlePoint(&e, code, &at);
    POINT c = Screen(code > 0 ? at.x : 2000, code > 0 ? at.y : -2000);
    ScreenToClient(window, &c);
    for (int r = 0; r < 12; ++r)
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          POINT p{c.x + dx, c.y + dy};
          if (GPHandleUnderPoint(window, view, p) == code) {
            ClientToScreen(window, &p);
            return p;
          }
        }
    ADD_FAILURE() << "no point over handle " << code;
    return c;
  };
  POINT empty = Screen(-4000, -4000);
  for (short code = 0; code <= 8; ++code) {
    SCOPED_TRACE(code);
    POINT p = over(code);
    harness.mouseMove(p.x, p.y);
    EXPECT_EQ(GetCursor(), view->handleCursors[code]);
    if (code > 0) {
      harness.mouseDown(p.x, p.y);
      EXPECT_EQ(GetCursor(), view->sizeCursors[code]) << "the size cursor while pressed";
      harness.mouseUp(p.x, p.y);
      harness.advance(1000);
    }
  }
  harness.mouseMove(empty.x, empty.y);
  EXPECT_EQ(GetCursor(), view->toolCursors[0]);

  // The other tools show their own cursor everywhere, also over a handle.
  for (WPARAM tool = 2; tool <= 5; ++tool) {
    SCOPED_TRACE(tool);
    ASSERT_EQ(SendMessage(window, 0x1410, tool, 0), 0);
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, solids[1]);
    for (POINT p : {empty, over(3)}) {
      harness.mouseMove(p.x, p.y);
      EXPECT_EQ(GetCursor(), view->toolCursors[tool - 1]);
    }
  }
}

// A press arriving while a drag holds the mouse (sent by a program: the
// mouse itself goes to the capturing window) ends that drag's tracking; the
// capture must still go with the next release or cancel.
TEST_F(PageMouse, APressDuringADragStillLetsTheMouseGo) {
  Click(2000, -2000);
  POINT from = Screen(2000, -2000);
  harness.mouseDown(from.x, from.y);
  harness.mouseMove(from.x + 10, from.y);
  ASSERT_EQ(GetCapture(), window);
  POINT c = from;
  ScreenToClient(window, &c);
  for (UINT end : {UINT(WM_LBUTTONUP), UINT(WM_CANCELMODE)}) {
    SCOPED_TRACE(end);
    SetCapture(window);
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    SendMessage(window, end, 0, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(GetCapture(), HWND());
  }
}

// A page window after a line, a rectangle, an ellipse and a text were drawn
// with the tools, the rectangle and the line then selected: hollow handles
// on the line, filled ones on the primary rectangle.
TEST_F(PageMouse, DrawnObjectsAndTheirHandlesLookAsReviewed) {
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_REMOVEALL, 0);
  solids.clear();
  struct Stroke {
    WPARAM tool;
    short x0, y0, x1, y1;
  };
  const Stroke strokes[] = {{2, -3500, 4000, -500, 2500},
                            {3, 500, 4000, 3500, 2000},
                            {4, -3500, 1000, -500, -1500}};
  std::vector<WORD> made;
  for (const Stroke& s : strokes) {
    ASSERT_EQ(SendMessage(window, 0x1410, s.tool, 0), 0);
    POINT from = Screen(s.x0, s.y0), to = Screen(s.x1, s.y1);
    harness.mouseDown(from.x, from.y);
    harness.mouseMove(from.x + 4, from.y + 4);
    harness.mouseMove(to.x, to.y);
    harness.mouseUp(to.x, to.y);
    harness.advance(1000);
    made.push_back(Children(page).back());
  }
  ASSERT_EQ(SendMessage(window, 0x1410, 5, 0), 0);
  POINT text = Screen(1000, -500);
  harness.click(text.x, text.y);
  harness.advance(1000);
  ASSERT_EQ(Children(page).size(), 4u);
  // Back to the selection tool: the line, then Ctrl adds the rectangle,
  // the primary one.
  ASSERT_EQ(SendMessage(window, 0x1410, 1, 0), 0);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, made[0]);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, made[1]);
  ASSERT_EQ(WORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_SELECTION, nullptr)), made[1]);
  InvalidateRect(window, nullptr, TRUE);
  harness.advance(1000);
  harness.runUntilIdle();
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      harness.windowImage(window), std::string(LORVA_RENDER_TEST_DATA_DIR) + "/page_tools.png", &why))
      << why;
}
