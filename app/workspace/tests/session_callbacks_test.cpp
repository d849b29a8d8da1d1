// The frame's answers to the session module.
#include "workspace_fixture.h"

#include <session.h>

#include <vector>

namespace {

std::vector<WPARAM> g_commands;

// Commands stop here and are answered with 7, a value the test can recognise when SessionCallback
// hands it back.
LRESULT CommandRecorder(HWND w, UINT m, WPARAM wParam, LPARAM lParam) {
  if (m == WM_COMMAND) {
    g_commands.push_back(wParam);
    return 7;
  }
  return DefWindowProc(w, m, wParam, lParam);
}

class SessionCallbacksTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    hWndFrame = NewFrame();
    SetWindowLong(hWndFrame, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CommandRecorder));
    g_commands.clear();
  }
  static SessionImageRecord Record() {
    SessionImageRecord r{};
    r.tag = SESSION_IMAGE_TAG;
    // Starts at -1, which none of the tests expects, so a status that was not written would show.
    r.status = -1;
    return r;
  }
};

TEST_F(SessionCallbacksTest, EachRequestAnswersInItsRecord) {
  SessionImageRecord r = Record();
  // The tag serves as the size check: a value other than SESSION_IMAGE_TAG is refused with status
  // 20, although the call still returns 1.
  r.tag = 120;
  EXPECT_EQ(SessionCallback(hWndFrame, SESSION_OPENIMAGE, 0, LPARAM(&r)), 1);
  EXPECT_EQ(r.status, 20) << "a record of another size";
  r = Record();
  lstrcpy(r.path, "C:\\NOSUCH.BMP");
  SessionCallback(hWndFrame, SESSION_OPENIMAGE, 0, LPARAM(&r));
  EXPECT_EQ(r.status, 19) << "an image that does not open";
  // Closing needs no record. It goes to the frame as command 11004, and the frame's own answer is
  // the result.
  EXPECT_EQ(SessionCallback(hWndFrame, SESSION_CLOSEALL, 0, 0), 7);
  EXPECT_EQ(g_commands, std::vector<WPARAM>{11004});
  r = Record();
  HWND other = NewFrame("Other");
  SessionCallback(hWndFrame, SESSION_DESCRIBEIMAGE, WPARAM(WORD(other)), LPARAM(&r));
  EXPECT_EQ(r.status, 18) << "not an image window";
  // A request number that is not recognised is reported in a box.
  ExpectBoxes(1, [&] { SessionCallback(hWndFrame, 1028, 0, LPARAM(&r)); });
  EXPECT_EQ(boxes.back().text, Internal("Session failure"));
}

TEST_F(SessionCallbacksTest, AnImageWindowIsDescribedWithZoomPathScrollAndTitle) {
  HWND w = NewImageWindow();
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  p->zoom = 0.25;
  lstrcpy(p->path, "C:\\IMAGES\\CELLS.TIF");
  p->titled = 1;
  UnlockImageRecord(w);
  // The range is set first because SetScrollPos keeps the position within it.
  SetScrollRange(w, SB_HORZ, 0, 100, FALSE);
  SetScrollPos(w, SB_HORZ, 40, FALSE);
  SessionImageRecord r = Record();
  EXPECT_EQ(SessionCallback(hWndFrame, SESSION_DESCRIBEIMAGE, WPARAM(WORD(w)), LPARAM(&r)), 1);
  EXPECT_EQ(r.status, 0);
  // The zoom is passed as a whole number of 64ths: 0.25 * 64 = 16.
  EXPECT_EQ(r.zoom64, 16);
  EXPECT_STREQ(r.path, "C:\\IMAGES\\CELLS.TIF");
  EXPECT_EQ(r.scrollH, 40);
  EXPECT_EQ(r.scrollV, 0);
  EXPECT_EQ(r.titled, 1);
  EXPECT_EQ(HeldLocks(), 0);
}

}  // namespace
