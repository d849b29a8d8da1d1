// A press that activates reaches the inactive MDI child it falls in as
// WM_CHILDACTIVATE; icons of MDI children are activated that way too.
#include "user_fixture.h"

#include "user/iconic.h"

namespace {

using usertest::Record;
using usertest::Records;
using usertest::TestInstance;
using usertest::UserTest;

// DefFrameProc needs the client's handle on each call, but the client is created after the frame,
// so the frame's own creation messages go through before this test's handle is stored here.
HWND g_client;

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProc(h, g_client, m, w, l); }

// Leaves WM_MOUSEACTIVATE to DefWindowProc, so only WM_CHILDACTIVATE can
// activate the child.
LRESULT KidProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Recorded before it is handled, so the count shows what was delivered whatever the default
  // procedure then does.
  Records().push_back(Record{h, m, w, l});
  if (m == WM_MOUSEACTIVATE) return DefWindowProc(h, m, w, l);
  return DefMDIChildProc(h, m, w, l);
}

class ChildActivateTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &FrameProc;
    wc.hInstance = TestInstance();
    wc.lpszClassName = "CaFrame";
    ASSERT_TRUE(RegisterClass(&wc));
    wc.lpfnWndProc = &KidProc;
    wc.lpszClassName = "CaKid";
    ASSERT_TRUE(RegisterClass(&wc));
    frame = CreateWindow("CaFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                         HWND(), HMENU(), TestInstance(), nullptr);
    CLIENTCREATESTRUCT ccs{HMENU(), 100};
    g_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                            632, 446, frame, HMENU(WORD(1)), TestInstance(), &ccs);
    ASSERT_TRUE(g_client);
    a = NewChild("A", 0, 0);
    // B comes last and so ends up active. A covers x 0 to 249 and B starts at 300, so a press in A
    // cannot land on B.
    b = NewChild("B", 300, 0);
    h.runUntilIdle();
  }
  HWND NewChild(const char* title, int x, int y) {
    MDICREATESTRUCT cs{"CaKid", title, TestInstance(), x, y, 250, 200, 0, 0};
    return HWND(WORD(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs))));
  }
  // The handle is only the low word of the result, because the high word carries the maximized
  // flag.
  HWND Active() { return HWND(WORD(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0))); }
  size_t ChildActivates(HWND w) {
    size_t n = 0;
    for (const Record& r : Records()) n += r.hwnd == w && r.msg == WM_CHILDACTIVATE;
    return n;
  }
  HWND frame, a, b;
};

TEST_F(ChildActivateTest, PressInAnInactiveChildSendsItChildActivate) {
  ASSERT_EQ(Active(), b);
  // The press falls in a child of A, not in A itself, so the activation has to find the MDI child
  // around it.
  HWND inner = Child(a, 5, 10, 10, 50, 50);
  h.runUntilIdle();
  POINT in{20, 20};
  ClientToScreen(inner, &in);
  // Creating the children may already have recorded activations, so the count starts here and runs
  // on over both clicks.
  Records().clear();
  h.click(in.x, in.y);
  EXPECT_EQ(ChildActivates(a), 1u);
  EXPECT_EQ(Active(), a);
  h.click(in.x, in.y);
  EXPECT_EQ(ChildActivates(a), 1u) << "the active child hears no more";
}

TEST_F(ChildActivateTest, ChildIconsHaveTitlesInTheClientThatActivateThem) {
  ShowWindow(a, SW_MINIMIZE);
  h.runUntilIdle();
  HWND title = w16::user::IconTitleOf(a);
  ASSERT_TRUE(title);
  EXPECT_EQ(GetParent(title), g_client);
  // Tiling leaves icons and their titles alone.
  RECT before{};
  GetWindowRect(title, &before);
  SendMessage(g_client, WM_MDITILE, 0, 0);
  RECT after{};
  GetWindowRect(title, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  // Without this the click below would prove nothing.
  ASSERT_NE(Active(), a);
  RECT r{};
  GetWindowRect(title, &r);
  EscapeMenus();  // the press starts a drag
  h.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(Active(), a);
  // A single click on the title activates the icon but must not restore it.
  EXPECT_TRUE(IsIconic(a));
}

}  // namespace
