// The annotation tools on real image windows in the program run in-process:
// figures drawn with the mouse and read back from the planes, the rubber
// bands, the contexts, and figures cut short by failures, mode changes and
// closed windows.
#include "dialog_helpers.h"
#include "pexal_fixture.h"
#include "user/user_system.h"

#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <pixor.h>

#include "annotation.h"
#include "frame.h"
#include "image_windows.h"
#include "overlay.h"
#include "overlay_windows.h"
#include "settings.h"
#include "task_modes.h"
#include "tools.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using w16::testing::FaultHeap;
using w16::testing::Harness;
using w16::testing::MemoryFaults;

// The plane helpers BitBox and FillPlane loop over exactly this size, so they suit just the
// windows opened with OpenGrey's default size. Tests with larger images, such as 400 x 300 or 320
// x 240, must not rely on them.
constexpr int kWidth = 64, kHeight = 48;

// Opens a window on an image whose pixels all have the value 7. A failure comes back as a null
// window, so the callers check the result with ASSERT_TRUE before they use it.
HWND OpenGrey(int width = kWidth, int height = kHeight, double zoom = 1.0) {
  HGLOBAL dib = NewTestDib(width, height, 8, 16, [](int, int) { return 7; });
  HWND w = HWND();
  if (!CreateImageWindowFromDib(dib, 0, zoom, nullptr, "C:\\IMAGES\\grey.tif", &w)) return HWND();
  return w;
}

HGLOBAL Plane(HWND w, int n) {
  // The record is locked just long enough to copy the plane's handle. The unlock has to stay
  // paired with it, because several tests expect the record's lock count to be 0 after a figure.
  // The result is null when the window has no such plane, and w must still be an open image
  // window.
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  HGLOBAL h = p->Ovl[n].plane;
  UnlockImageRecord(w);
  return h;
}

// The plane's bit at an image pixel counted from the top; -1 without a plane.
int Bit(HWND w, int n, int x, int y) {
  HGLOBAL h = Plane(w, n);
  if (!h) return -1;
  BITMAPINFOHEADER bi{};
  DIBINFO(h, &bi);
  // DIB rows are counted from the bottom, so the row is turned round here: in a plane 48 high, y =
  // 10 from the top is row 48 - 1 - 10 = 37.
  return int(GETDIBPIXEL(h, x, bi.biHeight - 1 - y));
}

// Counts the set pixels of the whole plane. The result tells two cases apart that tests depend on:
// -1 means there is no plane, 0 means there is a plane with nothing drawn in it. The row order
// does not matter for a count, so rows are not turned round as in Bit.
int Bits(HWND w, int n) {
  HGLOBAL h = Plane(w, n);
  if (!h) return -1;
  BITMAPINFOHEADER bi{};
  DIBINFO(h, &bi);
  int count = 0;
  for (LONG y = 0; y < bi.biHeight; ++y)
    for (LONG x = 0; x < bi.biWidth; ++x) count += GETDIBPIXEL(h, x, y) == 1;
  return count;
}

// The box around the set bits, top-down: {left, top, right, bottom}.
RECT BitBox(HWND w, int n) {
  // The box starts inside out, so the first set pixel replaces all four sides; a clear or absent
  // plane gives back {1000, 1000, -1, -1}. Right and bottom are the last set pixels themselves,
  // not one past them as usual in a RECT: a one-pixel outline from (10, 10) to (40, 30) gives {10,
  // 10, 40, 30}.
  RECT r{1000, 1000, -1, -1};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Bit(w, n, x, y) == 1) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x);
        r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

void FillPlane(HWND w, int n) {
  // CreateOverlayPlane is given a plane number but no window, so the window is made the active one
  // first. It stays active afterwards. The handle is fetched again below because a plane may just
  // have been made.
  ActiveImageWindow = w;
  if (!Plane(w, n)) CreateOverlayPlane(short(n));
  HGLOBAL h = Plane(w, n);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) PUTDIBPIXEL(h, x, y, 1);
}

// Window word 0 holds the handle of the image record, and GlobalFlags gives its lock count in the
// bits of GMEM_LOCKCOUNT. A result other than 0 after a figure means that some lock was not given
// back.
WORD LockCount(HWND w) { return WORD(GlobalFlags(HGLOBAL(GetWindowWord(w, 0))) & GMEM_LOCKCOUNT); }
// Gives 0 without a plane, so that it can be added to LockCount. Neither count is negative, so a
// sum of 0 proves that both are 0.
WORD PlaneLocks(HWND w, int n) {
  HGLOBAL h = Plane(w, n);
  return h ? WORD(GlobalFlags(h) & GMEM_LOCKCOUNT) : 0;
}

// Nothing of a figure is left held.
void ExpectNothingHeld() {
  // These are EXPECTs, so one run reports everything that is still held. Call it inside the Run
  // body, after the step that should have ended the figure and before CloseImages, or closing the
  // windows could hide what the figure left behind.
  EXPECT_EQ(Annotation.clickCount, 0);
  EXPECT_EQ(Annotation.overlayDC, HDC());
  EXPECT_EQ(Annotation.dibDC, HDC());
  EXPECT_EQ(GetCapture(), HWND());
  // With no limit set on the cursor, GetClipCursor gives the whole screen, so that is the value a
  // released cursor must show.
  RECT clip, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  GetClipCursor(&clip);
  EXPECT_TRUE(EqualRect(&clip, &screen)) << clip.left << "," << clip.top << "," << clip.right
                                         << "," << clip.bottom;
}

// Drives the tools with the mouse through the harness, in client coordinates of an image window.
// The tool state lives in the global Annotation and the installed mouse handler, both of which
// outlive a single test, so Reset puts them back before and after each one. A test body usually
// picks a pen with Pen and a tool with Use, then draws with Click or Drag.
class AnnotationTest : public PexalTest {
 protected:
  void SetUp() override {
    PexalTest::SetUp();
    Reset();
  }
  void TearDown() override {
    // The state is put back before the base class takes its own part down, the reverse of the
    // order in SetUp.
    Reset();
    PexalTest::TearDown();
  }
  static void Reset() {
    Annotation.clickCount = 0;
    // Plane 1 is the starting plane, which is why most tests read plane 1 without choosing it. The
    // pen goes back to index 0, one pixel wide.
    Annotation.currentPlane = 1;
    Annotation.tool = 0;
    Annotation.text[0] = '\0';
    Pen(0);
    SetMouseHandler(&DefaultMouseHandler);
  }
  static void Pen(short index) {
    // Index and width are two fields that must agree, so they are set together. Index 0 is 1
    // pixel, 1 is 5 pixels and 2 is 9 pixels wide.
    Annotation.penSizeIndex = index;
    Annotation.penWidth = AnnotationPenWidths[index];
  }
  static void Use(MouseHandler h, short tool) {
    // Handler and tool number are set separately because some handlers serve more than one tool:
    // FillToolHandler fills as tool 5 and erases as tool 8. Just the click count is cleared here;
    // contexts, mouse capture and cursor limits of an open figure are not released, so end such a
    // figure first.
    Annotation.tool = tool;
    Annotation.clickCount = 0;
    SetMouseHandler(h);
  }
  POINT At(HWND w, int x, int y) {
    POINT p{x, y};
    // The harness takes screen coordinates. The point is converted anew at each call, so a test
    // may move the window between two clicks.
    ClientToScreen(w, &p);
    return p;
  }
  void Down(HWND w, int x, int y, Harness::Button b = Harness::Button::Left) {
    const POINT p = At(w, x, y);
    harness.mouseDown(p.x, p.y, b);
  }
  void Up(HWND w, int x, int y) {
    const POINT p = At(w, x, y);
    harness.mouseUp(p.x, p.y);
  }
  void Move(HWND w, int x, int y) {
    const POINT p = At(w, x, y);
    harness.mouseMove(p.x, p.y);
  }
  void Click(HWND w, int x, int y, Harness::Button b = Harness::Button::Left) {
    const POINT p = At(w, x, y);
    harness.click(p.x, p.y, b);
  }
  void Drag(HWND w, POINT a, POINT b) {
    Down(w, a.x, a.y);
    // The stop halfway gives the tool a move before the final one, so a rubber band has to be
    // drawn and taken away again. From (10, 10) to (40, 30) the stop is at (25, 20).
    Move(w, (a.x + b.x) / 2, (a.y + b.y) / 2);
    Move(w, b.x, b.y);
    Up(w, b.x, b.y);
  }
  // The next "Text Annotation" dialog gets the text typed and OK or Cancel;
  // `typed` runs once the text is in.
  void AnswerText(std::string text, bool ok, std::function<void(HWND)> typed = {}) {
    // This only registers the answer, so it must be called before the click that opens the dialog.
    // The first function waits until the active dialog has the control 201; the second then types
    // and presses the button. Text and `typed` are captured by value because both functions run
    // after this call has returned.
    harness.whenIdle(
        [this] {
          HWND d = harness.activeDialog();
          return d && harness.item(d, 201);
        },
        [this, text, ok, typed] {
          HWND d = harness.activeDialog();
          harness.setText(harness.item(d, 201), text);
          if (typed) typed(d);
          harness.pressButton(d, ok ? IDOK : IDCANCEL);
        });
  }
  std::string BoxTexts() const {
    std::string s;
    for (const ShownBox& b : boxes) s += b.text + "|";
    return s;
  }
};

TEST_F(AnnotationTest, ModeInstallsFreehandKeepsTheToolAndMarksThePlane) {
  MouseHandler during = nullptr;
  // The starting values are ones that a passing run does not leave. A failed ASSERT_TRUE in the
  // lambda leaves just the lambda, and the checks below then fail on these values instead of
  // passing by chance.
  short tool = -1, on = -1, off = -1;
  WORD annotated = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              // Tool 4 goes with the rectangle, not with freehand. Turning the mode on installs
              // the freehand handler but must leave this number alone.
              Annotation.tool = 4;
              SendMessage(hWndFrame, WM_COMMAND, 9009, 0);
              // SetMouseHandler returns the handler it replaces, so installing a null one is the
              // way to read which handler command 9009 had put in.
              during = SetMouseHandler(nullptr);
              tool = Annotation.tool;
              on = Annotation.modeOn;
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              annotated = p->Ovl[1].annotated;
              UnlockImageRecord(w);
              SendMessage(hWndFrame, WM_COMMAND, 6025, 0);
              off = Annotation.modeOn;
              CloseImages();
            }),
            0);
  EXPECT_EQ(during, &FreehandToolHandler);
  EXPECT_EQ(tool, 4) << "the stored tool survives";
  EXPECT_EQ(on, 1);
  EXPECT_EQ(annotated, 1);
  EXPECT_EQ(off, 0);
}

TEST_F(AnnotationTest, PlanesCycleAndNeedAnImage) {
  std::vector<short> planes;
  short without = 0;
  ASSERT_EQ(Run("", [&] {
              ASSERT_TRUE(OpenGrey());
              // Reset left plane 1 current, so four steps give 2, 3, 0 and 1: after 3 the count
              // wraps to 0, and the fourth step is back at the start.
              for (int i = 0; i < 4; ++i) planes.push_back(NextAnnotationOverlay());
              CloseImages();
              ActiveImageWindow = HWND();
              without = NextAnnotationOverlay();
            }),
            0);
  EXPECT_EQ(planes, (std::vector<short>{2, 3, 0, 1}));
  EXPECT_EQ(without, -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Internal Error: Unable to lock the image structure.");
}

TEST_F(AnnotationTest, TheCursorStaysWhereThePenStaysInside) {
  struct Out {
    RECT clip, client;
  };
  std::vector<Out> out;
  ASSERT_EQ(Run("", [&] {
              // The image is larger than the window in both directions and is then scrolled by one
              // line each way. That way the client area shows nothing but image, and the image's
              // own edges cannot limit the cursor.
              HWND w = OpenGrey(400, 300);
              ASSERT_TRUE(w);
              MoveWindow(w, 10, 10, 200, 150, TRUE);
              SendMessage(w, WM_HSCROLL, SB_LINEDOWN, 0);
              SendMessage(w, WM_VSCROLL, SB_LINEDOWN, 0);
              harness.runUntilIdle();
              for (short index : {0, 1, 2}) {
                Pen(index);
                Out o;
                o.clip = GetAnnotationClipRect(w, Annotation.penWidth);
                GetClientRect(w, &o.client);
                // The clip rectangle is in screen coordinates, so the client area is brought there
                // too before the two are compared.
                ClientRectToScreen(w, &o.client);
                out.push_back(o);
              }
              CloseImages();
            }),
            0);
  ASSERT_EQ(out.size(), 3u);
  // Half of each pen width, rounded down: widths 1, 5 and 9 give 0, 2 and 4. A 9 pixel pen centred
  // 4 pixels from the border still draws wholly inside.
  const int shrink[] = {0, 2, 4};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The image covers the whole client area, which lies inside the MDI
    // client: only the pen's half-width comes off.
    RECT want = out[i].client;
    ShrinkRect(&want, short(shrink[i]));
    EXPECT_TRUE(EqualRect(&out[i].clip, &want))
        << out[i].clip.left << "," << out[i].clip.top << "," << out[i].clip.right << ","
        << out[i].clip.bottom << " want " << want.left << "," << want.top << "," << want.right
        << "," << want.bottom;
  }
}

TEST_F(AnnotationTest, FreehandPolylinesOpenClosedAndDragged) {
  struct Case {
    const char* name;
    bool shift;
    bool drag;
  };
  const Case cases[] = {{"open", false, false}, {"closed", true, false}, {"dragged", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The boxes recorded for one case would still be there in the next, so the list is emptied
    // before each run.
    boxes.clear();
    // Bit and Bits return -1 when there is no plane, so -2 is used to mark a value that was not
    // read.
    int firstOnly = -2, corner = -2, end = -2, closing = -2, middle = -2;
    RECT clip{}, want{};
    short x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    WORD locks = 1;
    ASSERT_EQ(Run("", [&] {
                HWND w = OpenGrey();
                ASSERT_TRUE(w);
                Use(&FreehandToolHandler, 0);
                if (c.drag) {
                  Down(w, 10, 10);
                  firstOnly = Bits(w, 1);
                  // The clip is read while the figure is open, since it is given back when the
                  // figure ends. It has to match the rectangle that GetAnnotationClipRect works
                  // out for the one pixel pen.
                  clip = RECT{};
                  GetClipCursor(&clip);
                  want = GetAnnotationClipRect(w, 1);
                  Move(w, 30, 10);  // the button is held: a point
                  Move(w, 30, 30);
                  Up(w, 30, 30);
                } else {
                  Click(w, 10, 10);
                  firstOnly = Bits(w, 1);
                  GetClipCursor(&clip);
                  want = GetAnnotationClipRect(w, 1);
                  Click(w, 30, 10);
                  Click(w, 30, 30);
                }
                if (c.shift) harness.keyDown(VK_SHIFT);
                // The right button ends the polyline, and with Shift held it also joins the last
                // point to the first. Shift must therefore be down before this click and be
                // released after it.
                Click(w, 30, 30, Harness::Button::Right);
                if (c.shift) harness.keyUp(VK_SHIFT);
                corner = Bit(w, 1, 30, 10);
                // Two bits are added so that one number checks both: 2 is reached only if both are
                // set, and a missing plane would give -2.
                end = Bit(w, 1, 10, 10) + Bit(w, 1, 30, 30);
                middle = Bit(w, 1, 20, 10) + Bit(w, 1, 30, 20);
                // The points are (10, 10), (30, 10) and (30, 30). Pixel (20, 20) lies on the line
                // from the last back to the first and on neither of the drawn segments, so it is
                // set just when the polyline is closed.
                closing = Bit(w, 1, 20, 20);
                GetOverlayExtent(1, &x0, &x1, &y0, &y1);
                locks = LockCount(w) + PlaneLocks(w, 1);
                ExpectNothingHeld();
                CloseImages();
              }),
              0);
    EXPECT_EQ(firstOnly, 0) << "the first point draws nothing";
    EXPECT_TRUE(EqualRect(&clip, &want));
    EXPECT_EQ(corner, 1);
    EXPECT_EQ(end, 2) << "both ends of the segments";
    EXPECT_EQ(middle, 2);
    EXPECT_EQ(closing, c.shift ? 1 : 0);
    // From (10..30, rows 10..30 from the top) grown by the pen width.
    EXPECT_EQ(x0, 9);
    EXPECT_EQ(x1, 31);
    // The extent counts rows from the bottom. The lowest point, y = 30, is row 48 - 1 - 30 = 17
    // and the margin of 1 makes it 16; the highest, y = 10, is row 37 and becomes 38.
    EXPECT_EQ(y0, kHeight - 1 - 30 - 1);
    EXPECT_EQ(y1, kHeight - 1 - 10 + 1);
    EXPECT_EQ(locks, 0);
    EXPECT_TRUE(boxes.empty()) << BoxTexts();
  }
}

TEST_F(AnnotationTest, LinesRectanglesAndEllipsesDrawTheirOutlines) {
  struct Case {
    const char* name;
    MouseHandler handler;
    short tool, pen;
    POINT from, to;
    std::vector<POINT> set, clear;
    // A right side of -1 marks a case whose box is not compared; the two cases with the 9 pixel
    // pen use it and rely on single pixels. There the pen reaches 4 pixels to each side, so a top
    // side at y = 10 covers rows 6 to 14, and row 16 must be clear.
    RECT box;  // the set bits' box, when right >= 0
  };
  const Case cases[] = {
      {"diagonal line snaps vertical", &HVLineToolHandler, 1, 0, {10, 10}, {30, 30},
       {{10, 20}, {10, 30}}, {{30, 30}, {20, 20}}, {10, 10, 10, 30}},
      {"horizontal line", &HVLineToolHandler, 1, 0, {10, 10}, {40, 14},
       {{25, 10}, {40, 10}}, {{40, 14}}, {10, 10, 40, 10}},
      {"rectangle pen 1", &RectangleToolHandler, 4, 0, {10, 10}, {40, 30},
       {{25, 10}, {25, 30}, {10, 20}, {40, 20}}, {{25, 20}, {25, 11}, {45, 20}}, {10, 10, 40, 30}},
      {"rectangle pen 9", &RectangleToolHandler, 4, 2, {10, 10}, {40, 30},
       {{25, 10}, {25, 14}, {25, 6}, {14, 20}}, {{25, 20}, {25, 16}}, {-1, -1, -1, -1}},
      {"ellipse pen 1", &EllipseToolHandler, 3, 0, {10, 10}, {40, 30},
       {{25, 10}, {25, 30}, {10, 20}, {40, 20}}, {{25, 20}, {11, 11}}, {10, 10, 40, 30}},
      {"ellipse pen 9", &EllipseToolHandler, 3, 2, {10, 10}, {40, 30},
       {{25, 10}, {25, 30}}, {{25, 20}}, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    std::vector<int> set, clear;
    RECT box{};
    WORD locks = 1;
    ASSERT_EQ(Run("", [&] {
                HWND w = OpenGrey();
                ASSERT_TRUE(w);
                Pen(c.pen);
                Use(c.handler, c.tool);
                Drag(w, c.from, c.to);
                // The pixels are read before CloseImages, while the window and its plane still
                // exist. The results are kept in vectors and compared after the run.
                for (POINT p : c.set) set.push_back(Bit(w, 1, p.x, p.y));
                for (POINT p : c.clear) clear.push_back(Bit(w, 1, p.x, p.y));
                box = BitBox(w, 1);
                locks = LockCount(w) + PlaneLocks(w, 1);
                ExpectNothingHeld();
                CloseImages();
              }),
              0);
    EXPECT_EQ(set, std::vector<int>(c.set.size(), 1));
    EXPECT_EQ(clear, std::vector<int>(c.clear.size(), 0));
    if (c.box.right >= 0) {
      EXPECT_EQ(box.left, c.box.left);
      EXPECT_EQ(box.top, c.box.top);
      EXPECT_EQ(box.right, c.box.right);
      EXPECT_EQ(box.bottom, c.box.bottom);
    }
    EXPECT_EQ(locks, 0);
    EXPECT_TRUE(boxes.empty()) << BoxTexts();
  }
}

TEST_F(AnnotationTest, RubberBandsDrawnTwiceLeaveTheScreenAsItWas) {
  bool changed = false, restored = false, idle = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              harness.runUntilIdle();
              const auto before = harness.windowImage(w);
              // No button has been pressed yet, so this call must not draw. Without that check a
              // band left over from a move without a figure would go unnoticed.
              TrackRubberBox(w, POINT{30, 30}, 0);
              idle = harness.windowImage(w) == before;
              Use(&RectangleToolHandler, 4);
              Down(w, 10, 10);
              harness.runUntilIdle();
              const auto pressed = harness.windowImage(w);
              TrackRubberBox(w, POINT{30, 30}, 0);
              changed = harness.windowImage(w) != pressed;
              // Back at the pressed point the band has no size. The earlier band must have been
              // taken off the screen completely for the picture to equal the one taken right after
              // the press.
              TrackRubberBox(w, POINT{10, 10}, 0);
              restored = harness.windowImage(w) == pressed;
              // The button was pressed but is not released in this test, so the figure is still
              // open and has to be ended by hand before the check that nothing is held. The null
              // window stands for no particular window.
              AbandonAnnotationFigure(HWND());
              ExpectNothingHeld();
              CloseImages();
            }),
            0);
  EXPECT_TRUE(idle) << "no figure: no band";
  EXPECT_TRUE(changed);
  EXPECT_TRUE(restored);
}

TEST_F(AnnotationTest, ArrowsGetTheirHeadAndZeroLengthIsRefused) {
  std::vector<int> head;
  int shaft = -1, beyond = -1;
  HGLOBAL refused = HGLOBAL(1);
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              Use(&ArrowToolHandler, 2);
              Drag(w, {10, 24}, {40, 24});
              shaft = Bit(w, 1, 25, 24);
              // The barbs end at (31, 21) and (31, 27), their last pixels left out.
              head = {Bit(w, 1, 32, 21), Bit(w, 1, 32, 27), Bit(w, 1, 36, 23) + Bit(w, 1, 36, 22),
                      Bit(w, 1, 36, 25) + Bit(w, 1, 36, 26)};

              beyond = Bit(w, 1, 41, 24);
              ExpectNothingHeld();
              // The first arrow left plane 1 in place. The arrow without length is tried on plane
              // 2, which does not exist yet, so that the test can tell whether the plane made at
              // the press is removed again.
              Annotation.currentPlane = 2;
              Down(w, 20, 20);
              Up(w, 20, 20);
              refused = Plane(w, 2);
              ExpectNothingHeld();
              CloseImages();
            }),
            0);
  EXPECT_EQ(shaft, 1);
  // The upper barb runs from (40, 24) towards (31, 21) and passes x = 36 at y = 22.67, so either
  // row 22 or row 23 may hold the pixel depending on rounding. The two bits are added, and a sum
  // of 1 accepts either one but not both. The lower barb is checked the same way with rows 25 and
  // 26.
  EXPECT_EQ(head, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(beyond, 0);
  EXPECT_EQ(refused, HGLOBAL()) << "the plane made for the refused arrow is gone";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Zero length arrow");
}

TEST_F(AnnotationTest, GridsCoverThePlaneAndNeedCellsOverTwoPixels) {
  std::vector<int> lines, gaps;
  int narrow = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              Use(&GridToolHandler, 9);
              // The drag sets both the cell and the origin: 10 wide and 5 high, with lines through
              // (20, 20) carried on to the edges of the plane.
              Drag(w, {20, 20}, {30, 25});
              // Verticals at 20 +- 10k, horizontals at 20 +- 5k.
              for (int x : {0, 10, 20, 30, 40, 50, 60}) lines.push_back(Bit(w, 1, x, 2));
              // Column 3 lies on no vertical line, so a bit found here comes from a horizontal
              // one. The verticals are read in row 2 for the same reason, as it lies on no
              // horizontal line.
              for (int y : {0, 5, 10, 15, 20, 25, 30, 35, 40, 45}) lines.push_back(Bit(w, 1, 3, y));
              gaps = {Bit(w, 1, 5, 2), Bit(w, 1, 63, 2), Bit(w, 1, 3, 47), Bit(w, 1, 41, 36)};
              ExpectNothingHeld();
              Annotation.currentPlane = 2;
              // The cell is 2 wide and 10 high. One side that is not above 2 is enough for a
              // refusal, even though the other is large.
              Drag(w, {20, 20}, {22, 30});
              narrow = Bits(w, 2);
              ExpectNothingHeld();
              CloseImages();
            }),
            0);
  EXPECT_EQ(lines, std::vector<int>(lines.size(), 1));
  EXPECT_EQ(gaps, (std::vector<int>{0, 0, 0, 0}));
  // The count must be 0 and not -1, so the refused grid leaves an empty plane behind. This differs
  // from the arrow without length, whose plane is removed.
  EXPECT_EQ(narrow, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Grid spacing must be larger than 2 pixels");
}

TEST_F(AnnotationTest, TextLandsAtThePressedPixelAtAnyZoom) {
  struct Case {
    const char* name;
    std::string typed;
    bool ok;
    double zoom;
  };
  // Ten characters more than the 80 that the test expects to be kept, so the text has to be cut.
  const std::string longText(90, 'W');
  const Case cases[] = {
      {"typed", "Cell A-1", true, 1.0},
      {"at most 80 characters", longText, true, 1.0},
      {"Cancel", "Cell A-1", false, 1.0},
      {"zoom 2 reset first", "Cell A-1", true, 2.0},
  };
  // Filled by the first case and compared in the last, so the case at zoom 1 must stay ahead of
  // the one at zoom 2.
  RECT reference{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    std::string text;
    int bits = -1;
    RECT box{};
    double zoomAfter = 0;
    ASSERT_EQ(Run("", [&] {
                HWND w = OpenGrey(kWidth, kHeight, c.zoom);
                ASSERT_TRUE(w);
                Use(&TextToolHandler, 6);
                AnswerText(c.typed, c.ok);
                // Image pixel (8, 6) from the top, at the window's zoom.
                Click(w, int(8 * c.zoom), int(6 * c.zoom));
                text = Annotation.text;
                bits = Bits(w, 1);
                box = BitBox(w, 1);
                LPIMAGEPRIVDATA p = LockImageRecord(w);
                zoomAfter = p->zoom;
                UnlockImageRecord(w);
                CloseImages();
              }),
              0);
    EXPECT_EQ(zoomAfter, 1.0);
    if (!c.ok) {
      EXPECT_EQ(text, "");
      EXPECT_EQ(bits, 0) << "the empty text draws nothing";
      continue;
    }
    EXPECT_EQ(text, c.typed.substr(0, 80));
    EXPECT_GT(bits, 0);
    EXPECT_GE(box.left, 8);
    EXPECT_GE(box.top, 6);
    // The text starts at the clicked pixel, but its first set bit may lie a little further in
    // because of the blank space in the font's cells. The limits allow up to 3 pixels to the right
    // and 7 down.
    EXPECT_LT(box.left, 8 + 4);
    EXPECT_LT(box.top, 6 + 8);
    if (c.typed == "Cell A-1" && c.zoom == 1.0) reference = box;
    if (c.zoom != 1.0) {
      EXPECT_EQ(box.left, reference.left);
      EXPECT_EQ(box.top, reference.top);
    }
    EXPECT_TRUE(boxes.empty()) << BoxTexts();
  }
}

TEST_F(AnnotationTest, FillsFillInsideAndEraseFillsClear) {
  int inside = -1, outside = -1, border = -1, erased = -1, unchanged = -1, before = -1;
  HGLOBAL none = HGLOBAL(1);
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              Use(&RectangleToolHandler, 4);
              Drag(w, {10, 10}, {40, 30});
              Use(&FillToolHandler, 5);
              Click(w, 25, 20);
              inside = Bit(w, 1, 25, 20);
              outside = Bit(w, 1, 45, 20) + Bit(w, 1, 5, 5);
              border = Bit(w, 1, 10, 20);
              Use(&FillToolHandler, 8);
              // The rectangle is filled and (5, 5) is outside it. An erase fill acts on set
              // pixels, so a click on a clear one must leave the whole count as it was.
              Click(w, 5, 5);  // nothing set there
              before = Bits(w, 1);
              Click(w, 25, 20);
              erased = Bits(w, 1);
              Click(w, 25, 20);
              unchanged = Bits(w, 1);
              // Plane 3 does not exist yet, so the erase fill has nothing to find there and must
              // not leave a new plane behind.
              Annotation.currentPlane = 3;
              Click(w, 25, 20);
              none = Plane(w, 3);
              ExpectNothingHeld();
              CloseImages();
            }),
            0);
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(border, 1);
  // The filled rectangle includes its border: columns 10 to 40 are 31 and rows 10 to 30 are 21,
  // together 651 pixels. The later erase fill takes border and inside away in one go, as they then
  // form one connected area.
  EXPECT_EQ(before, 31 * 21) << "an erase fill on clear pixels changes nothing";
  EXPECT_EQ(erased, 0);
  EXPECT_EQ(unchanged, 0);
  EXPECT_EQ(none, HGLOBAL()) << "no plane is left by a fill that found nothing";
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
}

TEST_F(AnnotationTest, FillWithAToolThatIsNoFill) {
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              // Tool 3 belongs to the ellipse. The fill handler must turn it down with a message
              // and before a plane is left in the window.
              Use(&FillToolHandler, 3);
              Click(w, 25, 20);
              EXPECT_EQ(Plane(w, 1), HGLOBAL());
              CloseImages();
            }),
            0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No overlay draw mode set.");
}

TEST_F(AnnotationTest, TheEraserClearsSquaresAndBands) {
  int square = -1, edge = -1, band = -1, bandEdge = -1, kept = -1, outsideBits = -1;
  unsigned beeps = 0;
  WORD locks = 1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              FillPlane(w, 1);
              const int all = kWidth * kHeight;
              Pen(1);
              Use(&EraserToolHandler, 7);
              Click(w, 20, 20);
              // The plane starts full, so the erased pixels are the difference. The 5 pixel pen at
              // (20, 20) clears columns and rows 18 to 22, which is 25 pixels; the neighbours at
              // 23 and 17 must stay set.
              square = all - Bits(w, 1);
              edge = Bit(w, 1, 18, 18) + Bit(w, 1, 22, 22);
              kept = Bit(w, 1, 23, 20) + Bit(w, 1, 20, 17);
              FillPlane(w, 1);
              Drag(w, {10, 34}, {40, 34});
              // A drag clears a band as wide as the pen: around row 34 these are rows 32 to 36,
              // while rows 31 and 37 are kept. The plane was filled again first, so the earlier
              // square does not matter.
              band = Bit(w, 1, 25, 34) + Bit(w, 1, 25, 32) + Bit(w, 1, 25, 36);
              bandEdge = Bit(w, 1, 25, 37) + Bit(w, 1, 25, 31);
              FillPlane(w, 1);
              Pen(2);
              MoveWindow(w, 0, 0, 200, 150, TRUE);
              harness.runUntilIdle();
              const unsigned before = harness.beeps();
              // The click is at x = 67, past the last image column 63. The 9 pixel pen would reach
              // from 63 to 71 and so touch the image, yet the click has to beep and erase nothing
              // because its centre is outside.
              Click(w, kWidth + 3, 20);  // in the client area beside the image
              beeps = harness.beeps() - before;
              outsideBits = Bits(w, 1);
              locks = LockCount(w) + PlaneLocks(w, 1);
              ExpectNothingHeld();
              CloseImages();
            }),
            0);
  EXPECT_EQ(square, 25) << "a full 5 x 5 square";
  EXPECT_EQ(edge, 0);
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(band, 0);
  EXPECT_EQ(bandEdge, 2);
  EXPECT_GE(beeps, 1u);
  EXPECT_EQ(outsideBits, kWidth * kHeight);
  EXPECT_EQ(locks, 0);
}

TEST_F(AnnotationTest, AContextOpenedAndClosedWithoutDrawingLeavesNoPlane) {
  short before = -1, during = -1, after = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              before = CountOverlayPlanes(w, nullptr);
              // Opening the drawing context makes the plane, which is why the count is 1 until the
              // context is closed. Closing it with nothing drawn has to remove the plane again,
              // and the second pair, BeginDibDraw and EndDibDraw, must likewise leave none.
              BeginOverlayDraw();
              during = CountOverlayPlanes(w, nullptr);
              EndOverlayDraw();
              BeginDibDraw();
              EndDibDraw();
              after = CountOverlayPlanes(w, nullptr);
              EXPECT_EQ(LockCount(w), 0);
              CloseImages();
            }),
            0);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(during, 1);
  EXPECT_EQ(after, 0);
}

// Releases after a press outside the image start nothing.
TEST_F(AnnotationTest, AReleaseWithoutAFigureDoesNothing) {
  const MouseHandler handlers[] = {&HVLineToolHandler, &RectangleToolHandler,
                                   &EllipseToolHandler};
  for (MouseHandler h : handlers) {
    unsigned beeps = 0;
    HGLOBAL plane = HGLOBAL(1);
    ASSERT_EQ(Run("", [&] {
                HWND w = OpenGrey(kWidth, kHeight);
                ASSERT_TRUE(w);
                // The window is made larger than the 64 x 48 image so that there is client area
                // beside it to press in.
                MoveWindow(w, 0, 0, 200, 150, TRUE);
                harness.runUntilIdle();
                Use(h, 1);
                const unsigned before = harness.beeps();
                Down(w, 120, 100);  // beside the image
                // The release is inside the image, where it could end a figure. The press started
                // none, so there must be one beep, for the press, and no plane.
                Up(w, 20, 20);
                beeps = harness.beeps() - before;
                plane = Plane(w, 1);
                ExpectNothingHeld();
                CloseImages();
              }),
              0);
    EXPECT_EQ(beeps, 1u);
    EXPECT_EQ(plane, HGLOBAL());
  }
}

TEST_F(AnnotationTest, FailuresEndTheFigure) {
  struct Case {
    const char* name;
    std::string shown;
  };
  // The arrow head without a window DC: the shaft stays.
  int shaft = -1, barb = -1;
  short result = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              Use(&ArrowToolHandler, 2);
              Down(w, 10, 24);
              // The steps of the arrow are called one by one so that the failure can be armed
              // between the shaft and the head. It hits the next GetDC, so an earlier call would
              // spend it on the wrong step.
              AddLinePoint(w, POINT{40, 24}, 0);
              EndRubberLine(w, POINT{40, 24}, 0);
              harness.failNextGetDC();
              result = DrawArrowHead(w, POINT{10, 24}, POINT{40, 24});
              // The figure is still open after the failed head. The release has to end it without
              // a second message, since just one box is expected below.
              Up(w, 40, 24);
              shaft = Bit(w, 1, 25, 24);
              barb = Bit(w, 1, 31, 21);
              ExpectNothingHeld();
              EXPECT_EQ(LockCount(w), 0);
              CloseImages();
            }),
            0);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(shaft, 1);
  EXPECT_EQ(barb, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "There is insufficient memory or resources for this operation.  Please close one or "
            "more applications and try again.");

  // Planes that cannot be made: at the press, and at a first point.
  boxes.clear();
  HGLOBAL pressed = HGLOBAL(1), pointed = HGLOBAL(1);
  int later = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              Use(&FreehandToolHandler, 0);
              {
                // The faults last as long as this block. From the first one on, global allocations
                // fail, so neither the click nor the direct call to AddLinePoint can get a plane.
                // After the block memory is available again and the next polyline must succeed.
                MemoryFaults faults;
                faults.FailFrom(1, FaultHeap::Global);
                Click(w, 10, 10);
                pressed = Plane(w, 1);
                ExpectNothingHeld();
                AddLinePoint(w, POINT{10, 10}, 0);
                pointed = Plane(w, 1);
                ExpectNothingHeld();
              }
              // The next figure on the plane works.
              Click(w, 10, 10);
              Click(w, 30, 10);
              Click(w, 30, 10, Harness::Button::Right);
              later = Bit(w, 1, 20, 10);
              CloseImages();
            }),
            0);
  EXPECT_EQ(pressed, HGLOBAL());
  EXPECT_EQ(pointed, HGLOBAL());
  EXPECT_EQ(later, 1);
  // The plane's own allocation reports first; then each figure's failure
  // once.
  std::vector<std::string> ours;
  // Other boxes shown during the failures are left out; the order of these two messages is part of
  // the check.
  for (const ShownBox& b : boxes)
    if (b.text == "Unable to allocate overlay." || b.text == "Can't display any more overlay planes")
      ours.push_back(b.text);
  EXPECT_EQ(ours, (std::vector<std::string>{"Unable to allocate overlay.",
                                            "Can't display any more overlay planes"}))
      << BoxTexts();
}

TEST_F(AnnotationTest, ModeChangesAndClosedWindowsEndTheFigure) {
  struct Case {
    const char* name;
    MouseHandler handler;
    short tool;
    int how;  // 0 a mode change, 1 the window closed, 2 a press in another window
  };
  const Case cases[] = {
      {"freehand, then F4", &FreehandToolHandler, 0, 0},
      {"freehand, window closed", &FreehandToolHandler, 0, 1},
      {"eraser held, window closed", &EraserToolHandler, 7, 1},
      {"freehand, press in another window", &FreehandToolHandler, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    int kept = -1, later = -1;
    ASSERT_EQ(Run("", [&] {
                HWND first = OpenGrey();
                ASSERT_TRUE(first);
                // The mode is turned on first because it installs the freehand handler itself; the
                // handler of the case is set after it. It also gives command 6025 a mode to turn
                // off.
                if (c.how == 0) SendMessage(hWndFrame, WM_COMMAND, 9009, 0);
                Use(c.handler, c.tool);
                if (c.tool == 7) FillPlane(first, 1);
                // Each case has to stop in the middle of a figure. Two clicks leave a freehand
                // polyline open, while the eraser finishes with its click and is therefore pressed
                // once more and held. The check on AnnotationFigureWindow confirms that a figure
                // is really open before it is interrupted.
                Click(first, 10, 10);
                if (c.tool == 0) {
                  Click(first, 30, 10);
                } else {
                  Down(first, 12, 12);
                }
                EXPECT_NE(AnnotationFigureWindow(), HWND());
                HWND second = HWND();
                if (c.how == 0) {
                  SendMessage(hWndFrame, WM_COMMAND, 6025, 0);
                  kept = Bit(first, 1, 20, 10);
                  ExpectNothingHeld();
                  second = first;
                  // The handler is installed again because the mode has just been turned off, and
                  // the next figure is to show that the same window still accepts drawing.
                  Use(&FreehandToolHandler, 0);
                } else if (c.how == 1) {
                  SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(first)), 0);
                  ExpectNothingHeld();
                  second = OpenGrey();
                  Use(&FreehandToolHandler, 0);
                } else {
                  second = OpenGrey();
                  MoveWindow(second, 100, 0, 100, 80, TRUE);
                  harness.runUntilIdle();
                  kept = Bit(first, 1, 20, 10);
                }
                ASSERT_TRUE(second);
                if (c.how == 2) {
                  // The first window holds the mouse, so the press comes as
                  // another window's message would after Ctrl+F6.
                  RouteImageMouseMessage(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 40));
                  Up(second, 10, 40);
                  // The pixel is read again after the press in the other window, since that press
                  // is what ends the first figure. Its segment from (10, 10) to (30, 10) must
                  // still be there.
                  kept = Bit(first, 1, 20, 10);
                } else {
                  Click(second, 10, 40);
                }
                Click(second, 40, 40);
                Click(second, 40, 40, Harness::Button::Right);
                // Both ways of starting lead to a line from (10, 40) to (40, 40), and this is a
                // pixel near its middle. It shows that an interrupted figure does not block the
                // next one.
                later = Bit(second, 1, 25, 40);
                ExpectNothingHeld();
                CloseImages();
              }),
              0);
    // With the first window closed there is no plane left to read, so `kept` is still -1 in those
    // cases and is not checked.
    if (c.how != 1) {
      EXPECT_EQ(kept, 1) << "what was drawn stays";
    }
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(boxes.empty()) << BoxTexts();
  }
}

}  // namespace

namespace {

TEST_F(AnnotationTest, ScreensOfARubberBandAndTheTextDialog) {
  bool rubber = false, dialog = false;
  std::string whyRubber, whyDialog;
  const std::string data = ANALYSIS_TEST_DATA;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey(160, 120);
              ASSERT_TRUE(w);
              harness.runUntilIdle();
              Use(&RectangleToolHandler, 4);
              Down(w, 30, 20);
              Move(w, 80, 50);
              Move(w, 120, 90);
              harness.runUntilIdle();
              // The picture is taken while the button is still held, as the release would replace
              // the band with the finished rectangle.
              rubber = Harness::matchesPng(harness.windowImage(w),
                                           data + "/annotation_rubber.png", &whyRubber);
              Up(w, 120, 90);
              Use(&TextToolHandler, 6);
              // This runs once the text is typed and before OK is pressed, so the picture shows
              // the filled-in dialog. The references it captures are valid because it is called
              // while the click below is being handled.
              AnswerText("Cell A-1", true, [&](HWND d) {
                harness.runUntilIdle();
                dialog = Harness::matchesPng(harness.windowImage(d),
                                             data + "/annotation_text.png", &whyDialog);
              });
              Click(w, 20, 100);
              CloseImages();
            }),
            0);
  EXPECT_TRUE(rubber) << whyRubber;
  EXPECT_TRUE(dialog) << whyDialog;
}

// --- The Annotation Tools box, pressed with real clicks ---

// A key pressed and released, taken as the program's own loop takes it
// (with its accelerators).
void PressKey(WORD vk) {
  auto& input = w16::user::System().input;
  // The key goes in at the system's input and not as a message to a window. Pump then takes it
  // through the accelerators, which is what turns F6 and F4 into commands.
  input.Key(vk, true);
  input.Key(vk, false);
  Pump();
}

// A real click in the middle of one of the box's buttons.
void ClickBoxButton(Harness& harness, WORD button) {
  // The box must be open, as its handle is used to find the button. Clicking at the button's place
  // on the screen means a button that is covered or moved away would show up in the tests.
  RECT r{};
  GetWindowRect(KBBUTTONWINDOW(AnnotationToolboxHandle(), button), &r);
  harness.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  harness.runUntilIdle();
}

bool BoxButtonDown(WORD button) { return KBGETBUTTONSTATE(AnnotationToolboxHandle(), 2, button) != 0; }

TEST_F(AnnotationTest, F6ShowsTheBoxAtZoomOneAndF4HidesIt) {
  struct Seen {
    bool open = false, freehandDown = false, closedAfter = true;
    MouseHandler handler = nullptr;
    double zoom = 0;
    RECT client{};
    std::string title;
    short tool = -1;
  } seen;
  ASSERT_EQ(Run("", [&] {
              // The message about the zoom depends on this setting. It is put back to 0 at the end
              // of the run, so later runs are not met by an unexpected box.
              SetWordSetting(SettingNoviceWarnings, 1);
              HWND w = OpenGrey(kWidth, kHeight, 2.0);
              ASSERT_TRUE(w);
              UpdateImageMenus();  // the menu item of the key is enabled
              Annotation.tool = 4;
              PressKey(VK_F6);
              seen.open = IsAnnotationToolboxOpen() != 0;
              seen.freehandDown = BoxButtonDown(203);
              // Reading the handler also takes it out, which does no harm here since no figure is
              // drawn before F4.
              seen.handler = SetMouseHandler(nullptr);
              seen.tool = Annotation.tool;
              seen.zoom = *GetZoom(w);
              GetClientRect(w, &seen.client);
              char title[100] = "";
              GetWindowText(w, title, sizeof title);
              seen.title = title;
              PressKey(VK_F4);
              seen.closedAfter = IsAnnotationToolboxOpen() == 0;
              SetWordSetting(SettingNoviceWarnings, 0);
              CloseImages();
            }),
            0);
  ASSERT_EQ(boxes.size(), 1u) << BoxTexts();
  EXPECT_EQ(boxes[0].text,
            "Image annotations may be only performed at a zoom level of 1X.\n\nThe zoom level will "
            "now be automatically changed to magnification one.");
  EXPECT_TRUE(seen.open);
  EXPECT_TRUE(seen.freehandDown);
  EXPECT_EQ(seen.handler, &FreehandToolHandler);
  EXPECT_EQ(seen.tool, 4) << "the stored tool survives";
  EXPECT_DOUBLE_EQ(seen.zoom, 1.0);
  // Sized to the image at zoom 1 (a window is never narrower than its
  // caption needs).
  EXPECT_GE(seen.client.right, kWidth);
  EXPECT_EQ(seen.client.bottom, kHeight);
  EXPECT_EQ(seen.title, "grey.tif (1x)");
  EXPECT_TRUE(seen.closedAfter);
}

TEST_F(AnnotationTest, TheBoxsButtonsChooseTheToolThePlaneAndThePen) {
  struct Seen {
    bool rectangleDown = false, freehandUp = false;
    short tool = -1, plane = -1, penWidth = -1;
    RECT box{};
    int otherPlaneBits = -1;
  } seen;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_TRUE(w);
              SendMessage(hWndFrame, WM_COMMAND, 9009, 0);
              Pump();
              ClickBoxButton(harness, 209);  // rectangle
              // Plane and pen move on one step from what Reset set: plane 1 becomes 2, and the
              // width goes from 1 to 5. The rectangle button sets tool 4.
              ClickBoxButton(harness, 201);  // the next plane
              ClickBoxButton(harness, 202);  // the next pen
              seen.rectangleDown = BoxButtonDown(209);
              seen.freehandUp = !BoxButtonDown(203);
              seen.tool = Annotation.tool;
              seen.plane = Annotation.currentPlane;
              seen.penWidth = Annotation.penWidth;
              Drag(w, POINT{10, 10}, POINT{40, 30});
              seen.box = BitBox(w, 2);
              seen.otherPlaneBits = Bits(w, 1);
              SendMessage(hWndFrame, WM_COMMAND, 6025, 0);
              CloseImages();
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
  EXPECT_TRUE(seen.rectangleDown);
  EXPECT_TRUE(seen.freehandUp) << "the tool buttons are exclusive";
  EXPECT_EQ(seen.tool, 4);
  EXPECT_EQ(seen.plane, 2);
  EXPECT_EQ(seen.penWidth, 5);
  // The rectangle from (10, 10) to (40, 30), its sides 5 pixels wide.
  EXPECT_EQ(seen.box.left, 8);
  EXPECT_EQ(seen.box.top, 8);
  EXPECT_EQ(seen.box.right, 42);
  EXPECT_EQ(seen.box.bottom, 32);
  EXPECT_EQ(seen.otherPlaneBits, -1) << "nothing in the first plane";
}

// Every tool once, on four planes with the three pens, chosen on the box
// with real clicks; the screen shows the figures and the box beside the image.
TEST_F(AnnotationTest, AFigureOfEachToolWithTheBoxBesideTheImage) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(Run("", [&] {
              HWND w = HWND();
              ASSERT_TRUE(CreateImageWindowFromDib(NewGreyDib(320, 240, [](int, int) { return 160; }),
                                                   0, 1.0, nullptr, "C:\\IMAGES\\grey.tif", &w));
              // The whole screen is compared with a stored picture, so this caption is set to a
              // fixed text.
              SetWindowText(hWndDW, "Data 1");
              SendMessage(hWndFrame, WM_COMMAND, 9009, 0);
              Pump();
              // First plane, pen 1: a freehand polyline, a line and an arrow.
              Click(w, 20, 20);
              Click(w, 70, 30);
              Click(w, 40, 70);
              Click(w, 40, 70, Harness::Button::Right);
              // The polyline needs no button, since the mode starts with freehand. From here on
              // the tool is picked on the box: 208 is the line, 206 the arrow, 209 the rectangle,
              // 210 the ellipse, 211 the fill, 212 the erase fill, 204 the eraser, 207 the grid
              // and 205 the text; 201 and 202 step to the next plane and pen.
              ClickBoxButton(harness, 208);
              Drag(w, {90, 20}, {160, 24});
              ClickBoxButton(harness, 206);
              Drag(w, {180, 20}, {240, 60});
              // Second plane, pen 5: a rectangle filled inside, an ellipse.
              ClickBoxButton(harness, 201);
              ClickBoxButton(harness, 202);
              ClickBoxButton(harness, 209);
              Drag(w, {20, 100}, {100, 160});
              ClickBoxButton(harness, 210);
              Drag(w, {120, 100}, {200, 160});
              ClickBoxButton(harness, 211);
              // The click is inside the rectangle from (20, 100) to (100, 160), whose outline
              // stops the fill before it reaches the ellipse on the same plane.
              Click(w, 60, 130);
              // Third plane, pen 9: a line cut by the eraser; an erase fill
              // of a second line.
              ClickBoxButton(harness, 201);
              ClickBoxButton(harness, 202);
              ClickBoxButton(harness, 208);
              Drag(w, {220, 110}, {300, 110});
              Drag(w, {220, 150}, {300, 150});
              ClickBoxButton(harness, 212);
              // The point is on the second line, at y = 150. The erase fill removes that whole
              // line, while the first, at y = 110, is not connected to it and stays.
              Click(w, 260, 150);
              ClickBoxButton(harness, 204);
              // The eraser goes straight down across the first line. At 9 pixels wide it clears
              // columns 256 to 264, which leaves a gap in the middle of the line.
              Drag(w, {260, 95}, {260, 125});
              // Fourth plane, pen 1 again: a wide grid and the text.
              ClickBoxButton(harness, 201);
              ClickBoxButton(harness, 202);
              ClickBoxButton(harness, 207);
              // The cell is the distance between the two points, 160 by 225 pixels, so only a few
              // lines fit on the 320 x 240 image.
              Drag(w, {310, 10}, {150, 235});
              ClickBoxButton(harness, 205);
              AnswerText("Cell A-1", true);
              Click(w, 200, 190);
              harness.runUntilIdle();
              // The screen is taken before command 6025 and CloseImages, as the box and the
              // figures have to be visible in it.
              screen = harness.screenshot();
              SendMessage(hWndFrame, WM_COMMAND, 6025, 0);
              CloseImages();
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(screen, std::string(ANALYSIS_TEST_DATA) + "/annotation_figures.png",
                                  &why))
      << why;
}

}  // namespace
