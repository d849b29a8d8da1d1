// The frame's commands on an image window's record: colour usage and the
// bitmap rebuilt from the display DIB.
#include "workspace_fixture.h"

#include <workspace.h>

namespace {

// Drives the frame's command handler on a prepared record and reads the results back from it. The
// helper fills the record and makes the window active, since the tests pass a null window to
// FrameCommand. Each lock of the record is released before the next command, and HeldLocks() must
// end at 0.
class FrameCommandsTest : public WorkspaceTest {
 protected:
  // An image window with a display DIB of palette indices and its palette.
  HWND NewIndexedImage() {
    HWND w = NewImageWindow();
    LPIMAGEPRIVDATA p = LockImageRecord(w);
    p->hdib = NewIndexDib(8, 4, 3);
    p->hpal = NewPalette(16);
    // A value of 1 says the DIB's colour table holds palette indices, so the first 3018 must turn
    // it to 0 and the second back to 1.
    p->colorUsage = 1;
    UnlockImageRecord(w);
    ActiveImageWindow = w;
    return w;
  }
};

TEST_F(FrameCommandsTest, ColourUsageSwitchesBetweenIndicesAndColours) {
  HWND w = NewIndexedImage();
  FrameCommand(HWND(), WM_COMMAND, 3018, 0);
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  EXPECT_EQ(p->colorUsage, 0);
  // The table now holds the palette's colours: entry 5 is RGB(5, 250, 2).
  auto* table = reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(GlobalLock(p->hdib)) +
                                           sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(table[5].rgbRed, 5);
  EXPECT_EQ(table[5].rgbGreen, 250);
  GlobalUnlock(p->hdib);
  UnlockImageRecord(w);

  FrameCommand(HWND(), WM_COMMAND, 3018, 0);
  p = LockImageRecord(w);
  EXPECT_EQ(p->colorUsage, 1);
  UnlockImageRecord(w);
  EXPECT_EQ(HeldLocks(), 0);
}

TEST_F(FrameCommandsTest, TheBitmapIsRebuiltFromTheDisplayDib) {
  HWND w = NewIndexedImage();
  FrameCommand(HWND(), WM_COMMAND, 12135, 0);
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  ASSERT_TRUE(p->hbm);
  BITMAP bm{};
  GetObject(p->hbm, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 4);
  EXPECT_EQ(p->modified, 1);
  // Kept so that the second rebuild can be shown to replace the bitmap; GetObject returns 0 for a
  // deleted handle.
  const HBITMAP first = p->hbm;
  UnlockImageRecord(w);

  FrameCommand(HWND(), WM_COMMAND, 12135, 0);
  p = LockImageRecord(w);
  EXPECT_NE(p->hbm, first);
  UnlockImageRecord(w);
  BITMAP gone{};
  EXPECT_EQ(GetObject(first, sizeof gone, &gone), 0) << "the old bitmap is deleted";
  EXPECT_EQ(HeldLocks(), 0);
}

TEST_F(FrameCommandsTest, WithoutAnyImageDataTheRebuildSaysSo) {
  // A plain image window gets neither hdib nor hpal here, so the rebuild has nothing to work from.
  HWND w = NewImageWindow();
  ActiveImageWindow = w;
  ExpectBoxes(1, [] { FrameCommand(HWND(), WM_COMMAND, 12135, 0); });
  EXPECT_EQ(boxes.back().text, Internal("Unable to lock the image structure."));
  ExpectBoxes(1, [] {
    // With no active image window the colour usage command must also end in one message.
    ActiveImageWindow = HWND();
    FrameCommand(HWND(), WM_COMMAND, 3018, 0);
  });
  EXPECT_EQ(HeldLocks(), 0);
}

}  // namespace
