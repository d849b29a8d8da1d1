/*
 * Checks that copies of memory blocks, palettes, bitmaps and DIBs match their sources under
 * handles of their own, and that a failed copy changes nothing. The DIB tests tell two colour
 * tables apart: the source holds 2-byte palette indices, the RGB copy 4-byte colours looked up in
 * the palette. Memory faults live in a scope of their own, so the fixtures are allocated before
 * them and later checks run without them.
 */
#include "workspace_fixture.h"

#include <w16/testing/memory_faults.h>

#include <cstring>

namespace {

class CopiesTest : public WorkspaceTest {
 protected:
  // Adds a lock that the caller must undo with GlobalUnlock; the block copy test counts the locks
  // at its end.
  static const BYTE* Lock(HGLOBAL h) { return static_cast<const BYTE*>(GlobalLock(h)); }
  // Colour-table entry i of a DIB as RGBQUAD bytes blue, green, red.
  static COLORREF TableRgb(HGLOBAL dib, int i) {
    // The table follows the 40-byte header, so entry 7 starts at byte 40 + 28 = 68.
    const BYTE* q = Lock(dib) + sizeof(BITMAPINFOHEADER) + 4 * i;
    const COLORREF c = RGB(q[2], q[1], q[0]);
    GlobalUnlock(dib);
    return c;
  }
  static WORD TableIndex(HGLOBAL dib, int i) {
    WORD w;
    // Index entries are 2 bytes each, so entry 7 starts at byte 40 + 14 = 54.
    std::memcpy(&w, Lock(dib) + sizeof(BITMAPINFOHEADER) + 2 * i, 2);
    GlobalUnlock(dib);
    return w;
  }
  // The colours expected of NewPalette's entries: entry 200 is red 200, green 55, blue 100.
  static COLORREF PaletteRgb(int i) { return RGB(i, 255 - i, i / 2); }
};

TEST_F(CopiesTest, ABlockCopyHasTheSameBytesInABlockOfItsOwn) {
  const DWORD size = 200000;  // across several 64 KB segments
  HGLOBAL h = GlobalAlloc(GHND, size);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  for (DWORD i = 0; i < size; ++i) p[i] = BYTE(i * 7);
  GlobalUnlock(h);
  HGLOBAL copy = DuplicateGlobalBlock(h);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, h);
  ASSERT_EQ(GlobalSize(copy), size);
  EXPECT_EQ(std::memcmp(Lock(copy), Lock(h), size), 0);
  GlobalUnlock(copy);
  GlobalUnlock(h);
  // The test has undone its own locks by now, so a count above 0 would be one the copy function
  // left behind.
  EXPECT_EQ(GetGlobalLockCount(h), 0);
  EXPECT_EQ(GetGlobalLockCount(copy), 0);

  ExpectBoxes(2, [&] {
    EXPECT_EQ(DuplicateGlobalBlock(HGLOBAL()), HGLOBAL());
    w16::testing::MemoryFaults faults;
    // Makes global allocations fail from the first one on, until faults goes out of scope at the
    // end of the lambda.
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(DuplicateGlobalBlock(h), HGLOBAL());
  });
  EXPECT_EQ(boxes[0].text, "Handle is NULL");
  EXPECT_EQ(boxes[1].text,
            "There is insufficient memory for this operation.  Please close one or more "
            "applications and try again.");
}

TEST_F(CopiesTest, APaletteCopyHasTheSameColoursWithoutFlags) {
  HPALETTE pal = NewPalette(20);
  HPALETTE copy = CopyPalette(pal);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, pal);
  PALETTEENTRY from[20], to[20];
  ASSERT_EQ(GetPaletteEntries(pal, 0, 20, from), 20u);
  ASSERT_EQ(GetPaletteEntries(copy, 0, 20, to), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(RGB(to[i].peRed, to[i].peGreen, to[i].peBlue),
              RGB(from[i].peRed, from[i].peGreen, from[i].peBlue));
    EXPECT_EQ(to[i].peFlags, 0);
  }
  // A null palette gives null without a message, unlike the null block above, which is reported.
  EXPECT_EQ(CopyPalette(HPALETTE()), HPALETTE());
  ExpectBoxes(1, [&] {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(CopyPalette(pal), HPALETTE());
  });
  DeleteObject(pal);
  DeleteObject(copy);
}

TEST_F(CopiesTest, BitmapCopiesHoldThePartAsked) {
  // A one-bit 16 x 4 bitmap with one set pixel per row at x = row + 4.
  BYTE bits[4][2] = {};
  // The top bit is the leftmost pixel: row 0 holds 0x80 >> 4 = 0x08, which is x = 4, and row 3
  // holds 0x01, which is x = 7.
  for (int y = 0; y < 4; ++y) bits[y][0] = BYTE(0x80 >> (y + 4));
  HBITMAP bm = CreateBitmap(16, 4, 1, 1, bits);
  ASSERT_TRUE(bm);
  // Right and bottom are outside the rectangle, so the copy is 10 - 4 = 6 wide and 3 - 1 = 2 high.
  const RECT part{4, 1, 10, 3};
  HBITMAP copy = CopyBitmapRect(bm, &part);
  ASSERT_TRUE(copy);
  BITMAP info{};
  GetObject(copy, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmBitsPixel, 1);
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, copy);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) {
      // Source row y + 1 has its pixel at x = y + 5, which is x = y + 1 here.
      const bool set = x == y + 1;
      EXPECT_EQ(GetPixel(dc, x, y), set ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
    }
  // A bitmap must be out of the device context before it can be deleted, so the old one is put
  // back first.
  SelectObject(dc, old);
  HBITMAP whole = CopyBitmap(bm);
  ASSERT_TRUE(whole);
  GetObject(whole, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 4);
  old = SelectObject(dc, whole);
  EXPECT_EQ(GetPixel(dc, 7, 3), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 6, 3), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(CopyBitmap(HBITMAP()), HBITMAP());
  EXPECT_EQ(CopyBitmapRect(HBITMAP(), &part), HBITMAP());
  for (HBITMAP b : {bm, copy, whole}) DeleteObject(b);
}

TEST_F(CopiesTest, AnRgbCopyHoldsThePalettesColoursAndLeavesTheSource) {
  HGLOBAL dib = NewIndexDib(4, 2, 3);
  HPALETTE pal = NewPalette();
  HGLOBAL old = NewIndexDib(1, 1);
  // The variable is both input and output: a DIB it holds is replaced by the copy and freed.
  HGLOBAL dest = old;
  ASSERT_EQ(CopyDibAsRgb(dib, &dest, pal), 0);
  EXPECT_NE(dest, dib);
  EXPECT_FALSE(IsLiveBlock(old)) << "the DIB the variable held is freed";
  for (int i : {0, 1, 3, 200, 255}) {
    EXPECT_EQ(TableRgb(dest, i), PaletteRgb(i)) << i;
    EXPECT_EQ(TableIndex(dib, i), i) << "the source keeps its palette indices";
  }
  EXPECT_EQ(GlobalSize(dest), GlobalSize(dib));
  // The copy's pixels start after 256 colours of 4 bytes, at byte 40 + 1024; the value 3 is the
  // fill given to NewIndexDib.
  const size_t pixels = sizeof(BITMAPINFOHEADER) + 1024;
  EXPECT_EQ(Lock(dest)[pixels], 3);
  GlobalUnlock(dest);

  // The variable holding the source itself: the source stays.
  HGLOBAL same = dib;
  ASSERT_EQ(CopyDibAsRgb(dib, &same, pal), 0);
  EXPECT_NE(same, dib);
  EXPECT_TRUE(IsLiveBlock(dib));
  EXPECT_EQ(TableIndex(dib, 7), 7);
  EXPECT_EQ(TableRgb(same, 7), PaletteRgb(7));
  GlobalFree(same);
}

TEST_F(CopiesTest, AFailedRgbCopyLeavesTheVariableAsItWas) {
  HGLOBAL dib = NewIndexDib(4, 2);
  HPALETTE pal = NewPalette();
  HGLOBAL dest = NewIndexDib(2, 2);
  const HGLOBAL held = dest;
  // Both DIBs are live here, so the same count at the end shows that neither failure left a copy
  // behind.
  const int blocks = LiveBlocks();
  ExpectBoxes(1, [&] {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(CopyDibAsRgb(dib, &dest, pal), IDS_NOMEMORY);
  });
  EXPECT_EQ(dest, held);
  EXPECT_TRUE(IsLiveBlock(held));
  // The conversion fails without a palette: the copy made for it goes.
  EXPECT_EQ(CopyDibAsRgb(dib, &dest, HPALETTE()), IDS_GENERALERROR);
  EXPECT_EQ(dest, held);
  EXPECT_EQ(LiveBlocks(), blocks);
}

TEST_F(CopiesTest, RebuildingMakesTheRgbDibAFreshCopyOfTheDisplayDib) {
  HWND w = NewImageWindow();
  HGLOBAL display = NewIndexDib(4, 2, 9);
  HGLOBAL oldRgb = NewIndexDib(4, 2, 1);
  HPALETTE pal = NewPalette();
  SetImageWindowInfo(w, WORD(display), IWI_HDIB);
  SetImageWindowInfo(w, WORD(oldRgb), IWI_HBI);
  SetImageWindowInfo(w, WORD(pal), IWI_HPAL);
  EXPECT_EQ(RebuildRgbImageDib(w), 0);
  // Read again from the record, because the rebuild stores a new handle and frees the old DIB.
  const HGLOBAL rgb = HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI)));
  EXPECT_NE(rgb, display);
  EXPECT_FALSE(IsLiveBlock(oldRgb));
  EXPECT_EQ(TableRgb(rgb, 9), PaletteRgb(9));
  EXPECT_EQ(TableIndex(display, 9), 9);
  // A record whose RGB DIB is its display DIB keeps the display DIB.
  SetImageWindowInfo(w, WORD(display), IWI_HBI);
  // The record no longer refers to this DIB after the line above, so the test has to free it.
  GlobalFree(rgb);
  EXPECT_EQ(RebuildRgbImageDib(w), 0);
  EXPECT_TRUE(IsLiveBlock(display));
  EXPECT_NE(HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI))), display);
  // A plain frame window has no image record to lock.
  ExpectBoxes(1, [&] { EXPECT_EQ(RebuildRgbImageDib(NewFrame()), IDS_NOLOCKIMAGE); });
  EXPECT_EQ(boxes[0].text, Internal("Unable to lock the image structure."));
}

}  // namespace
