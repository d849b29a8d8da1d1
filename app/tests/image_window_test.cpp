// Image windows: the exported procedure, creation from DIBs, titles,
// painting through the image palette, scrolling, zoom and closing.
#include "pexal_fixture.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>

#include <pictal.h>
#include <pixor.h>
#include <analysis.h>

#include <cmath>
#include <fstream>
#include <random>

namespace {

using w16::testing::Harness;

// Compares addresses instead of just asking that the name is found: GetProcAddress must lead to
// ImageWindowProc itself, so a wrapper exported under the same name would fail here. The second
// lookup pins the other half, that the C++ name is not exported.
TEST(ImageWindowExport, TheProcedureIsExportedAsWndproc) {
  HMODULE program = GetModuleHandle("PEXAL");
  ASSERT_TRUE(program);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(program, "WNDPROC")),
            reinterpret_cast<void*>(&ImageWindowProc));
  EXPECT_EQ(GetProcAddress(program, "ImageWindowProc"), nullptr)
      << "known to other modules only by its export name";
}

// Returns the caption as the window holds it at this moment, cut at 199 characters. The buffer
// starts empty, so a window without a title gives an empty string.
std::string Title(HWND w) {
  char text[200] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

// The lock count is only part of what GlobalFlags returns, so the mask strips the other flags. The
// tests expect 0 after an operation: a Lock without its Unlock shows up here as 1 or more.
WORD LockCount(HGLOBAL h) { return WORD(GlobalFlags(h) & GMEM_LOCKCOUNT); }

// The 64 x 48 test pattern: 16 colours in bands with a diagonal of colour 15.
int Pattern(int x, int y) { return x == y ? 15 : (x / 4 + y / 12) % 15; }

// Returns a null window when the creation fails, so callers test the handle and not a BOOL. After
// a successful call the tests leave the DIB to the window and do not free it themselves.
HWND Open(HGLOBAL dib, const char* path = "C:\\IMAGES\\cells.tif", WORD flags = 0,
          double zoom = 1.0) {
  HWND w = HWND();
  if (!CreateImageWindowFromDib(dib, flags, zoom, nullptr, path, &w)) return HWND();
  return w;
}


// Used as the condition of whenIdle: the action paired with it runs once a dialog is up.
bool IsDialogUp() { return w16::testing::activeDialog() != HWND(); }

// The window's client area from its image: (x, y) in client coordinates.
COLORREF ClientPixel(HWND w, const std::vector<uint8_t>& image, int x, int y) {
  RECT wr;
  GetWindowRect(w, &wr);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  return Harness::pixel(image, x + origin.x - wr.left, y + origin.y - wr.top);
}

class ImageWindowTest : public PexalTest {};

// Opens four windows side by side, then destroys them all, and checks that the globals
// ImageWindowCount and ActiveImageWindow follow. The values are gathered inside the lambda while
// the windows exist and compared after Run has returned.
TEST_F(ImageWindowTest, DibsOfOneFourAndEightBitsOpenAndCountedWindowsFollowThem) {
  struct Case {
    int bits;
    WORD flags;
  };
  const Case cases[] = {{1, 0}, {4, 0}, {8, 0}, {8, IMAGE_OPEN_ICONIC}};
  std::vector<std::string> titles;
  std::vector<int> iconic, usage, locks, counts;
  int countAfter = -1;
  // Starts as a handle that is not null, so the later comparison with a null window can succeed
  // only if the lambda really stored the value. countAfter starts at -1 for the same reason.
  HWND activeAfter = HWND(1);
  UINT greyed = 0;
  ASSERT_EQ(Run("", [&] {
              std::vector<HWND> windows;
              for (const Case& c : cases) {
                // The colour count follows the depth up to 4 bits: 1 << 1 = 2 colours for 1 bit
                // and 1 << 4 = 16 for 4 bits. The 8-bit cases also use 16.
                HWND w = Open(NewTestDib(16, 8, c.bits, 1 << (c.bits < 4 ? c.bits : 4)),
                              "C:\\IMAGES\\cells.tif", c.flags);
                // An ASSERT in here returns from the lambda and not from the test, so the code
                // after Run still executes and may find the vectors shorter than expected.
                ASSERT_TRUE(w);
                windows.push_back(w);
                titles.push_back(Title(w));
                iconic.push_back(IsIconic(w) ? 1 : 0);
                counts.push_back(ImageWindowCount);
                EXPECT_EQ(ActiveImageWindow, w);
                // The pointer is good only between LockImageRecord and UnlockImageRecord. Keep the
                // pair together: the lock count taken a few lines below must be back at 0.
                LPIMAGEPRIVDATA p = LockImageRecord(w);
                usage.push_back(p->colorUsage);
                EXPECT_TRUE(p->hpal && p->hdib && p->hbi && p->paintable);
                EXPECT_EQ(p->width, 16);
                EXPECT_EQ(p->height, 8);
                UnlockImageRecord(w);
                // Word 0 of the window's extra bytes holds the handle of its image record, the
                // same block that LockImageRecord works on.
                locks.push_back(LockCount(HGLOBAL(GetWindowWord(w, 0))));
              }
              // WM_MDIDESTROY destroys the child directly, without the WM_CLOSE that would ask
              // about unsaved changes. The windows stay open until this loop so that the count can
              // climb from 1 to 4 first.
              for (HWND w : windows) SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
              countAfter = ImageWindowCount;
              activeAfter = ActiveImageWindow;
              // The menu state has to be read inside the lambda, after the last window has gone
              // and while the program's menu still exists. 3006 is the zoom-in command and stands
              // here for the image items.
              greyed = GetMenuState(hMainMenu, 3006, MF_BYCOMMAND);
            }),
            0);
  // Checked before the loop indexes the vectors, which would read past their ends had the lambda
  // not filled them.
  ASSERT_TRUE(ran);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(titles[i], "cells.tif (1x)") << "an untitled image shows its name as it is";
    EXPECT_EQ(iconic[i], cases[i].flags ? 1 : 0);
    EXPECT_EQ(usage[i], 1) << "the display DIB holds palette indices";
    EXPECT_EQ(locks[i], 0);
    EXPECT_EQ(counts[i], int(i) + 1);
  }
  EXPECT_EQ(countAfter, 0);
  EXPECT_EQ(activeAfter, HWND());
  EXPECT_TRUE(greyed & MF_GRAYED) << "the image items are greyed with the last window gone";
}

// Both results start as TRUE and the count as -1, so the checks hold only when the two calls were
// made and returned FALSE. A refused call must also leave the window count at 0.
TEST_F(ImageWindowTest, NullAndDeepDibsAreRefused) {
  BOOL nullDib = TRUE, deepDib = TRUE;
  int count = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = HWND();
              nullDib = CreateImageWindowFromDib(HGLOBAL(), 0, 1.0, nullptr, "a.tif", &w);
              HGLOBAL deep = NewTestDib(4, 4, 8, 0);
              // The DIB is built as an ordinary 8-bit one and its header is then changed to claim
              // 24 bits. The pixel data does not match that claim, so the refusal has to come from
              // the header before any pixel is used.
              auto* bi = static_cast<LPBITMAPINFOHEADER>(GlobalLock(deep));
              bi->biBitCount = 24;
              GlobalUnlock(deep);
              deepDib = CreateImageWindowFromDib(deep, 0, 1.0, nullptr, "a.tif", &w);
              // A refused DIB still belongs to the caller, in contrast to one that was opened, so
              // it is freed here.
              GlobalFree(deep);
              count = ImageWindowCount;
            }),
            0);
  EXPECT_FALSE(nullDib);
  EXPECT_FALSE(deepDib);
  EXPECT_EQ(count, 0);
  // Other boxes may have come up earlier in the run, so the last two are taken, in the order of
  // the two calls. rfind with position 0 compares the beginning only, as more text may follow the
  // fixed words.
  ASSERT_GE(boxes.size(), 2u);
  const std::string unspecified = "An unspecified internal error";
  EXPECT_EQ(boxes[boxes.size() - 2].text.rfind(unspecified, 0), 0u);
  EXPECT_EQ(boxes.back().text.rfind(unspecified, 0), 0u);
}

// Covers the three shapes of the zoom text: whole numbers as they are, fractions with two decimals
// and no leading zero. So 0.5 becomes .50 and 0.0625 becomes .06.
TEST_F(ImageWindowTest, TitlesShowTheZoomAndUpperCaseOnlyTheShownName) {
  const double zooms[] = {16, 1, 0.5, 0.0625};
  const char* const wanted[] = {"CELLS.TIF (16x)", "CELLS.TIF (1x)", "CELLS.TIF (.50x)",
                                "CELLS.TIF (.06x)"};
  std::vector<std::string> titles;
  std::string path;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              ASSERT_TRUE(w);
              // The titled flag is what turns the shown name to upper case; with it off, the same
              // path gives "cells.tif (1x)". It is set once and holds for all four zooms.
              SetImageWindowInfo(w, 1, IWI_TITLED);
              for (double z : zooms) {
                LPIMAGEPRIVDATA p = LockImageRecord(w);
                // Writing the zoom straight into the record bypasses the zoom commands and changes
                // nothing on the screen, so the title has to be updated by an explicit call. The
                // record is unlocked before that call.
                p->zoom = z;
                UnlockImageRecord(w);
                UpdateImageWindowTitle(w);
                titles.push_back(Title(w));
              }
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              path = p->path;
              UnlockImageRecord(w);
            }),
            0);
  for (size_t i = 0; i < std::size(zooms); ++i) EXPECT_EQ(titles[i], wanted[i]);
  EXPECT_EQ(path, "C:\\IMAGES\\cells.tif") << "the record's path keeps its case";
}

// At zoom 1 with nothing scrolled, client pixel (x, y) must show image pixel (x, y), so all 64 x
// 48 = 3072 pixels are compared by colour. A wrong palette, an offset or a picture upside down
// would each give mismatches.
TEST_F(ImageWindowTest, ThePictureIsDrawnThroughTheImagePalette) {
  std::vector<uint8_t> image;
  HWND w = HWND();
  std::string why;
  int wrong = 0;
  ASSERT_EQ(Run("", [&] {
              w = Open(NewTestDib(64, 48, 4, 16, &Pattern));
              ASSERT_TRUE(w);
              // WM_PAINT normally waits until the queue is empty. UpdateWindow paints at once, so
              // the picture is there when the window image is taken on the next line.
              UpdateWindow(w);
              image = harness.windowImage(w);
              for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                  if (ClientPixel(w, image, x, y) != TestDibColour(Pattern(x, y))) ++wrong;
            }),
            0);
  EXPECT_EQ(wrong, 0) << "pixels not in the image's colour";
}

// Scroll positions count zoomed pixels, not image pixels: at zoom 4, position 8 hides two image
// columns. Client column 3 then shows image column (3 + 8) / 4 = 2.
TEST_F(ImageWindowTest, ScrollingAtZoomFourShowsTheShiftedImage) {
  int wrong = 0, h = -1, v = -1, hMax = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(64, 48, 4, 16, &Pattern), "C:\\IMAGES\\cells.tif", 0, 4.0);
              ASSERT_TRUE(w);
              // The window must be smaller than the zoomed image, 256 x 192, or there would be
              // nothing to scroll. 200 x 150 leaves a range in both directions.
              MoveWindow(w, 0, 0, 200, 150, TRUE);
              SendMessage(w, WM_HSCROLL, SB_THUMBPOSITION, 8);
              SendMessage(w, WM_VSCROLL, SB_THUMBPOSITION, 9);  // truncated to the step: 8
              UpdateWindow(w);
              h = GetScrollPos(w, SB_HORZ);
              v = GetScrollPos(w, SB_VERT);
              int lo;
              GetScrollRange(w, SB_HORZ, &lo, &hMax);
              std::vector<uint8_t> image = harness.windowImage(w);
              RECT rc;
              GetClientRect(w, &rc);
              // The step of 3 shares no factor with the zoom of 4, so the samples fall on all four
              // offsets within a zoomed pixel and would catch edges that are off by one. The
              // second condition ends the loop where the image ends.
              for (int y = 0; y < rc.bottom && (y + v) / 4 < 48; y += 3)
                for (int x = 0; x < rc.right && (x + h) / 4 < 64; x += 3) {
                  // py is the row counted from the bottom, as a DIB stores it. With y = 0 and v =
                  // 8 it is 47 - 2 = 45, and 47 - 45 gives row 2 from the top again, which is what
                  // Pattern takes.
                  const int px = (x + h) / 4, py = 47 - (y + v) / 4;
                  // The pattern's y runs from the top: row py from the bottom.
                  if (ClientPixel(w, image, x, y) != TestDibColour(Pattern(px, 47 - py))) ++wrong;
                }
              // The range is never left.
              for (int i = 0; i < 100; ++i) SendMessage(w, WM_HSCROLL, SB_PAGEDOWN, 0);
              // A hundred pages go far beyond the 256 zoomed columns, so the position must have
              // been held at the upper end of the range.
              EXPECT_EQ(GetScrollPos(w, SB_HORZ), hMax);
              // The thumb position travels as a signed 16-bit value. -50 must end at the lower
              // limit 0 and not be read as the large unsigned number 65486.
              SendMessage(w, WM_HSCROLL, SB_THUMBTRACK, LPARAM(short(-50)));
              EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
            }),
            0);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(v, 8);
  EXPECT_GT(hMax, 0);
  EXPECT_EQ(wrong, 0);
}

// Tries many sizes, zooms, scroll positions and update rectangles, and requires that the source
// rectangle lies within the image; a blit reading outside it would touch memory beyond the pixels.
// 40 images at 9 zooms with 10 rectangles each make 3600 cases.
TEST_F(ImageWindowTest, BlitRectanglesStayInsideTheImage) {
  int outside = 0, cases = 0;
  RECT widened{};
  ASSERT_EQ(Run("", [&] {
              // The seed is fixed, and the standard defines the sequence of mt19937, so a failing
              // case comes back on the next run.
              std::mt19937 rng(31);
              const double zooms[] = {0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16};
              for (int round = 0; round < 40; ++round) {
                // Sizes run from 1 to 4096, which includes images narrower than one screen pixel
                // at the smallest zooms: 10 columns at 0.0625 come to 0.6 of a pixel. One bit per
                // pixel keeps even the largest image at 2 MB.
                const int W = 1 + int(rng() % 4096), H = 1 + int(rng() % 4096);
                HWND w = Open(NewTestDib(W, H, 1, 2));
                ASSERT_TRUE(w) << W << "x" << H;
                for (double z : zooms) {
                  LPIMAGEPRIVDATA p = LockImageRecord(w);
                  p->zoom = z;
                  UnlockImageRecord(w);
                  // The zoom was written straight into the record, so the scroll ranges still
                  // belong to the former zoom. They must be worked out again before positions are
                  // drawn from them.
                  UpdateScrollRanges(w);
                  int hlo, hhi, vlo, vhi;
                  GetScrollRange(w, SB_HORZ, &hlo, &hhi);
                  GetScrollRange(w, SB_VERT, &vlo, &vhi);
                  for (int k = 0; k < 10; ++k) {
                    // Without a range hhi is 0 and the position must be 0. For a real range the
                    // modulus is hhi + 1, so that the far end itself is tried too. FALSE spares
                    // the redrawing of the bar.
                    SetScrollPos(w, SB_HORZ, hhi ? int(rng() % (hhi + 1)) : 0, FALSE);
                    SetScrollPos(w, SB_VERT, vhi ? int(rng() % (vhi + 1)) : 0, FALSE);
                    RECT r;
                    // The rectangle is never inverted, but it can be empty and can reach far
                    // outside the client area; the results must stay in bounds for those as well.
                    r.left = int(rng() % 2000);
                    r.top = int(rng() % 2000);
                    r.right = r.left + int(rng() % 2000);
                    r.bottom = r.top + int(rng() % 2000);
                    int x, y, dx, dy, sx, sy, sdx, sdy;
                    const WORD result =
                        ComputeImageBlitRects(w, &r, &x, &y, &dx, &dy, &sx, &sy, &sdx, &sdy);
                    ++cases;
                    // Sizes may be 0, when nothing of the image falls into the rectangle, but not
                    // negative. The sums test the far edges: a source ending exactly at W or H is
                    // still allowed.
                    if (result || dx < 0 || dy < 0 || sdx < 0 || sdy < 0 || sx < 0 || sy < 0 ||
                        sx + sdx > W || sy + sdy > H) {
                      ++outside;
                      ADD_FAILURE() << W << "x" << H << " z " << z << " h " << GetScrollPos(w, SB_HORZ)
                                    << " v " << GetScrollPos(w, SB_VERT) << " r " << r.left << ","
                                    << r.top << "," << r.right << "," << r.bottom << " -> " << result
                                    << " " << x << "," << y << "," << dx << "," << dy << " src " << sx
                                    << "," << sy << "," << sdx << "," << sdy;
                    }
                  }
                }
                // Each round destroys its window, so the images do not pile up over the 40 rounds.
                SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
              }
              // At zoom 4 an update rectangle is widened to whole zoomed pixels.
              HWND w = Open(NewTestDib(64, 48, 8, 16), "C:\\IMAGES\\cells.tif", 0, 4.0);
              // At zoom 4 the edges move outwards to multiples of 4: 5 goes down to 4 and 10 goes
              // up to 12. The blit thus covers two whole zoomed pixels each way, columns 1 and 2
              // of the image, and no pixel is drawn in part.
              RECT r{5, 5, 10, 10};
              int x, y, dx, dy, sx, sy, sdx, sdy;
              ComputeImageBlitRects(w, &r, &x, &y, &dx, &dy, &sx, &sy, &sdx, &sdy);
              widened = RECT{x, y, x + dx, y + dy};
            }),
            0);
  EXPECT_EQ(outside, 0) << "of " << cases;
  EXPECT_EQ(widened.left, 4);
  EXPECT_EQ(widened.top, 4);
  EXPECT_EQ(widened.right, 12);
  EXPECT_EQ(widened.bottom, 12);
}

// The image is 100 rows high, so at zoom 2 it fills client rows 0 to 199. Client y = 0 is then
// image row 99, and y = 199 is 199 / 2 = 99 rows further down, which is row 0.
TEST_F(ImageWindowTest, CoordinatesCountRowsFromTheBottom) {
  POINT top{}, bottom{};
  BOOL inTop = FALSE, inBottom = FALSE;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(50, 100, 8, 16), "C:\\IMAGES\\cells.tif", 0, 2.0);
              // Tall enough that client row 199 is visible, so both points lie on the image
              // without scrolling.
              MoveWindow(w, 0, 0, 150, 260, TRUE);
              SetScrollPos(w, SB_VERT, 0, FALSE);
              inTop = ClientToImagePixel(w, POINT{0, 0}, &top);
              inBottom = ClientToImagePixel(w, POINT{0, 199}, &bottom);
            }),
            0);
  // The return values matter as much as the points: both points start at zero, so an untouched
  // bottom point would already have the row expected of it.
  EXPECT_TRUE(inTop);
  EXPECT_TRUE(inBottom);
  EXPECT_EQ(top.y, 99);
  EXPECT_EQ(bottom.y, 0);
}

// 3007 makes the image smaller and 3006 larger. With steps of a factor of two, four lead from 1
// down to 0.0625 and eight from there up to 16; six and ten are sent, so the surplus ones must
// have no effect.
TEST_F(ImageWindowTest, ZoomStopsAtItsLimits) {
  std::vector<std::string> titles;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(32, 32, 8, 16));
              for (int i = 0; i < 6; ++i) SendMessage(w, WM_COMMAND, 3007, 0);
              titles.push_back(Title(w));
              for (int i = 0; i < 10; ++i) SendMessage(w, WM_COMMAND, 3006, 0);
              titles.push_back(Title(w));
            }),
            0);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], "cells.tif (.06x)");
  EXPECT_EQ(titles[1], "cells.tif (16x)");
}

// Closes the same window three times, with Cancel, Yes and No as the answers. The first two must
// keep the window, or the next close would have nothing to act on.
TEST_F(ImageWindowTest, ClosingAModifiedImageAsksAndAFailedSaveKeepsIt) {
  bool keptOnCancel = false, keptOnFailedSave = false, goneOnNo = false, unlocked = false;
  size_t before = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              // Boxes are counted from here, so that the final check sees exactly one question for
              // each of the three closes.
              before = boxes.size();
              // Yes runs Save As for the untitled image: cancelled here.
              answers = {IDCANCEL, IDYES, IDNO};
              // Has to be registered before the message is sent. The Save As dialog runs its own
              // message loop inside SendMessage, so code after the call could not reach it.
              harness.whenIdle(&IsDialogUp, [] { w16::testing::cancelDialog(); });
              SendMessage(w, WM_CLOSE, 0, 0);
              Pump();
              keptOnCancel = IsWindow(w);
              SendMessage(w, WM_CLOSE, 0, 0);
              Pump();
              keptOnFailedSave = IsWindow(w);
              // The close was given up halfway, after the record had been used for the question
              // and for the save. A lock left behind on that path would show here.
              unlocked = LockCount(HGLOBAL(GetWindowWord(w, 0))) == 0;
              SendMessage(w, WM_CLOSE, 0, 0);
              Pump();
              goneOnNo = !IsWindow(w);
            }),
            0);
  EXPECT_TRUE(keptOnCancel);
  EXPECT_TRUE(keptOnFailedSave) << "the image is not lost when it was not saved";
  EXPECT_TRUE(unlocked);
  EXPECT_TRUE(goneOnNo);
  ASSERT_EQ(boxes.size(), before + 3);
  EXPECT_EQ(boxes[before].text,
            "The image 'C:\\IMAGES\\cells.tif' or its calibration information has changed or has "
            "never been saved.  Do you wish to save it?");
}

// The overlays are indexed from 0, so Ovl[4] is the fifth and Ovl[3] the fourth. A change in the
// fifth alone lets the window close without a box; a change in the fourth brings up the question.
TEST_F(ImageWindowTest, OnlyOverlaysOneToFourAskToBeSaved) {
  bool fifthClosed = false;
  std::string asked;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              p->Ovl[4].modified = 1;
              UnlockImageRecord(w);
              const size_t before = boxes.size();
              SendMessage(w, WM_CLOSE, 0, 0);
              // Both halves are needed: the window has gone and no box was added. before also
              // serves the second window, since nothing should have come up in between.
              fifthClosed = !IsWindow(w) && boxes.size() == before;
              w = Open(NewTestDib(8, 8, 8, 16));
              p = LockImageRecord(w);
              p->Ovl[3].modified = 1;
              UnlockImageRecord(w);
              answers = {IDNO};
              SendMessage(w, WM_CLOSE, 0, 0);
              Pump();
              // back() on an empty vector is undefined, so the text is taken only when a box has
              // been added; otherwise asked stays empty and the comparison fails in the ordinary
              // way.
              if (boxes.size() > before) asked = boxes.back().text;
            }),
            0);
  EXPECT_TRUE(fifthClosed);
  EXPECT_EQ(asked,
            "One or more overlays for the image 'C:\\IMAGES\\cells.tif' have changed.  Do you "
            "wish to save this image?");
}

// Closing the frame asks about the images first, and a single Cancel there must stop the whole
// close: both the frame and the image window have to be alive afterwards.
TEST_F(ImageWindowTest, CancelAtTheFramesCloseKeepsTheProgramRunning) {
  bool stillRunning = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              answers = {IDCANCEL};
              SendMessage(hWndFrame, WM_CLOSE, 0, 0);
              Pump();
              stillRunning = IsWindow(hWndFrame) && IsWindow(w);
              // The image is marked as unchanged again, so that no further question about it comes
              // up when the program is closed later on.
              SetImageWindowInfo(w, 0, IWI_MODIFIED);
            }),
            0);
  EXPECT_TRUE(stillRunning);
}

// The pixel values of a DIB, row by row from the top.
std::vector<int> Pixels(HGLOBAL dib) {
  std::vector<int> v;
  BITMAPINFOHEADER bi{};
  DIBINFO(dib, &bi);
  for (int y = int(bi.biHeight) - 1; y >= 0; --y)
    for (int x = 0; x < int(bi.biWidth); ++x) v.push_back(int(GETDIBPIXEL(dib, x, y)));
  return v;
}

// The colours the pixels show, row by row from the top.
std::vector<COLORREF> Colours(HGLOBAL dib) {
  std::vector<COLORREF> v;
  BITMAPINFOHEADER bi{};
  DIBINFO(dib, &bi);
  auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
  auto* table = reinterpret_cast<RGBQUAD*>(bytes + bi.biSize);
  for (int i : Pixels(dib)) v.push_back(RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
  GlobalUnlock(dib);
  return v;
}

// Three saves in a row: Save for an image that has a file, Save As with a chosen name, and Save As
// cancelled. Files are read back with LOADFILEBITMAP and compared by colour, which tests the
// content and not merely the return value.
TEST_F(ImageWindowTest, SaveWritesTheFileAndSaveAsAsksForTheName) {
  std::vector<COLORREF> shown, titledBack, asBack;
  // The start values are the opposite of what is expected, 1 where 0 must come and 0 where an
  // error must come, so a command that did not run cannot pass.
  WORD titled = 1, as = 1, cancelled = 0;
  int modified = -1, locks = -1, modifiedAfterCancel = -1;
  std::string title, pathAfterCancel;
  ASSERT_EQ(Run("", [&] {
              HGLOBAL dib = NewTestDib(64, 48, 8, 16, &Pattern);
              // Taken before Open, because from then on the DIB belongs to the window.
              shown = Colours(dib);
              HWND w = Open(dib, "C:\\PATTERN.BMP");
              SetImageWindowInfo(w, 1, IWI_TITLED);
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              // No action is registered for a dialog here: with the titled flag set, 1003 writes
              // to the known path without asking. The result 0 means the file was saved, and the
              // modified flag is cleared with it.
              titled = WORD(SendMessage(w, WM_COMMAND, 1003, 0));
              modified = short(GetImageWindowInfo(w, IWI_MODIFIED));
              char name[256] = "C:\\PATTERN.BMP";
              WORD message = 0;
              if (HGLOBAL back = LOADFILEBITMAP(name, nullptr, &message, 0)) {
                titledBack = Colours(back);
                GlobalFree(back);
              }
              harness.whenIdle(&IsDialogUp, [] { w16::testing::chooseFile("C:\\COPY.BMP"); });
              as = WORD(SendMessage(w, WM_COMMAND, 1004, 0));
              title = Title(w);
              char copy[256] = "C:\\COPY.BMP";
              if (HGLOBAL back = LOADFILEBITMAP(copy, nullptr, &message, 0)) {
                asBack = Colours(back);
                GlobalFree(back);
              }
              // Marked as modified again, since the saves have cleared the flag. A cancelled Save
              // As must leave it set, and must leave the path of the last successful save in
              // place.
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              harness.whenIdle(&IsDialogUp, [] { w16::testing::cancelDialog(); });
              cancelled = WORD(SendMessage(w, WM_COMMAND, 1004, 0));
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              pathAfterCancel = p->path;
              modifiedAfterCancel = p->modified;
              UnlockImageRecord(w);
              // Read after the balanced unlock above, so anything over 0 comes from one of the
              // save commands.
              locks = LockCount(HGLOBAL(GetWindowWord(w, 0)));
              SetImageWindowInfo(w, 0, IWI_MODIFIED);
            }),
            0);
  EXPECT_EQ(titled, 0);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(titledBack, shown) << "the file shows the image's colours";
  EXPECT_EQ(as, 0);
  EXPECT_EQ(asBack, shown);
  EXPECT_EQ(title, "COPY.BMP (1x)");
  EXPECT_NE(cancelled, 0);
  EXPECT_EQ(pathAfterCancel, "c:\\copy.bmp") << "the name as the file dialog gave it";
  EXPECT_EQ(modifiedAfterCancel, 1);
  EXPECT_EQ(locks, 0);
}

// Yes leads to Save As because the image has no file yet, and cancelling that dialog must count as
// a cancelled close. Otherwise the only copy of the image would be destroyed.
TEST_F(ImageWindowTest, YesThenCancelInTheSaveDialogKeepsTheWindow) {
  bool kept = false;
  int locks = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              answers = {IDYES};
              harness.whenIdle(&IsDialogUp, [] { w16::testing::cancelDialog(); });
              SendMessage(w, WM_CLOSE, 0, 0);
              Pump();
              kept = IsWindow(w) != FALSE;
              // The window's words can be read only while it exists. If it has gone, locks keeps
              // its -1 and the last check fails too.
              if (kept) {
                locks = LockCount(HGLOBAL(GetWindowWord(w, 0)));
                SetImageWindowInfo(w, 0, IWI_MODIFIED);
              }
            }),
            0);
  EXPECT_TRUE(kept) << "an untitled image is not lost when its Save As is cancelled";
  EXPECT_EQ(locks, 0);
}

// At zoom 4 an arrow key moves by 4, one image pixel. The window of 150 x 120 is smaller than the
// zoomed 256 x 192, so both bars have room for the moves.
TEST_F(ImageWindowTest, KeysScrollByTheZoomStepAndPageByHalfTheClient) {
  struct Step {
    WORD vk;
    int bar;
  };
  int afterPage = -1, afterDown = -1, afterRight = -1, afterHome = -1, clientHeight = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(64, 48, 8, 16), "C:\\IMAGES\\cells.tif", 0, 4.0);
              MoveWindow(w, 0, 0, 150, 120, TRUE);
              RECT rc;
              GetClientRect(w, &rc);
              // The page depends on the client height, which varies with the sizes of caption and
              // bars, so it is measured and not assumed.
              clientHeight = rc.bottom;
              SendMessage(w, WM_KEYDOWN, VK_NEXT, 0);
              Pump();
              afterPage = GetScrollPos(w, SB_VERT);
              SendMessage(w, WM_KEYDOWN, VK_DOWN, 0);
              SendMessage(w, WM_KEYUP, VK_DOWN, 0);
              Pump();
              afterDown = GetScrollPos(w, SB_VERT);
              SendMessage(w, WM_KEYDOWN, VK_RIGHT, 0);
              SendMessage(w, WM_KEYDOWN, VK_RIGHT, 0);
              Pump();
              afterRight = GetScrollPos(w, SB_HORZ);
              SendMessage(w, WM_KEYDOWN, VK_HOME, 0);
              Pump();
              afterHome = GetScrollPos(w, SB_HORZ);
              EXPECT_EQ(SendMessage(w, WM_KEYDOWN, 'A', 0), 0) << "other keys are swallowed";
            }),
            0);
  // A page is half the client height plus one, cut down to a multiple of the zoom. With a height
  // of 97 it is 48 + 1 = 49, then 49 / 4 * 4 = 48.
  EXPECT_EQ(afterPage, (clientHeight / 2 + 1) / 4 * 4);
  EXPECT_EQ(afterDown, afterPage + 4);
  // Two presses of the right key at 4 each; VK_HOME then takes the horizontal position back to 0.
  EXPECT_EQ(afterRight, 8);
  EXPECT_EQ(afterHome, 0);
}

// Replaces a 32 x 32 image by one of 16 x 16 and expects the new window to take over the
// rectangle, path, zoom and both flags. The size of the image must not alter the size of the
// window.
TEST_F(ImageWindowTest, AReplacedWindowKeepsItsPlaceAndTheOldOneGoesQuietly) {
  bool oldGone = false;
  int modified = -1, titled = -1, count = -1;
  RECT before{}, after{};
  std::string title;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(32, 32, 8, 16), "C:\\IMAGES\\cells.tif", 0, 2.0);
              SetImageWindowInfo(w, 1, IWI_TITLED);
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              MoveWindow(w, 20, 10, 120, 100, TRUE);
              GetWindowRect(w, &before);
              const size_t boxesBefore = boxes.size();
              EXPECT_EQ(ReplaceImageWindow(w, NewTestDib(16, 16, 8, 16)), 0);
              // The old image was marked as modified, so an ordinary close would have asked.
              // Replacing it must not, because the new window carries the flag on.
              oldGone = !IsWindow(w) && boxes.size() == boxesBefore;
              // ReplaceImageWindow returns a status and not the window, so the new one is found
              // through the global, which must already point to it.
              HWND fresh = ActiveImageWindow;
              GetWindowRect(fresh, &after);
              modified = short(GetImageWindowInfo(fresh, IWI_MODIFIED));
              titled = short(GetImageWindowInfo(fresh, IWI_TITLED));
              title = Title(fresh);
              count = ImageWindowCount;
              SetImageWindowInfo(fresh, 0, IWI_MODIFIED);
            }),
            0);
  EXPECT_TRUE(oldGone);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(titled, 1);
  EXPECT_EQ(title, "CELLS.TIF (2x)");
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(EqualRect(&before, &after));
}

// Steps through the ways to an answer: with the warnings off the call agrees without asking, with
// them on the user's Yes or No decides, and a grey image passes without a question.
TEST_F(ImageWindowTest, ColourImagesAskBeforeGreyOperationsWhenWarningsAreOn) {
  BOOL off = FALSE, grey = FALSE, yes = FALSE, no = TRUE;
  ASSERT_EQ(Run("", [&] {
              HWND colour = Open(NewTestDib(8, 8, 8, 16));
              SetWordSetting(SettingNoviceWarnings, 0);
              off = ConfirmColorImageOperation(colour);
              SetWordSetting(SettingNoviceWarnings, 1);
              // Exactly two answers, one for each question about the colour image. The call for
              // the grey image comes after both are used up.
              answers = {IDYES, IDNO};
              yes = ConfirmColorImageOperation(colour);
              no = ConfirmColorImageOperation(colour);
              HWND mono = Open(NewTestDib(8, 8, 1, 2, [](int x, int) { return x & 1; }));
              // The colour table is changed in the image's own DIB while its window is open. Black
              // and white have equal red, green and blue, which makes the image count as grey
              // whatever table the test DIB came with.
              auto* bytes = static_cast<BYTE*>(GlobalLock(HGLOBAL(WORD(GetImageWindowInfo(mono, IWI_HBI)))));
              auto* table = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
              table[0] = RGBQUAD{0, 0, 0, 0};
              table[1] = RGBQUAD{255, 255, 255, 0};
              GlobalUnlock(HGLOBAL(WORD(GetImageWindowInfo(mono, IWI_HBI))));
              grey = ConfirmColorImageOperation(mono);
            }),
            0);
  EXPECT_TRUE(off);
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
  EXPECT_TRUE(grey) << "a grey image is not asked about";
}

// compareWithPng gives an empty string for a match and a description otherwise, which the checks
// below then print. The three pictures cover plain painting, zoom with scrolling, and the icon.
TEST_F(ImageWindowTest, ScreenshotsMatchTheReviewedReferences) {
  std::string zoom1, zoom4, icon;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(64, 48, 4, 16, &Pattern));
              UpdateWindow(w);
              zoom1 = Harness::compareWithPng(harness.windowImage(w),
                                              PEXAL_TEST_DATA "/image_zoom1.png");
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              p->zoom = 4.0;
              UnlockImageRecord(w);
              UpdateImageWindowTitle(w);
              MoveWindow(w, 0, 0, 200, 150, TRUE);
              SendMessage(w, WM_HSCROLL, SB_THUMBPOSITION, 8);
              SendMessage(w, WM_VSCROLL, SB_THUMBPOSITION, 8);
              // The zoom was set behind the window's back, so what is on the screen may still be
              // at the old scale. Invalidating the whole client area makes UpdateWindow repaint
              // all of it.
              InvalidateRect(w, nullptr, TRUE);
              UpdateWindow(w);
              zoom4 = Harness::compareWithPng(harness.windowImage(w),
                                              PEXAL_TEST_DATA "/image_zoom4_scrolled.png");
              // The worksheet window would cover the top of the icon row.
              MoveWindow(hWndDW, 300, 0, 300, 200, TRUE);
              ShowWindow(w, SW_MINIMIZE);
              // Lets the messages that follow from minimizing be handled before the icon is
              // painted and captured.
              Pump();
              UpdateWindow(w);
              icon = Harness::compareWithPng(harness.windowImage(w),
                                             PEXAL_TEST_DATA "/image_icon.png");
            }),
            0);
  EXPECT_EQ(zoom1, "");
  EXPECT_EQ(zoom4, "");
  EXPECT_EQ(icon, "");
}

// Sends WM_SETCURSOR with different hit codes and notes how far each one scrolls the window. The
// steps are of one pixel at zoom 1. With both counters at 0, the same hit code must not move
// anything.
TEST_F(ImageWindowTest, TheBorderScrollsOnlyWhileMeasuringAndAnnotating) {
  struct Case {
    int hit;
    bool counters;
    int dh, dv;  // steps expected
  };
  // The pointer rests on the window's vertical bar, outside the client area.
  const Case cases[] = {
      {HTVSCROLL, true, 1, 0}, {HTHSCROLL, true, 0, -1}, {HTCAPTION, true, 0, 1},
      {HTGROWBOX, true, 1, 1},  {HTCLIENT, true, 0, 0},   {HTVSCROLL, false, 0, 0},
      {HTLEFT, true, 1, 0},    {HTMENU, true, 0, 0},
  };
  std::vector<std::pair<int, int>> moved;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(200, 200, 8, 16));
              MoveWindow(w, 0, 0, 120, 110, TRUE);
              RECT rc;
              GetClientRect(w, &rc);
              // A point two pixels to the right of the client area, halfway down, turned into
              // screen coordinates because SetCursorPos expects those.
              POINT bar{rc.right + 2, rc.bottom / 2};
              ClientToScreen(w, &bar);
              for (const Case& c : cases) {
                // Both counters are set together, so the cases tell "measuring and annotating"
                // from "neither", but not one of the two from the other.
                MeasurementPointCount = AnnotationDrawingCount = c.counters ? 1 : 0;
                SetCursorPos(bar.x, bar.y);
                PostMessage(w, WM_NULL, 0, 0);
                Pump();
                // Set after Pump, so that scrolling caused by the messages handled there is wiped
                // out. Starting from 4 and not from 0 leaves room for a step back: from 0, a step
                // of -1 would be held at the limit and look like none.
                SetScrollPos(w, SB_HORZ, 4, FALSE);
                SetScrollPos(w, SB_VERT, 4, FALSE);
                // The low word carries the hit code and the high word the mouse message, as
                // Windows sends them. The code comes from the case and need not match where the
                // pointer really is.
                SendMessage(w, WM_SETCURSOR, WPARAM(WORD(w)), MAKELPARAM(c.hit, WM_MOUSEMOVE));
                moved.push_back({GetScrollPos(w, SB_HORZ) - 4, GetScrollPos(w, SB_VERT) - 4});
              }
              // The counters are globals and not part of the window, so they would outlast it if
              // they were not reset.
              MeasurementPointCount = AnnotationDrawingCount = 0;
            }),
            0);
  ASSERT_EQ(moved.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].hit);
    EXPECT_EQ(moved[i].first, cases[i].dh);
    EXPECT_EQ(moved[i].second, cases[i].dv);
  }
}

// The image of 100 x 60 at zoom 2 needs a client area of 200 x 120, and the command must enlarge
// the 90 x 80 window to exactly that. The command sits in the window's system menu.
TEST_F(ImageWindowTest, OptimizeWindowSizeFitsTheWindowToTheZoomedImage) {
  UINT beforeMaximize = 0;
  RECT client{};
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(100, 60, 8, 16), "C:\\IMAGES\\cells.tif", 0, 2.0);
              MoveWindow(w, 10, 10, 90, 80, TRUE);
              HMENU sys = GetSystemMenu(w, FALSE);
              // Looks for Maximize and notes the item just above it. beforeMaximize stays 0 if
              // Maximize is missing or is the first item, and the check then fails.
              for (int i = 0; i < GetMenuItemCount(sys); ++i)
                if (GetMenuItemID(sys, i) == SC_MAXIMIZE && i > 0)
                  beforeMaximize = GetMenuItemID(sys, i - 1);
              SendMessage(w, WM_SYSCOMMAND, IDM_OPTIMIZESIZE, 0);
              Pump();
              GetClientRect(w, &client);
            }),
            0);
  EXPECT_EQ(beforeMaximize, UINT(IDM_OPTIMIZESIZE));
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 120);
}

// Each of the first three cases breaks one condition for restoring: the image is unchanged, has no
// file, or its file does not exist. Each must give its own code. The last part meets all the
// conditions and says No at the question.
TEST_F(ImageWindowTest, RestoreExplainsWhyItCannotAndKeepsTheImageOnNo) {
  struct Case {
    short modified, titled;
    const char* path;
    WORD result;
  };
  std::vector<WORD> results;
  bool keptOnNo = false;
  WORD noResult = 0;
  ASSERT_EQ(Run("", [&] {
              // The file only has to exist, since the cases that name it end before its content is
              // needed. The temporary stream is closed at the end of the statement, so the file is
              // there before the first call.
              std::ofstream(cDrive() + "/SAVED.BMP") << "x";
              const Case cases[] = {{0, 1, "C:\\SAVED.BMP", 22676},
                                    {1, 0, "C:\\SAVED.BMP", 22742},
                                    {1, 1, "C:\\MISSING.BMP", 22678}};
              for (const Case& c : cases) {
                HWND w = Open(NewTestDib(8, 8, 8, 16), c.path);
                SetImageWindowInfo(w, DWORD(c.modified), IWI_MODIFIED);
                SetImageWindowInfo(w, DWORD(c.titled), IWI_TITLED);
                results.push_back(RestoreImage(w));
                EXPECT_EQ(results.back(), c.result);
                SetImageWindowInfo(w, 0, IWI_MODIFIED);
                SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
              }
              HWND w = Open(NewTestDib(8, 8, 8, 16), "C:\\SAVED.BMP");
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              SetImageWindowInfo(w, 1, IWI_TITLED);
              // With this setting on, RestoreImage asks first; No gives 16735, the same code a
              // cancelled save options dialog returns. The window must survive and still count as
              // modified.
              SetWordSetting(SettingConfirmModifications, 1);
              answers = {IDNO};
              noResult = RestoreImage(w);
              keptOnNo = IsWindow(w) && GetImageWindowInfo(w, IWI_MODIFIED) == 1;
              SetImageWindowInfo(w, 0, IWI_MODIFIED);
            }),
            0);
  EXPECT_EQ(results.size(), 3u);
  EXPECT_EQ(noResult, 16735);
  EXPECT_TRUE(keptOnNo);
}

// Takes a snapshot of the five options before the first command and after each one. Seven commands
// therefore give eight entries.
TEST_F(ImageWindowTest, TheDrawingOptionsSwitchAndExcludeEachOther) {
  struct State {
    short update, erase, direct, keep, mode;
  };
  std::vector<State> seen;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              LPIMAGEPRIVDATA q = LockImageRecord(w);
              seen.push_back({q->updateColorsNow, q->eraseAndRedraw, q->renderDirectly,
                              q->keepInMemory, q->backgroundMode});
              UnlockImageRecord(w);
              // 13004 and 13006 are sent in turn to show that each clears the other's option.
              // 13016 comes twice because it switches between two modes and must get back to the
              // first.
              for (WPARAM id : {13004, 13006, 13004, 13005, 13014, 13016, 13016}) {
                SendMessage(w, WM_COMMAND, id, 0);
                LPIMAGEPRIVDATA p = LockImageRecord(w);
                seen.push_back({p->updateColorsNow, p->eraseAndRedraw, p->renderDirectly,
                                p->keepInMemory, p->backgroundMode});
                UnlockImageRecord(w);
              }
            }),
            0);
  ASSERT_EQ(seen.size(), 8u);
  // A copy and not a reference, since erasing the first element moves the others. After that,
  // seen[i] is the state after command number i.
  const State start = seen.front();
  seen.erase(seen.begin());
  EXPECT_EQ(seen[0].update, 1);
  EXPECT_EQ(seen[1].erase, 1);
  EXPECT_EQ(seen[1].update, 0) << "erase-and-redraw clears update-colours";
  EXPECT_EQ(seen[2].update, 1);
  EXPECT_EQ(seen[2].erase, 0) << "and the other way round";
  // These options are compared with the state at the start and not with fixed values, so the test
  // does not depend on their defaults.
  EXPECT_EQ(seen[3].direct, !start.direct);
  EXPECT_EQ(seen[4].keep, !start.keep);
  EXPECT_NE(seen[5].mode, start.mode);
  EXPECT_EQ(seen[6].mode, start.mode);
}


// What came up while a command ran: a message box's text, or a dialog's
// caption (the dialog is cancelled).
struct Popup {
  bool box;
  std::string text;
};

// Registers n handlers, each of which takes one popup, closes it and appends to seen. Modal loops
// then end without help from the test. seen is captured by reference and must outlive the
// handlers.
void CollectPopups(Harness& harness, std::vector<Popup>& seen, int n) {
  for (int i = 0; i < n; ++i)
    harness.whenIdle(
        [] {
          // Waits for a popup proper: the active window must be visible, not the program's frame
          // and not a child window. Without these tests the handler could fire on the frame and
          // try to close it.
          HWND w = GetActiveWindow();
          return w && w != hWndFrame && IsWindowVisible(w) &&
                 !(GetWindowLong(w, GWL_STYLE) & WS_CHILD);
        },
        [&seen] {
          HWND w = GetActiveWindow();
          char text[1024] = "";
          // A control with the id 0xFFFE marks a message box and holds its text. Other dialogs
          // have none, and are recorded by caption instead.
          const bool box = GetDlgItem(w, 0xFFFE) != HWND();
          if (box) GetDlgItemText(w, 0xFFFE, text, sizeof text);
          else GetWindowText(w, text, sizeof text);
          seen.push_back({box, text});
          // Answers No where there is a No button, and OK otherwise. The command is posted, so the
          // box handles it in its own loop after this handler has returned.
          if (box) PostMessage(w, WM_COMMAND, GetDlgItem(w, IDNO) ? IDNO : IDOK, 0);
          else EndDialog(w, IDCANCEL);
        });
}

// Fetches the expected text from the program's own string table by number, so that the tests do
// not repeat wordings that may change there.
std::string Text(WORD id) {
  char text[512] = "";
  LoadString(hInst, id, text, sizeof text);
  return text;
}

// Runs 26 commands on one window and compares what each brings up with its kind. Each must return
// 0 and leave no lock on the record, even when it ends at a question or a refusal.
TEST_F(ImageWindowTest, ImageCommandsAreHandledAndLeaveTheRecordUnlocked) {
  enum Kind { kQuiet, kDialog, kNotYet, kNeedsGrey, kDialogWithNotice };
  struct Case {
    WPARAM id;
    Kind kind;
    bool greyOnly;  // asks first about a colour image
    // 0 means that the command has no refusal of its own; if a box appears in place of the dialog,
    // it must then show the general failure text 22823.
    WORD refusal = 0;  // the box of a dialog that refuses a colour image
  };
  const Case cases[] = {
      {2002, kDialog, false, 22731}, {2003, kDialog, false, 22731}, {2005, kDialog, false, 22731},
      {3004, kDialog, false},  {3005, kDialog, true},   {3011, kNotYet, true},
      {3012, kNotYet, false},  {3015, kQuiet, false},
      {3019, kDialog, false, 18033}, {6013, kDialogWithNotice, false},  {6027, kDialog, false},
      {6028, kDialog, false},  {6029, kDialog, false},  {10000, kDialog, true},
      {10004, kDialog, false, 22520}, {10005, kDialog, false, 19010}, {15003, kDialog, false},
      {15004, kDialog, false}, {15005, kDialog, false}, {15007, kQuiet, false},
      {15010, kQuiet, false},  {15011, kQuiet, false},  {6040, kQuiet, false},
      {6020, kDialog, false},  {6021, kNeedsGrey, false},
      // Last: the conversion replaces the window by a grey one.
      {3014, kQuiet, false},
  };
  struct Seen {
    LRESULT result;
    std::vector<Popup> popups;
    WORD locks;
  };
  std::vector<Seen> seen;
  std::vector<Popup> popups;
  // The cases expect 21 popups at most, 19 commands with up to one and 6013 with two, so 40
  // handlers leave a reserve. Too few would leave a modal dialog open and the run stuck.
  CollectPopups(harness, popups, 40);
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              HGLOBAL record = HGLOBAL(WORD(GetWindowWord(w, 0)));
              // Warnings on and every question answered No: the commands meant
              // for grey images stop at the question.
              SetWordSetting(SettingNoviceWarnings, 1);
              for (const Case& c : cases) {
                // The handlers append to one shared vector, so it is emptied before each command
                // and copied after Pump; the popups are thus tied to the command that raised them.
                popups.clear();
                const LRESULT r = ImageWindowCommand(w, c.id, 0);
                Pump();
                seen.push_back({r, popups, LockCount(record)});
              }
              SetWordSetting(SettingNoviceWarnings, 0);
            }),
            0);
  ASSERT_EQ(seen.size(), std::size(cases));
  const std::string failed = Text(22823), notYet = Text(22543), colour = Text(22810);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Seen& s = seen[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(s.result, 0) << "handled by the window";
    EXPECT_EQ(s.locks, 0);
    // This flag goes before the kind. 3005 is listed as a dialog, for instance, but the handler
    // answers No to the colour question, so its dialog must not appear.
    if (c.greyOnly) {
      ASSERT_EQ(s.popups.size(), 1u);
      EXPECT_EQ(s.popups[0].text, colour) << "nothing runs after No";
      continue;
    }
    switch (c.kind) {
      case kQuiet:
        EXPECT_TRUE(s.popups.empty());
        break;
      case kDialog:
        // A dialog, or the failure box while its template is missing.
        ASSERT_EQ(s.popups.size(), 1u);
        if (s.popups[0].box) {
          EXPECT_EQ(s.popups[0].text, c.refusal ? Text(c.refusal) : failed);
        }
        break;
      case kNotYet:
        // Having no popup at all is accepted too, as is a dialog; only the text of a box is
        // pinned.
        ASSERT_LE(s.popups.size(), 1u);
        if (!s.popups.empty() && s.popups[0].box) {
          EXPECT_EQ(s.popups[0].text, notYet);
        }
        break;
      case kNeedsGrey:
        ASSERT_EQ(s.popups.size(), 1u);
        EXPECT_EQ(s.popups[0].text, Text(19010));
        break;
      case kDialogWithNotice:
        // With the warnings on, the dialog tells what it shows meanwhile.
        ASSERT_EQ(s.popups.size(), 2u);
        // The notice and the dialog may come in either order, so the one that is a box is picked
        // for the comparison.
        EXPECT_EQ(s.popups[0].box ? s.popups[0].text : s.popups[1].text, Text(19021));
        break;
    }
  }
}

// The commands go to the frame with the focus taken away from the image first. The focus must then
// have been moved back by the command itself and not just be left from opening the window.
TEST_F(ImageWindowTest, TaskModeCommandsSetTheModeAndFocusTheImage) {
  struct Case {
    WPARAM id;
    short mode;
  };
  const Case cases[] = {{6025, 2}, {6026, 1}, {9009, 4}, {2008, 5}};
  std::vector<short> modes;
  std::vector<bool> focused;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              for (const Case& c : cases) {
                SetFocus(hWndFrame);
                SendMessage(hWndFrame, WM_COMMAND, c.id, 0);
                Pump();
                modes.push_back(GetTaskMode());
                focused.push_back(GetFocus() == w);
              }
            }),
            0);
  ASSERT_EQ(modes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].id);
    EXPECT_EQ(modes[i], cases[i].mode);
    EXPECT_TRUE(focused[i]);
  }
}

// The ten sizes 6500 to 6509 behave like radio buttons: after each choice the list of checked
// items must hold just that one. The samples include both ends of the range, where a wrong loop
// limit would leave an old mark.
TEST_F(ImageWindowTest, CursorWindowCommandsCheckOneSizeAndOneShape) {
  std::vector<std::vector<UINT>> checkedSizes;
  std::vector<short> shapes;
  std::vector<std::pair<bool, bool>> shapeChecks;
  std::vector<LRESULT> shapeResults;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(8, 8, 8, 16));
              auto checked = [](UINT id) {
                return (GetMenuState(hMainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
              };
              for (UINT id : {6503u, 6500u, 6509u}) {
                SendMessage(hWndFrame, WM_COMMAND, id, 0);
                std::vector<UINT> on;
                for (UINT k = 6500; k <= 6509; ++k)
                  if (checked(k)) on.push_back(k);
                checkedSizes.push_back(on);
              }
              // Sent straight to ImageWindowCommand so that its return value can be seen. 6600
              // stores shape 0 and 6601 stores 1; coming back to 6600 shows that the other mark is
              // removed again.
              for (WPARAM id : {6600, 6601, 6600}) {
                shapeResults.push_back(ImageWindowCommand(w, id, 0));
                shapes.push_back(GetWordSetting(SettingCursorWindowShape));
                shapeChecks.push_back({checked(6600), checked(6601)});
              }
            }),
            0);
  ASSERT_EQ(checkedSizes.size(), 3u);
  EXPECT_EQ(checkedSizes[0], std::vector<UINT>{6503});
  EXPECT_EQ(checkedSizes[1], std::vector<UINT>{6500});
  EXPECT_EQ(checkedSizes[2], std::vector<UINT>{6509});
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes, (std::vector<short>{0, 1, 0}));
  EXPECT_EQ(shapeChecks[0], std::make_pair(true, false));
  EXPECT_EQ(shapeChecks[1], std::make_pair(false, true));
  EXPECT_EQ(shapeChecks[2], std::make_pair(true, false));
  // The shape commands also go on to the default processing.
  EXPECT_EQ(shapeResults, (std::vector<LRESULT>{1, 1, 1}));
}


// Recognizes the dialog by the beginning of its caption, because the image's name follows. With no
// dialog up the caption stays empty and the result is false.
bool SaveOptionsUp() {
  char caption[200] = "";
  HWND d = w16::testing::activeDialog();
  if (d) GetWindowText(d, caption, sizeof caption);
  return std::string(caption).rfind("Image Save Options", 0) == 0;
}

// The counterpart of SaveOptionsUp. The two conditions exclude each other, so actions for both
// dialogs can be registered at once and each waits for its own.
bool FileDialogUp() { return IsDialogUp() && !SaveOptionsUp(); }

// A visible plane in slot 0 of the window's record, a checkerboard.
HGLOBAL AddTestPlane(HWND w, int width, int height) {
  HGLOBAL plane = NewTestDib(width, height, 1, 2, [](int x, int y) { return (x + y) & 1; });
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  p->Ovl[0].plane = plane;
  p->Ovl[0].visible = 1;
  UnlockImageRecord(w);
  return plane;
}

// Copies the whole memory block, header and colour table included, so a later comparison notices
// any change. GlobalSize may exceed the size asked for. A null handle gives an empty vector.
std::vector<BYTE> Bytes(HGLOBAL h) {
  std::vector<BYTE> v;
  if (!h) return v;
  auto* b = static_cast<BYTE*>(GlobalLock(h));
  v.assign(b, b + GlobalSize(h));
  GlobalUnlock(h);
  return v;
}

// Four calls: without planes no dialog comes and 0 is returned; cancelled, it gives 16735;
// accepted with merging, it stores the choices; and for a 4-bit image merging is disabled.
TEST_F(ImageWindowTest, SaveOptionsAskOnlyWithPlanesAndForceSeparatelyBelowEightBits) {
  struct Seen {
    bool shown = false;
    std::string caption;
    bool checked1 = false, enabled1 = false, enabled2 = false, mergeEnabled = false,
         separately = false;
  };
  Seen eight, four;
  WORD none = 1, cancelled = 0, ok = 1;
  short noneSeparately = -1, okSeparately = -1;
  short okFlags[4] = {-1, -1, -1, -1};
  // Builds a handler that notes the state of the controls and then presses a button. 102 and 103
  // are the boxes of the first two planes, 120 is merging and 121 saving separately. The handler
  // keeps a reference to s, so the Seen must outlive it.
  auto look = [](Seen& s, WPARAM button) {
    return [&s, button]() mutable {
      HWND d = w16::testing::activeDialog();
      char caption[200] = "";
      GetWindowText(d, caption, sizeof caption);
      s.shown = true;
      s.caption = caption;
      s.checked1 = IsDlgButtonChecked(d, 102) != 0;
      s.enabled1 = IsWindowEnabled(GetDlgItem(d, 102)) != 0;
      s.enabled2 = IsWindowEnabled(GetDlgItem(d, 103)) != 0;
      s.mergeEnabled = IsWindowEnabled(GetDlgItem(d, 120)) != 0;
      s.separately = IsDlgButtonChecked(d, 121) != 0;
      // 120 is not a closing button but stands for "choose merging, then OK". CheckRadioButton
      // only moves the mark and does not notify the dialog, so WM_COMMAND is sent as well.
      // Changing button is why the lambda is mutable.
      if (button == 120) {
        SendMessage(d, WM_COMMAND, 120, 0);
        CheckRadioButton(d, 120, 121, 120);
        button = IDOK;
      }
      PostMessage(d, WM_COMMAND, button, 0);
    };
  };
  ASSERT_EQ(Run("", [&] {
              SetWordSetting(SettingNoviceWarnings, 1);
              HWND plain = Open(NewTestDib(16, 8, 8, 16), "C:\\IMAGES\\Plain.BMP");
              short flags[4] = {0, 0, 0, 0};
              // No handler is registered for this call, as no dialog may appear. noneSeparately
              // must keep the -1 it came with.
              none = SaveOptionsDialog(plain, &noneSeparately, flags, nullptr);
              HWND w = Open(NewTestDib(16, 8, 8, 16), "C:\\IMAGES\\Cells.BMP");
              AddTestPlane(w, 16, 8);
              harness.whenIdle(&SaveOptionsUp, look(eight, IDCANCEL));
              short separately = 1;
              cancelled = SaveOptionsDialog(w, &separately, flags, nullptr);
              // Writes into the same Seen as the cancelled call, so the checks on eight see the
              // state of this second dialog.
              harness.whenIdle(&SaveOptionsUp, look(eight, 120));
              // Starts at 1, saving separately, so the 0 found afterwards must come from the
              // merging chosen in the dialog.
              okSeparately = 1;
              ok = SaveOptionsDialog(w, &okSeparately, okFlags, nullptr);
              HWND w4 = Open(NewTestDib(16, 8, 4, 16), "C:\\IMAGES\\FOUR.BMP");
              AddTestPlane(w4, 16, 8);
              // Answers the box which tells that overlays of such an image must be saved
              // separately; it comes up while the warnings are on.
              answers = {IDOK};
              harness.whenIdle(&SaveOptionsUp, look(four, IDCANCEL));
              // Asks for merging, which a 4-bit image cannot do; the dialog must show "separately"
              // as checked all the same.
              separately = 0;
              SaveOptionsDialog(w4, &separately, flags, nullptr);
              SetWordSetting(SettingNoviceWarnings, 0);
            }),
            0);
  EXPECT_EQ(none, 0) << "nothing to ask without planes";
  EXPECT_EQ(noneSeparately, -1) << "the caller's choice stands";
  EXPECT_EQ(cancelled, 16735);
  ASSERT_TRUE(eight.shown);
  EXPECT_EQ(eight.caption, "Image Save Options - cells.bmp");
  EXPECT_TRUE(eight.checked1);
  EXPECT_FALSE(eight.enabled2) << "an empty slot cannot be chosen";
  EXPECT_TRUE(eight.mergeEnabled);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(okSeparately, 0);
  EXPECT_EQ(okFlags[0], 1);
  EXPECT_EQ(okFlags[1], 0);
  ASSERT_TRUE(four.shown);
  EXPECT_FALSE(four.mergeEnabled) << "only 8-bit images take overlays in";
  EXPECT_TRUE(four.separately);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find("must be saved separately"), std::string::npos);
}

// Merging burns the plane into the pixels before the file name is known. If the file dialog is
// then cancelled, both the pixels and the plane must be as before; after a real save the plane is
// gone.
TEST_F(ImageWindowTest, ABurntInSaveThatDoesNotHappenPutsThePlaneBack) {
  std::vector<BYTE> planeBefore, planeAfterCancel, pixelsBefore, pixelsAfterCancel;
  WORD cancelled = 0, saved = 1;
  short visibleAfterCancel = 0;
  bool planeAfterSave = true;
  int locks = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open(NewTestDib(16, 8, 8, 16, &Pattern), "C:\\IMAGES\\cells.bmp");
              // Copies of the contents are kept and not the handles, because the program may
              // change or replace the blocks during the save.
              planeBefore = Bytes(AddTestPlane(w, 16, 8));
              pixelsBefore = Bytes(HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI))));
              auto merge = [] {
                HWND d = w16::testing::activeDialog();
                CheckRadioButton(d, 120, 121, 120);
                PostMessage(d, WM_COMMAND, IDOK, 0);
              };
              // Both actions are registered ahead of the command, since the two dialogs follow one
              // another inside the one SendMessage.
              harness.whenIdle(&SaveOptionsUp, merge);
              harness.whenIdle(&FileDialogUp, [] { w16::testing::cancelDialog(); });
              cancelled = WORD(SendMessage(w, WM_COMMAND, 1004, 0));
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              planeAfterCancel = Bytes(p->Ovl[0].plane);
              visibleAfterCancel = p->Ovl[0].visible;
              pixelsAfterCancel = Bytes(p->hbi);
              UnlockImageRecord(w);
              // The actions for the first save have been used up, so the second one needs its own
              // pair, this time with a file name chosen.
              harness.whenIdle(&SaveOptionsUp, merge);
              harness.whenIdle(&FileDialogUp, [] { w16::testing::chooseFile("C:\\BURNT.BMP"); });
              saved = WORD(SendMessage(w, WM_COMMAND, 1004, 0));
              p = LockImageRecord(w);
              planeAfterSave = p->Ovl[0].plane != HGLOBAL();
              UnlockImageRecord(w);
              locks = LockCount(HGLOBAL(WORD(GetWindowWord(w, 0))));
            }),
            0);
  EXPECT_NE(cancelled, 0);
  // The plane's bits come back; its colour table is the overlay code's to set.
  const size_t bits = sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
  // Must stop the test on a difference, as std::equal reads as many bytes from the second vector
  // as the first one has. The comparison starts behind the header and two colours, at byte 40 + 8
  // = 48.
  ASSERT_EQ(planeAfterCancel.size(), planeBefore.size()) << "the overlay is not lost without a file";
  EXPECT_TRUE(std::equal(planeBefore.begin() + bits, planeBefore.end(), planeAfterCancel.begin() + bits));
  EXPECT_EQ(visibleAfterCancel, 1);
  EXPECT_EQ(pixelsAfterCancel, pixelsBefore);
  EXPECT_EQ(saved, 0);
  EXPECT_FALSE(planeAfterSave) << "burnt in, the plane is cleared";
  EXPECT_EQ(locks, 0);
}

}  // namespace

// The windows start with scroll bars, which take room from the client area. After the command the
// client must fit the zoomed image exactly and the bars must be gone. At zoom 0.5, for example, a
// 400 x 240 image needs 200 x 120.
TEST_F(ImageWindowTest, OptimizeWindowSizeDropsTheScrollBarsOfASmallerWindow) {
  struct Case {
    double zoom;
    int W, H;           // the image
    int width, height;  // the window before, smaller than the image in one or both ways
  };
  // The 160 x 40 window is too low and the 60 x 120 one too narrow, so they begin with one bar
  // needed and not two; the others are too small both ways.
  const Case cases[] = {{1.0, 100, 60, 60, 40},   {1.0, 100, 60, 160, 40},
                        {1.0, 100, 60, 60, 120},  {0.5, 400, 240, 120, 80},
                        {2.0, 100, 60, 90, 80},   {3.0, 100, 60, 120, 100}};
  struct Seen {
    bool barsBefore;
    RECT client;
    int hMax, vMax;
    DWORD style;
  };
  std::vector<Seen> seen;
  ASSERT_EQ(Run("", [&] {
              for (const Case& c : cases) {
                HWND w = Open(NewTestDib(c.W, c.H, 8, 16), "C:\\IMAGES\\cells.tif", 0, c.zoom);
                MoveWindow(w, 10, 10, c.width, c.height, TRUE);
                Pump();
                Seen s{};
                // Noted before the command to prove that the case starts out with a bar; otherwise
                // a window that had none would pass the later checks without testing anything.
                s.barsBefore = (GetWindowLong(w, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0;
                SendMessage(w, WM_SYSCOMMAND, IDM_OPTIMIZESIZE, 0);
                Pump();
                GetClientRect(w, &s.client);
                int lo = 0;
                // The lower limit is not looked at, so lo serves both calls. An upper limit of 0
                // means that there is nothing to scroll in that direction.
                GetScrollRange(w, SB_HORZ, &lo, &s.hMax);
                GetScrollRange(w, SB_VERT, &lo, &s.vMax);
                s.style = DWORD(GetWindowLong(w, GWL_STYLE));
                seen.push_back(s);
                SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(w), 0);
              }
            }),
            0);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Seen& s = seen[i];
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.width << " x " << c.height);
    EXPECT_TRUE(s.barsBefore) << "the smaller window scrolls";
    EXPECT_EQ(s.client.right, int(c.W * c.zoom));
    EXPECT_EQ(s.client.bottom, int(c.H * c.zoom));
    EXPECT_EQ(s.hMax, 0) << "nothing is left to scroll";
    EXPECT_EQ(s.vMax, 0);
    // Checked apart from the client size, because GetClientRect leaves the bars out: a window that
    // was made larger but kept its bars could still report the right client area.
    EXPECT_EQ(s.style & (WS_HSCROLL | WS_VSCROLL), 0u) << "the bars are gone";
  }
}
