/*
 * Checks the non-client parts of a window by reading single pixels off the screen: frames,
 * captions, dialog borders, the size box, and the hooks that draw menu bars and scroll bars. A
 * test creates a window, lets h.runUntilIdle() carry out the waiting paint work, and compares
 * pixels with the colour constants of the fixture. Frame points count from the window's own
 * corner, so the numbers describe the frame and not the place on the screen. Where a pixel is read
 * before the loop runs, the test is about drawing that must happen inside the call itself.
 */
#include "paint_fixture.h"

#include "user/nc_paint.h"

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace usertest;

namespace {

class NcPaintTest : public PaintTest {
 protected:
  // A pixel of the window, relative to its top-left corner.
  COLORREF At(HWND w, int x, int y) const {
    // The rectangle is asked for on each read, so the offsets stay right after a window has moved
    // or changed size.
    RECT r;
    GetWindowRect(w, &r);
    return Px(r.left + x, r.top + y);
  }
};

TEST_F(NcPaintTest, AnActiveOverlappedWindowHasTheWindows31Frame) {
  HWND w = Frame(100, 100, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  h.runUntilIdle();
  // The navy caption expected below depends on the window being active, so a failure here ends the
  // test before the pixels mislead.
  ASSERT_EQ(GetActiveWindow(), w);
  // The window is 300 by 200, so its last pixel is (299,199). On the top and left the frame takes
  // pixels 0 to 3, the caption starts at 4, its closing line is row 23 and the client area begins
  // at row 24. The corner marks mirror each other: 19 from the left is 299 - 19 = 280 from that
  // end. The maximise button spans columns 279 to 295, which leaves 296 to 299 for the right
  // frame.
  struct Spot {
    int x, y;
    COLORREF colour;
    const char* what;
  } spots[] = {
      {0, 0, kBlack, "outer border"},
      {150, 0, kBlack, "outer border"},
      {299, 199, kBlack, "outer border"},
      {150, 1, kGrey, "sizing frame"},
      {1, 100, kGrey, "sizing frame"},
      {150, 3, kBlack, "inner border"},
      {19, 1, kBlack, "corner mark"},
      {280, 1, kBlack, "corner mark"},
      {1, 19, kBlack, "corner mark"},
      {100, 10, kNavy, "active caption"},
      {100, 23, kBlack, "line under the caption"},
      {5, 6, kGrey, "system-menu box"},
      {21, 10, kBlack, "system-menu box edge"},
      {12, 13, kWhite, "system-menu bar"},
      {278, 10, kBlack, "button separator"},
      {283, 4, kWhite, "maximise button highlight"},
      {279, 10, kWhite, "maximise button highlight"},
      {283, 22, kDarkGrey, "maximise button shadow"},
      {295, 10, kDarkGrey, "maximise button shadow"},
      {287, 11, kBlack, "maximise arrow tip"},
      {287, 10, kGrey, "above the arrow"},
      {284, 14, kBlack, "maximise arrow base"},
      {269, 15, kBlack, "minimise arrow tip"},
      {100, 24, kWhite, "client area"},
  };
  for (const Spot& s : spots)
    EXPECT_EQ(At(w, s.x, s.y), s.colour) << s.what << " " << s.x << "," << s.y;
}

TEST_F(NcPaintTest, DeactivationRedrawsTheCaptionAtOnce) {
  HWND a = Frame(100, 100, 300, 200, "a", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  h.runUntilIdle();
  HWND b = Frame(500, 100, 300, 200, "b", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  // Creating b took the activation from a. No message loop has run since, so white here proves
  // that a's caption was redrawn within that call.
  EXPECT_EQ(At(a, 100, 10), kWhite) << "inactive caption, before any WM_PAINT";
  h.runUntilIdle();
  EXPECT_EQ(At(b, 100, 10), kNavy);
  EXPECT_EQ(At(a, 100, 10), kWhite);
  // Both captions are read straight after the call, again without running the loop.
  SetActiveWindow(a);
  EXPECT_EQ(At(a, 100, 10), kNavy);
  EXPECT_EQ(At(b, 100, 10), kWhite);
}

TEST_F(NcPaintTest, DialogFramesTakeTheCaptionColourAndBordersAreBlack) {
  HWND dlg = Popup("White", 100, 100, 200, 100, WS_DLGFRAME);
  h.runUntilIdle();
  ASSERT_EQ(GetActiveWindow(), dlg);
  // The dialog frame is one black pixel, then caption colour up to column 3; the client area
  // starts at column 4.
  EXPECT_EQ(At(dlg, 0, 0), kBlack);
  EXPECT_EQ(At(dlg, 1, 50), kNavy);
  EXPECT_EQ(At(dlg, 3, 50), kNavy);
  EXPECT_EQ(At(dlg, 4, 50), kWhite) << "the client area";
  // The new popup becomes the active window, which is why the dialog's frame is expected in the
  // inactive white at the end.
  HWND bordered = Popup("White", 400, 100, 100, 100, WS_BORDER);
  h.runUntilIdle();
  EXPECT_EQ(At(bordered, 0, 50), kBlack);
  EXPECT_EQ(At(bordered, 1, 50), kWhite);
  EXPECT_EQ(At(dlg, 1, 50), kWhite) << "inactive now";
}

TEST_F(NcPaintTest, NewSystemColoursRepaintFramesAndBackgrounds) {
  HWND w = Frame(100, 100, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  h.runUntilIdle();
  // The two arrays pair up by index, and the 2 passed below must match their length. The class
  // brush is a system colour number and not a fixed colour, so the background follows the change
  // without registering the class again.
  int which[] = {COLOR_ACTIVECAPTION, COLOR_WINDOW};
  COLORREF to[] = {RGB(128, 0, 0), RGB(0, 128, 0)};
  SetSysColors(2, which, to);
  h.runUntilIdle();
  EXPECT_EQ(At(w, 100, 10), RGB(128, 0, 0));
  EXPECT_EQ(At(w, 100, 100), RGB(0, 128, 0));
}

TEST_F(NcPaintTest, TheSizeBoxFillsTheCornerBetweenTwoBars) {
  HWND w = Frame(100, 100, 300, 200, "f", HWND(),
                 WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, "White");
  h.runUntilIdle();
  RECT c;
  GetClientRect(w, &c);
  // The right and bottom of a client rectangle are exclusive, so this point is the first pixel
  // past the client area in both directions, where the two bars leave a corner. Eight pixels
  // further in lies inside the size box.
  POINT o{c.right, c.bottom};
  ClientToScreen(w, &o);
  EXPECT_EQ(Px(o.x + 8, o.y + 8), kGrey);
}

TEST_F(NcPaintTest, ScreenshotsAndWindowImagesSaveAsBmpAndPng) {
  HWND w = Frame(100, 100, 300, 200, "f", HWND(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, "White");
  h.runUntilIdle();
  // The image holds just this window, so its pixels are addressed from the window's corner without
  // adding a screen position. Column 300 is one past the last.
  std::vector<uint8_t> image = h.windowImage(w);
  using w16::testing::Harness;
  EXPECT_EQ(Harness::pixel(image, 0, 0), kBlack);
  EXPECT_EQ(Harness::pixel(image, 100, 10), kNavy);
  EXPECT_EQ(Harness::pixel(image, 300, 0), CLR_INVALID) << "outside the image";
  std::string dir = ::testing::TempDir();
  ASSERT_TRUE(Harness::saveBmp(image, dir + "/frame.bmp"));
  ASSERT_TRUE(Harness::savePng(h.screenshot(), dir + "/screen.png"));
  auto read = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
  };
  std::vector<char> bmp = read(dir + "/frame.bmp");
  // A BMP file is a 14-byte file header followed by the DIB, so the size shows that the image was
  // written whole.
  ASSERT_EQ(bmp.size(), 14 + image.size());
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  std::vector<char> png = read(dir + "/screen.png");
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with an 8-byte signature whose first byte is not a letter; the name follows
  // in bytes 1 to 3.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_FALSE(Harness::saveBmp({1, 2, 3}, dir + "/bad.bmp")) << "not a DIB";
  EXPECT_FALSE(Harness::savePng(image, dir + "/no/such/folder/x.png"));
  std::remove((dir + "/frame.bmp").c_str());
  std::remove((dir + "/screen.png").c_str());
}

}  // namespace

namespace {

// The painters below capture nothing, so they hand their results to the test through these
// variables.
RECT gBand{};
int gScrollCalls = 0;

TEST_F(NcPaintTest, MenuBarAndScrollBarPaintersDrawIntoTheFrame) {
  w16::user::nc::SetMenuBarPainter([](HWND, HDC dc, const RECT& band) {
    gBand = band;
    FillRect(dc, &band, HBRUSH(COLOR_HIGHLIGHT + 1));
  });
  w16::user::nc::SetScrollBarPainter([](HWND, HDC) { ++gScrollCalls; });
  gScrollCalls = 0;
  // No menu is built here: a nonzero handle value is enough for the frame to set aside a menu
  // band.
  HWND w = CreateWindow("White", "m", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL, 100, 100, 300,
                        200, HWND(), HMENU(WORD(77)), TestInstance(), nullptr);
  h.runUntilIdle();
  // The painters are set for the whole process, not for one window. They are taken out before the
  // checks so that later tests do not draw through them.
  w16::user::nc::SetMenuBarPainter(nullptr);
  w16::user::nc::SetScrollBarPainter(nullptr);
  EXPECT_EQ(gBand.left, 4);
  EXPECT_EQ(gBand.top, 24) << "under the caption";
  EXPECT_EQ(gBand.bottom - gBand.top, GetSystemMetrics(SM_CYMENU));
  // Row 30 lies in the band that starts at row 24, below the caption, so the navy comes from the
  // painter's highlight brush.
  EXPECT_EQ(At(w, 100, 30), kNavy);
  EXPECT_GE(gScrollCalls, 1);
}

}  // namespace
