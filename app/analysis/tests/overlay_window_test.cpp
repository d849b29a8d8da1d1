// Overlay planes of real image windows in the program run in-process: the
// clearing questions, plane creation over a plane, drawing through the
// active image, flood fills and slot numbers contended by two windows.
#include "pexal_fixture.h"

#include <w16/testing/harness.h>

#include <pixor.h>

#include "annotation.h"
#include "image_windows.h"
#include "overlay.h"
#include "overlay_windows.h"
#include "overlay_test_support.h"
#include "settings.h"

#include <string>

namespace {

using w16::testing::Harness;

// The pixels form 8 x 8 tiles whose value is the tile's column plus row, modulo 15, so 15 of the
// 16 colours can occur. Pixel (17, 9), for example, is 2 + 1 = 3. A null window means the creation
// failed. The tests rely on the new window becoming the active image, because CreateOverlayPlane
// takes no window.
HWND Open(int width = 64, int height = 48) {
  HWND w = HWND();
  HGLOBAL dib = NewTestDib(width, height, 8, 16, [](int x, int y) { return (x / 8 + y / 8) % 15; });
  if (!CreateImageWindowFromDib(dib, 0, 1.0, nullptr, "C:\\IMAGES\\cells.tif", &w)) return HWND();
  return w;
}

// What a test reads of a record's slot.
struct SlotView {
  HGLOBAL plane;
  WORD visible, modified;
};

// Copies the fields while the record is locked, so the view still holds the old values after the
// window has gone. The plane in it is only a handle: a later drawing or clearing can leave it
// stale, so bits must be counted before that. The window must be a live image window, as the
// lock's result is used unchecked.
SlotView Slot(HWND w, int n) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  SlotView v{p->Ovl[n].plane, p->Ovl[n].visible, p->Ovl[n].modified};
  UnlockImageRecord(w);
  return v;
}

// Creating a plane leaves it marked as modified, so tests use this to start from an unmarked plane
// or to pick which plane counts as changed.
void SetModified(HWND w, int n, WORD value) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  p->Ovl[n].modified = value;
  UnlockImageRecord(w);
}

// Closes the image windows without the save question the planes' marks
// would ask at the program's close.
constexpr const char kClearAll[] = "Are you sure you wish to clear all of the overlays?";
// The question for a single plane, which ClearOverlays asks when its last argument is FALSE; the
// text above belongs to TRUE.
constexpr const char kDiscard[] =
    "Are you sure you wish to discard any changes made to the overlay?";

class OverlayWindowTest : public PexalTest {};

// Each case starts the program afresh with planes 0 and 2 and differs in the setting, the mark on
// plane 2 and the answer. A refused question must return 16735 and leave both planes; in the other
// three cases the call returns 0 and both planes go. The number of boxes shows whether a question
// was asked at all.
TEST_F(OverlayWindowTest, ClearingAllAsksAtMostOnceAndOnlyForAModifiedPlane) {
  struct Case {
    const char* name;
    short confirm;
    bool modified;  // plane 2 keeps its creation mark
    int answer;     // 0: no question expected
    WORD result;
    bool cleared;
  };
  const Case cases[] = {
      {"No keeps everything", 1, true, IDNO, 16735, false},
      {"Yes clears", 1, true, IDYES, 0, true},
      {"setting off", 0, true, 0, 0, true},
      {"nothing modified", 1, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    answers.clear();
    if (c.answer) answers.push_back(c.answer);
    // Starts at a value no case expects, so a run that never reaches ClearOverlays cannot pass as
    // a success.
    WORD result = 1;
    SlotView after[4] = {};
    ASSERT_EQ(Run("", [&] {
                SetWordSetting(SettingConfirmModifications, c.confirm);
                HWND w = Open();
                ASSERT_TRUE(w);
                ASSERT_EQ(CreateOverlayPlane(0), 0);
                ASSERT_EQ(CreateOverlayPlane(2), 0);
                // Only one plane modified is enough for the one question.
                SetModified(w, 0, 0);
                SetModified(w, 2, c.modified ? 1 : 0);
                result = ClearOverlays(w, 0, TRUE);
                // The slots are copied before CloseImages, which resets every modified mark and
                // destroys the records.
                for (int i = 0; i < 4; ++i) after[i] = Slot(w, i);
                CloseImages();
              }),
              0);
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(boxes[0].text, kClearAll);
      EXPECT_EQ(boxes[0].caption, szCaption);
    }
    for (int i : {0, 2}) {
      EXPECT_EQ(after[i].plane == HGLOBAL(), c.cleared) << i;
      if (c.cleared) {
        EXPECT_EQ(after[i].modified, 1) << "a clear is a change";
      }
    }
    EXPECT_EQ(after[1].modified, 0) << "a slot without a plane is not marked";
  }
}

// The two answers are used in order: the first clear of plane 3 is refused, the second accepted.
// The remaining calls must ask nothing, so any further question would show up in the box count.
// They cover an empty slot, slot 4 just past the user planes, and a window that holds no image.
TEST_F(OverlayWindowTest, ClearingOnePlaneAsksForItsChangesAlone) {
  WORD no = 1, yes = 1, absent = 1, bad = 1, notImage = 1;
  SlotView kept{}, gone{}, other{}, missing{};
  answers = {IDNO, IDYES};
  ASSERT_EQ(Run("", [&] {
              SetWordSetting(SettingConfirmModifications, 1);
              HWND w = Open();
              ASSERT_EQ(CreateOverlayPlane(1), 0);
              ASSERT_EQ(CreateOverlayPlane(3), 0);
              no = ClearOverlays(w, 3, FALSE);
              kept = Slot(w, 3);
              yes = ClearOverlays(w, 3, FALSE);
              gone = Slot(w, 3);
              other = Slot(w, 1);
              absent = ClearOverlays(w, 2, FALSE);
              missing = Slot(w, 2);
              bad = ClearOverlays(w, 4, FALSE);
              notImage = ClearOverlays(hWndFrame, 0, FALSE);
              CloseImages();
            }),
            0);
  EXPECT_EQ(no, 16735);
  EXPECT_TRUE(kept.plane);
  EXPECT_EQ(yes, 0);
  EXPECT_FALSE(gone.plane);
  EXPECT_EQ(gone.modified, 1);
  EXPECT_TRUE(other.plane) << "only the chosen plane goes";
  EXPECT_EQ(absent, 0);
  EXPECT_EQ(missing.modified, 0) << "clearing a plane that does not exist sets nothing";
  // The result is an unsigned WORD, so the error -4 arrives as 65532 and the expected value needs
  // the same cast.
  EXPECT_EQ(bad, WORD(-4)) << "the scratch plane is no user plane";
  EXPECT_EQ(notImage, 22539);
  ASSERT_EQ(boxes.size(), 2u) << "22539 is not shown";
  EXPECT_EQ(boxes[0].text, kDiscard);
  EXPECT_EQ(boxes[1].text, kDiscard);
}

TEST_F(OverlayWindowTest, TheClearMenuEmptiesOnePlaneOrAll) {
  const char* const items[] = {"Overlay 1 (Red)", "Overlay 2 (Green)", "Overlay 3 (Blue)",
                               "Overlay 4 (Yellow)"};
  bool chosen[5] = {};
  bool left[4][4] = {};  // [item][slot]: a plane left after choosing the item
  bool allLeft[4] = {};
  ASSERT_EQ(Run("", [&] {
              SetWordSetting(SettingConfirmModifications, 0);
              HWND w = Open();
              for (int item = 0; item < 4; ++item) {
                for (short n = 0; n < 4; ++n) {
                  // Only the plane cleared in the previous round is made again. Creating over a
                  // plane that is still there would raise the overwrite question, and this test
                  // expects no box.
                  if (!Slot(w, n).plane) {
                    ASSERT_EQ(CreateOverlayPlane(n), 0);
                  }
                }
                chosen[item] = harness.chooseMenu(hWndFrame, {"Overlays", "Clear", items[item]});
                // Recorded per item, so the check after the run can demand that exactly the chosen
                // slot is empty: for item 1, slots 0, 2 and 3 remain.
                for (int n = 0; n < 4; ++n) left[item][n] = Slot(w, n).plane != HGLOBAL();
              }
              chosen[4] = harness.chooseMenu(hWndFrame, {"Overlays", "Clear", "All Overlays"});
              for (int n = 0; n < 4; ++n) allLeft[n] = Slot(w, n).plane != HGLOBAL();
              CloseImages();
            }),
            0);
  for (int item = 0; item < 4; ++item) {
    SCOPED_TRACE(items[item]);
    EXPECT_TRUE(chosen[item]);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(left[item][n], n != item) << n;
  }
  EXPECT_TRUE(chosen[4]);
  for (int n = 0; n < 4; ++n) EXPECT_FALSE(allLeft[n]) << n;
  EXPECT_TRUE(boxes.empty()) << "no question with the setting off";
}

// Slot numbers count from 0 while the question counts from 1, so slot 2 is named as overlay number
// 3. The accepted case must give an empty plane, which is why a point is drawn first: without it a
// plane kept by mistake would also count 0 bits.
TEST_F(OverlayWindowTest, CreatingOverAPlaneAsksWithThePlanesNumber) {
  short declined = 1, accepted = 1, bad = 1, none = 1;
  HGLOBAL first = HGLOBAL(), afterNo = HGLOBAL(), afterYes = HGLOBAL();
  int bitsAfterYes = -1;
  answers = {IDNO, IDYES};
  ASSERT_EQ(Run("", [&] {
              HWND w = Open();
              ASSERT_EQ(CreateOverlayPlane(2), 0);
              first = Slot(w, 2).plane;
              ASSERT_EQ(DrawOverlayPoint(2, 4, 4), 0);
              // Read again because drawing replaces the plane; the handle taken before the point
              // would no longer match the slot.
              first = Slot(w, 2).plane;
              declined = CreateOverlayPlane(2);
              afterNo = Slot(w, 2).plane;
              accepted = CreateOverlayPlane(2);
              afterYes = Slot(w, 2).plane;
              bitsAfterYes = CountBits(afterYes);
              bad = CreateOverlayPlane(5);
              // Destroys the window directly, leaving no active image for the next call. The bits
              // were counted above because the plane cannot be relied on once its window is gone.
              SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
              none = CreateOverlayPlane(0);
              CloseImages();
            }),
            0);
  EXPECT_EQ(declined, 22523);
  EXPECT_EQ(afterNo, first) << "a declined question keeps the plane";
  EXPECT_EQ(accepted, 0);
  EXPECT_TRUE(afterYes);
  EXPECT_EQ(bitsAfterYes, 0);
  EXPECT_EQ(bad, -4);
  EXPECT_EQ(none, -1) << "no image window, nothing shown";
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "You have asked to use overlay number 3, yet that overlay is already being used for "
            "something else.\n\nDo you want to overwrite that overlay with the new overlay?");
}

// Every drawing call is followed at once by a fresh look at the slot, since each one replaces the
// plane. The creation mark is cleared first; it would otherwise hide whether text or a line sets
// the mark.
TEST_F(OverlayWindowTest, LinesMarkThePlaneModifiedAndTextDoesNot) {
  WORD line = 1, text = 1;
  short pixel = 1, pixelBad = 1;
  SlotView afterText{}, afterLine{}, pixelSlot{};
  int lineBits = 0, pointBit = -1, pixelBit = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open();
              ASSERT_EQ(CreateOverlayPlane(0), 0);
              SetModified(w, 0, 0);
              text = DrawOverlayText(0, 2, 40, "Hi");
              afterText = Slot(w, 0);
              // The plane is replaced by each drawing: counted while it lives.
              const int textBits = CountBits(afterText.plane);
              EXPECT_GT(textBits, 0);
              line = DrawOverlayLine(0, 1, 1, 9, 1);
              afterLine = Slot(w, 0);
              // The text's pixels are still in the plane, so they are subtracted. The line runs
              // from x = 1 to x = 9 at y = 1, clear of the text near y = 40, and must add 9 - 1 +
              // 1 = 9 bits.
              lineBits = CountBits(afterLine.plane) - textBits;
              ASSERT_EQ(DrawOverlayPoint(0, 30, 20), 0);
              pointBit = GETDIBPIXEL(Slot(w, 0).plane, 30, 20);
              // Slot 1 has had no plane so far, so this call has to make one before it can set the
              // pixel.
              pixel = SetOverlayPixel(12, 13, 1);
              pixelSlot = Slot(w, 1);
              pixelBit = GETDIBPIXEL(pixelSlot.plane, 12, 13);
              pixelBad = SetOverlayPixel(1, 1, 7);
              CloseImages();
            }),
            0);
  EXPECT_EQ(text, 0);
  EXPECT_EQ(afterText.modified, 0) << "text is no change of the plane";
  EXPECT_EQ(line, 0);
  EXPECT_EQ(afterLine.modified, 1);
  EXPECT_EQ(lineBits, 9) << "both end points drawn";
  EXPECT_EQ(pointBit, 1);
  EXPECT_EQ(pixel, 0);
  EXPECT_TRUE(pixelSlot.plane) << "a pixel makes its plane";
  EXPECT_EQ(pixelBit, 1);
  EXPECT_EQ(pixelBad, -4);
  EXPECT_TRUE(boxes.empty());
}

// The annotation session is imitated by filling in the Annotation globals by hand.
// FloodFillOverlay draws on the surface lent there, and the bits are read from the plane only
// after the surface has been returned. The order is fill, two refused points, erase, then a call
// with no surface lent.
TEST_F(OverlayWindowTest, FloodFillsFillAndEraseTheRegionAnnotationDrawsOn) {
  WORD fill = 1, erase = 1, outside = 1, onBorder = 1, noSurface = 1;
  int filledBits = -1, erasedBits = -1;
  SlotView filled{};
  short created = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = Open();
              WORD error = 0;
              // The surface, its window and the plane number must agree, because the fill takes
              // them from Annotation. Each lend is paired with one giveBack, which also clears the
              // global so that the last fill finds no surface.
              auto lend = [&] {
                Annotation.overlayDC = GetOverlayDC(w, 1, &error);
                Annotation.overlayWindow = w;
                Annotation.currentPlane = 1;
              };
              auto giveBack = [&] {
                ReleaseOverlayDC(w, 1, Annotation.overlayDC);
                Annotation.overlayDC = HDC();
              };
              lend();
              ASSERT_TRUE(Annotation.overlayDC);
              Annotation.overlayCreated = 1;
              SetModified(w, 1, 0);
              // A white square outline, 11 x 11 pixels, from (10, 10).
              HDC hdc = Annotation.overlayDC;
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              const short height = p->height;
              UnlockImageRecord(w);
              // The four sides share their corners and enclose x and y from 10 to 20, so outline
              // and inside together make 11 x 11 = 121 pixels. The record's height goes along with
              // each call to place the line on the surface.
              overlay::LineOnSurface(hdc, height, 10, 10, 20, 10);
              overlay::LineOnSurface(hdc, height, 20, 10, 20, 20);
              overlay::LineOnSurface(hdc, height, 20, 20, 10, 20);
              overlay::LineOnSurface(hdc, height, 10, 20, 10, 10);
              // The old brush is put back before the surface is returned, as a device context
              // should not be given up with a foreign object selected.
              HGDIOBJ brush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
              fill = FloodFillOverlay(w, 15, 15, MAKELONG(0, 1));
              // The point (10, 15) lies on the left side of the square, and x = 500 in the next
              // call is far outside the 64-pixel image. Both must be refused without a box.
              onBorder = FloodFillOverlay(w, 10, 15, MAKELONG(0, 1));
              outside = FloodFillOverlay(w, 500, 15, MAKELONG(0, 1));
              SelectObject(hdc, brush);
              created = Annotation.overlayCreated;
              giveBack();
              filled = Slot(w, 1);
              filledBits = CountBits(filled.plane);
              lend();
              // The low word is 1 here where the fills passed 0, and that turns the fill into an
              // erase. The outline is white too and joined to the inside, so all 121 bits go and
              // not only the inner ones.
              erase = FloodFillOverlay(w, 15, 15, MAKELONG(1, 1));
              giveBack();
              erasedBits = CountBits(Slot(w, 1).plane);
              noSurface = FloodFillOverlay(w, 15, 15, 0);
              CloseImages();
            }),
            0);
  EXPECT_EQ(fill, 0);
  EXPECT_EQ(filledBits, 121) << "the inside filled up to the white square";
  EXPECT_EQ(filled.visible, 1);
  EXPECT_EQ(filled.modified, 1);
  EXPECT_EQ(created, 0) << "the plane now stays when the session ends";
  EXPECT_EQ(onBorder, 19033);
  EXPECT_EQ(outside, 19033);
  EXPECT_EQ(erase, 0);
  EXPECT_EQ(erasedBits, 0) << "the white region around the point became black";
  EXPECT_EQ(noSurface, 16100);
  ASSERT_EQ(boxes.size(), 1u) << "19033 is never shown";
  EXPECT_EQ(boxes[0].text, "Internal Error: ");
}

// The two windows each have their own slot 2, yet only one surface for that number may be out at a
// time. Window b is refused while a holds it and succeeds once a has returned it.
TEST_F(OverlayWindowTest, TwoWindowsContendForOneSlotNumber) {
  HDC first = HDC(), second = HDC(), later = HDC(), bad = HDC();
  WORD secondError = 0, badError = 0, unpaired = 0, released = 1;
  ASSERT_EQ(Run("", [&] {
              HWND a = Open(), b = Open(32, 32);
              WORD error = 0;
              first = GetOverlayDC(a, 2, &error);
              second = GetOverlayDC(b, 2, &secondError);
              released = ReleaseOverlayDC(a, 2, first);
              // Passes a surface that has already been returned, so no lending is open for this
              // release and it must report 22782.
              unpaired = ReleaseOverlayDC(b, 2, first);
              later = GetOverlayDC(b, 2, &error);
              // Returned only when it was really lent; an unpaired release would add a fourth box
              // and upset the count below.
              if (later) ReleaseOverlayDC(b, 2, later);
              bad = GetOverlayDC(b, 5, &badError);
              CloseImages();
            }),
            0);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(secondError, 22783);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(unpaired, 22782);
  EXPECT_TRUE(later) << "free again once returned";
  EXPECT_FALSE(bad);
  EXPECT_EQ(badError, 16467);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text,
            "Internal Error: Two calls to GetOverlayDC() have been made without an intervening "
            "ReleaseOverlayDC() call.  Calls to GetOverlayDC() and ReleaseOverlayDC() must be "
            "strictly paired.");
  EXPECT_EQ(boxes[1].text,
            "Internal Error: A call to ReleaseOverlayDC() was made with no call to GetOverlayDC(). "
            "Calls to GetOverlayDC() and ReleaseOverlayDC() must be strictly paired.");
  EXPECT_EQ(boxes[2].text, "Overlay plane doesn't exist");
}

TEST_F(OverlayWindowTest, TheClearAllQuestionOverAnImageLooksAsReviewed) {
  std::vector<uint8_t> screen;
  // Registered before the program's own answering steps, so it runs first.
  harness.whenIdle(
      [] {
        // True only while the question itself is in front, so the picture is not taken of some
        // earlier idle moment. The text is read from the box's static control, 0xFFFE.
        HWND box = GetActiveWindow();
        char text[200] = "";
        GetDlgItemText(box, 0xFFFE, text, sizeof text);
        return std::string(text) == kClearAll;
      },
      [&] { screen = harness.screenshot(); });
  answers = {IDNO};
  ASSERT_EQ(Run("", [&] {
              SetWordSetting(SettingConfirmModifications, 1);
              // Untitled worksheets are numbered per process.
              SetWindowText(hWndDW, "Data 1");
              HWND w = Open(160, 120);
              ASSERT_EQ(CreateOverlayPlane(0), 0);
              ASSERT_EQ(DrawOverlayLine(0, 10, 10, 150, 110), 0);
              EXPECT_EQ(ClearOverlays(w, 0, TRUE), 16735);
              CloseImages();
            }),
            0);
  // An empty picture means the question never came up, which is a different failure from one that
  // looks wrong.
  ASSERT_FALSE(screen.empty());
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(screen, std::string(ANALYSIS_TEST_DATA) + "/clear_all.png", &why))
      << why;
}

}  // namespace
