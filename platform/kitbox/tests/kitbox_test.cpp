// Tool windows: layout, real clicks reaching the owner, the exclusive set,
// button states, painting, closing and failures.
#include <kitbox.h>

#include <w16/testing.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <string>
#include <vector>

namespace {

using w16::testing::Harness;

struct Press {
  DWORD tool;
  WORD button;
};
// One entry for each call of Command, in order; tests clear it to show that no press arrived.
std::vector<Press> g_presses;
// What Command answers; for an exclusive button it decides whether the button goes down.
BOOL g_answer = TRUE;
int g_closes = 0;
BOOL g_paintAnswer = TRUE;
int g_paints = 0;

BOOL Command(DWORD tool, WORD button) {
  g_presses.push_back({tool, button});
  return g_answer;
}

// Counts every call, but paints dark blue only when it will also answer TRUE, so the pixel colour
// tells who filled the background.
BOOL Paint(DWORD, KBPAINT FAR* p) {
  ++g_paints;
  if (g_paintAnswer) {
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(p->hdc, &p->rc, b);
    DeleteObject(b);
  }
  return g_paintAnswer;
}

BOOL Close(DWORD) {
  ++g_closes;
  return TRUE;
}

// Gives each test a visible owner window and a probe module that holds the bitmaps. Tests build
// tools through Make, drive them with clicks or direct calls, and read the result from the button
// states, the recorded presses or the screen.
class KitboxTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    probe_ = LoadLibrary("kbprobe.dll");
    // LoadLibrary reports failure as a value of 32 or less, not just as null.
    ASSERT_GT(WORD(probe_), 32) << "the probe module beside the tests";
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.hInstance = HINSTANCE(WORD(0x77));
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "KbOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("KbOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 400,
                          HWND(), HMENU(), wc.hInstance, nullptr);
    // These globals outlive a test, so each one starts them afresh.
    g_presses.clear();
    g_answer = TRUE;
    g_closes = g_paints = 0;
    g_paintAnswer = TRUE;
  }
  void TearDown() override {
    // Tools go before their owner and before the module their bitmaps came from. A handle the test
    // has already destroyed just returns FALSE here.
    for (DWORD t : made_) KBDESTROY(t);
    DestroyWindow(owner_);
    UnregisterClass("KbOwner", HINSTANCE(WORD(0x77)));
    FreeLibrary(probe_);
    KernelTest::TearDown();
  }

  // A bar or a box of buttons {id, style, bitmap}, built and shown.
  struct B {
    WORD id, style;
    const char* bitmap;
  };
  // Size, spacing and resources are set before KBBUILD, which uses them all. The handle comes back
  // even when the build fails, and the caller learns of that through built.
  DWORD Make(const char* title, WORD perRow, WORD spacing, std::vector<B> buttons,
             BOOL* built = nullptr) {
    DWORD t = KBCREATE(HINSTANCE(), owner_, title, &Command, 0, 0, perRow, 0, 0);
    EXPECT_NE(t, 0u);
    if (!t) return 0;
    // Recorded at once, so TearDown destroys the tool even if a later step fails.
    made_.push_back(t);
    KBSETBUTTONSIZE(t, 32, 32);
    KBSETSPACING(t, spacing);
    KBSETBACKGROUND(t, RGB(192, 192, 192));
    KBSETRESOURCES(t, probe_);
    // The added 0x10 bit has no effect on the layout, which tests just 64 and 128.
    for (const B& b : buttons) EXPECT_TRUE(KBADDBUTTON(t, b.id, 0, 0, WORD(b.style | 0x10), b.bitmap));
    const BOOL ok = KBBUILD(t);
    if (built) *built = ok;
    KBMOVE(t, 10, 10);
    KBSHOW(t, TRUE);
    harness.runUntilIdle();
    return t;
  }
  // In screen coordinates, as harness.click takes them; the button must have been built.
  RECT ButtonRect(DWORD t, WORD id) {
    RECT r;
    GetWindowRect(KBBUTTONWINDOW(t, id), &r);
    return r;
  }
  void ClickButton(DWORD t, WORD id) {
    const RECT r = ButtonRect(t, id);
    harness.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  Harness harness;
  HINSTANCE probe_{};
  HWND owner_{};
  std::vector<DWORD> made_;
};

TEST_F(KitboxTest, ButtonsAreLaidOutInRowsWithGroupGapsAndMargins) {
  const DWORD t = Make("", 3, 10,
                       {{1, 64, "red"}, {2, 0, "green"}, {3, 64, "blue"}, {4, 0, "black"},
                        {5, 128, "red"}});
  // Subtracting the client origin makes the expected values independent of where the bar stands.
  POINT origin{0, 0};
  ClientToScreen(KBWINDOW(t), &origin);
  auto at = [&](WORD id) {
    const RECT r = ButtonRect(t, id);
    return std::make_pair(int(r.left - origin.x), int(r.top - origin.y));
  };
  EXPECT_EQ(at(1), std::make_pair(10, 10)) << "the margin";
  EXPECT_EQ(at(2), std::make_pair(42, 10));
  // The second button ends at 42 + 32 = 74, and the gap of 10 gives 84.
  EXPECT_EQ(at(3), std::make_pair(84, 10)) << "a group starts after a gap";
  EXPECT_EQ(at(4), std::make_pair(10, 42)) << "three a row";
  // Style 128 makes a gap just as 64 does: 10 + 32 + 10 = 52.
  EXPECT_EQ(at(5), std::make_pair(52, 42));
  RECT rc;
  GetClientRect(KBWINDOW(t), &rc);
  // The first row is the wider one: it ends at 116, the second at 84, and the right margin
  // follows.
  EXPECT_EQ(rc.right, 84 + 32 + 10);
  EXPECT_EQ(rc.bottom, 10 + 64 + 10);
  EXPECT_EQ(GetParent(KBWINDOW(t)), owner_) << "a bar is a child of its owner";
  RECT wr, owner;
  GetWindowRect(KBWINDOW(t), &wr);
  POINT o{0, 0};
  ClientToScreen(owner_, &o);
  EXPECT_EQ(wr.left - o.x, 10) << "placed in the owner's client coordinates";
  (void)owner;
}

TEST_F(KitboxTest, ClicksReachTheOwnerAndTheExclusiveSetFollowsItsAnswer) {
  const DWORD t = Make("Box", 4, 4, {{1, 0, "red"}, {2, 0, "green"}, {3, 0, "blue"}, {4, 0, "black"}});
  // Button 1 stays out of the set, so the TRUE answer to its click must not hold it down.
  for (WORD id : {2, 3, 4}) EXPECT_TRUE(KBSETBUTTONGROUP(t, id, 8, 0, 1));
  ClickButton(t, 1);
  ASSERT_EQ(g_presses.size(), 1u);
  EXPECT_EQ(g_presses[0].tool, t);
  EXPECT_EQ(g_presses[0].button, 1);
  EXPECT_FALSE(KBGETBUTTONSTATE(t, 2, 1)) << "a plain button springs back";
  ClickButton(t, 2);
  EXPECT_TRUE(KBGETBUTTONSTATE(t, 2, 2));
  ClickButton(t, 3);
  EXPECT_TRUE(KBGETBUTTONSTATE(t, 2, 3));
  EXPECT_FALSE(KBGETBUTTONSTATE(t, 2, 2)) << "the set's other button rises";
  // The owner still hears of the press, but button 3 has to stay down.
  g_answer = FALSE;
  ClickButton(t, 4);
  EXPECT_EQ(g_presses.back().button, 4);
  EXPECT_FALSE(KBGETBUTTONSTATE(t, 2, 4)) << "a refusal changes no state";
  EXPECT_TRUE(KBGETBUTTONSTATE(t, 2, 3));
  // Toggle and the down attribute follow the same rule.
  EXPECT_TRUE(KBTOGGLEBUTTON(t, 2));
  EXPECT_TRUE(KBGETBUTTONSTATE(t, 2, 2));
  EXPECT_FALSE(KBGETBUTTONSTATE(t, 2, 3));
  EXPECT_EQ(KBSETBUTTONATTRIBUTE(t, 4, 64, 1, nullptr), 0);
  EXPECT_TRUE(KBGETBUTTONSTATE(t, 2, 4));
  EXPECT_FALSE(KBGETBUTTONSTATE(t, 2, 2));
  // Raising the one button that is down leaves the whole set up.
  EXPECT_EQ(KBSETBUTTONATTRIBUTE(t, 4, 64, 0, nullptr), 0);
  EXPECT_FALSE(KBGETBUTTONSTATE(t, 2, 4));
  // A greyed button and a disabled window take no clicks.
  g_presses.clear();
  EXPECT_TRUE(KBENABLEBUTTON(t, 1, FALSE, 0, 0, 0));
  ClickButton(t, 1);
  // Enabled again first, so that the next click is stopped by the disabled window alone.
  EXPECT_TRUE(KBENABLEBUTTON(t, 1, TRUE, 0, 0, 0));
  EnableWindow(KBWINDOW(t), FALSE);
  ClickButton(t, 1);
  EXPECT_TRUE(g_presses.empty());
}

TEST_F(KitboxTest, BitmapsChangeAndAMissingOneFailsTheBuildButKeepsTheWindow) {
  BOOL built = TRUE;
  const DWORD t = Make("", 4, 4, {{1, 0, "red"}, {2, 0, "nosuch"}}, &built);
  EXPECT_FALSE(built);
  EXPECT_TRUE(IsWindow(KBWINDOW(t)));
  EXPECT_TRUE(KBBUTTONWINDOW(t, 2)) << "the button is there with an empty face";
  // Taken once: changing a bitmap does not move the button, so the same point serves for every
  // check.
  const RECT r = ButtonRect(t, 1);
  auto centre = [&] {
    return Harness::pixel(harness.screenshot(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(centre(), RGB(255, 0, 0));
  EXPECT_EQ(KBSETBUTTONATTRIBUTE(t, 1, 16, 16, "blue"), 0);
  harness.runUntilIdle();
  EXPECT_EQ(centre(), RGB(0, 0, 255));
  // The return value and the pixel are both checked, as a failed load must report an error and
  // also keep the blue bitmap.
  EXPECT_NE(KBSETBUTTONATTRIBUTE(t, 1, 16, 16, "nosuch"), 0);
  harness.runUntilIdle();
  EXPECT_EQ(centre(), RGB(0, 0, 255)) << "a missing bitmap leaves the old one";
}

TEST_F(KitboxTest, ThePaintCallbackPaintsOrLeavesTheBackgroundToTheWindow) {
  const DWORD t = Make("", 4, 10, {{1, 0, "red"}});
  // Set after the window is already on the screen, so this also shows that setting the callback
  // causes a repaint.
  KBSETPAINTPROC(t, &Paint);
  harness.runUntilIdle();
  // The point (2,2) lies in the margin of 10, clear of the button at (10,10), so it shows the
  // background.
  POINT o{2, 2};
  ClientToScreen(KBWINDOW(t), &o);
  EXPECT_GT(g_paints, 0);
  EXPECT_EQ(Harness::pixel(harness.screenshot(), o.x, o.y), RGB(0, 0, 128));
  // Paint now draws nothing and declines, and the window must fill with its own grey.
  g_paintAnswer = FALSE;
  InvalidateRect(KBWINDOW(t), nullptr, TRUE);
  harness.runUntilIdle();
  EXPECT_EQ(Harness::pixel(harness.screenshot(), o.x, o.y), RGB(192, 192, 192));
}

TEST_F(KitboxTest, CloseCallsTheCallbackAndForgetsTheBox) {
  const DWORD plain = Make("Plain", 2, 4, {{1, 0, "red"}});
  // SendMessage returns after the message is handled, so the result can be checked at once.
  SendMessage(KBWINDOW(plain), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(KBWINDOW(plain))) << "without a close callback Close does nothing";
  const DWORD t = Make("Box", 2, 4, {{1, 0, "red"}});
  EXPECT_EQ(GetParent(KBWINDOW(t)), owner_) << "a box is owned by the owner";
  EXPECT_TRUE(GetWindowLong(KBWINDOW(t), GWL_STYLE) & WS_CAPTION);
  KBSETCLOSEPROC(t, &Close);
  // Kept in a variable, because KBWINDOW gives null once the tool is forgotten.
  HWND w = KBWINDOW(t);
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_closes, 1);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(KBWINDOW(t), HWND());
}

TEST_F(KitboxTest, UnknownHandlesAndButtonsFailSoftly) {
  const DWORD t = Make("", 4, 4, {{1, 0, "red"}});
  // Handles count up from 1, so this one is far beyond those the tests have been given.
  const DWORD gone = 0xBEEF;
  EXPECT_FALSE(KBSHOW(gone, TRUE));
  EXPECT_FALSE(KBBUILD(gone));
  EXPECT_FALSE(KBDESTROY(gone));
  EXPECT_EQ(KBWINDOW(gone), HWND());
  EXPECT_NE(KBSETBUTTONATTRIBUTE(gone, 1, 64, 1, nullptr), 0);
  EXPECT_FALSE(KBTOGGLEBUTTON(t, 99));
  EXPECT_FALSE(KBENABLEBUTTON(t, 99, FALSE, 0, 0, 0));
  EXPECT_EQ(KBBUTTONWINDOW(t, 99), HWND());
  // The button exists here, so the failure comes from the attribute: 99 is neither 16 nor 64.
  EXPECT_NE(KBSETBUTTONATTRIBUTE(t, 1, 99, 1, nullptr), 0) << "an unknown attribute";
  EXPECT_FALSE(KBGETBUTTONSTATE(t, 2, 99));
  EXPECT_TRUE(KBDESTROY(t));
  EXPECT_FALSE(KBDESTROY(t)) << "a destroyed handle is unknown";
}

// The faults are confined to inner blocks. After each one the same call is made again and must
// succeed, which shows that the failure left nothing behind to hinder it.
TEST_F(KitboxTest, CreateAndBuildFailWithoutMemory) {
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(KBCREATE(HINSTANCE(), owner_, "", &Command, 0, 0, 4, 0, 0), 0u);
  }
  DWORD t = KBCREATE(HINSTANCE(), owner_, "", &Command, 0, 0, 4, 0, 0);
  ASSERT_NE(t, 0u);
  made_.push_back(t);
  KBSETRESOURCES(t, probe_);
  KBADDBUTTON(t, 1, 0, 0, 0, "red");
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    // The layout block is KBBUILD's first need, so it gives up before any button window is made,
    // and the tool stays live for the second try.
    EXPECT_FALSE(KBBUILD(t));
  }
  EXPECT_TRUE(KBBUILD(t));
}

// Compares whole window images, so one picture covers several states: in the bar a group gap, a
// greyed button and a latched one, in the box a caption and a second row that is half full.
TEST_F(KitboxTest, TheLookOfABarAndABox) {
  const DWORD bar = Make("", 6, 10,
                         {{1, 64, "red"}, {2, 0, "green"}, {3, 128, "blue"}, {4, 0, "black"}});
  KBSETBUTTONGROUP(bar, 3, 8, 0, 1);
  KBSETBUTTONGROUP(bar, 4, 8, 0, 1);
  KBSETBUTTONATTRIBUTE(bar, 3, 64, 1, nullptr);
  KBENABLEBUTTON(bar, 2, FALSE, 0, 0, 0);
  const DWORD box = Make("Tools", 2, 5, {{1, 0, "red"}, {2, 0, "green"}, {3, 0, "blue"}});
  // Make puts every tool at (10,10), so the box is moved away from the bar.
  KBMOVE(box, 300, 150);
  harness.runUntilIdle();
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(harness.windowImage(KBWINDOW(bar)),
                                  std::string(KITBOX_TEST_DATA) + "/kitbox_bar.png", &why))
      << why;
  EXPECT_TRUE(Harness::matchesPng(harness.windowImage(KBWINDOW(box)),
                                  std::string(KITBOX_TEST_DATA) + "/kitbox_box.png", &why))
      << why;
}

}  // namespace
