// The whole desktop against a reviewed picture: the frames, captions, a
// dialog frame, window scroll bars and a minimised window as they look.
#include "dialog_fixture.h"

#include <string>

namespace {

using usertest::TestInstance;
using usertest::UserTest;

std::string DataFile(const char* name) { return std::string(W16_TEST_DATA_DIR) + "/" + name; }

// A dialog that paints its own white background, so the picture does not
// depend on what the dialog manager's erasing draws.
BOOL CALLBACK BlankDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_ERASEBKGND) return FALSE;
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(HDC(WORD(wParam)), &rc, HBRUSH(COLOR_WINDOW + 1));
  SetWindowLong(hwnd, DWL_MSGRESULT, TRUE);
  return TRUE;
}

class FrameReferenceTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &DefWindowProc;
    wc.hInstance = TestInstance();
    wc.hIcon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "RefFrame";
    ASSERT_TRUE(RegisterClass(&wc));
  }
  HWND Framed(const char* text, int x, int y, int cx, int cy, DWORD extra = 0) {
    return CreateWindow("RefFrame", text, WS_OVERLAPPEDWINDOW | WS_VISIBLE | extra, x, y, cx, cy,
                        HWND(), HMENU(), TestInstance(), nullptr);
  }
};

// On the grey desktop: "Inactive Window" behind, with both window scroll
// bars (thumbs moved off their ends) and the size box between them;
// "Active Window" over its left edge with the navy caption; "Dialog Frame", a
// modal-frame dialog lit as active; and "Minimised" as an icon with its
// title in the first slot of the bottom row.
TEST_F(FrameReferenceTest, TheDesktopLooksAsTheReviewedPicture) {
  HWND icon = Framed("Minimised", 200, 200, 200, 150);
  ShowWindow(icon, SW_MINIMIZE);

  HWND back = Framed("Inactive Window", 380, 24, 440, 300, WS_VSCROLL | WS_HSCROLL);
  SetScrollPos(back, SB_VERT, 30, TRUE);
  SetScrollPos(back, SB_HORZ, 70, TRUE);

  dlgtest::Template t;
  t.caption = "Dialog Frame";
  std::vector<BYTE> bytes = t.Bytes();
  HWND dialog =
      w16::user::CreateDialogIndirectParam(TestInstance(), bytes, HWND(), &BlankDialogProc, 0);
  ASSERT_TRUE(dialog);
  SetWindowPos(dialog, HWND(), 560, 400, 320, 160, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(dialog, SW_SHOWNA);

  HWND front = Framed("Active Window", 40, 60, 400, 220);
  h.runUntilIdle();
  ASSERT_EQ(GetActiveWindow(), front);
  // A program may keep a second frame lit, as tool windows do; here it
  // shows the dialog frame in the active caption colour.
  SendMessage(dialog, WM_NCACTIVATE, TRUE, 0);
  h.runUntilIdle();
  ASSERT_TRUE(IsIconic(icon));

  EXPECT_EQ(w16::testing::Harness::compareWithPng(h.screenshot(), DataFile("frames_desktop.png")),
            "");
}

}  // namespace
