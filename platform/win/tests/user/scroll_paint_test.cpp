// Scroll bars on the headless screen: outlines over the frame's lines,
// raised arrows with black triangles, the track colour, the thumb, the
// pressed and the greyed look.
#include "user_fixture.h"

#include "user/scroll_bar.h"

namespace {

using namespace usertest;
using w16::testing::Harness;

// Compares single pixels of the harness screenshot with the colours expected for window bars and
// for a control. The fixture puts its frame at a fixed place, so the window-bar tests use absolute
// screen coordinates, and Check() goes through a table of them. Looks that exist only while the
// button is down are captured by a queued step inside the tracking loop, kept in a local buffer
// and compared after h.mouseDown returns.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(192, 192, 192),
                   kShadow = RGB(128, 128, 128);

// One expected pixel in screen coordinates; the text names the part of the bar in a failure
// message.
struct Px {
  int x, y;
  COLORREF want;
  const char* what;
};

class ScrollPaintTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // The vertical bar is drawn at 379..396 across, 123..278 down: the
    // up arrow's face is 380..395 by 124..139, the thumb's box 140..157.
    w = Frame(100, 100, 300, 200, "f", HWND(),
              WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    // Lets the first painting finish, so that screenshots do not catch a half-drawn frame.
    h.runUntilIdle();
  }
  // Uses EXPECT and not ASSERT, so one run reports every wrong pixel of the table.
  static void Check(const std::vector<uint8_t>& shot, std::initializer_list<Px> pixels) {
    for (const Px& p : pixels)
      EXPECT_EQ(Harness::pixel(shot, p.x, p.y), p.want) << p.what << " at " << p.x << "," << p.y;
  }
  HWND w;
};

// The up triangle runs from its tip on row 130 to a base over columns 384..390 on row 133, and
// grey at column 383 pins its width. The down triangle mirrors it, with its base on row 268 and
// its tip on row 271.
TEST_F(ScrollPaintTest, WindowBarsInTheWindows31Look) {
  Check(h.screenshot(), {
                            {379, 200, kBlack, "outline beside the client area"},
                            {396, 200, kBlack, "outline laid over the frame's line"},
                            {388, 200, kGrey, "track"},
                            {385, 124, kWhite, "arrow highlight, top"},
                            {380, 130, kWhite, "arrow highlight, left"},
                            {385, 139, kShadow, "arrow shadow, bottom"},
                            {395, 130, kShadow, "arrow shadow, right"},
                            {382, 127, kGrey, "arrow face"},
                            {387, 130, kBlack, "up triangle tip"},
                            {384, 133, kBlack, "up triangle base, left"},
                            {390, 133, kBlack, "up triangle base, right"},
                            {383, 133, kGrey, "beside the triangle"},
                            {387, 271, kBlack, "down triangle tip"},
                            {384, 268, kBlack, "down triangle base"},
                            {388, 140, kBlack, "line between arrow and thumb"},
                            {388, 141, kWhite, "thumb highlight"},
                            {388, 157, kBlack, "thumb's lower line"},
                            {388, 158, kGrey, "track below the thumb"},
                            {388, 278, kBlack, "vertical bar's lower line"},
                            {385, 285, kGrey, "size square"},
                            {200, 279, kBlack, "horizontal bar's upper line"},
                            {200, 296, kBlack, "horizontal bar's lower line, on the frame"},
                            {110, 287, kBlack, "left triangle tip"},
                            {103, 288, kBlack, "horizontal bar's left line, on the frame"},
                        });
}

TEST_F(ScrollPaintTest, ThumbFollowsThePositionAndTheTrackColour) {
  // Position 100 is the end of the default range 0..100, so the thumb box moves its full travel of
  // 104 rows, from 140 to 244.
  SetScrollPos(w, SB_VERT, 100, TRUE);
  h.runUntilIdle();
  // At the end the thumb box is 244..261, sharing the down arrow's line.
  Check(h.screenshot(), {{388, 141, kGrey, "old thumb place"},
                         {388, 244, kBlack, "thumb's upper line"},
                         {388, 245, kWhite, "thumb highlight"}});
  int index = COLOR_SCROLLBAR;
  COLORREF white = kWhite;
  SetSysColors(1, &index, &white);
  // Nothing is moved or resized; SWP_FRAMECHANGED has the frame worked out and drawn again, bars
  // included, with the new track colour.
  SetWindowPos(w, HWND(), 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  h.runUntilIdle();
  Check(h.screenshot(), {{388, 200, kWhite, "track in the new colour"}});
}

TEST_F(ScrollPaintTest, PressedArrowIsFlatWithItsTriangleMoved) {
  std::vector<uint8_t> pressed;
  // The screenshot must come before the release in the same step, because the release ends the
  // loop and raises the arrow again.
  h.whenIdle(nullptr, [&] {
    pressed = h.screenshot();
    w16::user::System().input.MouseButton(w16::user::MouseButton::Left, false, 388, 130);
  });
  h.mouseDown(388, 130);
  // The triangle moves by one pixel each way, from 387,130 to 388,131, and the old tip shows the
  // grey face.
  Check(pressed, {{385, 124, kShadow, "shadow along the top"},
                  {380, 130, kShadow, "shadow along the left"},
                  {395, 130, kGrey, "no shadow on the right"},
                  {388, 131, kBlack, "triangle tip, one down and right"},
                  {387, 130, kGrey, "the old tip"}});
  // Released, the arrow is raised again.
  Check(h.screenshot(), {{385, 124, kWhite, "released"}, {387, 130, kBlack, "released tip"}});
}

TEST_F(ScrollPaintTest, DraggedThumbIsDrawnUnderThePointerAndPressedPageInverted) {
  auto& in = w16::user::System().input;
  std::vector<uint8_t> dragged, paging;
  // Grabbed 5 rows into the thumb and moved 52 rows down: its box is drawn
  // at 192..209 while the bar's position stays 0.
  h.whenIdle(nullptr, [&] { in.MouseMove(388, 197); });
  // Runs after the move and takes its picture before letting go. The pointer at row 197 less the 5
  // rows of grip puts the top of the box at 192.
  h.whenIdle(nullptr, [&] {
    dragged = h.screenshot();
    in.MouseButton(w16::user::MouseButton::Left, false, 388, 197);
  });
  h.mouseDown(388, 145);
  Check(dragged, {{388, 141, kGrey, "the thumb left its place"},
                  {388, 192, kBlack, "dragged thumb's line"},
                  {388, 193, kWhite, "dragged thumb's highlight"}});
  // The program never sets the position, so the drag changes only the drawing and the thumb
  // returns to row 140 on release.
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  Check(h.screenshot(), {{388, 141, kWhite, "back at the position"}});
  // With the thumb back at 140..157, row 220 lies in the page area between it and the down arrow.
  h.whenIdle(nullptr, [&] {
    paging = h.screenshot();
    in.MouseButton(w16::user::MouseButton::Left, false, 388, 220);
  });
  h.mouseDown(388, 220);
  // Only a difference from the track colour is required, so the test does not depend on the exact
  // inverted colour.
  EXPECT_NE(Harness::pixel(paging, 388, 220), kGrey) << "the pressed page area is inverted";
  EXPECT_EQ(Harness::pixel(paging, 388, 150), kGrey) << "the thumb's face is not";
  EXPECT_EQ(Harness::pixel(h.screenshot(), 388, 220), kGrey);
}

TEST_F(ScrollPaintTest, DisabledArrowsAreGreyedAndTheThumbGoes) {
  EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH);
  h.runUntilIdle();
  // The white copy lies one pixel down and right of the grey triangle: its base corner at 390,133
  // appears again at 391,134.
  Check(h.screenshot(), {{387, 130, kShadow, "greyed triangle"},
                         {391, 134, kWhite, "its etched copy"},
                         {388, 141, kGrey, "no thumb"}});
  // The new flags replace the old state and do not add to it, so disabling only the up arrow
  // enables the down arrow and brings the thumb back.
  EnableScrollBar(w, SB_VERT, ESB_DISABLE_LTUP);
  h.runUntilIdle();
  Check(h.screenshot(), {{387, 130, kShadow, "up greyed"},
                         {387, 271, kBlack, "down enabled"},
                         {388, 141, kWhite, "thumb back"}});
}

TEST_F(ScrollPaintTest, ControlIsOutlinedWithItsArrowsAtTheEnds) {
  HWND sb = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 120, 17, w,
                         HMENU(WORD(4)), TestInstance(), nullptr);
  // A control starts with the empty range 0..0, so it gets a real one before its thumb is checked.
  SetScrollRange(sb, SB_CTL, 0, 10, TRUE);
  h.runUntilIdle();
  RECT r{};
  // The control's place depends on the parent's client area, so the pixels below are taken from
  // its own rectangle. Right and bottom lie just outside it, hence the - 1 for the last column and
  // row.
  GetWindowRect(sb, &r);
  auto shot = h.screenshot();
  // 17 high: a 15-pixel face inside the outline; the thumb at the start
  // shares the left arrow's line at column 16.
  Check(shot, {{int(r.left) + 60, int(r.top), kBlack, "top line"},
               {int(r.left) + 60, int(r.bottom) - 1, kBlack, "bottom line"},
               {int(r.left), int(r.top) + 8, kBlack, "left end"},
               {int(r.right) - 1, int(r.top) + 8, kBlack, "right end"},
               {int(r.left) + 16, int(r.top) + 8, kBlack, "arrow's line"},
               {int(r.left) + 17, int(r.top) + 8, kWhite, "thumb highlight"},
               {int(r.left) + 60, int(r.top) + 8, kGrey, "track"}});
}

}  // namespace
