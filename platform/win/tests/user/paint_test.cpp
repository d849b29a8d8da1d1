/*
 * Tests how windows come to be painted: which areas become invalid, which messages follow and in
 * what order, and what ends up on the screen. Most tests first run the loop until idle so that the
 * paints caused by creation are out of the way, then clear Records(), do one thing and look at the
 * messages, the update region or the pixels. Update regions have to be read before the loop runs
 * again, because painting empties them. CurrentOverride() lets a test answer chosen messages
 * itself, and an empty optional leaves a message to the normal handling. The palette and caret
 * tests go through the w16::user::paint interface as well.
 */
#include "paint_fixture.h"

#include "user/paint_palette.h"
#include "user/paint_update.h"

#include <w16/testing/debug_capture.h>

using namespace usertest;

namespace {

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndTopLevelWindowsInZOrder) {
  HWND lower = Popup("White", 0, 0, 200, 200);
  HWND lowerKid = Child(lower, 1, 10, 10, 50, 50);
  HWND upper = Popup("White", 300, 0, 200, 200);
  HWND upperKid = Child(upper, 2, 10, 10, 50, 50);
  // The loop has not run yet, so the paints still waiting from creation are the ones under test.
  Records().clear();
  h.runUntilIdle();
  // The window created last is on top and paints first. Each child follows its own parent, before
  // the next top-level window has its turn.
  EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{upper, upperKid, lower, lowerKid}));
  Records().clear();
  EXPECT_EQ(h.runUntilIdle(), 0) << "painting validated everything";
}

TEST_F(PaintTest, InvalidatingReachesOverlappingChildrenUnlessTheParentClipsThem) {
  // The child covers 10 to 59 in both directions, so the area 0 to 29 overlaps it and 150 to 159
  // does not. The last case repeats the overlapping area with WS_CLIPCHILDREN, which alone must
  // keep the child from painting.
  struct Case {
    DWORD parentStyle;
    RECT area;
    bool childPaints;
  } cases[] = {
      {0, {0, 0, 30, 30}, true},
      {0, {150, 150, 160, 160}, false},  // beside the child
      {WS_CLIPCHILDREN, {0, 0, 30, 30}, false},
  };
  for (const Case& c : cases) {
    HWND parent = Popup("White", 0, 0, 200, 200, c.parentStyle);
    HWND kid = Child(parent, 1, 10, 10, 50, 50);
    h.runUntilIdle();
    Records().clear();
    InvalidateRect(parent, &c.area, TRUE);
    h.runUntilIdle();
    std::vector<HWND> painted = PaintedWindows();
    // An exact count also catches a child that paints twice.
    EXPECT_EQ(std::count(painted.begin(), painted.end(), kid), c.childPaints ? 1 : 0)
        << std::hex << c.parentStyle << " " << c.area.left;
    EXPECT_EQ(std::count(painted.begin(), painted.end(), parent), 1);
    // Without this the popups would pile up at the same place and the earlier ones would take part
    // in later cases.
    DestroyWindow(parent);
  }
}

TEST_F(PaintTest, BeginPaintFramesErasesAndGivesTheUpdateBounds) {
  HWND w = Frame(50, 50, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "Rec");
  h.runUntilIdle();
  PAINTSTRUCT ps{};
  // The handler writes into the test's own ps, so the checks can read the last BeginPaint result
  // after the loop has returned. It stays in place for the repaint and the resize further down.
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    BeginPaint(hw, &ps);
    EndPaint(hw, &ps);
    return 0;
  };
  // The update bounds are the smallest box around both: left 10 and top 10 from a, right 50 and
  // bottom 35 from b. Only b asks for erasing, and that is enough to have the whole update erased.
  RECT a{10, 10, 20, 20}, b{40, 30, 50, 35};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, TRUE);
  RECT box{};
  EXPECT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 35);
  Records().clear();
  h.runUntilIdle();
  // BeginPaint sends WM_ERASEBKGND while WM_PAINT is being handled, so it is recorded second.
  EXPECT_EQ(Messages({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}, w),
            (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}))
      << "the frame was drawn when shown; the class has no brush";
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.top, 10);
  EXPECT_EQ(ps.rcPaint.right, 50);
  EXPECT_EQ(ps.rcPaint.bottom, 35);
  EXPECT_TRUE(ps.fErase) << "nothing erased: the window must";
  EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));

  // Without erasing, no WM_ERASEBKGND; a resize redraws the frame first.
  InvalidateRect(w, nullptr, FALSE);
  Records().clear();
  h.runUntilIdle();
  EXPECT_EQ(Messages({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}, w), (std::vector<UINT>{WM_PAINT}));
  EXPECT_FALSE(ps.fErase);
  SetWindowPos(w, HWND(), 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER);
  // Drops whatever SetWindowPos sent directly, so that only the messages of the paint that follows
  // are compared.
  Records().clear();
  h.runUntilIdle();
  EXPECT_EQ(Messages({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}, w),
            (std::vector<UINT>{WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}));
}

TEST_F(PaintTest, ValidatingTakesAwayFromTheUpdateRegion) {
  HWND w = Popup("White", 0, 0, 200, 100);
  h.runUntilIdle();
  // Taking x 0 to 59 away from 0 to 99 leaves 60 to 99 at the same height, which is still one
  // rectangle and so a SIMPLEREGION.
  RECT all{0, 0, 100, 50}, left{0, 0, 60, 50};
  InvalidateRect(w, &all, TRUE);
  ValidateRect(w, &left);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), SIMPLEREGION);
  RECT box{};
  GetRgnBox(rgn, &box);
  EXPECT_EQ(box.left, 60);
  EXPECT_EQ(box.right, 100);
  // Exactly what is left, so validating it empties the region.
  HRGN rest = CreateRectRgn(60, 0, 100, 50);
  ValidateRgn(w, rest);
  EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), NULLREGION);
  EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
  // Outside the client area nothing is added.
  RECT outside{300, 300, 400, 400};
  InvalidateRect(w, &outside, TRUE);
  EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
  DeleteObject(rgn);
  DeleteObject(rest);
  // Stale handles and null pointers fail quietly.
  InvalidateRect(HWND(WORD(0x7777)), nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(HWND(WORD(0x7777)), &box, FALSE));
  EXPECT_EQ(GetUpdateRgn(w, HRGN(), FALSE), ERROR);
  EXPECT_FALSE(BeginPaint(w, nullptr));
  EndPaint(w, nullptr);
}

TEST_F(PaintTest, AHandlerThatDoesNotValidateIsValidatedAfterDispatchWithALine) {
  HWND w = Popup("White", 0, 0, 100, 100);
  int paints = 0;
  // Set before the loop first runs, so the paint waiting from creation is the one that goes
  // unanswered.
  CurrentOverride() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    ++paints;
    return 0;
  };
  w16::testing::DebugCapture capture;
  h.runUntilIdle();
  // One call and not an endless series: a window left invalid would be asked to paint again and
  // again, so the system validates it after the first dispatch.
  EXPECT_EQ(paints, 1);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.text().find("without validating"), std::string::npos);
  // A handler that validates part of it is left alone.
  capture.clear();
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    ++paints;
    // Spans the whole 100 by 100 client area, so nothing is left waiting after the handler.
    RECT r{0, 0, 100, 100};
    ValidateRect(hw, &r);
    return 0;
  };
  InvalidateRect(w, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(capture.text().empty());
}

TEST_F(PaintTest, UpdateWindowPaintsThatWindowAtOnceAndNotItsChildren) {
  HWND w = Popup("White", 0, 0, 200, 200);
  HWND kid = Child(w, 1, 10, 10, 50, 50);
  Records().clear();
  UpdateWindow(w);
  EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{w}));
  RECT box;
  // The child's paint from creation is still waiting, since no loop has run.
  EXPECT_TRUE(GetUpdateRect(kid, &box, FALSE));
  Records().clear();
  UpdateWindow(w);
  EXPECT_TRUE(PaintedWindows().empty()) << "nothing left to paint";
}

TEST_F(PaintTest, BackgroundsComeFromTheClassBrushOrTheSystemColour) {
  HWND navy = Popup("Navy", 10, 10, 100, 100);
  // Navy covers 10 to 109 and white 60 to 159. So (20,20) lies in navy alone, (70,70) in both and
  // (150,150) in white alone; hiding white must turn the last two into navy and desktop grey.
  HWND white = Popup("White", 60, 60, 100, 100);  // above the navy one
  h.runUntilIdle();
  EXPECT_EQ(Px(20, 20), kNavy);
  EXPECT_EQ(Px(70, 70), kWhite) << "the lower window does not paint over the upper";
  EXPECT_EQ(Px(5, 5), kGrey) << "the desktop";
  // Repainting the lower window leaves the upper one's pixels.
  InvalidateRect(navy, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(Px(70, 70), kWhite);
  // Hiding the upper window shows what lay below.
  ShowWindow(white, SW_HIDE);
  h.runUntilIdle();
  EXPECT_EQ(Px(70, 70), kNavy);
  EXPECT_EQ(Px(150, 150), kGrey);
  // Moving the lower one away repaints the desktop it left.
  MoveWindow(navy, 400, 400, 100, 100, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(Px(20, 20), kGrey);
  EXPECT_EQ(Px(410, 410), kNavy);
}

TEST_F(PaintTest, ScrollWindowMovesVisiblePixelsAndInvalidatesWhatWasUncovered) {
  HWND w = Popup("White", 0, 0, 200, 100);
  h.runUntilIdle();
  // A navy column at x 10..19 on the white client.
  HDC dc = GetDC(w);
  RECT bar{10, 0, 20, 100};
  // Drawn straight to the screen outside WM_PAINT, so the column survives only if scrolling copies
  // pixels; a repaint would erase it to white.
  FillRect(dc, &bar, HBRUSH(COLOR_HIGHLIGHT + 1));
  ReleaseDC(w, dc);
  RECT pending{100, 10, 110, 20};
  InvalidateRect(w, &pending, FALSE);
  // Everything moves 30 to the right: the column from 10..19 to 40..49, the pending area from
  // 100..109 to 130..139. Columns 0 to 29 have no source and become invalid.
  ScrollWindow(w, 30, 0, nullptr, nullptr);
  EXPECT_EQ(Px(45, 50), kNavy);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(w, rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 5, 50)) << "the uncovered strip";
  EXPECT_TRUE(PtInRegion(rgn, 29, 50));
  EXPECT_FALSE(PtInRegion(rgn, 30, 50));
  EXPECT_TRUE(PtInRegion(rgn, 135, 15)) << "the pending update moved with its pixels";
  EXPECT_FALSE(PtInRegion(rgn, 105, 15));
  h.runUntilIdle();
  EXPECT_EQ(Px(15, 50), kWhite) << "the uncovered strip repainted";
  EXPECT_EQ(Px(45, 50), kNavy);

  // A part hidden by another window brings no pixels: its destination is
  // invalidated too.
  HWND cover = Popup("Navy", 0, 0, 50, 100);
  h.runUntilIdle();
  // The cover hides columns 0 to 49, whose destination is 60 to 109. Column 100 would come from
  // hidden column 40 and must be repainted; column 120 comes from visible column 60 and is copied.
  ScrollWindow(w, 60, 0, nullptr, nullptr);
  GetUpdateRgn(w, rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 100, 50)) << "came from under the cover";
  EXPECT_FALSE(PtInRegion(rgn, 120, 50)) << "came from a visible pixel";
  DeleteObject(rgn);
  (void)cover;
}

TEST_F(PaintTest, ScrollWindowMovesChildrenOnlyWithoutAScrollRectangle) {
  HWND w = Popup("White", 0, 0, 200, 100);
  HWND kid = Child(w, 1, 10, 10, 20, 20);
  h.runUntilIdle();
  // The popup has no border and stands at (0,0), so client and screen positions agree: the child
  // goes from (10,10) to (15,17).
  ScrollWindow(w, 5, 7, nullptr, nullptr);
  RECT r;
  GetWindowRect(kid, &r);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 17);
  RECT part{0, 0, 100, 100};
  // With a rectangle given, only pixels scroll, and the child stays at 15 although it lies inside
  // that rectangle.
  ScrollWindow(w, 5, 0, &part, nullptr);
  GetWindowRect(kid, &r);
  EXPECT_EQ(r.left, 15);
}

// The current and the deepest level of a's handler calling itself through new broadcasts.
int gNestedDepth = 0;
int gMaxDepth = 0;
std::vector<int> gPaletteOrder;

TEST_F(PaintTest, PaletteChangesReachEveryTopLevelWindowAndNestOnlyFourDeep) {
  HWND a = Popup("White", 0, 0, 50, 50);
  HWND b = Popup("White", 100, 0, 50, 50);
  h.runUntilIdle();
  gNestedDepth = gMaxDepth = 0;
  int received = 0;
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PALETTECHANGED) return std::nullopt;
    ++received;
    // Only a answers with another change, and the limit of 40 makes it stop at some point; without
    // it the broadcasts would feed each other for ever.
    if (hw == a && received < 40) {
      // Realising in answer changes the palette again, as a careless
      // window would.
      ++gNestedDepth;
      gMaxDepth = std::max(gMaxDepth, gNestedDepth);
      w16::user::paint::SystemPaletteChanged(HWND(WORD(wp)));
      --gNestedDepth;
    }
    return 0;
  };
  w16::testing::DebugCapture capture;
  w16::user::paint::SystemPaletteChanged(b);
  EXPECT_EQ(gMaxDepth, w16::user::paint::kPaletteNesting) << "four broadcasts at once at most";
  // Each broadcast goes to both a and b, hence the factor of two.
  EXPECT_GE(received, 2 * w16::user::paint::kPaletteNesting) << "the waiting ones ran after";
  EXPECT_NE(capture.text().find("waits"), std::string::npos);
  // The handler passes on the window it was told about, so every message, nested or delayed, must
  // still name b.
  for (auto& r : Of(WM_PALETTECHANGED)) EXPECT_EQ(HWND(WORD(r.wParam)), b);
}

TEST_F(PaintTest, ActivationAsksTheWindowToRealiseItsPalette) {
  HWND a = Frame(0, 0, 100, 100);
  HWND b = Frame(50, 50, 100, 100);
  h.runUntilIdle();
  // b was created last and is active, so what is recorded from here on comes from the switch to a.
  Records().clear();
  SetActiveWindow(a);
  EXPECT_EQ(Messages({WM_ACTIVATE, WM_QUERYNEWPALETTE}, a),
            (std::vector<UINT>{WM_ACTIVATE, WM_QUERYNEWPALETTE}));
  EXPECT_TRUE(Messages({WM_QUERYNEWPALETTE}, b).empty());
}

}  // namespace

namespace {

TEST_F(PaintTest, ActivationRepaintsOnlyWhatWasCovered) {
  HWND a = Frame(0, 0, 200, 200, "a", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  HWND b = Frame(100, 100, 200, 200, "b", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  HWND c = Frame(600, 0, 100, 100, "c", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  h.runUntilIdle();
  // Window a covers 0 to 199 and b 100 to 299, so the switch uncovers the square 100 to 199 of a.
  // That is one rectangle, with its corner at screen point (100,100).
  SetActiveWindow(a);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(a, rgn, FALSE), SIMPLEREGION);
  RECT box;
  GetRgnBox(rgn, &box);
  // Update regions are in client coordinates, so the screen corner is converted before it is
  // compared.
  POINT at{100, 100};
  ScreenToClient(a, &at);
  EXPECT_EQ(box.left, at.x) << "only the part b covered";
  EXPECT_EQ(box.top, at.y);
  h.runUntilIdle();
  EXPECT_EQ(Px(150, 150), kWhite);
  SetActiveWindow(c);
  // Window c overlaps neither of the others, so coming to the front uncovers nothing in it.
  EXPECT_EQ(GetUpdateRgn(c, rgn, FALSE), NULLREGION) << "c was covered by nothing";
  DeleteObject(rgn);
  (void)b;
}

TEST_F(PaintTest, InvalidatingTheScreenRepaintsEveryWindowAndFrame) {
  HWND a = Frame(0, 0, 200, 200, "a", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  HWND kid = Child(a, 1, 0, 0, 20, 20);
  h.runUntilIdle();
  Records().clear();
  // A null window stands for the whole screen, so frames are redrawn as well as client areas.
  InvalidateRect(HWND(), nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(Messages({WM_PAINT, WM_NCPAINT}, a), (std::vector<UINT>{WM_PAINT, WM_NCPAINT}));
  EXPECT_EQ(Messages({WM_PAINT}, kid), (std::vector<UINT>{WM_PAINT}));
}

TEST_F(PaintTest, IconicWindowsEraseThroughWmIconEraseBkgnd) {
  HWND a = Frame(0, 0, 200, 200, "a", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  h.runUntilIdle();
  ShowWindow(a, SW_MINIMIZE);
  Records().clear();
  h.runUntilIdle();
  EXPECT_EQ(Messages({WM_ERASEBKGND, WM_ICONERASEBKGND}, a),
            (std::vector<UINT>{WM_ICONERASEBKGND}));
  RECT r;
  GetWindowRect(a, &r);
  // The class brush is white, so grey shows that the desktop was drawn there and not the class
  // background.
  EXPECT_EQ(Px(r.left + 5, r.top + 5), kGrey) << "the desktop behind the icon";
}

}  // namespace

namespace {

// A log of the hook calls in order; the hooks capture nothing, so it lives outside the test.
std::vector<std::string> gCaretCalls;

TEST_F(PaintTest, PaintingAndScrollingHideTheCaretAroundTheirWork) {
  HWND w = Popup("White", 0, 0, 100, 100);
  h.runUntilIdle();
  w16::user::paint::CaretHooks hooks;
  hooks.hide = [](HWND) { gCaretCalls.push_back("hide"); };
  hooks.show = [](HWND) { gCaretCalls.push_back("show"); };
  hooks.scroll = [](HWND, int dx, int dy) {
    gCaretCalls.push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy));
  };
  w16::user::paint::SetCaretHooks(hooks);
  gCaretCalls.clear();
  InvalidateRect(w, nullptr, TRUE);
  h.runUntilIdle();
  ScrollWindow(w, 3, -2, nullptr, nullptr);
  // The hooks are set for every window, so they are cleared before the check and later tests do
  // not add to the log.
  w16::user::paint::SetCaretHooks({});
  // The first pair surrounds the repaint. ScrollWindow then hides the caret, reports its offsets
  // while it is hidden, and shows it again.
  EXPECT_EQ(gCaretCalls, (std::vector<std::string>{"hide", "show", "hide", "scroll 3,-2", "show"}));
}

}  // namespace
