// The selection tool by mouse in a page window: a click selects, Shift
// toggles, Ctrl adds, a click on nothing deselects, a press on a resize
// handle alone changes nothing, a double click reaches the subscribers, a
// one-pixel move is no drag and every drag leaves no capture behind.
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
  HWND listener = Listener();
  GPSubscriber r{};
  r.window = WORD(listener);
  r.flags = GPSF_NOMESSAGE | GPSF_NOCHANGEMESSAGE;
  r.callback = &Requests;
  ASSERT_EQ(SendMessage(window, GPM_SUBSCRIBE, 0, reinterpret_cast<LPARAM>(&r)), 0);
  Click(-2000, 2000);
  POINT p = Screen(-2000, 2000);
  harness.doubleClick(p.x, p.y);
  EXPECT_EQ(g_requests.size(), 1u);
  DestroyWindow(listener);
}
