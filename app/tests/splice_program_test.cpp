// Image splicing in the running program: the pair dialog's checks, the two
// registration points clicked in their windows, and the joined window.
#include "pexal_fixture.h"

#include <dib_lock.h>
#include <kitbox.h>
#include <pixor.h>
#include <splice.h>
#include <w16/testing/harness.h>

#include <string>

namespace {

using w16::testing::Harness;

// PointBox() finds the dialog by this exact caption, so a wait for it never comes true if the
// caption in the program differs.
constexpr char kPointBox[] = "Splice Registration Points";

// Text longer than 259 characters comes back cut, because the buffer also holds the terminating
// zero.
std::string Title(HWND w) {
  char text[260] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

// Reads one byte for each pixel, so it fits 8-bit images only, with y counting stored rows, the
// bottom one first. A point past the width or height, or a DIB that does not lock, gives -1, which
// no stored byte can equal. Callers pass coordinates of zero or more.
int Stored(HWND w, LONG x, LONG y) {
  DibLock d(ProcessingDib(w));
  if (!d.ok() || x >= d.layout().width || y >= d.layout().height) return -1;
  return d.bits()[y * d.layout().rowBytes + x];
}

HWND PointBox() { return FindWindow(nullptr, kPointBox); }

// The menu item at position 0 stands for the whole bar, and the toolbar check below likewise
// samples a single button.
bool MenuBarGreyed() { return (GetMenuState(GetMenu(hWndFrame), 0, MF_BYPOSITION) & MF_GRAYED) != 0; }
bool ToolbarButtonEnabled() { return KBGETBUTTONSTATE(ToolbarHandle(), 1, 100) != 0; }
// The tests depend on a null argument only reading the handler. This is called while the point box
// waits, and the clicks that follow must still be taken by the splice.
MouseHandler CurrentHandler() { return SetMouseHandler(nullptr); }

// Runs the program's queue until the flag is set.
void RunUntil(const bool& done) {
  MSG m;
  // The flag is looked at only between messages, and GetMessage blocks on an empty queue. The step
  // that sets the flag therefore also posts WM_NULL, so that the loop wakes and sees it. WM_QUIT
  // ends the loop too.
  while (!done && GetMessage(&m, HWND(), 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

class SpliceTest : public PexalTest {
 protected:
  // A click on the image pixel (y from the bottom row), queued.
  void ClickPixel(HWND w, LONG x, LONG y) {
    // The pixel goes through client to screen coordinates, because the harness clicks on the
    // screen. The window has to be uncovered at that point, or the click lands in whatever lies
    // over it.
    POINT pt{};
    EXPECT_TRUE(ImagePixelToClient(w, POINT{x, y}, &pt)) << x << "," << y;
    ClientToScreen(w, &pt);
    harness.click(pt.x, pt.y);
  }
  // Two 100 x 100 windows side by side: the top image's index (x / 10 +
  // row / 10) % 16 counted from its top row, the bottom's 3.
  void OpenPair(HWND* top, HWND* bottom) {
    *top = OpenDibWindow(NewTestDib(100, 100, 8, 16, [](int x, int y) { return (x / 10 + y / 10) % 16; }),
                         "C:\\IMAGES\\TOP.TIF");
    *bottom = OpenDibWindow(NewTestDib(100, 100, 8, 16, [](int, int) { return 3; }), "C:\\IMAGES\\BOTTOM.TIF");
    MoveWindow(*top, 0, 0, 150, 150, TRUE);
    // Apart, so that the point box beside one leaves the other free.
    MoveWindow(*bottom, 420, 300, 150, 150, TRUE);
    Pump();
  }
  // Needs the pair dialog to be the top one. CB_SELECTSTRING with -1 searches from the start of
  // the list for an entry that begins with the given text, so the full window title, zoom suffix
  // included, picks the image.
  void ChoosePair(HWND top, HWND bottom) {
    HWND dlg = TopDialog();
    const std::string t = Title(top), b = Title(bottom);
    SendDlgItemMessage(dlg, SPLICE_TOPLIST, CB_SELECTSTRING, WPARAM(-1), LPARAM(t.c_str()));
    SendDlgItemMessage(dlg, SPLICE_BOTTOMLIST, CB_SELECTSTRING, WPARAM(-1), LPARAM(b.c_str()));
  }
};

// The dialog is refused three ways in turn: no image open, a 4-bit image in the pair, and No to
// the question. Each stage notes how many boxes there were so far, and those counts serve as
// indices afterwards. If none is 2, the depth box is boxes[2], depth is 3, the colour warning is
// boxes[3], the question is boxes[4] and warned is 5.
TEST_F(SpliceTest, ThePairDialogNeedsAnImageEightBitsAndAnAnswer) {
  size_t none = 0, depth = 0, warned = 0, asked = 0;
  bool openAfterDepth = false, openAfterNo = false;
  ASSERT_EQ(Run("", [&] {
              // The splice is tried through the menu and then directly, both without an image, so
              // the last box before the count is the one checked.
              SendMessage(hWndFrame, WM_COMMAND, 3012, 0);
              RunSplice();
              none = boxes.size();
              HWND four = OpenDibWindow(NewTestDib(8, 8, 4, 16), "C:\\IMAGES\\FOUR.BMP");
              HWND colour = OpenDibWindow(NewTestDib(8, 8, 8, 16), "C:\\IMAGES\\COLOUR.BMP");
              SetImageWindowInfo(colour, 1, IWI_MODIFIED);
              SetWordSetting(SettingNoviceWarnings, 1);
              // The steps are queued before RunSplice, which holds control until the dialog is
              // cancelled. All three wait for the same dialog, so the test needs them taken once
              // each and in this order.
              harness.whenIdle([] { return TopDialogIs("Image Splice"); }, [&, four, colour] {
                // Pending painting has to finish before the picture is taken.
                harness.runUntilIdle();
                Harness::savePng(harness.windowImage(TopDialog()), std::string(PEXAL_SCREENSHOT_DIR) + "/splice_dialog.png");
                ChoosePair(four, colour);
                harness.pressButton(TopDialog(), IDOK);
              });
              harness.whenIdle([] { return TopDialogIs("Image Splice"); }, [&, colour] {
                openAfterDepth = true;
                depth = boxes.size();
                ChoosePair(colour, colour);
                // Replies are used in order: OK for the colour warning, then No to the question.
                // They must be in place before the button is pressed, since the boxes come up
                // while the press is handled.
                answers = {IDOK, IDNO};
                harness.pressButton(TopDialog(), IDOK);
              });
              harness.whenIdle([] { return TopDialogIs("Image Splice"); }, [&] {
                openAfterNo = true;
                warned = boxes.size();
                harness.pressButton(TopDialog(), IDCANCEL);
              });
              EXPECT_EQ(RunSplice(), 0);
              asked = boxes.size();
              EXPECT_FALSE(PointBox()) << "no point is asked after Cancel";
              // Replies for boxes that may come up as the program closes. The checks below use
              // counts taken earlier, so such boxes do not shift them.
              answers = {IDNO, IDNO};
            }),
            0);
  ASSERT_GE(none, 1u);
  EXPECT_EQ(boxes[none - 1].text,
            "In order to perform an image splice, you must have at least one image opened.");
  EXPECT_TRUE(openAfterDepth);
  ASSERT_EQ(depth, none + 1);
  EXPECT_EQ(boxes[none].text,
            "At least one of the images you have chosen is not an 8-bit image.  Only 8-bit images may be spliced.");
  EXPECT_TRUE(openAfterNo);
  ASSERT_EQ(warned, depth + 2) << "the colour warning, then the question";
  EXPECT_NE(boxes[depth].text.find("unpredictable"), std::string::npos) << boxes[depth].text;
  EXPECT_EQ(boxes[depth + 1].text.rfind("Performing this operation will modify the bottom image", 0), 0u);
  EXPECT_EQ(asked, warned);
}

// Follows one whole splice: the pair is chosen, a click in the wrong window is refused, the top
// point and then the bottom point are taken, and the joined image is read back. Results are copied
// to locals inside the run, as the windows are gone once Run returns.
TEST_F(SpliceTest, TwoClickedPointsJoinTheImagesInTheBottomWindow) {
  std::string status, firstText, secondText, wrong, title, path;
  bool greyed = false, buttonGreyed = false, handlerSet = false, topActive = false, bottomActive = false;
  bool restored = false, modified = false;
  double zoom = 0;
  LONG width = 0, height = 0;
  int outside = -1, bottomCorner = -1, topCorner = -1, topFar = -1;
  ASSERT_EQ(Run("", [&] {
              HWND top = HWND(), bottom = HWND();
              OpenPair(&top, &bottom);
              // Kept from before the splice, so that the check at the end proves the earlier
              // handler came back and not merely some other one.
              const MouseHandler before = CurrentHandler();
              bool done = false;
              harness.whenIdle([] { return TopDialogIs("Image Splice"); }, [&] {
                ChoosePair(top, bottom);
                harness.pressButton(TopDialog(), IDOK);
              });
              harness.whenIdle([] { return PointBox() != HWND(); }, [&] {
                status = szStatusText;
                firstText = Title(GetDlgItem(PointBox(), SPLICEPT_TEXT));
                greyed = MenuBarGreyed();
                buttonGreyed = !ToolbarButtonEnabled();
                handlerSet = CurrentHandler() == &SpliceMouseHandler;
                topActive = ActiveImageWindow == top;
                harness.runUntilIdle();
                Harness::savePng(harness.screenshot(), std::string(PEXAL_SCREENSHOT_DIR) + "/splice_point_box.png");
                // The bottom window first: the top one is asked for.
                SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(bottom), 0);
                ClickPixel(bottom, 20, 20);
              });
              // The point box is still open from the step before, so its presence alone would let
              // this step run too early. The recorded box shows that the wrong click has been
              // handled.
              harness.whenIdle([&] { return PointBox() != HWND() && !boxes.empty(); }, [&] {
                wrong = boxes.back().text;
                SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(top), 0);
                ClickPixel(top, 10, 10);
              });
              // The step before made the top window active, so the bottom one becoming active is
              // the program's own doing and shows that the first point was taken.
              harness.whenIdle([&] { return PointBox() && ActiveImageWindow == bottom; }, [&] {
                secondText = Title(GetDlgItem(PointBox(), SPLICEPT_TEXT));
                bottomActive = true;
                ClickPixel(bottom, 50, 50);
              });
              harness.whenIdle([&] { return !PointBox(); }, [&] {
                done = true;
                PostMessage(hWndFrame, WM_NULL, 0, 0);
              });
              SendMessage(hWndFrame, WM_COMMAND, 3012, 0);
              // Keeps the queue moving if the command returns while a point box is still waiting
              // for its click.
              RunUntil(done);
              restored = !MenuBarGreyed() && ToolbarButtonEnabled() && CurrentHandler() == before;
              HWND joined = FindImageWindowByTitle(hWndMDIClient, "BOTTOM.TIF (1x)");
              // If the title lookup fails, any image window other than the top one is taken, so
              // that the title and the pixels can still be reported.
              for (HWND w = GetWindow(hWndMDIClient, GW_CHILD); w && !joined; w = GetWindow(w, GW_HWNDNEXT))
                if (IsImageWindow(w) && w != top) joined = w;
              ASSERT_TRUE(joined);
              title = Title(joined);
              // The record is read only between lock and unlock, so the values are copied out
              // here.
              LPIMAGEPRIVDATA p = LockImageRecord(joined);
              path = p->path;
              zoom = p->zoom;
              modified = p->modified != 0;
              UnlockImageRecord(joined);
              BITMAPINFOHEADER bi{};
              DIBINFO(ProcessingDib(joined), &bi);
              width = bi.biWidth;
              height = bi.biHeight;
              bottomCorner = Stored(joined, 0, 0);
              // Column 139 lies right of the bottom image, which ends at 99, and row 0 lies below
              // the top image, which starts at 40. Neither covers it, so it stays 0.
              outside = Stored(joined, 139, 0);
              // Top stored row 0 is its picture row 99.
              topCorner = Stored(joined, 40, 40);
              topFar = Stored(joined, 139, 139);
              // Room to spare, whatever the scroll bars the sizing left.
              MoveWindow(joined, 10, 10, 180, 200, TRUE);
              harness.runUntilIdle();
              std::string why;
              if (!Harness::matchesPng(harness.windowImage(joined), std::string(PEXAL_TEST_DATA) + "/splice_result.png", &why))
                ADD_FAILURE() << why;
              answers = {IDNO, IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(status.rfind("Click on the registration point.  Current uncalibrated location: x=000, y=000", 0), 0u) << status;
  EXPECT_EQ(firstText.rfind("Select the 'Registration Point' on the top image", 0), 0u) << firstText;
  EXPECT_TRUE(greyed);
  EXPECT_TRUE(buttonGreyed);
  EXPECT_TRUE(handlerSet);
  EXPECT_TRUE(topActive);
  EXPECT_EQ(wrong, "Please click on a point in the image window 'TOP.TIF (1x)'.") << wrong;
  EXPECT_TRUE(bottomActive);
  EXPECT_EQ(secondText.rfind("Select the 'Registration Point' on the bottom image", 0), 0u) << secondText;
  EXPECT_TRUE(restored) << "menu bar, tool buttons and the previous handler back";
  // Top pixel (10,10) falls on bottom pixel (50,50), which shifts the top image by 40 each way. It
  // then spans 40 to 139, so the joined image is 140 wide and high.
  EXPECT_EQ(width, 140);
  EXPECT_EQ(height, 140);
  EXPECT_EQ(path, "C:\\IMAGES\\BOTTOM.TIF");
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  EXPECT_TRUE(modified);
  EXPECT_EQ(bottomCorner, 3);
  EXPECT_EQ(outside, 0);
  // Pixel (40,40) lies in both images, where the bottom holds 3. Reading 9 shows that the top
  // image covers the bottom one in the overlap.
  EXPECT_EQ(topCorner, (0 + 9) % 16);
  // The far corner is the top image's column 99 in its last stored row, which is picture row 0, so
  // the index is 9 + 0.
  EXPECT_EQ(topFar, (9 + 0) % 16);
}

// Sees the pair dialog three times: at the start, after the top image is closed in mid-splice, and
// after Cancel in the point box. The last visit cancels the dialog and ends the splice.
TEST_F(SpliceTest, AClosedTopImageOrACancelGoesBackToThePairDialog) {
  std::string closedText;
  int pairDialogs = 0;
  bool toolsBack = false, handlerBack = false;
  ASSERT_EQ(Run("", [&] {
              HWND top = HWND(), bottom = HWND();
              OpenPair(&top, &bottom);
              const MouseHandler before = CurrentHandler();
              bool done = false;
              harness.whenIdle([] { return TopDialogIs("Image Splice"); }, [&] {
                ++pairDialogs;
                ChoosePair(top, bottom);
                harness.pressButton(TopDialog(), IDOK);
              });
              harness.whenIdle([] { return PointBox() != HWND(); }, [&] {
                SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(top), 0);
                ClickPixel(top, 10, 10);
              });
              harness.whenIdle([&] { return PointBox() && ActiveImageWindow == bottom; }, [&] {
                // The top image goes while the bottom point is asked.
                SendMessage(top, WM_CLOSE, 0, 0);
                // Makes sure the click goes to the bottom window, whatever closing the top one
                // left active.
                SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(bottom), 0);
                ClickPixel(bottom, 50, 50);
              });
              harness.whenIdle([&] { return TopDialogIs("Image Splice"); }, [&] {
                ++pairDialogs;
                if (!boxes.empty()) closedText = boxes.back().text;
                // Now a pair of one image, and Cancel in its point box.
                ChoosePair(bottom, bottom);
                harness.pressButton(TopDialog(), IDOK);
              });
              harness.whenIdle([] { return PointBox() != HWND(); },
                               [&] { harness.pressButton(PointBox(), IDCANCEL); });
              harness.whenIdle([&] { return TopDialogIs("Image Splice"); }, [&] {
                ++pairDialogs;
                // Checked while the pair dialog is up again, which shows that the tools return as
                // soon as point picking is cancelled and not only when the splice ends.
                toolsBack = !MenuBarGreyed() && ToolbarButtonEnabled();
                handlerBack = CurrentHandler() == before;
                harness.pressButton(TopDialog(), IDCANCEL);
              });
              // Both windows must be gone, because the pair dialog and the point box take turns
              // and the absence of one alone would not mean the end.
              harness.whenIdle([&] { return !FindWindow(nullptr, "Image Splice") && !PointBox(); }, [&] {
                done = true;
                PostMessage(hWndFrame, WM_NULL, 0, 0);
              });
              SendMessage(hWndFrame, WM_COMMAND, 3012, 0);
              RunUntil(done);
              answers = {IDNO, IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(closedText.rfind("You have inadvertently closed one of the images involved in the splice", 0), 0u)
      << closedText;
  EXPECT_EQ(pairDialogs, 3);
  EXPECT_TRUE(toolsBack);
  EXPECT_TRUE(handlerBack);
}

}  // namespace
