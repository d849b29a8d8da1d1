// The caret: counted show and hide, inverted pixels, the blink on the
// virtual clock, and its part in painting and scrolling.
#include "paint_fixture.h"

#include "gdi/gdi_seams.h"

namespace usertest {
namespace {

class CaretTest : public PaintTest {
 protected:
  // The screen as it is, caret included (screenshots leave it out).
  static COLORREF Raw(int x, int y) {
    return w16::testing::Harness::pixel(w16::gdi::SnapshotScreen(), x, y);
  }
  HWND MakeOwner() {
    HWND w = Popup("White", 100, 100, 200, 100);
    h.runUntilIdle();
    CreateCaret(w, HBITMAP(), 2, 12);
    SetCaretPos(10, 20);
    return w;
  }
};

TEST_F(CaretTest, StartsHiddenShowsInvertedAndBlinks) {
  HWND w = MakeOwner();
  EXPECT_EQ(Raw(110, 120), kWhite);
  ShowCaret(w);
  EXPECT_EQ(Raw(110, 120), kBlack);
  EXPECT_EQ(Raw(111, 131), kBlack);
  EXPECT_EQ(Raw(112, 120), kWhite);  // two pixels wide
  EXPECT_EQ(Raw(110, 132), kWhite);  // twelve high
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  h.advance(529);
  EXPECT_EQ(Raw(110, 120), kBlack);
  h.advance(1);
  EXPECT_EQ(Raw(110, 120), kWhite);
  h.advance(530);
  EXPECT_EQ(Raw(110, 120), kBlack);
  SetCaretBlinkTime(200);
  h.advance(200);
  EXPECT_EQ(Raw(110, 120), kWhite);
}

TEST_F(CaretTest, ShowAndHideAreCountedAndOnlyTheOwnerCounts) {
  HWND w = MakeOwner();
  HWND other = Popup("White", 400, 100, 50, 50);
  h.runUntilIdle();
  ShowCaret(other);  // not the owner: nothing
  EXPECT_EQ(Raw(110, 120), kWhite);
  ShowCaret(w);
  ShowCaret(w);  // already shown: does not bank a show
  HideCaret(w);
  EXPECT_EQ(Raw(110, 120), kWhite);
  ShowCaret(w);
  EXPECT_EQ(Raw(110, 120), kBlack);
  HideCaret(HWND());  // no window: the caret wherever it is
  HideCaret(w);
  ShowCaret(w);
  EXPECT_EQ(Raw(110, 120), kWhite);
  ShowCaret(w);
  EXPECT_EQ(Raw(110, 120), kBlack);
  // Hidden, it does not blink back.
  HideCaret(w);
  h.advance(2000);
  EXPECT_EQ(Raw(110, 120), kWhite);
}

TEST_F(CaretTest, MovingShowsAtTheNewPlaceAndRestartsTheBlink) {
  HWND w = MakeOwner();
  ShowCaret(w);
  h.advance(300);
  SetCaretPos(50, 40);
  EXPECT_EQ(Raw(110, 120), kWhite);
  EXPECT_EQ(Raw(150, 140), kBlack);
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, 40);
  h.advance(300);  // 600 since shown, 300 since moved
  EXPECT_EQ(Raw(150, 140), kBlack);
  h.advance(230);
  EXPECT_EQ(Raw(150, 140), kWhite);
}

TEST_F(CaretTest, ScreenshotsLeaveTheCaretOut) {
  HWND w = MakeOwner();
  ShowCaret(w);
  EXPECT_EQ(Px(110, 120), kWhite);
  EXPECT_EQ(w16::testing::Harness::pixel(h.windowImage(w), 10, 20), kWhite);
  EXPECT_EQ(Raw(110, 120), kBlack);
}

TEST_F(CaretTest, PaintingHidesItAndShowsItOnceAfter) {
  HWND w = MakeOwner();
  ShowCaret(w);
  std::optional<COLORREF> duringPaint;
  CurrentOverride() = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hw != w || m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(hw, &ps);
    duringPaint = Raw(110, 120);
    EndPaint(hw, &ps);
    return 0;
  };
  InvalidateRect(w, nullptr, TRUE);
  h.runUntilIdle();
  ASSERT_TRUE(duringPaint);
  EXPECT_EQ(*duringPaint, kWhite);
  EXPECT_EQ(Raw(110, 120), kBlack);
  h.advance(530);
  EXPECT_EQ(Raw(110, 120), kWhite);
}

TEST_F(CaretTest, ScrollWindowCarriesItWithThePixels) {
  HWND w = MakeOwner();
  ShowCaret(w);
  ScrollWindow(w, 5, 30, nullptr, nullptr);
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 50);
  h.runUntilIdle();
  EXPECT_EQ(Raw(115, 150), kBlack);
  EXPECT_EQ(Raw(110, 120), kWhite);
}

TEST_F(CaretTest, GoesWithItsWindowAndWithDestroyCaret) {
  HWND w = MakeOwner();
  ShowCaret(w);
  size_t timers = w16::user::System().timers.Count();
  EXPECT_GE(timers, 1u);
  DestroyWindow(w);
  h.runUntilIdle();
  EXPECT_EQ(w16::user::System().timers.Count(), timers - 1);
  ShowCaret(HWND());  // no caret left: nothing to show
  EXPECT_FALSE(w16::user::System().caret.Owner());

  HWND v = MakeOwner();
  ShowCaret(v);
  EXPECT_EQ(Raw(110, 120), kBlack);
  DestroyCaret();
  EXPECT_EQ(Raw(110, 120), kWhite);
  h.advance(1000);
  EXPECT_EQ(Raw(110, 120), kWhite);
}

TEST_F(CaretTest, ANewCaretReplacesTheOldOne) {
  HWND w = MakeOwner();
  ShowCaret(w);
  HWND other = Popup("White", 400, 100, 50, 50);
  h.runUntilIdle();
  CreateCaret(other, HBITMAP(), 0, 0);  // zero size: the border's
  EXPECT_EQ(Raw(110, 120), kWhite);
  SetCaretPos(3, 4);
  ShowCaret(other);
  EXPECT_EQ(Raw(403, 104), kBlack);
  EXPECT_EQ(Raw(404, 104), kWhite);
  EXPECT_EQ(Raw(403, 105), kWhite);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

TEST_F(CaretTest, DrawingTheCaretLeavesARefusedGetDCToItsTarget) {
  HWND w = MakeOwner();
  ShowCaret(w);
  h.failNextGetDC();
  h.advance(530);  // a blink
  h.screenshot();  // and the caret taken off and put back
  EXPECT_EQ(GetDC(w), HDC());
  HDC dc = GetDC(w);
  EXPECT_TRUE(dc);
  ReleaseDC(w, dc);
}

}  // namespace
}  // namespace usertest
