// The status bar: texts kept for repainting, the 400-character limit, the
// padded pixel text and the wait-cursor stack.
#include "workspace_fixture.h"

#include <string>

namespace {

using w16::testing::Harness;

// Puts a real status window, 300 by 32 pixels, into a frame so that tests can check both the
// stored text in szStatusText and the pixels drawn from it.
class StatusBarTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &STATUSWNDPROC;
    wc.hInstance = hInst;
    // The light grey background leaves black to the text, which is what TextPixels relies on.
    wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "StatusWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    hWndFrame = NewFrame();
    hWndStatus = CreateWindow("StatusWindow", "", WS_CHILD | WS_VISIBLE, 0, 200, 300, 32,
                              hWndFrame, HMENU(), hInst, nullptr);
    ASSERT_TRUE(hWndStatus);
    // szStatusText is global and may still hold the last test's text.
    SetStatusText(nullptr);
  }
  void TearDown() override {
    DestroyWindow(hWndStatus);
    // The handle is a global too; cleared, it cannot name a destroyed window in a later test.
    hWndStatus = HWND();
    UnregisterClass("StatusWindow", hInst);
    hWndFrame = HWND();
    WorkspaceTest::TearDown();
  }

  // Black pixels where the text goes.
  int TextPixels() {
    const std::vector<uint8_t> image = harness.windowImage(hWndStatus);
    RECT rc;
    GetClientRect(hWndStatus, &rc);
    int n = 0;
    // Starts 6 pixels in and stops short of the right and bottom edges, so the bar's border is not
    // counted as text.
    for (int y = 6; y < rc.bottom - 5; ++y)
      for (int x = 6; x < rc.right - 6; ++x)
        if (Harness::pixel(image, x, y) == RGB(0, 0, 0)) ++n;
    return n;
  }
  void Repaint() {
    // TRUE has the background erased first, so pixels of an older text cannot survive;
    // UpdateWindow then paints at once instead of waiting for the message loop.
    InvalidateRect(hWndStatus, nullptr, TRUE);
    UpdateWindow(hWndStatus);
  }
  int Width(const std::string& text) {
    HDC dc = GetDC(hWndStatus);
    // GetTextExtent packs the width into the low word and the height into the high word.
    const int w = LOWORD(GetTextExtent(dc, text.c_str(), int(text.size())));
    ReleaseDC(hWndStatus, dc);
    return w;
  }
};

TEST_F(StatusBarTest, ATextStaysForRepaintingAndAClearedBarRepaintsBlank) {
  // The stored result ends in a bare '%'. A repaint that used it as a format again would lose or
  // misread that character.
  SetStatusText("Reading %s, %d%%", "CELLS.TIF", 40);
  EXPECT_STREQ(szStatusText, "Reading CELLS.TIF, 40%");
  Repaint();
  EXPECT_GT(TextPixels(), 20) << "the text is drawn again, its '%' not read as a format";
  EXPECT_STREQ(szStatusText, "Reading CELLS.TIF, 40%");
  SetStatusText("");
  EXPECT_STREQ(szStatusText, "");
  Repaint();
  EXPECT_EQ(TextPixels(), 0);
  EXPECT_STREQ(szStatusText, " ") << "the repaint makes the blank the current text";
}

TEST_F(StatusBarTest, TextsPastFourHundredCharactersAreCutAndSaid) {
  const std::string long450(450, 'f');
  const std::string arg1000(1000, 'a');
  // 400 characters are kept whole, but the longer texts here are cut to 399. The format and the
  // formatted result are checked separately, so the last case, whose format has 452 characters and
  // whose argument has 1000, gives two messages.
  struct Case {
    const char* what;
    std::string format;
    const char* arg;
    size_t length;
    int boxes;
  } const cases[] = {
      {"exactly 400", std::string(400, 'x'), nullptr, 400, 0},
      {"a long format", long450, nullptr, 399, 1},
      {"a long result", "%s", arg1000.c_str(), 399, 1},
      {"a long format with a long result", "%s" + long450, arg1000.c_str(), 399, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The formats without a conversion never read the argument, so null is fine for them.
    ExpectBoxes(c.boxes, [&] { SetStatusText(c.format.c_str(), c.arg); });
    EXPECT_EQ(std::string(szStatusText).size(), c.length);
    // Boxes pile up over the test, so the newest ones are read from the end of the list.
    for (int i = 0; i < c.boxes; ++i)
      EXPECT_EQ(boxes[boxes.size() - 1 - i].text, Internal("Statusline error"));
  }
  ExpectBoxes(1, [&] { SetStatusInfoText("%s", arg1000.c_str()); });
  EXPECT_EQ(std::string(szStatusText).size(), 399u);
}

TEST_F(StatusBarTest, ThePixelTextIsPaddedToTheBarOnGrey) {
  RECT rc;
  GetClientRect(hWndStatus, &rc);
  // The width that the blanks may fill: 289 pixels in a client area 300 wide.
  const int inner = rc.right - 11;
  SetStatusInfoText("X: %d", 5);
  const std::string shown = szStatusText;
  // The division rounds down, so the blanks never run past the inner width. A text 30 pixels wide
  // with blanks of 4 would get (289 - 30) / 4 = 64 of them.
  const size_t pad = size_t((inner - Width("X: 5")) / Width(" "));
  // With no room for a blank the comparison below would hold without any padding having been done.
  ASSERT_GT(pad, 0u);
  EXPECT_EQ(shown, "X: 5" + std::string(pad, ' '));
  const std::vector<uint8_t> image = harness.windowImage(hWndStatus);
  EXPECT_EQ(Harness::pixel(image, rc.right - 10, 10), RGB(192, 192, 192));
  // A text wider than the bar gets no blanks.
  const std::string wide(200, 'm');
  SetStatusInfoText(wide.c_str());
  EXPECT_EQ(std::string(szStatusText), wide);
  // A wide bar gets at most 100.
  MoveWindow(hWndStatus, 0, 0, 4000, 32, TRUE);
  SetStatusInfoText("X");
  EXPECT_EQ(std::string(szStatusText), "X" + std::string(100, ' '));
}

TEST_F(StatusBarTest, TheWaitStackHoldsFiftyAndAnEmptyEndFallsBack) {
  HCURSOR cross = LoadCursor(HINSTANCE(), IDC_CROSS);
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  SetCursor(cross);
  // Ten more begins than the stack has places. The cross and 49 wait cursors fill the fifty, so
  // begins past that leave no entry and 49 ends are enough to get back to the cross.
  for (int i = 0; i < 60; ++i) BeginWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  for (int i = 0; i < 48; ++i) EndWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  EndWaitCursor();
  EXPECT_EQ(GetCursor(), cross) << "the first cursor comes back after 49 ends";
  // A marker: the cross is showing already, so only the reset of this value to 0 proves that the
  // fallback ran.
  CursorWindowHalfSize = 4;
  EndWaitCursor();
  EXPECT_EQ(GetCursor(), cross) << "an unbalanced end shows nothing";
  EXPECT_EQ(CursorWindowHalfSize, 0) << "it reloads the default image cursor";
}

// SetMouseHandler returns the handler that was in place before the call. Null leaves the slot as
// it is, which makes it the way to read the current handler.
TEST(MouseHandlerSlot, ANullHandlerOnlyAsksAndTheSlotIsNeverEmpty) {
  EXPECT_EQ(SetMouseHandler(nullptr), &DefaultMouseHandler);
  MouseHandler other = [](HWND, UINT, WPARAM, LPARAM) -> short { return 0; };
  EXPECT_EQ(SetMouseHandler(other), &DefaultMouseHandler);
  EXPECT_EQ(SetMouseHandler(nullptr), other);
  EXPECT_EQ(SetMouseHandler(nullptr), other) << "asking changes nothing";
  // The slot is global, so the default has to be put back for the tests that follow.
  EXPECT_EQ(SetMouseHandler(&DefaultMouseHandler), other);
}

}  // namespace

namespace {

// Start-up sets the first mode; nothing in these tests does.
TEST(TaskMode, ThereIsNoModeBeforeTheFirstIsSet) { EXPECT_EQ(GetTaskMode(), -1); }

}  // namespace

namespace {

// A window procedure gets no argument of its own, so the previous one must be kept where
// OtherEditProc can reach it.
WNDPROC g_editBefore;
// Behaves just like the edit's own procedure but has another address, and that difference is what
// the dialog is meant to notice.
LRESULT OtherEditProc(HWND w, UINT m, WPARAM wParam, LPARAM lParam) {
  return CallWindowProc(g_editBefore, w, m, wParam, lParam);
}

// The Keyboard Mouse's dialog procedure, with the Y field given another
// procedure before it starts.
BOOL MismatchedFields(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Must happen before KEYMOUSEDLGPROC sees WM_INITDIALOG, because by then the Y field has to
  // differ from the other field.
  if (uMsg == WM_INITDIALOG)
    g_editBefore = reinterpret_cast<WNDPROC>(SetWindowLong(
        GetDlgItem(hDlg, IDC_KM_Y), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherEditProc)));
  return KEYMOUSEDLGPROC(hDlg, uMsg, wParam, lParam);
}

class KeyMouseFieldsTest : public WorkspaceTest {};

TEST_F(KeyMouseFieldsTest, FieldsWithDifferentProceduresAreSaidAndEachKeepsItsOwn) {
  HWND d = HWND();
  ExpectBoxes(1, [&] { d = CreateDialog(hInst, "KeyMouse", HWND(), &MismatchedFields); });
  ASSERT_TRUE(d);
  EXPECT_EQ(boxes.back().text, Internal("An unspecified internal error has occurred.  Please "
                                        "contact the technical support department."));
  // Both fields still take text through their own procedures.
  SetDlgItemText(d, IDC_KM_Y, "12");
  char text[16] = "";
  GetDlgItemText(d, IDC_KM_Y, text, sizeof text);
  EXPECT_STREQ(text, "12");
  DestroyWindow(d);
  EXPECT_EQ(KeyMouseDialog, HWND());
}

}  // namespace
