// What the painting tests share: window classes with a system-colour
// background and pixel reads of the screen.
#ifndef W16_TESTS_USER_PAINT_FIXTURE_H
#define W16_TESTS_USER_PAINT_FIXTURE_H

#include "user_fixture.h"

namespace usertest {

// The tests expect these as the default system colours: navy for the active caption and the
// highlight, white for windows and inactive captions, grey for the desktop and button faces.
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);

class PaintTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // A class brush may be a system colour number plus one; the one keeps colour 0 apart from "no
    // brush", which is what "Bare" registers.
    RegisterBrush("White", COLOR_WINDOW + 1, 0);
    RegisterBrush("Navy", COLOR_HIGHLIGHT + 1, 0);
    RegisterBrush("Bare", 0, 0);
  }
  static void RegisterBrush(const char* name, int brush, UINT style) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = &RecordProc;
    wc.hInstance = TestInstance();
    wc.hbrBackground = HBRUSH(WORD(brush));
    wc.lpszClassName = name;
    // A failed ASSERT leaves only this helper, so SetUp goes on to the next class.
    ASSERT_NE(RegisterClass(&wc), 0) << name;
  }
  // A borderless top-level window of a class.
  HWND Popup(const char* cls, int x, int y, int cx, int cy, DWORD style = 0) {
    return CreateWindow(cls, "", WS_POPUP | WS_VISIBLE | style, x, y, cx, cy, HWND(), HMENU(),
                        TestInstance(), nullptr);
  }
  // Takes a new screenshot for each read, so it shows the screen as it is at that moment.
  COLORREF Px(int x, int y) const { return w16::testing::Harness::pixel(h.screenshot(), x, y); }
  // Keeps the recorded order and repeats a window that painted twice, so clear Records() before
  // the step under test.
  static std::vector<HWND> PaintedWindows() {
    std::vector<HWND> out;
    for (auto& r : Records())
      if (r.msg == WM_PAINT) out.push_back(r.hwnd);
    return out;
  }
};

}  // namespace usertest

#endif  // W16_TESTS_USER_PAINT_FIXTURE_H
