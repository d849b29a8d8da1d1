// Pixel and row access by handle and through a locked header.
#include <gtest/gtest.h>

#include "pixor_fixture.h"

namespace {

using PixelsTest = PixorTest;

// The pixel bytes of a DIB made by MakeDib.
BYTE* Bits(HGLOBAL h) {
  // The lock taken here is left in force for the caller, who must unlock the handle once and drop
  // the pointer then; otherwise the lock counts checked later would not be 0.
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  DWORD size = p[0] | (p[1] << 8);
  WORD bits = WORD(p[14] | (p[15] << 8));
  DWORD colors = p[32] | (p[33] << 8);
  // A colour count of 0 stands for the full table of the bit count. A 4-bit DIB with a 40-byte
  // header thus has its pixels at 40 + 16 * 4 = 104, and a 24-bit one right behind the header.
  if (!colors) colors = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  return p + size + colors * 4;
}

HGLOBAL Dib(WORD bits, LONG width = 16, LONG height = 3) {
  DibSpec s;
  s.bits = bits;
  s.width = width;
  s.height = height;
  return MakeDib(s);
}

TEST_F(PixelsTest, FourBitPixelsAreHighNibbleFirst) {
  HGLOBAL h = Dib(4);
  // Pixel 0 is the high nibble, 5, and pixel 1 the low one, 0xA. Writing 3 to pixel 1 must keep
  // the 5, giving 0x53, and pixel 2 starts the next byte.
  Bits(h)[0] = 0x5A;
  GlobalUnlock(h);
  EXPECT_EQ(GETDIBPIXEL(h, 0, 0), 5);
  EXPECT_EQ(GETDIBPIXEL(h, 1, 0), 10);
  EXPECT_EQ(PUTDIBPIXEL(h, 1, 0, 3), 3);
  EXPECT_EQ(PUTDIBPIXEL(h, 2, 0, 0xC), 0xC);
  BYTE* b = Bits(h);
  EXPECT_EQ(b[0], 0x53);
  EXPECT_EQ(b[1], 0xC0);
  GlobalUnlock(h);
  EXPECT_EQ(LockCount(h), 0u);
  GlobalFree(h);
}

TEST_F(PixelsTest, TwentyFourBitPixelIsBlueGreenRedInHighToLow) {
  HGLOBAL h = Dib(24);
  BYTE* b = Bits(h);
  // The first stored byte, blue, becomes the highest byte of the value, so 10 20 30 in memory
  // reads as 0x102030.
  b[0] = 0x10, b[1] = 0x20, b[2] = 0x30;
  GlobalUnlock(h);
  EXPECT_EQ(GETDIBPIXEL(h, 0, 0), 0x102030);
  // Unlike the smaller depths, 24 bits give no -4 for excess bits: the top 0xFF is dropped and the
  // stored value is returned.
  EXPECT_EQ(PUTDIBPIXEL(h, 1, 0, 0xFFA0B0C0UL), 0xA0B0C0) << "the low 24 bits always fit";
  b = Bits(h);
  EXPECT_EQ(b[3], 0xA0);
  EXPECT_EQ(b[4], 0xB0);
  EXPECT_EQ(b[5], 0xC0);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(PixelsTest, WritesLeaveNeighboursAndReadBack) {
  struct Case {
    WORD bits;
    DWORD value;
  };
  // Each value is the largest its bit count holds, so a write that spills sets bits in a neighbour
  // that should read 0.
  const Case cases[] = {{1, 1}, {4, 0xF}, {8, 0xFF}, {24, 0xFFFFFF}};
  for (const Case& c : cases) {
    HGLOBAL h = Dib(c.bits);
    // The columns cover both nibbles of a byte, both sides of the byte boundary at 1 bit (7 and 8)
    // and the last pixel of the row.
    for (LONG x : {0, 3, 7, 8, 15}) {
      EXPECT_EQ(PUTDIBPIXEL(h, x, 1, c.value), LONG(c.value)) << c.bits;
      for (LONG n = 0; n < 16; ++n)
        ASSERT_EQ(GETDIBPIXEL(h, n, 1), (n == x) ? LONG(c.value) : 0)
            << c.bits << " " << x << " " << n;
      EXPECT_EQ(GETDIBPIXEL(h, x, 0), 0) << "other rows stay";
      // Clearing the pixel gives the next column a row of zeros to start from, which the neighbour
      // check above relies on.
      EXPECT_EQ(PUTDIBPIXEL(h, x, 1, 0), 0);
    }
    EXPECT_EQ(LockCount(h), 0u);
    GlobalFree(h);
  }
}

TEST_F(PixelsTest, ValuesThatDoNotFitAreWrittenAndReported) {
  HGLOBAL h = Dib(8);
  // The result -4 does not mean that nothing was written: the low bits are stored, here 300 - 256
  // = 44, and for the 1-bit DIB below 3 & 1 = 1.
  EXPECT_EQ(PUTDIBPIXEL(h, 0, 0, 300), -4);
  EXPECT_EQ(GETDIBPIXEL(h, 0, 0), 44);
  EXPECT_EQ(PUTDIBPIXEL(h, 0, 0, 255), 255);
  GlobalFree(h);
  h = Dib(1);
  EXPECT_EQ(PUTDIBPIXEL(h, 2, 0, 3), -4);
  EXPECT_EQ(GETDIBPIXEL(h, 2, 0), 1);
  GlobalFree(h);
}

TEST_F(PixelsTest, CoordinatesOutsideAreRefusedAndWriteNothing) {
  // Rows of 5 bytes are padded to 8, so column 5 lies inside the block but outside the picture. It
  // must be refused by the width, not by the row length.
  HGLOBAL h = Dib(8, 5, 2);
  const LONG outside[][2] = {{5, 0}, {-1, 0}, {0, 2}, {0, -1}, {0x7FFFFFFF, 0}};
  std::vector<BYTE> before = BytesOf(h);
  for (const auto& c : outside) {
    EXPECT_EQ(GETDIBPIXEL(h, c[0], c[1]), -1);
    EXPECT_EQ(PUTDIBPIXEL(h, c[0], c[1], 9), -1);
    void* p = GlobalLock(h);
    EXPECT_EQ(GETLOCKEDDIBPIXEL(p, c[0], c[1]), -1);
    EXPECT_EQ(PUTLOCKEDDIBPIXEL(p, c[0], c[1], 9), -1);
    GlobalUnlock(h);
  }
  // Comparing the whole block also catches a stray write into the header, the colour table or the
  // row padding.
  EXPECT_EQ(BytesOf(h), before);
  GlobalFree(h);
}

TEST_F(PixelsTest, LockedCallsReadAndWriteInside) {
  HGLOBAL h = Dib(4, 6, 2);
  void* p = GlobalLock(h);
  // 0x1E needs five bits, so the low nibble 0xE is stored and -4 returned. Pixels 4 and 5 share a
  // byte, and the write to pixel 4 below goes to its other half.
  EXPECT_EQ(PUTLOCKEDDIBPIXEL(p, 5, 1, 0x1E), -4);
  EXPECT_EQ(GETLOCKEDDIBPIXEL(p, 5, 1), 0xE);
  EXPECT_EQ(PUTLOCKEDDIBPIXEL(p, 4, 1, 7), 7);
  EXPECT_EQ(GETLOCKEDDIBPIXEL(p, 4, 1), 7);
  GlobalUnlock(h);
  GlobalFree(h);
  h = Dib(16, 2, 2);
  p = GlobalLock(h);
  EXPECT_EQ(GETLOCKEDDIBPIXEL(p, 0, 0), -2);
  EXPECT_EQ(PUTLOCKEDDIBPIXEL(p, 0, 0, 1), -2);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(PixelsTest, HandleCallsRefuseBadDibs) {
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  HGLOBAL sixteen = Dib(16);
  HGLOBAL two = Dib(2);
  DibSpec s;
  s.compression = 1;
  s.sizeImage = 8;
  HGLOBAL rle = MakeDib(s);
  std::vector<BYTE> core(12 + 6 + 8, 0);
  // A 12-byte header with 16-bit fields: width 2, height 2, one plane, 1 bit. Behind it come two
  // colours of 3 bytes and two rows of 4, which makes the 26 bytes allocated.
  core[0] = 12, core[4] = 2, core[6] = 2, core[8] = 1, core[10] = 1;
  HGLOBAL coreDib = BlockOf(core);
  struct Case {
    HGLOBAL h;
    LONG code;
  };
  // Compression has its own code, -3; a null handle, an empty block, an unsupported bit count and
  // the 12-byte header all give -2.
  const Case cases[] = {{HGLOBAL{}, -2}, {empty, -2}, {sixteen, -2},
                        {two, -2},       {rle, -3},   {coreDib, -2}};
  DWORD row[4] = {};
  for (const Case& c : cases) {
    EXPECT_EQ(GETDIBPIXEL(c.h, 0, 0), c.code);
    EXPECT_EQ(PUTDIBPIXEL(c.h, 0, 0, 1), c.code);
    EXPECT_EQ(GETDIBROW(c.h, row, 0, 4), c.code);
    EXPECT_EQ(PUTDIBROW(c.h, row, 0, 4), c.code);
  }
  for (HGLOBAL h : {empty, sixteen, two, rle, coreDib}) {
    EXPECT_EQ(LockCount(h), 0u);
    GlobalFree(h);
  }
  // These refusals are reported by the return value alone, without a message box.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PixelsTest, MonoIntensityReadsTheRedByteOfTheEntry) {
  HGLOBAL h = Dib(8, 4, 2);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  p[40 + 7 * 4 + 0] = 9, p[40 + 7 * 4 + 1] = 9, p[40 + 7 * 4 + 2] = 9;
  // The three bytes differ so that the result 3 can only come from the third one, red. Entry 7 is
  // grey and would not tell them apart.
  p[40 + 8 * 4 + 0] = 1, p[40 + 8 * 4 + 1] = 2, p[40 + 8 * 4 + 2] = 3;
  p[40 + 1024] = 7;
  p[40 + 1024 + 1] = 8;
  GlobalUnlock(h);
  EXPECT_EQ(GETMONODIBINTENSITY(h, 0, 0), 9);
  EXPECT_EQ(GETMONODIBINTENSITY(h, 1, 0), 3);
  EXPECT_EQ(GETMONODIBINTENSITY(h, 4, 0), -1);
  HGLOBAL rgb = Dib(24, 4, 2);
  // A 24-bit pixel is no index into a colour table, so it has a code of its own, -11.
  EXPECT_EQ(GETMONODIBINTENSITY(rgb, 0, 0), -11);
  EXPECT_EQ(GETMONODIBINTENSITY(HGLOBAL{}, 0, 0), -2);
  DibSpec s;
  s.compression = 1;
  s.sizeImage = 8;
  HGLOBAL rle = MakeDib(s);
  EXPECT_EQ(GETMONODIBINTENSITY(rle, 9, 0), -1) << "outside is checked before compression";
  EXPECT_EQ(GETMONODIBINTENSITY(rle, 0, 0), -3);
  EXPECT_EQ(LockCount(h), 0u);
  GlobalFree(h);
  GlobalFree(rgb);
  GlobalFree(rle);
}

TEST_F(PixelsTest, MonoIntensityOfAPixelBeyondAShortTableHasNoColour) {
  DibSpec s;
  s.clrUsed = 4;
  s.width = 4;
  s.height = 1;
  HGLOBAL h = MakeDib(s);
  // 200 fits in 8 bits, so the write succeeds although the table has only 4 entries. Only the
  // intensity lookup, which needs the entry, answers -4; index 3 is the last that works.
  EXPECT_EQ(PUTDIBPIXEL(h, 0, 0, 200), 200);
  EXPECT_EQ(GETMONODIBINTENSITY(h, 0, 0), -4);
  EXPECT_EQ(PUTDIBPIXEL(h, 0, 0, 3), 3);
  EXPECT_EQ(GETMONODIBINTENSITY(h, 0, 0), 3);
  GlobalFree(h);
}

TEST_F(PixelsTest, RowsAreClippedToTheWidth) {
  HGLOBAL h = Dib(8, 640, 2);
  // 640 is a multiple of 4, so the rows have no padding and row 1 starts at byte 640.
  Bits(h)[640 + 3] = 200;  // row 1, pixel 3
  GlobalUnlock(h);
  std::vector<DWORD> buf(1000, 0xDEAD);
  EXPECT_EQ(GETDIBROW(h, buf.data(), 1, 1000), 640);
  EXPECT_EQ(buf[3], 200u);
  EXPECT_EQ(buf[640], 0xDEADu) << "nothing beyond the width";
  // A count of 0 is a valid request that gives 0, while a row outside the picture gives -1.
  EXPECT_EQ(GETDIBROW(h, buf.data(), 0, 0), 0);
  EXPECT_EQ(GETDIBROW(h, buf.data(), 2, 10), -1);
  EXPECT_EQ(GETDIBROW(h, buf.data(), -1, 10), -1);
  EXPECT_EQ(PUTDIBROW(h, buf.data(), 2, 10), -1);
  EXPECT_EQ(LockCount(h), 0u);
  GlobalFree(h);
}

TEST_F(PixelsTest, RowEncodingsAtEachBitCount) {
  HGLOBAL one = Dib(1, 12, 1);
  // 0xA0 is 1010 0000 and the highest bit is the leftmost pixel. Only 8 of the 12 pixels are asked
  // for, so the count limits the read here, not the width.
  Bits(one)[0] = 0xA0;
  GlobalUnlock(one);
  DWORD buf[16] = {};
  EXPECT_EQ(GETDIBROW(one, buf, 0, 8), 8);
  EXPECT_EQ(std::vector<DWORD>(buf, buf + 8), (std::vector<DWORD>{1, 0, 1, 0, 0, 0, 0, 0}));
  GlobalFree(one);

  struct Case {
    WORD bits;
    std::vector<DWORD> values;
    std::vector<BYTE> bytes;
  };
  // Each case pairs pixel values with the bytes they must pack into. Ten 1-bit pixels 11010000 11
  // give 0xD0 and 0xC0, the unused low bits staying 0.
  const Case cases[] = {
      {1, {1, 1, 0, 1, 0, 0, 0, 0, 1, 1}, {0xD0, 0xC0}},
      {4, {1, 2, 3, 4, 15}, {0x12, 0x34, 0xF0}},
      {8, {9, 200, 0}, {9, 200, 0}},
      {24, {0x010203, 0xA0B0C0}, {1, 2, 3, 0xA0, 0xB0, 0xC0}},
  };
  for (const Case& c : cases) {
    HGLOBAL h = Dib(c.bits, LONG(c.values.size()), 2);
    // The count of 100 is more than the vector holds; the call must clip it to the width before it
    // reads the values.
    EXPECT_EQ(PUTDIBROW(h, c.values.data(), 1, 100), LONG(c.values.size())) << c.bits;
    BYTE* b = Bits(h);
    // Rows are rounded up to 4 bytes: two 24-bit pixels take 48 bits, (48 + 31) / 32 = 2 units, so
    // 8 bytes.
    size_t row = ((c.values.size() * c.bits + 31) / 32) * 4;
    EXPECT_EQ(std::vector<BYTE>(b + row, b + row + c.bytes.size()), c.bytes) << c.bits;
    for (size_t i = 0; i < row; ++i) ASSERT_EQ(b[i], 0) << "row 0 untouched";
    GlobalUnlock(h);
    std::vector<DWORD> back(c.values.size());
    EXPECT_EQ(GETDIBROW(h, back.data(), 1, DWORD(back.size())), LONG(back.size()));
    EXPECT_EQ(back, c.values) << c.bits;
    GlobalFree(h);
  }
}

TEST_F(PixelsTest, PutRowTestsOnlyTheLastValue) {
  HGLOBAL h = Dib(4, 3, 1);
  DWORD bad_last[] = {1, 2, 0x13};
  DWORD bad_first[] = {0x13, 2, 1};
  EXPECT_EQ(PUTDIBROW(h, bad_last, 0, 3), -4);
  DWORD back[3];
  GETDIBROW(h, back, 0, 3);
  EXPECT_EQ(std::vector<DWORD>(back, back + 3), (std::vector<DWORD>{1, 2, 3}))
      << "written all the same";
  // The 0x13 in front is cut to 3 like the one above, but the call returns the full count: a
  // result of 3 does not prove that every value fitted.
  EXPECT_EQ(PUTDIBROW(h, bad_first, 0, 3), 3);
  GlobalFree(h);
}

TEST_F(PixelsTest, EightBitRowCopiesByColumns) {
  HGLOBAL h = Dib(8, 32, 3);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  BYTE* row2 = p + 40 + 1024 + 2 * 32;
  for (int i = 0; i < 32; ++i) row2[i] = BYTE(100 + i);
  BYTE buf[10] = {};
  // Both column limits are inclusive: 10 to 19 is 10 bytes, which hold 110 to 119.
  EXPECT_EQ(_GETDIB8ROW(p, buf, 2, 10, 19), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(buf[i], 110 + i);
  BYTE in[3] = {1, 2, 3};
  // Columns 30 to 31 take two of the three input bytes. Byte 32 already belongs to row 1, as
  // 32-byte rows have no padding, so a third byte written would show there.
  EXPECT_EQ(_PUTDIB8ROW(p, in, 0, 30, 32 - 1 - 0), 2);
  EXPECT_EQ(p[40 + 1024 + 30], 1);
  EXPECT_EQ(p[40 + 1024 + 31], 2);
  EXPECT_EQ(p[40 + 1024 + 32], 0) << "row 1 untouched";
  GlobalUnlock(h);
  GlobalFree(h);
}

}  // namespace
