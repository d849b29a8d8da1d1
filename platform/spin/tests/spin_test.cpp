// The spin control as a dialog uses it: one step per press naming the
// control, the repeat while a half is held on the virtual clock, the end of
// a hold, a disabled control, the class living exactly as long as the
// module is loaded, and its look.
#include <muscroll.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One WM_VSCROLL as the parent saw it: the scroll code and the id of the control that sent it.
struct Step {
  WORD code;
  int id;
  bool operator==(const Step&) const = default;
};
// Global because ParentProc has no way to the fixture; SetUp empties it for each test.
std::vector<Step> g_steps;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_VSCROLL) {
    // The id is looked up from the handle in the high word, so a wrong or missing handle shows up
    // as a wrong id.
    g_steps.push_back({WORD(wParam), GetDlgCtrlID(HWND(HIWORD(lParam)))});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool ClassPresent() {
  WNDCLASS wc{};
  return GetClassInfo(HINSTANCE(), MICROSCROLL_CLASS, &wc) != 0;
}

constexpr int kSpinId = 131;
constexpr Step kUp{SB_LINEUP, kSpinId}, kDown{SB_LINEDOWN, kSpinId}, kEnd{SB_ENDSCROLL, kSpinId};

// Builds a parent with an edit field and the spin control beside it. The module has to be loaded
// before the control is created and freed after it is destroyed, because it owns the class and its
// window procedure.
class SpinTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    g_steps.clear();
    module_ = LoadLibrary("MUSCROLL.DLL");
    // LoadLibrary reports failure as a value below 32.
    ASSERT_GE(WORD(module_), 32);
    WNDCLASS wc{};
    wc.lpfnWndProc = &ParentProc;
    wc.hInstance = HINSTANCE(WORD(0x77));
    wc.hbrBackground = HBRUSH(WORD(COLOR_BTNFACE + 1));
    wc.lpszClassName = "SpinParent";
    ASSERT_TRUE(RegisterClass(&wc));
    parent_ = CreateWindow("SpinParent", "Spin", WS_POPUP | WS_VISIBLE, 40, 40, 120, 60, HWND(),
                           HMENU(), wc.hInstance, nullptr);
    edit_ = CreateWindow("EDIT", "12", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 24, parent_,
                         HMENU(130), wc.hInstance, nullptr);
    spin_ = CreateWindow(MICROSCROLL_CLASS, "", WS_CHILD | WS_VISIBLE, 60, 10, 14, 24, parent_,
                         HMENU(kSpinId), wc.hInstance, nullptr);
    ASSERT_TRUE(spin_);
    h.runUntilIdle();
  }
  // This runs even when an assertion in SetUp failed, hence the checks on the window and the
  // module handle.
  void TearDown() override {
    if (IsWindow(parent_)) DestroyWindow(parent_);
    h.runUntilIdle();
    if (WORD(module_) >= 32) FreeLibrary(module_);
    KernelTest::TearDown();
  }
  // Screen points of the two halves.
  POINT Upper() { return At(7, 5); }
  // The control is 24 high and splits at row 12, so 5 falls in the upper half and 18 in the lower.
  POINT Lower() { return At(7, 18); }
  POINT At(int x, int y) {
    POINT p{x, y};
    ClientToScreen(spin_, &p);
    return p;
  }

  w16::testing::Harness h;
  HINSTANCE module_{};
  HWND parent_{}, edit_{}, spin_{};
};

// The virtual clock does not reach the first delay within a click, so no repeat slips in between
// step and end.
TEST_F(SpinTest, EachPressIsOneStepNamingTheControlThenTheEnd) {
  h.click(Upper().x, Upper().y);
  h.click(Lower().x, Lower().y);
  EXPECT_EQ(g_steps, (std::vector<Step>{kUp, kEnd, kDown, kEnd}));
}

TEST_F(SpinTest, HoldingRepeatsAfterTheFirstDelayWhileThePointerStaysOnTheHalf) {
  h.mouseDown(Upper().x, Upper().y);
  // At 399 ms there is only the step of the press itself; the next millisecond brings the first
  // repeat.
  h.advance(MICROSCROLL_FIRST_DELAY - 1);
  EXPECT_EQ(g_steps.size(), 1u);
  h.advance(1);
  EXPECT_EQ(g_steps.size(), 2u);
  // Three more periods, at 450, 500 and 550 ms, make five steps.
  h.advance(MICROSCROLL_REPEAT_DELAY * 3);
  EXPECT_EQ(g_steps.size(), 5u);
  // Off the held half the repeat pauses, and takes up again on return.
  h.mouseMove(Lower().x, Lower().y);
  // The timer goes on firing here, but Repeat sends nothing while kInside is clear.
  h.advance(MICROSCROLL_REPEAT_DELAY * 4);
  EXPECT_EQ(g_steps.size(), 5u);
  h.mouseMove(Upper().x, Upper().y);
  // One repeat period is enough after the return, as the first delay is not waited for again.
  h.advance(MICROSCROLL_REPEAT_DELAY);
  EXPECT_EQ(g_steps.size(), 6u);
  h.mouseUp(Upper().x, Upper().y);
  ASSERT_EQ(g_steps.size(), 7u);
  EXPECT_EQ(g_steps.back(), kEnd);
  // Every entry but the last, which is the end of the scroll, must be an upward step.
  for (size_t i = 0; i + 1 < g_steps.size(); ++i) EXPECT_EQ(g_steps[i], kUp) << i;
  // After the release the clock brings nothing more.
  h.advance(1000);
  EXPECT_EQ(g_steps.size(), 7u);
}

// Covers a click and a hold well past the first delay. Not even SB_ENDSCROLL may come, since
// Release returns when no half is held.
TEST_F(SpinTest, ADisabledControlSendsNothing) {
  EnableWindow(spin_, FALSE);
  h.click(Upper().x, Upper().y);
  h.mouseDown(Lower().x, Lower().y);
  h.advance(1000);
  h.mouseUp(Lower().x, Lower().y);
  EXPECT_TRUE(g_steps.empty());
}

TEST_F(SpinTest, LooksAsReviewedWithTheUpperHalfPressed) {
  h.mouseDown(Upper().x, Upper().y);
  // The press only invalidates the control; the queue must run for the pressed look to be on the
  // screen.
  h.runUntilIdle();
  std::string why;
  EXPECT_TRUE(h.matchesPng(h.windowImage(parent_), std::string(SPIN_DATA_DIR) + "/microscroll.png",
                           &why))
      << why;
  h.mouseUp(Upper().x, Upper().y);
}

// Does not build on SpinTest, whose SetUp already holds a load of the module.
class SpinModuleTest : public w16::testing::KernelTest {};

TEST_F(SpinModuleTest, TheClassExistsExactlyWhileALoadIsHeld) {
  ASSERT_FALSE(ClassPresent());
  HINSTANCE first = LoadLibrary("MUSCROLL.DLL");
  // The other spelling of the name must find the module already loaded. Two loads are now held, so
  // the class outlives the first FreeLibrary and goes with the second.
  HINSTANCE second = LoadLibrary("muscroll");
  ASSERT_GE(WORD(first), 32);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(ClassPresent());
  FreeLibrary(second);
  EXPECT_TRUE(ClassPresent());
  FreeLibrary(first);
  EXPECT_FALSE(ClassPresent());
}

}  // namespace
