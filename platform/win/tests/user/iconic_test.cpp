// Minimised windows: their slots, icon titles, painting and the mouse on them.
#include "user_fixture.h"

#include "user/cursor_icon.h"
#include "user/iconic.h"

#include <random>
#include <set>

namespace {

using usertest::CurrentOverride;
using usertest::Records;
using usertest::TestInstance;
using usertest::UserTest;
using w16::user::MouseButton;

// These two feed the input layer directly. The tests call them from whenIdle callbacks, where the
// running drag loop is to pick the input up.
void Move(int x, int y) { w16::user::System().input.MouseMove(x, y); }
void Release(int x, int y) {
  w16::user::System().input.MouseButton(MouseButton::Left, false, x, y);
}

class IconicTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &usertest::RecordProc;
    wc.hInstance = TestInstance();
    // A null instance asks for a system icon. The painting test draws the same one by hand to
    // compare with.
    wc.hIcon = LoadIcon(HINSTANCE(), IDI_HAND);
    wc.lpszClassName = "WithIcon";
    ASSERT_TRUE(RegisterClass(&wc));
  }
  static RECT RectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  }
  // Each window gets the same rectangle, 100 to 400 across, which is what a restored icon is
  // checked against.
  HWND Titled(const char* text, const char* cls = "WithIcon") {
    return Frame(100, 100, 300, 200, text, HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, cls);
  }
  // Read while the fixture is constructed, which is after its base class but before SetUp runs.
  const int H = GetSystemMetrics(SM_CYSCREEN);
};

TEST_F(IconicTest, IconsTakeTheNextFreeSlotOfTheBottomRowWithATitleUnderThem) {
  HWND a = Titled("Alpha"), b = Titled("Beta"), c = Titled("Gamma");
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  h.runUntilIdle();
  // Slots are 76 x 72, the icon centred at the top of its slot's rows.
  RECT ra = RectOf(a), rb = RectOf(b);
  // The icon is 32 wide in a slot of 76, so the margin is (76 - 32) / 2 = 22. The next slot adds
  // 76, which puts the second icon at 98.
  EXPECT_EQ(ra.left, 22);
  EXPECT_EQ(ra.top, H - 72 + 20);
  EXPECT_EQ(ra.right - ra.left, 32);
  EXPECT_EQ(ra.bottom - ra.top, 32);
  EXPECT_EQ(rb.left, 76 + 22);
  EXPECT_EQ(rb.top, ra.top);
  // A slot set free is taken again.
  ShowWindow(a, SW_RESTORE);
  // Beta still holds the second slot, so Gamma must go back to the first one rather than on to a
  // third.
  ShowWindow(c, SW_MINIMIZE);
  EXPECT_EQ(RectOf(c).left, 22);

  HWND title = w16::user::IconTitleOf(b);
  ASSERT_TRUE(title);
  char cls[16] = {};
  GetClassName(title, cls, sizeof cls);
  EXPECT_STREQ(cls, "#32772");
  EXPECT_EQ(GetWindow(title, GW_OWNER), b);
  EXPECT_TRUE(IsWindowVisible(title));
  RECT rt = RectOf(title);
  // A rectangle's bottom is exclusive, so this allows a title that touches the icon but none that
  // overlaps it.
  EXPECT_GT(rt.top, rb.bottom - 1);
  EXPECT_LE(rt.bottom, H);
  // The halves are rounded to whole pixels, so a title of odd width may be off by one.
  EXPECT_NEAR((rt.left + rt.right) / 2, (rb.left + rb.right) / 2, 1);
  EXPECT_EQ(w16::user::IconTitleOf(a), HWND()) << "a restored window has no title";
  EXPECT_NE(GetActiveWindow(), title);
  // The title is owned by the icon's window and must go with it.
  DestroyWindow(b);
  EXPECT_FALSE(IsWindow(title));
}

TEST_F(IconicTest, ChildIconsFillTheParentsBottomRowsAsArrangeIconicWindowsDoes) {
  // A client 200 wide holds two slots a row.
  HWND p = Frame(0, 0, 208, 400, "parent", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<HWND> kids;
  // Two slots need 152 of the 200 pixels and a third would need 228, so the third icon opens a new
  // row 72 pixels higher.
  for (int i = 0; i < 3; ++i) {
    kids.push_back(Child(p, i + 1, 10, 10, 100, 80, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW));
    SetWindowText(kids.back(), "kid");
    ShowWindow(kids.back(), SW_MINIMIZE);
  }
  h.runUntilIdle();
  RECT client{};
  GetClientRect(p, &client);
  // Child icons are laid out in the parent's client area, so screen positions are converted before
  // they are compared.
  auto posOf = [&](HWND k) {
    RECT r = RectOf(k);
    POINT o{r.left, r.top};
    ScreenToClient(p, &o);
    return o;
  };
  std::vector<POINT> placed;
  for (HWND k : kids) placed.push_back(posOf(k));
  EXPECT_EQ(placed[0].x, 22);
  EXPECT_EQ(placed[1].x, 76 + 22);
  EXPECT_EQ(placed[2].x, 22);
  EXPECT_EQ(placed[0].y, client.bottom - 72 + 20);
  EXPECT_EQ(placed[2].y, client.bottom - 144 + 20);
  // The titles are children of the same parent, owned by their icons.
  HWND t = w16::user::IconTitleOf(kids[2]);
  ASSERT_TRUE(t);
  EXPECT_EQ(GetParent(t), p);
  // Arranging uses the same slots (in Z order), and the titles follow.
  ArrangeIconicWindows(p);
  // Sets compare the places without saying which icon holds which, since arranging in Z order may
  // swap them. Two icons on one place would also show, as the set would then hold fewer than
  // three.
  std::set<std::pair<int, int>> before, after;
  for (size_t i = 0; i < kids.size(); ++i) {
    before.insert({placed[i].x, placed[i].y});
    after.insert({posOf(kids[i]).x, posOf(kids[i]).y});
  }
  EXPECT_EQ(after, before);
  EXPECT_GT(RectOf(t).top, RectOf(kids[2]).bottom - 1);
}

TEST_F(IconicTest, TheTitleFollowsTheTextAndTheActivation) {
  HWND a = Titled("A");
  ShowWindow(a, SW_MINIMIZE);
  h.runUntilIdle();
  HWND t = w16::user::IconTitleOf(a);
  ASSERT_TRUE(t);
  // Kept as a number because the title is resized in place when the text changes.
  int narrow = RectOf(t).right - RectOf(t).left;
  SetWindowText(a, "A longer name");
  h.runUntilIdle();
  EXPECT_GT(RectOf(t).right - RectOf(t).left, narrow);
  // Active: white text on the caption colour; inactive: on the desktop.
  ASSERT_EQ(GetActiveWindow(), a);
  // Pixel (0, 0) is a corner of the title, so it shows the background and not a letter.
  auto image = h.windowImage(t);
  EXPECT_EQ(w16::testing::Harness::pixel(image, 0, 0), RGB(0, 0, 128));
  // A newly created visible window takes the activation away from the icon.
  HWND other = Titled("other");
  h.runUntilIdle();
  ASSERT_EQ(GetActiveWindow(), other);
  image = h.windowImage(t);
  EXPECT_EQ(w16::testing::Harness::pixel(image, 0, 0), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(IconicTest, DefWindowProcPaintsTheClassIconOverTheParentsBackground) {
  HWND a = Titled("A");
  ShowWindow(a, SW_MINIMIZE);
  h.runUntilIdle();
  auto image = h.windowImage(a);
  // The same icon drawn by hand on the desktop's colour.
  HDC dc = CreateCompatibleDC(HDC());
  // With 24 bits a pixel the colours are stored exactly, so they can be compared one by one.
  HBITMAP bm = CreateBitmap(32, 32, 1, 24, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  HBRUSH desk = CreateSolidBrush(GetSysColor(COLOR_BACKGROUND));
  RECT r{0, 0, 32, 32};
  // The background has to go in first, because it shows through wherever the icon is transparent.
  FillRect(dc, &r, desk);
  DrawIcon(dc, 0, 0, LoadIcon(HINSTANCE(), IDI_HAND));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(w16::testing::Harness::pixel(image, x, y), GetPixel(dc, x, y)) << x << "," << y;
  // A bitmap cannot be deleted properly while it is selected into a device context, so the old one
  // goes back first.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteObject(desk);
  DeleteDC(dc);
}

TEST_F(IconicTest, WithoutAClassIconTheWindowPaintsItself) {
  HWND a = Titled("A", "Rec");
  ShowWindow(a, SW_MINIMIZE);
  // Minimising sends messages of its own. Only those that follow the invalidation below are to be
  // looked at.
  Records().clear();
  bool paintedIconic = false;
  // The override only watches: an empty result leaves the message to the normal handling.
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hw == a && m == WM_PAINT) paintedIconic = IsIconic(a) != 0;
    return std::nullopt;
  };
  InvalidateRect(a, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_TRUE(paintedIconic);
  auto msgs = Messages({WM_ICONERASEBKGND, WM_ERASEBKGND}, a);
  // Comparing the whole list proves that the icon erase message came once and that the ordinary
  // one did not come as well.
  EXPECT_EQ(msgs, std::vector<UINT>{WM_ICONERASEBKGND});
}

TEST_F(IconicTest, ChildrenOfAnIconDrawNothing) {
  HWND a = Titled("A");
  HWND kid = Child(a, 1, 0, 0, 250, 150);
  HBRUSH red = CreateSolidBrush(RGB(0, 255, 0));  // in no stock icon
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Only the child's own painting is replaced. It fills 250 x 150, far more than the 32 x 32
    // icon, so anything that escapes the clipping would show.
    if (hw != kid || m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hw, &ps);
    RECT r{0, 0, 250, 150};
    FillRect(dc, &r, red);
    EndPaint(hw, &ps);
    return 0;
  };
  ShowWindow(a, SW_MINIMIZE);
  InvalidateRect(kid, nullptr, TRUE);
  h.runUntilIdle();
  // The child keeps its style, but no pixel of the screen is its colour, inside
  // the icon or beside it where its client-relative place would fall.
  EXPECT_TRUE(IsWindowVisible(kid));
  RECT icon = RectOf(a);
  auto screen = h.screenshot();
  int reds = 0;
  // The icon's top is at H - 52, so 150 rows would run off the screen. The limit H leaves the 52
  // rows that exist.
  for (int y = icon.top; y < std::min<int>(icon.top + 150, H); ++y)
    for (int x = icon.left; x < icon.left + 250; ++x)
      if (w16::testing::Harness::pixel(screen, x, y) == RGB(0, 255, 0)) ++reds;
  EXPECT_EQ(reds, 0);
  HDC dc = GetDC(kid);
  RECT clip{};
  // An empty clip region means that drawing outside WM_PAINT is stopped too, not just the painting
  // above.
  EXPECT_EQ(GetClipBox(dc, &clip), NULLREGION);
  ReleaseDC(kid, dc);
  // Restored, the child shows again.
  ShowWindow(a, SW_RESTORE);
  h.runUntilIdle();
  POINT p{10, 10};
  ClientToScreen(kid, &p);
  EXPECT_EQ(w16::testing::Harness::pixel(h.screenshot(), p.x, p.y), RGB(0, 255, 0));
  // The override holds the brush by reference, so it is taken out before the brush is deleted.
  CurrentOverride() = nullptr;
  DeleteObject(red);
}

TEST_F(IconicTest, DoubleClickOnTheIconOrItsTitleRestores) {
  HWND a = Titled("A");
  EscapeMenus();  // each first press starts a drag
  for (bool onTitle : {false, true}) {
    SCOPED_TRACE(onTitle);
    ShowWindow(a, SW_MINIMIZE);
    h.runUntilIdle();
    // The title is looked up afresh in each round, because restoring the window destroys it.
    RECT r = RectOf(onTitle ? w16::user::IconTitleOf(a) : a);
    h.doubleClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_FALSE(IsIconic(a));
    // The old rectangle must come back: left 100 plus width 300 gives 400.
    EXPECT_EQ(RectOf(a).left, 100);
    EXPECT_EQ(RectOf(a).right, 400);
    EXPECT_EQ(w16::user::IconTitleOf(a), HWND());
  }
}

TEST_F(IconicTest, DraggingMovesTheIconAndItsTitleShowingTheDragIcon) {
  HWND a = Titled("A", "Rec");
  ShowWindow(a, SW_MINIMIZE);
  h.runUntilIdle();
  HICON drag = LoadIcon(HINSTANCE(), IDI_QUESTION);
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hw == a && m == WM_QUERYDRAGICON) return LRESULT(WORD(drag));
    return std::nullopt;
  };
  RECT r = RectOf(a);
  HCURSOR during{};
  // Both callbacks are set up before the press, since the drag loop keeps control until the button
  // is released. The cursor is read in the second one, so that the move from the first has been
  // handled by then.
  h.whenIdle(w16::user::InMoveSizeLoop, [&] { Move(r.left + 216, r.top - 284); });
  h.whenIdle(w16::user::InMoveSizeLoop, [&] {
    during = GetCursor();
    Release(r.left + 216, r.top - 284);
  });
  // The press is 16 pixels inside the icon and the release at +216, -284, so the icon travels 200
  // to the right and 300 up.
  h.mouseDown(r.left + 16, r.top + 16);
  h.mouseUp(r.left + 216, r.top - 284);
  EXPECT_EQ(during, drag);
  EXPECT_NE(GetCursor(), drag) << "the drag icon goes with the drag";
  RECT moved = RectOf(a);
  EXPECT_EQ(moved.left, r.left + 200);
  EXPECT_EQ(moved.top, r.top - 300);
  RECT t = RectOf(w16::user::IconTitleOf(a));
  EXPECT_GT(t.top, moved.bottom - 1);
  EXPECT_LT(t.top, moved.bottom + 10);
  // The place is kept for the next time.
  ShowWindow(a, SW_RESTORE);
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_EQ(RectOf(a).left, moved.left);
  EXPECT_EQ(RectOf(a).top, moved.top);
}

TEST_F(IconicTest, AClickOpensTheSystemMenuOnceNoSecondClickCame) {
  HWND a = Titled("A");
  ShowWindow(a, SW_MINIMIZE);
  h.runUntilIdle();
  RECT r = RectOf(a);
  bool opened = false;
  // The release comes at the point of the press, so the drag loop ends without a move and the
  // press counts as a click.
  h.whenIdle(w16::user::InMoveSizeLoop, [&] { Release(r.left + 5, r.top + 5); });
  h.click(r.left + 5, r.top + 5);
  // The menu must not open yet, as a second click could still turn this into a double click that
  // restores.
  EXPECT_FALSE(w16::user::InMenuLoop());
  // Set up before time moves on, because the menu runs a loop of its own that only ends when
  // something closes it. Escape does that.
  h.whenIdle(w16::user::InMenuLoop, [&] {
    opened = true;
    w16::user::System().input.Key(VK_ESCAPE, true);
    w16::user::System().input.Key(VK_ESCAPE, false);
  });
  EscapeMenus();
  // 600 ms outlasts the wait for a second click.
  h.advance(600);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(IsIconic(a));
}

}  // namespace

namespace {

// Random presses, drags, double clicks and keys over framed windows and
// icons; every drag loop gets random moves, releases, arrows, Enter or Esc.
class IconicSoakTest : public IconicTest {
 protected:
  // Makes one random choice when a drag loop falls idle, then queues itself again so that the loop
  // gets more input at its next idle moment. Choices 4 to 9 are plain moves, so a drag usually
  // lasts several steps before a release, Escape or Enter ends it.
  void KeepDragging(std::mt19937& rng) {
    h.whenIdle(w16::user::InMoveSizeLoop, [this, &rng] {
      auto& in = w16::user::System().input;
      std::uniform_int_distribution<int> what(0, 9), x(0, 1023), y(0, 767);
      switch (what(rng)) {
        case 0:
          in.MouseButton(MouseButton::Left, false, x(rng), y(rng));
          break;
        case 1:
          in.Key(VK_ESCAPE, true);
          in.Key(VK_ESCAPE, false);
          break;
        case 2:
          in.Key(VK_RETURN, true);
          in.Key(VK_RETURN, false);
          break;
        case 3:
          // The four arrow keys have consecutive codes from VK_LEFT on, so an offset of 0 to 3
          // picks one of them.
          in.Key(VK_LEFT + WORD(what(rng) % 4), true);
          in.Key(VK_LEFT, false);
          break;
        default:
          in.MouseMove(x(rng), y(rng));
      }
      KeepDragging(rng);
    });
  }
};

TEST_F(IconicSoakTest, RandomInputOverIconsAndFramesNeitherCrashesNorLeaks) {
  // Fixed seeds let a failing run be repeated, and the trace names the seed.
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::vector<HWND> windows;
    for (int i = 0; i < 4; ++i) {
      windows.push_back(Frame(40 + i * 150, 40 + i * 90, 300, 200, "soak", HWND(),
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, i % 2 ? "WithIcon" : "Rec"));
      // Three icons and one open frame to start with, alternating between the class with an icon
      // and the one without.
      if (i < 3) ShowWindow(windows.back(), SW_MINIMIZE);
    }
    h.runUntilIdle();
    EscapeMenus();
    KeepDragging(rng);
    std::uniform_int_distribution<int> what(0, 5), x(0, 1023), y(0, 767);
    for (int step = 0; step < 200; ++step) {
      // About half of the points get a y from 696 to 767, the bottom row of slots on a screen 768
      // high. Evenly spread points would seldom hit an icon.
      int px = x(rng), py = what(rng) < 3 ? 768 - 72 + y(rng) % 72 : y(rng);  // the icon rows often
      switch (what(rng)) {
        case 0:
          h.click(px, py);
          break;
        case 1:
          h.doubleClick(px, py);
          break;
        case 2:
          h.mouseDown(px, py);
          h.mouseMove(x(rng), y(rng));
          h.mouseUp(x(rng), y(rng));
          break;
        case 3:
          h.advance(600);  // an icon's click opens its menu
          break;
        case 4:
          // Random keys and clicks can reach a menu, so a window may be gone by now and its handle
          // is checked first.
          if (HWND w = windows[size_t(step) % windows.size()]; IsWindow(w))
            ShowWindow(w, IsIconic(w) ? SW_RESTORE : SW_MINIMIZE);
          break;
        default:
          h.mouseMove(px, py);
      }
    }
    // Lets the wait after a last click run out before the state is checked.
    h.advance(600);
    EXPECT_FALSE(w16::user::InMoveSizeLoop());
    EXPECT_EQ(GetCapture(), HWND());
    for (HWND w : windows)
      if (IsWindow(w)) {
        if (IsIconic(w)) {
          EXPECT_TRUE(w16::user::IconTitleOf(w)) << "an icon without its title";
        }
        DestroyWindow(w);
      }
    // Work left over from the destruction is finished before the windows are counted.
    h.runUntilIdle();
    // Only the desktop is left: no title outlived its icon.
    EXPECT_EQ(w16::user::System().windows.AllWindows().size(), 1u);
  }
}

}  // namespace
