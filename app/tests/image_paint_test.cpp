// What an image window shows and where: the pixel tracking box, zooming
// around the pointer, a window too large for the MDI client, the area of
// interest drawn by exclusive-or, and scrolling from the border zones.
#include "pexal_fixture.h"

#include <w16/testing/harness.h>

#include "user/user_system.h"

namespace {

using w16::testing::Harness;

// The diagonal holds 15, which no other pixel can have because the remainder stops at 14; the rest
// forms cells 4 wide and 12 high. Pixel (9, 3) gives 2 + 0 = 2, while (5, 5) gives 15. All values
// fit the 16 colours the tests ask for.
int Pattern(int x, int y) { return x == y ? 15 : (x / 4 + y / 12) % 15; }

// Yields a null handle when creation fails, so the output handle is used only after success. The
// callers go on without testing it.
HWND Open(HGLOBAL dib, double zoom = 1.0) {
  HWND w = HWND();
  return CreateImageWindowFromDib(dib, 0, zoom, nullptr, "C:\\IMAGES\\cells.tif", &w) ? w : HWND();
}

// Writes the zoom straight into the window's record, so the scroll ranges must be brought up to
// date by hand. UpdateWindow then paints at once, and a Shot taken right after the call already
// shows the new zoom.
void SetZoom(HWND w, double zoom) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  p->zoom = zoom;
  UnlockImageRecord(w);
  UpdateScrollRanges(w);
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
}

// The window's client area as seen on the screen, row by row.
struct ClientImage {
  // Pixel (x, y) sits at y * width + x. Equality compares the size as well as the colours.
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  bool operator==(const ClientImage&) const = default;
};

// The harness image is indexed from the window's outer corner, so each client pixel is shifted by
// the distance from that corner to the client origin, which steps over border and caption.
ClientImage Shot(const Harness& harness, HWND w) {
  const std::vector<uint8_t> image = harness.windowImage(w);
  RECT wr, rc;
  GetWindowRect(w, &wr);
  GetClientRect(w, &rc);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  ClientImage shot{int(rc.right), int(rc.bottom), {}};
  for (int y = 0; y < rc.bottom; ++y)
    for (int x = 0; x < rc.right; ++x)
      shot.pixels.push_back(Harness::pixel(image, x + origin.x - wr.left, y + origin.y - wr.top));
  return shot;
}

// The smallest client rectangle holding every pixel that differs; empty
// when none does.
RECT Changed(const ClientImage& a, const ClientImage& b) {
  // Both images must have the same size, because the width and height of the first one index both.
  RECT r{0, 0, 0, 0};
  bool any = false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = size_t(y) * size_t(a.width) + size_t(x);
      if (a.pixels[i] == b.pixels[i]) continue;
      // The first difference seeds the rectangle; growing from 0,0,0,0 would pin left and top to
      // 0. Right and bottom are exclusive: differences at (4, 6) and (5, 7) give 4,6,6,8.
      if (!any) r = RECT{x, y, x + 1, y + 1};
      // The template argument is spelled out because RECT holds LONG while x and y are int, and
      // std::min needs a single type.
      r.left = std::min<LONG>(r.left, x);
      r.top = std::min<LONG>(r.top, y);
      r.right = std::max<LONG>(r.right, x + 1);
      r.bottom = std::max<LONG>(r.bottom, y + 1);
      any = true;
    }
  return r;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

class ImagePaintTest : public PexalTest {};

TEST_F(ImagePaintTest, TheTrackingBoxCoversOneZoomedPixelOnItsGrid) {
  RECT atZoom1{}, first{}, sameBox{}, moved{};
  bool erased = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(64, 48, 8, 16, &Pattern));
              MoveWindow(w, 0, 0, 300, 250, TRUE);
              // The pointer rests elsewhere, so painting draws no box of its own.
              SetCursorPos(1000, 700);
              UpdateWindow(w);
              const ClientImage plain = Shot(harness, w);
              POINT pt{5, 7};
              TrackPixelBox(w, &pt);
              atZoom1 = Changed(plain, Shot(harness, w));
              SetZoom(w, 2.0);
              const ClientImage zoomed = Shot(harness, w);
              // At zoom 2 the point (5, 7) lies in image pixel (2, 3), which covers client 4..5 by
              // 6..7.
              TrackPixelBox(w, &pt);
              const ClientImage boxed = Shot(harness, w);
              first = Changed(zoomed, boxed);
              pt = POINT{4, 6};  // the same image pixel: nothing is redrawn
              TrackPixelBox(w, &pt);
              sameBox = Changed(boxed, Shot(harness, w));
              pt = POINT{9, 3};
              TrackPixelBox(w, &pt);
              // Compared with the picture without a box, not with the previous one: a leftover of
              // the old box would widen the result from 8,2,10,4 to 4,2,10,8.
              moved = Changed(zoomed, Shot(harness, w));
              TrackPixelBox(w, nullptr);
              erased = Shot(harness, w) == zoomed;
            }),
            0);
  EXPECT_TRUE(IsRectEmpty(&atZoom1)) << "no box at zoom 1: " << Text(atZoom1);
  EXPECT_EQ(Text(first), "4,6,6,8") << "2 x 2 on even coordinates";
  EXPECT_TRUE(IsRectEmpty(&sameBox)) << Text(sameBox);
  EXPECT_EQ(Text(moved), "8,2,10,4") << "the old box is gone, the new one drawn";
  EXPECT_TRUE(erased);
}

TEST_F(ImagePaintTest, ZoomingFromTheKeyboardKeepsThePixelUnderThePointer) {
  struct Step {
    double zoom;
    POINT pixel, client;
  };
  std::vector<Step> steps;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(200, 150, 8, 16, &Pattern));
              MoveWindow(w, 0, 0, 180, 140, TRUE);
              UpdateWindow(w);
              POINT at{37, 29};
              ClientToScreen(w, &at);
              SetCursorPos(at.x, at.y);
              auto& input = w16::user::System().input;
              // Round 0 sends no key and records the starting state; the three others each press
              // Ctrl+Z once. Ctrl is released after Z so that Z arrives with it held down.
              for (int i = 0; i <= 3; ++i) {
                if (i) {
                  input.Key(VK_CONTROL, true);
                  input.Key('Z', true);
                  input.Key('Z', false);
                  input.Key(VK_CONTROL, false);
                  Pump();
                }
                POINT cursor;
                // The pointer is read back in each round, since zooming moves it along with its
                // pixel.
                GetCursorPos(&cursor);
                ScreenToClient(w, &cursor);
                POINT pixel;
                ClientToImagePixel(w, cursor, &pixel);
                // The zoom is copied out through the pointer, so later rounds cannot alter the
                // recorded step.
                steps.push_back({*GetZoom(w), pixel, cursor});
              }
            }),
            0);
  ASSERT_EQ(steps.size(), 4u);
  for (size_t i = 1; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].zoom, steps[i - 1].zoom * 2);
    // Each step is measured against step 0 rather than its neighbour, so a drift of one pixel per
    // zoom could not build up unnoticed.
    EXPECT_EQ(steps[i].pixel.x, steps[0].pixel.x);
    EXPECT_EQ(steps[i].pixel.y, steps[0].pixel.y);
  }
  EXPECT_NE(steps[1].client.x, steps[0].client.x) << "the pointer moved with its pixel";
}

TEST_F(ImagePaintTest, AWindowTooLargeForTheClientIsMovedToTheCornerAndCut) {
  RECT placed{}, area{};
  int hMax = 0, vMax = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(64, 48, 8, 16, &Pattern));
              MoveWindow(w, 30, 20, 120, 100, TRUE);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              // Only the record changes here; the window keeps its 120 x 100 size until the
              // command below fits it to the image.
              p->zoom = 16.0;  // 1024 x 768 of client
              UnlockImageRecord(w);
              SendMessage(w, WM_SYSCOMMAND, IDM_OPTIMIZESIZE, 0);
              Pump();  // and the second sizing once the bars have settled
              GetWindowRect(w, &placed);
              // A RECT is passed as its two corner points, taking it from screen to MDI client
              // coordinates. The client area starts at 0,0, so comparing the two texts checks
              // position and size together.
              MapWindowPoints(HWND(), hWndMDIClient, reinterpret_cast<POINT*>(&placed), 2);
              GetClientRect(hWndMDIClient, &area);
              int lo;
              GetScrollRange(w, SB_HORZ, &lo, &hMax);
              GetScrollRange(w, SB_VERT, &lo, &vMax);
            }),
            0);
  EXPECT_EQ(Text(placed), Text(area));
  EXPECT_GT(hMax, 0) << "the cut image scrolls";
  EXPECT_GT(vMax, 0);
}

TEST_F(ImagePaintTest, TheAreaOfInterestDrawnTwiceLeavesNoTrace) {
  RECT once{}, painted{};
  bool twiceClean = false, labelInside = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(64, 48, 8, 16, &Pattern), 2.0);
              MoveWindow(w, 0, 0, 200, 160, TRUE);
              SetCursorPos(1000, 700);
              UpdateWindow(w);
              const ClientImage plain = Shot(harness, w);
              const RECT aoi{10, 8, 90, 70};
              HDC dc = GetDC(w);
              // Exclusive-or with the same shape restores the pixels, so the second call has to
              // get the same rectangle as the first.
              DrawAoiRectangle(dc, &aoi);
              const ClientImage framed = Shot(harness, w);
              DrawAoiRectangle(dc, &aoi);
              ReleaseDC(w, dc);
              twiceClean = Shot(harness, w) == plain;
              once = Changed(plain, framed);
              // The size label lies inside, away from the edges.
              for (int y = aoi.top + 2; y < aoi.bottom - 2 && !labelInside; ++y)
                for (int x = aoi.left + 2; x < aoi.right - 2; ++x) {
                  // The scan stays 2 pixels inside the edges so that the frame itself does not
                  // count as the label.
                  const size_t i = size_t(y) * size_t(plain.width) + size_t(x);
                  if (plain.pixels[i] != framed.pixels[i]) labelInside = true;
                }
              // Painting draws it over the picture once, as the record holds it.
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              p->aoiRect = aoi;
              UnlockImageRecord(w);
              InvalidateRect(w, nullptr, TRUE);
              UpdateWindow(w);
              // Empty only if painting left the area drawn as a single call does; drawn twice or
              // not at all, it would differ from the framed picture.
              painted = Changed(framed, Shot(harness, w));
            }),
            0);
  EXPECT_TRUE(twiceClean);
  EXPECT_EQ(Text(once), "10,8,90,70") << "the frame's edges are the rectangle's";
  EXPECT_TRUE(labelInside);
  EXPECT_TRUE(IsRectEmpty(&painted)) << Text(painted);
}

// The pointer outside the window during measurement and annotation: the
// zone it is in chooses the scrolling, whatever the hit-test code says.
TEST_F(ImagePaintTest, TheZonesAroundTheWindowScrollIt) {
  struct Case {
    const char* zone;
    int dx, dy;  // where the pointer is: -1 before the window, 1 past it
    int dh, dv;  // steps scrolled
  };
  // Corners are not the sum of their sides: left alone expects a horizontal step of +1, but both
  // left corners expect -1.
  const Case cases[] = {
      {"left", -1, 0, 1, 0},        {"right", 1, 0, 1, 0},         {"above", 0, -1, 0, 1},
      {"below", 0, 1, 0, -1},       {"left above", -1, -1, -1, 1}, {"right above", 1, -1, 1, 1},
      {"left below", -1, 1, -1, -1}, {"right below", 1, 1, 1, -1},  {"client", 0, 0, 0, 0},
  };
  std::vector<std::pair<int, int>> moved;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(200, 200, 8, 16));
              MoveWindow(w, 100, 80, 120, 110, TRUE);
              RECT wr;
              GetWindowRect(w, &wr);
              // These counters are globals that outlive the window, hence the reset to 0 after the
              // loop.
              MeasurementPointCount = AnnotationDrawingCount = 1;
              for (const Case& c : cases) {
                // Six pixels beyond the window's outer edge, or its middle when the offset is 0.
                const int x = c.dx < 0 ? wr.left - 6 : c.dx > 0 ? wr.right + 6 : (wr.left + wr.right) / 2;
                const int y = c.dy < 0 ? wr.top - 6 : c.dy > 0 ? wr.bottom + 6 : (wr.top + wr.bottom) / 2;
                SetCursorPos(x, y);
                PostMessage(w, WM_NULL, 0, 0);
                // Pumped before the positions are set, so whatever the pointer's move triggers
                // cannot add to the steps measured.
                Pump();
                // Starting at 4 leaves room to scroll either way; from 0 a step of -1 would be
                // clamped and go unseen.
                SetScrollPos(w, SB_HORZ, 4, FALSE);
                SetScrollPos(w, SB_VERT, 4, FALSE);
                // The hit-test code is the same for every case, so differing results can come only
                // from where the pointer is.
                SendMessage(w, WM_SETCURSOR, WPARAM(WORD(w)), MAKELPARAM(HTVSCROLL, WM_MOUSEMOVE));
                moved.push_back({GetScrollPos(w, SB_HORZ) - 4, GetScrollPos(w, SB_VERT) - 4});
              }
              MeasurementPointCount = AnnotationDrawingCount = 0;
            }),
            0);
  ASSERT_EQ(moved.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].zone);
    EXPECT_EQ(moved[i].first, cases[i].dh);
    EXPECT_EQ(moved[i].second, cases[i].dv);
  }
}

}  // namespace
