/*
 * Tests the window tree and what hangs on it: classes, creation and destruction, owners and
 * parents, z-order, extra bytes, properties, geometry, showing and placement. Windows mostly use
 * the fixture's recording procedure, so a test performs one action and compares the recorded
 * messages, often filtered, with the expected order. CurrentOverride() lets a test change an
 * answer on the way, for example to refuse creation or alter a position. Expected coordinates
 * follow from a 4 pixel sizing frame, a 1 pixel border, a 20 pixel caption and 17 pixel scroll
 * bars. Two tests at the end of the main group feed stale handles and null pointers.
 */
#include "user_fixture.h"

#include <w16/testing/debug_capture.h>

using namespace usertest;

namespace {

class WindowTreeTest : public UserTest {};

TEST_F(WindowTreeTest, ClassesAreFoundWithoutCaseAndRefuseDuplicates) {
  HWND w = CreateWindow("rEc", "x", WS_OVERLAPPED, 0, 0, 200, 100, HWND(), HMENU(), TestInstance(),
                        nullptr);
  ASSERT_TRUE(w);
  char name[32];
  // The name comes back as it was registered, not as the caller of CreateWindow spelled it, and
  // the length leaves out the closing zero.
  EXPECT_EQ(GetClassName(w, name, sizeof name), 3);
  EXPECT_STREQ(name, "Rec");

  WNDCLASS wc{};
  wc.lpfnWndProc = &RecordProc;
  wc.hInstance = TestInstance();
  wc.lpszClassName = "REC";
  EXPECT_EQ(RegisterClass(&wc), 0) << "same name, same instance";
  // Another instance does not see the first one's class...
  EXPECT_FALSE(
      CreateWindow("Rec", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(WORD(7)), nullptr));
  // ...but sees a global one.
  wc.style = CS_GLOBALCLASS;
  // The global class is registered by TestInstance() but created below from instance 7, and again
  // spelled in another case.
  wc.lpszClassName = "Shared";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND g =
      CreateWindow("shared", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(WORD(7)), nullptr);
  EXPECT_TRUE(g);
  EXPECT_EQ(RegisterClass(nullptr), 0);
}

TEST_F(WindowTreeTest, UnregisterClassFailsWhileWindowsExist) {
  HWND w = Frame(0, 0, 200, 100);
  EXPECT_FALSE(UnregisterClass("Rec", TestInstance()));
  // The class can go only once its last window has gone; a second removal then fails because
  // nothing is left to remove.
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("rec", TestInstance()));
  EXPECT_FALSE(UnregisterClass("Rec", TestInstance()));
  // Frame uses class Rec, which no longer exists, so creation fails.
  EXPECT_FALSE(Frame(0, 0, 200, 100));
}

TEST_F(WindowTreeTest, CreationSendsMessagesInWindowsOrder) {
  HWND w = Frame(10, 20, 300, 200);
  ASSERT_TRUE(w);
  std::vector<UINT> expected = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                WM_SIZE,          WM_MOVE,     WM_SHOWWINDOW, WM_WINDOWPOSCHANGING};
  auto got = Messages({}, w);
  // The copy below takes the first eight messages, so a shorter list has to stop the test here.
  // Later messages are not compared in this step.
  ASSERT_GE(got.size(), expected.size());
  EXPECT_EQ(std::vector<UINT>(got.begin(), got.begin() + long(expected.size())), expected);
  // The shown top-level window is activated and gets the focus.
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  // The filter shows that activation and focus come before the closing WM_WINDOWPOSCHANGED.
  auto active = Messages({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED}, w);
  EXPECT_EQ(active,
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED}));
  // A hidden child: no WM_GETMINMAXINFO, no WM_SHOWWINDOW, and its parent hears of it.
  Records().clear();
  HWND c = Child(w, 5, 1, 2, 30, 40, WS_CHILD);
  EXPECT_EQ(Messages({}, c),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  auto notify = Of(WM_PARENTNOTIFY);
  ASSERT_EQ(notify.size(), 1u);
  EXPECT_EQ(notify[0].hwnd, w);
  EXPECT_EQ(notify[0].wParam, WPARAM(WM_CREATE));
  // The low word of lParam names the new child and the high word its id, 5.
  EXPECT_EQ(LOWORD(notify[0].lParam), WORD(c));
  EXPECT_EQ(HIWORD(notify[0].lParam), 5);
}

TEST_F(WindowTreeTest, CreationFailsWhenNcCreateOrCreateRefuses) {
  // Refusing WM_NCCREATE ends creation before WM_CREATE, so just WM_NCDESTROY is sent.
  CurrentOverride() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCCREATE) return 0;
    return std::nullopt;
  };
  EXPECT_FALSE(Frame(0, 0, 200, 100));
  EXPECT_EQ(Messages({WM_NCDESTROY}).size(), 1u);
  Records().clear();
  CurrentOverride() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // By WM_CREATE the window is further along, so a refusal with -1 runs the full pair of destroy
    // messages.
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_FALSE(Frame(0, 0, 200, 100));
  EXPECT_EQ(Messages({WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  // Neither refused window may stay linked under the desktop.
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), HWND());
}

TEST_F(WindowTreeTest, DestroyOrderIsParentFirstThenChildrenAndNcDestroyLast) {
  HWND top = Frame(0, 0, 300, 200);
  // The tree is top, a, b, each the child of the one before; owned belongs to top as its owner but
  // is no child of it.
  HWND a = Child(top, 1, 0, 0, 50, 50);
  HWND b = Child(a, 2, 0, 0, 20, 20);
  HWND owned = Frame(50, 50, 200, 100, "owned", top);
  Records().clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> seq;
  for (auto& r : Records())
    if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) seq.push_back({r.hwnd, r.msg});
  // The owned window is finished completely first. Then WM_DESTROY runs down the tree from top to
  // b, and WM_NCDESTROY comes back up from b to top.
  std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY}, {a, WM_DESTROY},
      {b, WM_DESTROY},     {b, WM_NCDESTROY},     {a, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(seq, expected);
  for (HWND x : {top, a, b, owned}) EXPECT_FALSE(IsWindow(x));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetActiveWindow(), HWND());
  EXPECT_EQ(GetFocus(), HWND());
}

TEST_F(WindowTreeTest, OwnerGivenAsChildBecomesItsTopLevelWindow) {
  HWND top = Frame(0, 0, 300, 200);
  HWND c = Child(top, 1, 0, 0, 50, 50);
  HWND popup =
      CreateWindow("Rec", "p", WS_POPUP, 0, 0, 50, 50, c, HMENU(), TestInstance(), nullptr);
  // The child c was passed as owner, but the link goes to its top-level window. GetParent reports
  // that owner for a popup, while IsChild still says no, because owning is not parenthood.
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetParent(c), top);
  EXPECT_FALSE(IsChild(top, popup));
  EXPECT_TRUE(IsChild(top, c));
}

TEST_F(WindowTreeTest, UseDefaultCascadesTopLevelWindowsAndZeroesChildren) {
  HWND a = Frame(CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
  // The written-out 0x8000 must be taken as the default just like the constant.
  HWND b = Frame(0x8000, 0, 0x8000, 0);
  RECT ra, rb;
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  // The default size is three quarters of the screen, 768 by 576, and the second window lies
  // further right and down than the first.
  EXPECT_EQ(ra.right - ra.left, 1024 * 3 / 4);
  EXPECT_EQ(ra.bottom - ra.top, 768 * 3 / 4);
  EXPECT_GT(rb.left, ra.left);
  EXPECT_GT(rb.top, ra.top);
  HWND c = Child(a, 1, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
  RECT rc;
  GetWindowRect(c, &rc);
  // A child gets no cascade: its default width simply becomes 0.
  EXPECT_EQ(rc.right - rc.left, 0);
}

TEST_F(WindowTreeTest, HandlesSkipBroadcastAndFreedOnesComeBackLast) {
  HWND a = Frame(0, 0, 200, 100);
  DestroyWindow(a);
  // If a's value were handed out again at once, an old handle to a would suddenly mean this new
  // window.
  HWND b = Frame(0, 0, 200, 100);
  EXPECT_NE(a, b) << "a freed value is reused only when fresh ones run out";
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(HWND_BROADCAST));
}

TEST_F(WindowTreeTest, WindowWordsAndLongsStayInsideTheExtraBytes) {
  // RecExtra reserves 6 bytes per window and 4 per class; the offsets below test those limits.
  HWND w = Frame(0, 0, 200, 100, "x", HWND(), WS_OVERLAPPED, "RecExtra");
  ASSERT_TRUE(w);
  // The long fills bytes 0 to 3 with the low word first, so the word at 0 reads 0x5678 and the
  // word at 2 reads 0x1234. A setter returns the old value, here 0.
  EXPECT_EQ(SetWindowLong(w, 0, 0x12345678), 0);
  EXPECT_EQ(GetWindowWord(w, 0), 0x5678);
  EXPECT_EQ(GetWindowWord(w, 2), 0x1234);
  EXPECT_EQ(SetWindowWord(w, 4, 0xBEEF), 0);
  EXPECT_EQ(GetWindowWord(w, 4), 0xBEEF);
  // Out of range: 0, nothing written.
  EXPECT_EQ(SetWindowLong(w, 3, -1), 0);
  // A word at 5 would need bytes 5 and 6, but the last one is 5. The long at 3 fails likewise, as
  // it would reach byte 6.
  EXPECT_EQ(SetWindowWord(w, 5, 0xFFFF), 0);
  EXPECT_EQ(GetWindowLong(w, 3), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 0x12345678);
  EXPECT_EQ(GetWindowWord(w, 4), 0xBEEF);
  EXPECT_EQ(GetWindowLong(w, -100), 0);
  // The four class bytes hold a word at 2, but one at 3 would run past the end.
  EXPECT_EQ(SetClassWord(w, 2, 0x4242), 0);
  EXPECT_EQ(GetClassWord(w, 2), 0x4242);
  EXPECT_EQ(GetClassWord(w, 3), 0);
  EXPECT_EQ(GetClassWord(w, GCW_CBWNDEXTRA), 6);
  EXPECT_EQ(GetWindowWord(HWND(WORD(0x7777)), 0), 0);
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_CHILD, 0);
}

LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l);
WNDPROC g_previous = nullptr;
// Answers one message itself and hands the rest to the procedure it replaced, so g_previous has to
// be set before other messages arrive.
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) return 42;
  return CallWindowProc(g_previous, h, m, w, l);
}

TEST_F(WindowTreeTest, SubclassingKeepsTheWholeProcedure) {
  HWND w = Frame(0, 0, 200, 100);
  // SetWindowLong returns the old procedure as an integer; it must hold a whole pointer, or the
  // comparison and the later calls through it would fail.
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  EXPECT_EQ(g_previous, &RecordProc);
  EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 42);
  Records().clear();
  SetWindowText(w, "through");
  // RecordProc is no longer the window's procedure, so this record proves that SubclassProc passed
  // the message on.
  EXPECT_EQ(Messages({WM_SETTEXT}), (std::vector<UINT>{WM_SETTEXT}));
  char buf[16];
  EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "through");
}

TEST_F(WindowTreeTest, PropertiesByNameOrAtom) {
  HWND w = Frame(0, 0, 200, 100);
  EXPECT_TRUE(SetProp(w, "Colour", HANDLE(WORD(0x1234))));
  EXPECT_EQ(WORD(GetProp(w, "COLOUR")), 0x1234);
  // Names ignore case, so this replaces the value of the first property and does not add a second
  // one.
  EXPECT_TRUE(SetProp(w, "colour", HANDLE(WORD(0x4321))));
  EXPECT_EQ(WORD(GetProp(w, "Colour")), 0x4321);
  ATOM atom = GlobalAddAtom("Other");
  EXPECT_TRUE(SetProp(w, MAKEINTATOM(atom), HANDLE(WORD(7))));
  // A property set by atom is found by the atom's string as well.
  EXPECT_EQ(WORD(GetProp(w, "Other")), 7);
  EXPECT_EQ(WORD(RemoveProp(w, "colour")), 0x4321);
  EXPECT_EQ(WORD(GetProp(w, "Colour")), 0);
  // The property was set twice but removed once, so replacing a value must not leave an extra
  // count on the atom.
  EXPECT_EQ(GlobalFindAtom("Colour"), 0) << "the property's atom is released";
  EXPECT_EQ(WORD(GetProp(w, "none")), 0);
  EXPECT_FALSE(SetProp(HWND(), "x", HANDLE(WORD(1))));
  EXPECT_FALSE(SetProp(w, nullptr, HANDLE(WORD(1))));
  // The test added this atom itself and gives its own count back.
  GlobalDeleteAtom(atom);
}

TEST_F(WindowTreeTest, TextGoesThroughMessagesAndIsCut) {
  HWND w = Frame(0, 0, 200, 100, "Caption");
  EXPECT_EQ(GetWindowTextLength(w), 7);
  char buf[4];
  // The size includes the closing zero, so a buffer of 4 holds three characters, and the result
  // counts just those.
  EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "Cap");
  EXPECT_EQ(GetWindowText(w, nullptr, 10), 0);
  EXPECT_EQ(GetWindowText(HWND(WORD(0x7777)), buf, sizeof buf), 0);
  // Class and title are both matched without case; a null class, as in the next call, matches a
  // window of whatever class.
  EXPECT_EQ(FindWindow("rec", "caption"), w);
  EXPECT_EQ(FindWindow(nullptr, "Caption"), w);
  EXPECT_EQ(FindWindow("Rec", "nothing"), HWND());
}

TEST_F(WindowTreeTest, ZOrderAndSiblings) {
  HWND p = Frame(0, 0, 400, 300);
  HWND a = Child(p, 1, 0, 0, 10, 10);
  HWND b = Child(p, 2, 0, 0, 10, 10);
  HWND c = Child(p, 3, 0, 0, 10, 10);
  // New windows go on top.
  EXPECT_EQ(GetWindow(p, GW_CHILD), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), HWND());
  // With moving and sizing switched off the zero coordinates are ignored, and only the z-order
  // changes.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(p), a);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(p, GW_CHILD), c);
  // The second argument is the window to go behind, so a ends up directly below c.
  SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
  // A new parent takes the child on top of its own.
  HWND q = Frame(0, 0, 100, 100);
  // SetParent returns the old parent.
  EXPECT_EQ(SetParent(a, q), p);
  EXPECT_EQ(GetParent(a), q);
  EXPECT_FALSE(IsChild(p, a));
  EXPECT_EQ(SetParent(q, a), HWND()) << "a window cannot go under its own child";
}

// Collects the handles in the vector that lParam points to. Only the first call also destroys the
// window next below, so the walk meets a handle that has gone stale.
BOOL CountAndDestroy(HWND hwnd, LPARAM lParam) {
  auto* seen = reinterpret_cast<std::vector<HWND>*>(lParam);
  seen->push_back(hwnd);
  // Destroying windows during the walk must not upset it.
  if (seen->size() == 1) DestroyWindow(GetWindow(hwnd, GW_HWNDNEXT));
  return TRUE;
}

TEST_F(WindowTreeTest, EnumerationsWalkASnapshot) {
  HWND a = Frame(0, 0, 100, 100, "a");
  HWND b = Frame(0, 0, 100, 100, "b");
  HWND c = Frame(0, 0, 100, 100, "c");
  std::vector<HWND> seen;
  // The newest window is on top, so the walk starts at c, and the window destroyed from there is
  // b.
  EXPECT_TRUE(EnumWindows(&CountAndDestroy, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen, (std::vector<HWND>{c, a})) << "b, destroyed during the walk, is skipped";
  (void)b;
  HWND k1 = Child(a, 1, 0, 0, 5, 5);
  HWND k2 = Child(k1, 2, 0, 0, 5, 5);
  seen.clear();
  EXPECT_TRUE(EnumChildWindows(
      a,
      [](HWND w, LPARAM l) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen)));
  // The walk reaches grandchildren too, each parent before its child.
  EXPECT_EQ(seen, (std::vector<HWND>{k1, k2}));
  seen.clear();
  EXPECT_TRUE(EnumTaskWindows(
      HTASK(),
      [](HWND w, LPARAM l) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen)));
  // A null task means the current one. Only the top-level windows a and c count, not the children
  // k1 and k2.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(EnumChildWindows(HWND(WORD(0x7777)), &CountAndDestroy, 0));
}

TEST_F(WindowTreeTest, FrameMetricsGiveTheClientArea) {
  // The insets add up from the frame parts. A sizing or dialog frame takes 4 and the caption 20,
  // so the client starts at (4, 24); with a plain border it starts at (1, 21). Scroll bars take 17
  // off the right and bottom: 199 - 17 = 182 and 99 - 17 = 82.
  struct Case {
    DWORD style;
    DWORD ex;
    RECT client;  // in a 200 x 100 window at 0,0
  } cases[] = {
      {WS_POPUP, 0, {0, 0, 200, 100}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 199, 99}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 24, 196, 96}},
      {WS_POPUP | WS_CAPTION, 0, {1, 21, 199, 99}},
      {WS_POPUP | WS_DLGFRAME, 0, {4, 4, 196, 96}},
      {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {4, 24, 196, 96}},
      {WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, {1, 1, 182, 82}},
  };
  for (const Case& c : cases) {
    HWND w = CreateWindowEx(c.ex, "Rec", "", c.style, 0, 0, 200, 100, HWND(), HMENU(),
                            TestInstance(), nullptr);
    ASSERT_TRUE(w);
    RECT r;
    GetClientRect(w, &r);
    // GetClientRect starts at (0, 0) whatever the frame, so the offset must come from mapping the
    // origin to the screen. With the window at (0, 0) the result is the inset itself.
    POINT o{0, 0};
    ClientToScreen(w, &o);
    EXPECT_EQ(o.x, c.client.left) << std::hex << c.style;
    EXPECT_EQ(o.y, c.client.top) << std::hex << c.style;
    EXPECT_EQ(r.right, c.client.right - c.client.left) << std::hex << c.style;
    EXPECT_EQ(r.bottom, c.client.bottom - c.client.top) << std::hex << c.style;
    RECT adj{0, 0, r.right, r.bottom};
    // This is the reverse calculation: growing the client area by its frame must give 200 by 100
    // again. Windows with scroll bars are left out of the comparison, as the styles passed here do
    // not include the bars.
    AdjustWindowRectEx(&adj, c.style & ~DWORD(WS_VSCROLL | WS_HSCROLL), FALSE, c.ex);
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
      EXPECT_EQ(adj.right - adj.left, 200) << std::hex << c.style;
      EXPECT_EQ(adj.bottom - adj.top, 100) << std::hex << c.style;
    }
    DestroyWindow(w);
  }
}

TEST_F(WindowTreeTest, CoordinatesMapThroughTheTree) {
  HWND top = Frame(100, 50, 400, 300);  // client at 104,74
  HWND c = Child(top, 1, 10, 20, 100, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
  POINT p{0, 0};
  ClientToScreen(c, &p);
  // The terms are the client origin of top, the child's position in it, and the child's own 1
  // pixel border.
  EXPECT_EQ(p.x, 104 + 10 + 1);
  EXPECT_EQ(p.y, 74 + 20 + 1);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 21);
  POINT pts[2] = {{0, 0}, {5, 5}};
  // From c to top each point shifts by (11, 21), so the 5 becomes 16. The next call maps only the
  // first point, 11 + 104 = 115.
  MapWindowPoints(c, top, pts, 2);
  EXPECT_EQ(pts[1].x, 16);
  MapWindowPoints(top, HWND(), pts, 1);
  EXPECT_EQ(pts[0].x, 115);
  RECT r;
  GetWindowRect(c, &r);
  // The window rectangle includes the border, so it starts one pixel before the client area, at
  // 114 and not 115.
  EXPECT_EQ(r.left, 114);
  EXPECT_EQ(r.top, 94);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), c);
  EXPECT_EQ(WindowFromPoint(POINT{300, 300}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), c);
  // Where no child covers the point, the parent itself is the answer.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{300, 250}), top);
}

TEST_F(WindowTreeTest, SetWindowPosSendsChangingThenChangedWithMoveAndSize) {
  HWND w = Frame(0, 0, 300, 200);
  Records().clear();
  // The procedure may change the position on its way.
  CurrentOverride() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // lParam points to the live WINDOWPOS, so what is written here replaces the requested x of 10,
    // and the window lands at 77.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->x = 77;
    return std::nullopt;
  };
  ASSERT_TRUE(SetWindowPos(w, HWND(), 10, 10, 250, 150, SWP_NOZORDER | SWP_NOACTIVATE));
  EXPECT_EQ(Messages({WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED,
                      WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE,
                               WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 77);
  EXPECT_EQ(r.right - r.left, 250);
  auto size = Of(WM_SIZE);
  // WM_SIZE reports the client width, which is the window width less 4 pixels of frame on each
  // side.
  EXPECT_EQ(LOWORD(size.back().lParam), 250 - 8);
  // A pure move keeps the frame: no WM_NCCALCSIZE, no WM_SIZE.
  Records().clear();
  // With the override still in place the move below would be turned back to 77.
  CurrentOverride() = nullptr;
  MoveWindow(w, 5, 5, 250, 150, TRUE);
  EXPECT_TRUE(Of(WM_NCCALCSIZE).empty());
  EXPECT_TRUE(Of(WM_SIZE).empty());
  EXPECT_EQ(Of(WM_MOVE).size(), 1u);
  // Sizing frames are held to the minimum tracking size.
  MoveWindow(w, 5, 5, 10, 10, TRUE);
  GetWindowRect(w, &r);
  // 10 by 10 was asked for; the result is SM_CXMINTRACK by SM_CYMINTRACK.
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 28);
  EXPECT_FALSE(SetWindowPos(HWND(WORD(0x7777)), HWND(), 0, 0, 1, 1, 0));
}

TEST_F(WindowTreeTest, ShowWindowMaximiseMinimiseRestoreAndPlacement) {
  HWND w = Frame(10, 10, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW);
  EXPECT_FALSE(IsWindowVisible(w));
  // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
  EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_TRUE(ShowWindow(w, SW_SHOWMAXIMIZED));
  EXPECT_TRUE(IsZoomed(w));
  RECT c;
  GetClientRect(w, &c);
  POINT o{0, 0};
  ClientToScreen(w, &o);
  // The client area fills the whole screen width from 0 to 1024, so the side frames of a maximised
  // window lie off the screen.
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(c.right, 1024);
  EXPECT_EQ(Of(WM_SIZE).back().wParam, WPARAM(SIZE_MAXIMIZED));
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(GetWindowPlacement(w, &wp));
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMAXIMIZED));
  // The normal rectangle survives maximising: 10 + 300 gives a right edge of 310.
  EXPECT_EQ(wp.rcNormalPosition.left, 10);
  EXPECT_EQ(wp.rcNormalPosition.right, 310);

  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_EQ(Of(WM_SIZE).back().wParam, WPARAM(SIZE_MINIMIZED));
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMINIMIZED));
  // The window was maximised before it was minimised, and this flag remembers it.
  EXPECT_EQ(wp.flags, UINT(WPF_RESTORETOMAXIMIZED));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 32);

  // SW_SHOWNORMAL goes straight to the normal rectangle in spite of the flag, unlike SC_RESTORE in
  // the system command test.
  ShowWindow(w, SW_SHOWNORMAL);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 310);

  wp.showCmd = SW_SHOWNORMAL;
  wp.flags = 0;
  // The rectangle is taken as edges, not as a size: the window ends at 220 and 130.
  wp.rcNormalPosition = RECT{20, 30, 220, 130};
  ASSERT_TRUE(SetWindowPlacement(w, &wp));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.bottom, 130);
  EXPECT_TRUE(ShowWindow(w, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_FALSE(GetWindowPlacement(HWND(), &wp));
}

TEST_F(WindowTreeTest, StaleHandlesGiveFailureValues) {
  HWND stale = HWND(WORD(0x7777));
  // The rectangle starts with non-zero values, so a zero afterwards shows that the call cleared
  // it.
  RECT r{1, 2, 3, 4};
  GetWindowRect(stale, &r);
  EXPECT_EQ(r.right, 0);
  GetClientRect(stale, nullptr);
  EXPECT_EQ(GetParent(stale), HWND());
  EXPECT_EQ(GetWindow(stale, GW_CHILD), HWND());
  EXPECT_FALSE(IsWindowVisible(stale));
  EXPECT_FALSE(IsWindowEnabled(stale));
  EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
  EXPECT_EQ(SendMessage(stale, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(stale, WM_USER, 0, 0));
  EXPECT_EQ(SetFocus(stale), HWND());
  EXPECT_FALSE(EnableWindow(stale, FALSE));
  EXPECT_EQ(SetCapture(stale), HWND());
  EXPECT_FALSE(
      CreateWindow("Rec", "", WS_CHILD, 0, 0, 1, 1, stale, HMENU(), TestInstance(), nullptr));
  EXPECT_FALSE(CreateWindow("Nope", "", 0, 0, 0, 1, 1, HWND(), HMENU(), TestInstance(), nullptr));
}

TEST_F(WindowTreeTest, NullPointersGiveFailureValues) {
  HWND w = Frame(0, 0, 100, 100);
  // Calls without a result to compare pass simply by returning.
  GetWindowRect(w, nullptr);
  GetClientRect(w, nullptr);
  ClientToScreen(w, nullptr);
  ScreenToClient(w, nullptr);
  MapWindowPoints(w, HWND(), nullptr, 3);
  EXPECT_FALSE(CreateWindow(nullptr, "", 0, 0, 0, 1, 1, HWND(), HMENU(), TestInstance(), nullptr));
  // Null text counts as empty text, so the length becomes 0 and the old title does not stay.
  SetWindowText(w, nullptr);
  EXPECT_EQ(GetWindowTextLength(w), 0);
  EXPECT_EQ(GetClassName(w, nullptr, 10), 0);
  EXPECT_FALSE(EnumWindows(nullptr, 0));
  EXPECT_FALSE(TranslateMessage(nullptr));
  EXPECT_EQ(DispatchMessage(nullptr), 0);
  EXPECT_EQ(CallWindowProc(nullptr, w, WM_USER, 0, 0), 0);
  // With no place to put a message the call has to return and not wait for one.
  EXPECT_FALSE(GetMessage(nullptr, HWND(), 0, 0));
  EXPECT_FALSE(GetWindowPlacement(w, nullptr));
  EXPECT_FALSE(SetWindowPlacement(w, nullptr));
  EXPECT_FALSE(GetClassInfo(TestInstance(), "Rec", nullptr));
  EXPECT_FALSE(GetCursorPos(nullptr));
  EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, 0), 0) << "a window keeps a procedure";
  EXPECT_EQ(SendMessage(w, WM_GETTEXT, 10, 0), 0);
  AdjustWindowRect(nullptr, WS_OVERLAPPEDWINDOW, FALSE);
}

}  // namespace

namespace {

TEST_F(WindowTreeTest, SystemCommandsMinimiseMaximiseRestoreAndClose) {
  HWND w = Frame(10, 10, 300, 200);
  // The rows run in order on one window, so each starts from the state the last one left. The
  // first SC_RESTORE leads from minimised back to maximised, and the second from there to normal.
  struct Case {
    WPARAM cmd;
    bool iconic, zoomed;
  } cases[] = {
      {SC_MAXIMIZE, false, true},
      {SC_MINIMIZE, true, false},
      {SC_RESTORE, false, true},  // back to maximised, as it was before
      {SC_RESTORE, false, false},
      {SC_MINIMIZE | 0x0002, true, false},  // the low four bits are Windows' own
  };
  for (const Case& c : cases) {
    SendMessage(w, WM_SYSCOMMAND, c.cmd, 0);
    // Comparing with FALSE turns the BOOL into a plain bool, so that whatever non-zero value is
    // returned counts as true.
    EXPECT_EQ(IsIconic(w) != FALSE, c.iconic) << std::hex << c.cmd;
    EXPECT_EQ(IsZoomed(w) != FALSE, c.zoomed) << std::hex << c.cmd;
  }
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTreeTest, ChildrenMoveWithTheirParentAndShowFlagsWork) {
  HWND top = Frame(100, 100, 300, 200);
  HWND c = Child(top, 1, 10, 10, 50, 50);
  MoveWindow(top, 200, 150, 300, 200, TRUE);
  RECT r;
  GetWindowRect(c, &r);
  // The child keeps its place in the client area: the new parent position, plus the 4 pixel frame
  // (and the 20 pixel caption for the top), plus its own 10.
  EXPECT_EQ(r.left, 200 + 4 + 10);
  EXPECT_EQ(r.top, 150 + 24 + 10);
  SetWindowPos(c, HWND(), 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(IsWindowVisible(c));
  EXPECT_TRUE(IsWindowVisible(top));
  SetWindowPos(c, HWND(), 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(IsWindowVisible(c));
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(c)) << "a child shows only while its parent does";
  // Hiding the parent leaves the child's own WS_VISIBLE bit set; IsWindowVisible answers for the
  // chain of parents, the style bit only for the window itself.
  EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace
