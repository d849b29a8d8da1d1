/*
 * Checks how activation, focus, capture and stacking order change together when windows are
 * created, activated, disabled, hidden or destroyed. Each test builds a few frames, and showing a
 * new frame normally makes it the active one, so the order of creation sets the starting state. A
 * step is then judged twice: by what the state functions return, and by the messages logged on the
 * way. The log is emptied before a step whose messages are compared, because creating the windows
 * has already filled it.
 */
#include "user_fixture.h"

using namespace usertest;

namespace {

class FocusTest : public UserTest {};

using Seq = std::vector<std::pair<HWND, UINT>>;

// Reduces the log to the messages named in keep, in the order they arrived and paired with their
// window, so that unrelated messages in between do not disturb a comparison.
Seq Sequence(std::vector<UINT> keep) {
  Seq out;
  for (auto& r : Records())
    if (std::find(keep.begin(), keep.end(), r.msg) != keep.end()) out.push_back({r.hwnd, r.msg});
  return out;
}

TEST_F(FocusTest, ActivationDeactivatesTheOldWindowFirstAndAppHearsOnce) {
  HWND a = Frame(0, 0, 200, 100, "a");
  EXPECT_EQ(Of(WM_ACTIVATEAPP).size(), 1u);
  HWND b = Frame(0, 0, 200, 100, "b");
  // The count covers the whole log, so still 1 means that the second frame added none.
  EXPECT_EQ(Of(WM_ACTIVATEAPP).size(), 1u) << "switching within the program";
  Records().clear();
  EXPECT_EQ(SetActiveWindow(a), b);
  std::vector<UINT> keep = {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS};
  // The old window hears of its loss before the new one hears of its gain, and the focus moves
  // last, after both.
  EXPECT_EQ(Sequence(keep), (Seq{{b, WM_NCACTIVATE},
                                 {b, WM_ACTIVATE},
                                 {a, WM_NCACTIVATE},
                                 {a, WM_ACTIVATE},
                                 {b, WM_KILLFOCUS},
                                 {a, WM_SETFOCUS}}));
  auto act = Of(WM_ACTIVATE);
  EXPECT_EQ(act[0].wParam, WPARAM(WA_INACTIVE));
  // The low word of lParam names the other window of the switch: a for the one losing activation,
  // b for the one gaining it.
  EXPECT_EQ(LOWORD(act[0].lParam), WORD(a));
  EXPECT_EQ(act[1].wParam, WPARAM(WA_ACTIVE));
  EXPECT_EQ(LOWORD(act[1].lParam), WORD(b));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  // Activation also raises a above b, which was created later.
  EXPECT_EQ(GetTopWindow(HWND()), a);
  HWND c = Child(a, 1, 0, 0, 10, 10);
  EXPECT_EQ(SetActiveWindow(c), HWND()) << "children are never active";
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(FocusTest, FocusMovesWithKillThenSetAndActivatesTheTopLevelWindow) {
  HWND a = Frame(0, 0, 200, 100, "a");
  HWND b = Frame(0, 0, 200, 100, "b");
  HWND ca = Child(a, 1, 0, 0, 10, 10);
  Records().clear();
  // The focus was on b itself, given when that frame was activated. Because ca lies in a, a has to
  // become active first.
  EXPECT_EQ(SetFocus(ca), b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), ca);
  auto kill = Of(WM_KILLFOCUS);
  auto set = Of(WM_SETFOCUS);
  ASSERT_FALSE(set.empty());
  // The last record counts: activating a may give a the focus for a moment before ca gets it.
  EXPECT_EQ(set.back().hwnd, ca);
  // wParam of WM_KILLFOCUS is the window about to receive the focus.
  EXPECT_EQ(kill.back().wParam, WPARAM(WORD(ca)));
  Records().clear();
  EXPECT_EQ(SetFocus(HWND()), ca);
  EXPECT_EQ(Sequence({WM_KILLFOCUS, WM_SETFOCUS}), (Seq{{ca, WM_KILLFOCUS}}));
  EXPECT_EQ(GetFocus(), HWND());
}

TEST_F(FocusTest, DisablingCancelsModeThenEnablesAndTakesTheFocusOut) {
  HWND a = Frame(0, 0, 200, 100, "a");
  HWND c = Child(a, 1, 0, 0, 10, 10);
  SetFocus(c);
  // Gives WM_CANCELMODE something to undo, checked through GetCapture below.
  SetCapture(a);
  Records().clear();
  // The return value tells whether the window was disabled before the call: FALSE now, TRUE on the
  // repeated call further down.
  EXPECT_FALSE(EnableWindow(a, FALSE));
  // The focus is in the child c, yet disabling its parent takes it away, and before WM_ENABLE
  // arrives.
  EXPECT_EQ(Sequence({WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}),
            (Seq{{a, WM_CANCELMODE}, {c, WM_KILLFOCUS}, {a, WM_ENABLE}}));
  EXPECT_EQ(GetCapture(), HWND()) << "DefWindowProc's WM_CANCELMODE releases the capture";
  EXPECT_EQ(GetFocus(), HWND());
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_TRUE(IsWindowEnabled(c)) << "its own style; the parent is what is disabled";
  EXPECT_TRUE(EnableWindow(a, FALSE)) << "already disabled: nothing sent";
  Records().clear();
  EXPECT_TRUE(EnableWindow(a, TRUE));
  EXPECT_EQ(Sequence({WM_CANCELMODE, WM_ENABLE}), (Seq{{a, WM_ENABLE}}));
  EXPECT_EQ(Of(WM_ENABLE)[0].wParam, WPARAM(TRUE));
}

TEST_F(FocusTest, CaptureIsKeptUntilReleasedOrDestroyed) {
  HWND a = Frame(0, 0, 200, 100, "a");
  HWND b = Frame(0, 0, 200, 100, "b");
  EXPECT_EQ(SetCapture(a), HWND());
  // SetCapture returns the previous holder, which loses the capture without a ReleaseCapture.
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(GetCapture(), b);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), HWND());
  SetCapture(b);
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(FocusTest, DestroyingTheActiveWindowActivatesItsOwnerOrTheNextOne) {
  HWND a = Frame(0, 0, 200, 100, "a");
  HWND b = Frame(0, 0, 200, 100, "b");
  HWND owned = Frame(0, 0, 100, 50, "owned", a);
  EXPECT_EQ(GetActiveWindow(), owned);
  DestroyWindow(owned);
  EXPECT_EQ(GetActiveWindow(), a) << "the owner, though b is above it";
  DestroyWindow(a);
  // Without an owner to go to, activation falls to the remaining frame.
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  Records().clear();
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), HWND());
  // With the last window gone the program itself is deactivated, reported once.
  auto app = Of(WM_ACTIVATEAPP);
  ASSERT_EQ(app.size(), 1u);
  EXPECT_EQ(app[0].wParam, WPARAM(FALSE));
}

TEST_F(FocusTest, OwnedWindowsStayAboveTheirOwner) {
  HWND a = Frame(0, 0, 200, 100, "a");
  HWND owned = Frame(0, 0, 100, 50, "owned", a);
  HWND b = Frame(0, 0, 200, 100, "b");
  EXPECT_EQ(GetTopWindow(HWND()), b);
  SetActiveWindow(a);
  // Raising a takes its owned window along: the order becomes owned, a, b.
  EXPECT_EQ(GetTopWindow(HWND()), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
}

TEST_F(FocusTest, HidingTheActiveWindowActivatesAnother) {
  HWND a = Frame(0, 0, 200, 100, "a");
  HWND b = Frame(0, 0, 200, 100, "b");
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  ShowWindow(b, SW_SHOWNA);
  // SW_SHOWNA makes b visible but leaves the activation with a; SW_SHOW then activates b although
  // it is already visible.
  EXPECT_EQ(GetActiveWindow(), a);
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(FocusTest, LastActivePopupIsTheOwnedPopupWhileItIsShownAndEnabled) {
  HWND frame = Frame(0, 0, 300, 200, "frame");
  EXPECT_EQ(GetLastActivePopup(frame), frame) << "no popup activated yet";
  // The fifth argument makes frame the owner. Creating the popup also activates it, and that is
  // what the frame remembers.
  HWND popup = Frame(10, 10, 100, 50, "popup", frame, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  HWND other = Frame(0, 0, 100, 50, "other");
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetLastActivePopup(frame), popup) << "kept while another window is active";
  HWND box = Frame(20, 20, 80, 40, "box", popup, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  EXPECT_EQ(GetLastActivePopup(frame), box) << "owned through the popup";
  EXPECT_EQ(GetLastActivePopup(popup), box);
  DestroyWindow(box);
  EXPECT_EQ(GetLastActivePopup(frame), popup) << "the box's owner took the activation";
  EnableWindow(popup, FALSE);
  EXPECT_EQ(GetLastActivePopup(frame), frame) << "disabled";
  // The popup was not forgotten while disabled: enabling it is enough to have it returned again.
  // Hiding and showing below behave alike.
  EnableWindow(popup, TRUE);
  EXPECT_EQ(GetLastActivePopup(frame), popup);
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(GetLastActivePopup(frame), frame) << "hidden";
  ShowWindow(popup, SW_SHOWNA);
  EXPECT_EQ(GetLastActivePopup(frame), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetLastActivePopup(frame), frame) << "gone";
  EXPECT_EQ(GetLastActivePopup(other), other);
  EXPECT_EQ(GetLastActivePopup(HWND()), HWND());
}

}  // namespace
