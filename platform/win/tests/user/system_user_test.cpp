/*
 * Drives the window system through the fixture's harness h and checks what it reports: fixed
 * metrics, default colours, heap use, cursors and clean-up after windows and modules go away. Most
 * tests create windows of a recording class, clear the records just before the action, and then
 * read which messages the action caused. The random input test uses its own procedure, SoakProc,
 * with idle actions that get it out of menus and scroll drags, and compares an object count with a
 * baseline. The unloading tests tie classes, hooks and timers to a second module and check that
 * only those disappear.
 */
#include "user_fixture.h"

#include "user/scroll_bar.h"
#include "user/user_system.h"

#include <toolhelp.h>
#include <w16/clock.h>
#include <w16/testing/debug_capture.h>

#include <gtest/gtest-spi.h>

#include <random>

using namespace usertest;

namespace {

class UserSystemTest : public UserTest {};

TEST_F(UserSystemTest, MetricsAreTheFixedVgaValues) {
  // The full-screen client height is the screen less one caption, 768 - 20 = 748. The last two
  // rows lie just outside the valid indexes, -1 below them and SM_CMETRICS (the count) above, and
  // must give 0.
  struct Case {
    int index, value;
  } cases[] = {
      {SM_CXSCREEN, 1024},  {SM_CYSCREEN, 768},  {SM_CXBORDER, 1},       {SM_CYBORDER, 1},
      {SM_CXFRAME, 4},      {SM_CXDLGFRAME, 4},  {SM_CYCAPTION, 20},     {SM_CYMENU, 18},
      {SM_CXVSCROLL, 17},   {SM_CYHSCROLL, 17},  {SM_CXHTHUMB, 17},      {SM_CYVTHUMB, 17},
      {SM_CXSIZE, 18},      {SM_CYSIZE, 18},     {SM_CXICON, 32},        {SM_CYCURSOR, 32},
      {SM_CXMINTRACK, 100}, {SM_CYMINTRACK, 28}, {SM_CXICONSPACING, 76}, {SM_CYICONSPACING, 72},
      {SM_MOUSEPRESENT, 1}, {SM_CXDOUBLECLK, 4}, {SM_CYFULLSCREEN, 748}, {-1, 0},
      {SM_CMETRICS, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  // The table above read 1 for the mouse; the metric must follow the harness's setting at once.
  h.setMousePresent(false);
  EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 0);
  // The desktop window has to agree with SM_CXSCREEN and SM_CYSCREEN, since both describe the same
  // 1024 by 768 screen.
  RECT d;
  GetWindowRect(GetDesktopWindow(), &d);
  EXPECT_EQ(d.right, 1024);
  EXPECT_EQ(d.bottom, 768);
}

TEST_F(UserSystemTest, SystemColoursAreTheDefaultSchemeAndCanBeChanged) {
  // The last row asks for an index past the end and expects 0. That equals black, so the return
  // value alone cannot tell a bad index from a black entry.
  struct Case {
    int index;
    COLORREF rgb;
  } cases[] = {
      {COLOR_SCROLLBAR, RGB(192, 192, 192)},
      {COLOR_BACKGROUND, RGB(192, 192, 192)},
      {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
      {COLOR_INACTIVECAPTION, RGB(255, 255, 255)},
      {COLOR_MENU, RGB(255, 255, 255)},
      {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
      {COLOR_MENUTEXT, RGB(0, 0, 0)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
      {COLOR_ACTIVEBORDER, RGB(192, 192, 192)},
      {COLOR_INACTIVEBORDER, RGB(192, 192, 192)},
      {COLOR_APPWORKSPACE, RGB(255, 255, 255)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
      {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_BTNFACE, RGB(192, 192, 192)},
      {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128)},
      {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_INACTIVECAPTIONTEXT, RGB(0, 0, 0)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
      {COLOR_ENDCOLORS + 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.rgb) << c.index;
  HWND w = Frame(0, 0, 100, 100);
  // Creating the window recorded messages too; clearing them leaves only what SetSysColors causes.
  Records().clear();
  // Indexes and colours pair up by position. 99 is no system colour, yet it must not keep the
  // valid entry beside it from being set, and w hears of the call exactly once.
  int which[] = {COLOR_WINDOW, 99};
  COLORREF to[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
  SetSysColors(2, which, to);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
  EXPECT_EQ(Messages({WM_SYSCOLORCHANGE}, w).size(), 1u);
  // A null index array has no result to check; the call only has to return.
  SetSysColors(1, nullptr, to);
}

TEST_F(UserSystemTest, WindowsTakeUserHeapSpace) {
  SYSHEAPINFO before{};
  // TOOLHELP structures carry their own size, which the caller fills in before the call.
  before.dwSize = sizeof(SYSHEAPINFO);
  ASSERT_TRUE(SystemHeapInfo(&before));
  std::vector<HWND> many;
  // Free space is reported in whole percent, so it takes many windows to move the figure. Without
  // WS_VISIBLE they stay hidden.
  for (int i = 0; i < 700; ++i) many.push_back(Frame(0, 0, 100, 100, "", HWND(), WS_OVERLAPPED));
  SYSHEAPINFO after{};
  after.dwSize = sizeof(SYSHEAPINFO);
  ASSERT_TRUE(SystemHeapInfo(&after));
  EXPECT_LT(after.wUserFreePercent, before.wUserFreePercent);
}

TEST_F(UserSystemTest, TheClassCursorIsSharedByEveryWindowOfTheClass) {
  HWND a = Frame(0, 0, 200, 200, "a");
  HWND b = Frame(300, 0, 200, 200, "b");
  HCURSOR cross = LoadCursor(HINSTANCE(), IDC_CROSS);
  ASSERT_TRUE(cross);
  // Class words belong to the class, not the window: written through a, the new cursor is read
  // back through b.
  SetClassWord(a, GCW_HCURSOR, WORD(cross));
  EXPECT_EQ(GetClassWord(b, GCW_HCURSOR), WORD(cross));
  h.runUntilIdle();
  // The point (400, 100) is inside b, which spans 300 to 500 across and 0 to 200 down, so the
  // cursor set through a shows over the other window.
  h.mouseMove(400, 100);
  EXPECT_EQ(GetCursor(), cross);
}

TEST_F(UserSystemTest, SetCursorAsksTheParentFirst) {
  HWND p = Frame(0, 0, 300, 300);
  HWND c = Child(p, 1, 10, 10, 100, 100);
  h.runUntilIdle();
  // Only the parent answers WM_SETCURSOR. The child's copy falls through to DefWindowProc, which
  // is what passes the question up to the parent.
  CurrentOverride() = [p](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hw == p && m == WM_SETCURSOR) return TRUE;
    return std::nullopt;
  };
  Records().clear();
  // The client area of p starts at (4, 24), so c covers 14 to 114 across and 34 to 134 down, and
  // (50, 60) hits it.
  h.mouseMove(50, 60);
  auto sc = Of(WM_SETCURSOR);
  // RecordProc records on entry, before DefWindowProc forwards the message, so the child's record
  // comes first although the parent decides. The TRUE from p ends the matter with these two
  // records.
  ASSERT_EQ(sc.size(), 2u);
  EXPECT_EQ(sc[0].hwnd, c);
  EXPECT_EQ(sc[1].hwnd, p);
  EXPECT_EQ(sc[1].wParam, WPARAM(WORD(c))) << "the window under the cursor";
}

TEST_F(UserSystemTest, HarnessFindsWindowsByClassTextIdAndParent) {
  HWND top = Frame(0, 0, 300, 300, "Main");
  HWND a = Child(top, 10, 0, 0, 10, 10);
  HWND b = Child(top, 11, 0, 0, 10, 10, WS_CHILD, "RecDbl");
  SetWindowText(b, "OK");
  // Child a is of class Rec as well but has no text, so both fields must match to single out top.
  // The class name is compared without case.
  EXPECT_EQ(h.find({.cls = "rec", .text = "Main"}), top);
  EXPECT_EQ(h.find({.id = 11}), b);
  EXPECT_EQ(h.find({.cls = "RecDbl", .parent = top}), b);
  // b was created without WS_VISIBLE, so the search must count hidden children too.
  EXPECT_EQ(h.findAll({.parent = top}).size(), 2u);
  EXPECT_EQ(h.find({.text = "none"}), HWND());
  (void)a;
}

// Each WM_USER handled posts the next one, so once started the queue never runs dry.
LRESULT Chatter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) PostMessage(hwnd, WM_USER, 0, 0);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(UserSystemTest, RunUntilIdleFailsOnAQueueThatNeverEmpties) {
  HWND w = Frame(0, 0, 100, 100);
  SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Chatter));
  PostMessage(w, WM_USER, 0, 0);
  // The macro passes only if the statement raises exactly one non-fatal failure containing this
  // text, so the harness giving up is the success here.
  EXPECT_NONFATAL_FAILURE(h.runUntilIdle(), "did not become idle within 100000");
}

// Presses, drags, keys and captures at random over framed windows, some of
// which come and go: nothing may crash, hang or leave a window behind.
LRESULT SoakProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      // With the capture held, later moves and the release reach this window even when the pointer
      // has left it.
      SetCapture(hwnd);
      break;
    case WM_LBUTTONUP:
      ReleaseCapture();
      break;
    case WM_RBUTTONDOWN:
      // Only children die by a right press; a top-level window ignores it. Returning at once keeps
      // DefWindowProc from being called for a handle that may just have been destroyed.
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) DestroyWindow(hwnd);
      return 0;
    case WM_CHAR:
      // The random steps enable only top-level windows again, so a child disabled here stays so.
      if (wParam == 'e') EnableWindow(hwnd, FALSE);
      break;
    case WM_TIMER:
      // Each timer is good for one message, so timers set by the random steps do not keep firing.
      KillTimer(hwnd, wParam);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // Bars follow what they are asked for, so drags and repeats meet
      // moving thumbs.
      HWND ctl{HIWORD(lParam)};
      // A scroll bar control sends its handle in the high word of lParam and keeps its own
      // position under SB_CTL. A zero there means one of the window's own bars, and the message
      // tells which.
      HWND target = ctl ? ctl : hwnd;
      int bar = ctl ? SB_CTL : msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
      int pos = GetScrollPos(target, bar);
      switch (wParam) {
        case SB_LINEUP:
          pos -= 1;
          break;
        case SB_LINEDOWN:
          pos += 1;
          break;
        case SB_PAGEUP:
          pos -= 10;
          break;
        case SB_PAGEDOWN:
          pos += 10;
          break;
        case SB_THUMBTRACK:
          // The thumb position is in the low word; the cast to short keeps its sign, so 0xFFFF
          // reads as -1.
          pos = short(LOWORD(lParam));
          break;
        default:
          break;
      }
      // The position is not limited here: a page up from 5 asks for -5, so requests outside the
      // range are exercised too.
      SetScrollPos(target, bar, pos, TRUE);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// While a bar is tracked: moves, waits that let it repeat, a window
// disabled or destroyed under it, and in the end the release.
void FinishScrollDrags(w16::testing::Harness& h, std::mt19937& rng) {
  // The action registers itself again when it ends, so the next wait under a tracked bar is served
  // as well. Both h and rng are held by reference and must outlive the last such wait.
  h.whenIdle([] { return w16::user::scroll::IsTracking(); },
             [&h, &rng] {
               auto& in = w16::user::System().input;
               HWND t = w16::user::scroll::TrackedWindow();
               // Values 4 and 5 fall to the default, so about one wait in three releases the
               // button and drags come to an end. Value 3 disables the window in a quarter of its
               // cases, destroys it in a quarter of the rest and otherwise lets 50 ms pass.
               switch (rng() % 6) {
                 case 0:
                 case 1:
                   in.MouseMove(int(rng() % 1024), int(rng() % 768));
                   break;
                 case 2:
                   w16::clock::Advance(rng() % 500);
                   break;
                 case 3:
                   if (rng() % 4 == 0)
                     EnableWindow(t, FALSE);
                   else if (rng() % 4 == 0)
                     DestroyWindow(t);
                   else
                     w16::clock::Advance(50);
                   break;
                 default: {
                   // Releasing at the present cursor position ends the drag without moving the
                   // pointer as well.
                   POINT p{};
                   GetCursorPos(&p);
                   in.MouseButton(w16::user::MouseButton::Left, false, p.x, p.y);
                   break;
                 }
               }
               FinishScrollDrags(h, rng);
             });
}

TEST_F(UserSystemTest, RandomInputOverFramedWindowsNeitherCrashesNorLeaks) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &SoakProc;
  wc.hInstance = TestInstance();
  wc.lpszClassName = "Soak";
  ASSERT_NE(RegisterClass(&wc), 0);
  // The system's cursors, loaded once and shared, are not leaks.
  auto objects = [] {
    return w16::user::System().table.Count() - w16::user::System().icons.Count();
  };
  // One baseline, taken before the first window, serves the three seeds, so anything one seed
  // leaves behind also shows in the later ones.
  size_t baseline = objects();
  EscapeMenus();  // presses on bars and system-menu boxes open menus
  // Drags draw from a generator of their own, so the number of waits inside a drag uses up no
  // values of the step generator.
  std::mt19937 dragRng(7);
  FinishScrollDrags(h, dragRng);
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    auto rnd = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<HWND> tops;
    for (int i = 0; i < 4; ++i) {
      // Even windows get both bars, odd ones only the vertical bar.
      DWORD bars = i % 2 ? WS_VSCROLL : WS_VSCROLL | WS_HSCROLL;
      HWND t =
          CreateWindow("Soak", "t", WS_OVERLAPPEDWINDOW | WS_VISIBLE | bars, rnd(600), rnd(400),
                       100 + rnd(400), 60 + rnd(300), HWND(), HMENU(), TestInstance(), nullptr);
      ASSERT_TRUE(t);
      tops.push_back(t);
      for (int k = 0; k < 3; ++k)
        CreateWindow("Soak", "", WS_CHILD | WS_VISIBLE | WS_BORDER, rnd(80), rnd(60), 20 + rnd(60),
                     20 + rnd(60), t, HMENU(WORD(k + 1)), TestInstance(), nullptr);
      // The added 0 or 1 is the difference between SBS_HORZ and SBS_VERT, so bars of both
      // directions appear.
      HWND sb = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | DWORD(rnd(2)),
                             rnd(80), rnd(60), 17 + rnd(100), 17 + rnd(100), t, HMENU(WORD(9)),
                             TestInstance(), nullptr);
      // The upper limit is 0 to 39; at 0 the bar has nowhere to scroll.
      SetScrollRange(sb, SB_CTL, 0, rnd(40), TRUE);
    }
    for (int step = 0; step < 2000; ++step) {
      // x runs from -40 to 1059 and y from -30 to 789, so some input falls outside the 1024 by 768
      // screen.
      int x = rnd(1100) - 40, y = rnd(820) - 30;
      switch (rnd(9)) {
        case 0:
          h.mouseMove(x, y);
          break;
        case 1:
          // Presses and releases are drawn independently, so a button may stay down over many
          // steps or be released without a press.
          h.mouseDown(x, y);
          break;
        case 2:
          h.mouseUp(x, y);
          break;
        case 3:
          h.click(x, y, w16::testing::Harness::Button::Right);
          break;
        case 4:
          h.doubleClick(x, y);
          break;
        case 5:
          // rnd(7) covers the seven codes and cannot reach the string's closing zero.
          h.key(WORD("AEQ\x1B\x0D\x09\x79"[rnd(7)]));
          break;
        case 6:
          h.type("e");
          break;
        case 7:
          // A top-level window may already have been closed by earlier input. The period is 1 to
          // 50 ms, never 0, and reusing id 1 resets a timer still running.
          if (HWND t = tops[size_t(rnd(int(tops.size())))]; IsWindow(t)) {
            EnableWindow(t, TRUE);
            SetTimer(t, 1, 1 + UINT(rnd(50)), nullptr);
          }
          break;
        case 8:
          h.advance(DWORD(rnd(100)));
          break;
      }
    }
    // Destroying a top-level window takes its children and scroll bar with it, so nothing of this
    // seed should remain in the count.
    for (HWND t : tops)
      if (IsWindow(t)) DestroyWindow(t);
    EXPECT_EQ(objects(), baseline) << "seed " << seed;
    EXPECT_EQ(GetCapture(), HWND());
  }
}

}  // namespace

namespace {

LRESULT NoopHook(int code, WPARAM w, LPARAM l) { return CallNextHookEx(HHOOK(), code, w, l); }

TEST_F(UserSystemTest, UnloadingAModuleDestroysItsWindowsAndDropsItsClassesAndHooks) {
  // This instance differs from TestInstance(), so the class, the window w and the hook below
  // belong to another module than the window called mine.
  HINSTANCE mod(WORD(0x99));
  WNDCLASS wc{};
  wc.lpfnWndProc = &RecordProc;
  wc.hInstance = mod;
  wc.lpszClassName = "ModClass";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w =
      CreateWindow("ModClass", "", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(), mod, nullptr);
  HWND mine = Frame(0, 0, 100, 100);
  ASSERT_TRUE(SetWindowsHookEx(WH_MSGFILTER, &NoopHook, mod, HTASK()));
  {
    // The capture covers only the unloading, so the class name must come from what ModuleUnloading
    // itself writes.
    w16::testing::DebugCapture capture;
    w16::user::ModuleUnloading(mod);
    EXPECT_NE(capture.text().find("ModClass"), std::string::npos);
  }
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(IsWindow(mine));
  WNDCLASS info{};
  EXPECT_FALSE(GetClassInfo(mod, "ModClass", &info));
  MSG m{};
  EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
  // A hook that merely passes calls on need not make CallMsgFilter return TRUE, so the empty chain
  // is checked directly.
  EXPECT_EQ(w16::user::System().hooks.Head(), nullptr);
}

// Its address lies in the test program, not in the loaded module, which is why its timer must
// survive.
void CALLBACK StayingTimer(HWND, UINT, UINT, DWORD) {}

TEST_F(UserSystemTest, UnloadingAModuleDropsTheTimersAndOldStyleHooksCallingIntoIt) {
  // The folder must be set before LoadLibrary looks for the module.
  setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
  HINSTANCE probe = LoadLibrary("MENUPROBE");
  // LoadLibrary returns an error code below 32 when it fails.
  ASSERT_GE(WORD(probe), 32) << "menuprobe.dll is in the module folders";
  // Any code of the module stands for a procedure there; none is ever called.
  FARPROC code = GetProcAddress(probe, "MENUPROBEPING");
  ASSERT_NE(code, nullptr);
  auto timerProc = reinterpret_cast<TIMERPROC>(code);
  auto hookProc = reinterpret_cast<HOOKPROC>(code);
  HWND w = Frame(0, 0, 100, 100);
  // A windowless timer gets its id from the system, so the returned value has to be kept for
  // KillTimer.
  UINT windowless = SetTimer(HWND(), 0, 100, timerProc);
  ASSERT_NE(windowless, 0u);
  ASSERT_EQ(SetTimer(w, 7, 100, timerProc), 7u);
  ASSERT_EQ(SetTimer(w, 8, 100, nullptr), 8u);
  UINT staying = SetTimer(HWND(), 0, 100, &StayingTimer);
  // The old form names no module: only the procedure's address tells.
  ASSERT_EQ(SetWindowsHook(WH_MSGFILTER, hookProc), nullptr);
  // The module goes only when its use count reaches zero. The limit of 8 keeps the loop finite if
  // the count does not fall; the next check then reports it.
  for (int i = 0; i < 8 && GetModuleUsage(probe) > 0; ++i) FreeLibrary(probe);
  ASSERT_EQ(GetModuleHandle("MENUPROBE"), HMODULE()) << "the module is unloaded";
  // KillTimer returns FALSE for a timer that no longer exists, so FALSE here means the unloading
  // had already removed it.
  EXPECT_FALSE(KillTimer(HWND(), windowless));
  EXPECT_FALSE(KillTimer(w, 7));
  EXPECT_TRUE(KillTimer(w, 8)) << "a timer posting WM_TIMER stays";
  EXPECT_TRUE(KillTimer(HWND(), staying)) << "a procedure of the program stays";
  EXPECT_EQ(w16::user::System().hooks.Head(), nullptr);
  h.advance(300);  // nothing calls into the unloaded code
}

TEST_F(UserSystemTest, MinimisingTheOnlyWindowKeepsItActiveWithoutTheFocus) {
  HWND w = Frame(0, 0, 300, 200);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), HWND());
  HWND other = Frame(0, 0, 300, 200, "other");
  // Showing other made it the active window, so minimising it must hand activation on, and w is
  // the only one left to take it.
  ShowWindow(other, SW_MINIMIZE);
  EXPECT_EQ(GetActiveWindow(), w) << "another window takes it, minimised or not";
}

}  // namespace
