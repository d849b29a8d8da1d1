// Fast image and overlay slots, the look-up copy and the error texts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pixor_fixture.h"

namespace {

using FastTest = PixorTest;

// An uncompressed image's size follows from its dimensions, but a compressed one must state it in
// the header. Four bytes will do, since the compressed DIBs here are only offered to the open
// calls, which refuse them.
HGLOBAL Dib(WORD bits, LONG width, LONG height, DWORD compression = 0) {
  DibSpec s;
  s.bits = bits;
  s.width = width;
  s.height = height;
  s.compression = compression;
  if (compression) s.sizeImage = 4;
  return MakeDib(s);
}

// The first pixel byte of a DIB made by MakeDib with the default table.
BYTE* Bits(HGLOBAL h, WORD bits) {
  // Any depth without a default table counts 0 entries. For 8 bits the offset is 40 + 1024 = 1064.
  // The block stays locked, so the caller must pair this with GlobalUnlock.
  DWORD colors = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  return static_cast<BYTE*>(GlobalLock(h)) + 40 + colors * 4;
}

TEST_F(FastTest, SlotsRunOutAndAreReused) {
  HGLOBAL h = Dib(8, 4, 4);
  // Starts non-zero so that the 0 expected below has to be written by the open call.
  short err = 1;
  // Slots are numbered from 1 in the order taken, which leaves 0 free to mean failure. One DIB may
  // fill several slots, and each adds its own lock.
  for (short i = 1; i <= 4; ++i) {
    EXPECT_EQ(OPENFASTIMAGE(h, "r", &err), i);
    EXPECT_EQ(err, 0);
  }
  EXPECT_EQ(LockCount(h), 4u) << "each open slot keeps the DIB locked";
  // The reason for a failed open comes back through err; the return value is only 0.
  EXPECT_EQ(OPENFASTIMAGE(h, "r", &err), 0);
  EXPECT_EQ(err, -5);
  EXPECT_EQ(LockCount(h), 4u) << "a failed open leaves no lock";
  // Closing slot 2 leaves a gap between open ones, and the next open must fill that gap.
  EXPECT_EQ(CLOSEFASTIMAGE(2), 0);
  EXPECT_EQ(OPENFASTIMAGE(h, "r", &err), 2);
  for (short i = 1; i <= 4; ++i) EXPECT_EQ(CLOSEFASTIMAGE(i), 0);
  EXPECT_EQ(CLOSEFASTIMAGE(2), -2) << "already closed";
  EXPECT_EQ(LockCount(h), 0u);

  HGLOBAL plane = Dib(1, 9, 2);
  // Overlays have five slots where images have four.
  for (short i = 1; i <= 5; ++i) EXPECT_EQ(OPENFASTOVERLAY(plane, "w", &err), i);
  EXPECT_EQ(OPENFASTOVERLAY(plane, "w", &err), 0);
  EXPECT_EQ(err, -5);
  EXPECT_EQ(OPENFASTIMAGE(h, "r", &err), 1) << "the two tables are separate";
  EXPECT_EQ(CLOSEFASTIMAGE(1), 0);
  for (short i = 1; i <= 5; ++i) EXPECT_EQ(CLOSEFASTOVERLAY(i), 0);
  EXPECT_EQ(LockCount(plane), 0u);
  GlobalFree(h);
  GlobalFree(plane);
}

TEST_F(FastTest, OpenChecksHandleThenCompressionThenFormatThenSlots) {
  // A zero-byte block cannot be locked and reports -2, the same code as a null handle.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  HGLOBAL four = Dib(4, 4, 4);
  HGLOBAL rle8 = Dib(8, 4, 4, 1);
  HGLOBAL rle4 = Dib(4, 4, 4, 2);
  HGLOBAL eight = Dib(8, 4, 4);
  HGLOBAL one = Dib(1, 4, 4);
  struct Case {
    HGLOBAL h;
    bool overlay;
    short code;
  };
  // The order shows where two faults meet: rle4 is compressed and also has the wrong depth for an
  // image, and -3 wins over -6. Images need 8 bits and overlays 1.
  const Case cases[] = {{HGLOBAL{}, false, -2}, {empty, false, -2}, {rle8, false, -3},
                        {rle4, false, -3},      {four, false, -6},  {one, false, -6},
                        {HGLOBAL{}, true, -2},  {eight, true, -6},  {four, true, -6}};
  for (const Case& c : cases) {
    short err = 0;
    EXPECT_EQ(c.overlay ? OPENFASTOVERLAY(c.h, "r", &err) : OPENFASTIMAGE(c.h, "r", &err), 0);
    EXPECT_EQ(err, c.code);
    // A null handle has no block whose locks could be counted.
    if (c.h) {
      EXPECT_EQ(LockCount(c.h), 0u);
    }
  }
  // With every slot taken, a DIB of the wrong format still says so.
  short err = 0;
  std::vector<short> open;
  for (int i = 0; i < 4; ++i) open.push_back(OPENFASTIMAGE(eight, "r", &err));
  // Both -5 and -6 would fit here; -6 shows that the format is checked before a free slot is
  // looked for.
  EXPECT_EQ(OPENFASTIMAGE(four, "r", &err), 0);
  EXPECT_EQ(err, -6);
  for (short s : open) CLOSEFASTIMAGE(s);
  for (HGLOBAL h : {empty, four, rle8, rle4, eight, one}) GlobalFree(h);
}

TEST_F(FastTest, ModeIsReadWithoutCaseAndNeverWritten) {
  HGLOBAL h = Dib(8, 4, 4);
  // A writable array would let an in-place change of case go through silently, so its text is
  // compared after the open.
  char mode[] = "RW";
  short err = 0;
  // Literals live in read-only memory: writing them would fault.
  short a = OPENFASTIMAGE(h, "R", &err);
  short b = OPENFASTIMAGE(h, "W", &err);
  short c = OPENFASTIMAGE(h, "rw", &err);
  short d = OPENFASTIMAGE(h, mode, &err);
  EXPECT_TRUE(a && b && c && d);
  EXPECT_STREQ(mode, "RW");
  // The flags are recorded only: a slot opened for reading is written too.
  EXPECT_EQ(PUTFASTPIXEL(a, 0, 0, 5), 5);
  for (short s : {a, b, c, d}) CLOSEFASTIMAGE(s);
  HGLOBAL plane = Dib(1, 1, 1);
  short o = OPENFASTOVERLAY(plane, "Rw", &err);
  EXPECT_TRUE(o);
  CLOSEFASTOVERLAY(o);
  GlobalFree(plane);
  GlobalFree(h);
}

TEST_F(FastTest, PixelsAndRowsOfAnImageSlot) {
  HGLOBAL h = Dib(8, 6, 3);  // stride 8
  BYTE* b = Bits(h, 8);
  b[0] = 200;          // row 0: the bottom row
  b[8 + 5] = 17;       // row 1, pixel 5
  // The marker in the padding must survive PUTFASTROW, which is checked at the end.
  b[6] = b[7] = 0xEE;  // padding of row 0
  GlobalUnlock(h);
  short err = 0;
  short s = OPENFASTIMAGE(h, "rw", &err);
  ASSERT_TRUE(s);
  EXPECT_EQ(GETFASTPIXEL(s, 0, 0), 200);
  EXPECT_EQ(GETFASTPIXEL(s, 5, 1), 17);
  // Byte 6 exists in memory as padding, yet it is beyond the width of 6, so the answer is -1 and
  // not 0xEE.
  EXPECT_EQ(GETFASTPIXEL(s, 6, 0), -1);
  EXPECT_EQ(GETFASTPIXEL(s, 0, 3), -1);
  EXPECT_EQ(GETFASTPIXEL(s, -1, 0), -1);
  // Only the low byte is stored, 0x1FF becoming 255, and the stored value is what comes back.
  EXPECT_EQ(PUTFASTPIXEL(s, 1, 2, 0x1FF), 255);
  EXPECT_EQ(PUTFASTPIXEL(s, 1, -2, 1), -1);
  EXPECT_EQ(GETFASTPIXEL(s, 1, 2), 255);

  BYTE row[8];
  // A filler no pixel of row 0 has, so a byte written past the width would be seen.
  std::memset(row, 0x55, sizeof row);
  EXPECT_EQ(GETFASTROW(s, 0, row, &err), 6);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(row[0], 200);
  EXPECT_EQ(row[6], 0x55) << "width bytes only";
  // Row calls return the pixels moved, so a failure is 0 with the reason in err. Pixel calls
  // return the reason itself.
  EXPECT_EQ(GETFASTROW(s, 3, row, &err), 0);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(GETFASTROW(s, -1, row, &err), 0);
  EXPECT_EQ(err, -1);
  BYTE in[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(PUTFASTROW(s, 0, in, &err), 6);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(PUTFASTROW(s, 3, in, &err), 0);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(CLOSEFASTIMAGE(s), 0);
  b = Bits(h, 8);
  // Six bytes are replaced and the two padding bytes keep their marker.
  EXPECT_EQ(std::vector<BYTE>(b, b + 8), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 0xEE, 0xEE}));
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(FastTest, BadSlotNumbersAreRefusedByEveryCall) {
  HGLOBAL h = Dib(8, 4, 4);
  HGLOBAL plane = Dib(1, 4, 4);
  short err = 0;
  short img = OPENFASTIMAGE(h, "r", &err);
  short ovl = OPENFASTOVERLAY(plane, "r", &err);
  ASSERT_EQ(img, 1);
  ASSERT_EQ(ovl, 1);
  BYTE buf[8];
  // 0 and -1 lie below the first slot, 2 is a real slot that is not open, 6 is past the end of
  // both tables, and 32767 is the largest short.
  for (short bad : {short(0), short(-1), short(2), short(6), short(32767)}) {
    EXPECT_EQ(GETFASTPIXEL(bad, 0, 0), -2) << bad;
    EXPECT_EQ(PUTFASTPIXEL(bad, 0, 0, 1), -2) << bad;
    // Cleared before each row call, or the -2 left by the one before would pass for this one's.
    err = 0;
    EXPECT_EQ(GETFASTROW(bad, 0, buf, &err), 0);
    EXPECT_EQ(err, -2);
    err = 0;
    EXPECT_EQ(PUTFASTROW(bad, 0, buf, &err), 0);
    EXPECT_EQ(err, -2);
    EXPECT_EQ(CLOSEFASTIMAGE(bad), -2);
    EXPECT_EQ(GETOVERLAYPIXEL(bad, 0, 0), -2) << bad;
    EXPECT_EQ(PUTOVERLAYPIXEL(bad, 0, 0, 1), -2) << bad;
    err = 0;
    EXPECT_EQ(GETOVERLAYROW(bad, 0, buf, &err), 0);
    EXPECT_EQ(err, -2);
    err = 0;
    EXPECT_EQ(PUTOVERLAYROW(bad, 0, buf, &err), 0);
    EXPECT_EQ(err, -2);
    EXPECT_EQ(CLOSEFASTOVERLAY(bad), -2);
  }
  EXPECT_EQ(CLOSEFASTIMAGE(img), 0);
  EXPECT_EQ(CLOSEFASTOVERLAY(ovl), 0);
  GlobalFree(h);
  GlobalFree(plane);
}

TEST_F(FastTest, RowsWiderThan65535PixelsAreRefused) {
  // 70000 is above 65535, the largest 16-bit count.
  HGLOBAL wide = Dib(8, 70000, 1);
  HGLOBAL plane = Dib(1, 70000, 1);
  short err = 0;
  short s = OPENFASTIMAGE(wide, "r", &err);
  short o = OPENFASTOVERLAY(plane, "r", &err);
  ASSERT_TRUE(s && o);
  // Sized for the full row, so a call that failed to refuse would still stay inside the buffer.
  std::vector<BYTE> buf(70000);
  EXPECT_EQ(GETFASTROW(s, 0, buf.data(), &err), 0);
  EXPECT_EQ(err, -10);
  EXPECT_EQ(PUTFASTROW(s, 0, buf.data(), &err), 0);
  EXPECT_EQ(err, -10);
  EXPECT_EQ(GETOVERLAYROW(o, 0, buf.data(), &err), 0);
  EXPECT_EQ(err, -10);
  EXPECT_EQ(PUTOVERLAYROW(o, 0, buf.data(), &err), 0);
  EXPECT_EQ(err, -10);
  // Column 69999 is the last one; the width limit holds for row calls only.
  EXPECT_EQ(GETFASTPIXEL(s, 69999, 0), 0) << "single pixels still reach";
  CLOSEFASTIMAGE(s);
  CLOSEFASTOVERLAY(o);
  GlobalFree(wide);
  GlobalFree(plane);
}

TEST_F(FastTest, OverlayRowsPackMostSignificantBitFirst) {
  HGLOBAL plane = Dib(1, 9, 2);
  short err = 0;
  short s = OPENFASTOVERLAY(plane, "rw", &err);
  ASSERT_TRUE(s);
  // The first eight values give 0x80 + 0x20 + 0x10 = 0xB0, and the ninth opens a new byte as 0x80.
  const BYTE in[9] = {1, 0, 1, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(PUTOVERLAYROW(s, 1, in, &err), 9);
  EXPECT_EQ(err, 0);
  // Nine one-bit pixels are padded to 4 bytes, so row 1 starts at b[4]. This lock comes on top of
  // the slot's own and is released separately.
  BYTE* b = Bits(plane, 1);
  EXPECT_EQ(b[4], 0xB0);
  EXPECT_EQ(b[5], 0x80);
  GlobalUnlock(plane);
  BYTE out[9];
  EXPECT_EQ(GETOVERLAYROW(s, 1, out, &err), 9);
  EXPECT_EQ(std::vector<BYTE>(out, out + 9), std::vector<BYTE>(in, in + 9));
  EXPECT_EQ(GETOVERLAYPIXEL(s, 2, 1), 1);
  EXPECT_EQ(GETOVERLAYPIXEL(s, 1, 1), 0);
  EXPECT_EQ(GETOVERLAYPIXEL(s, 9, 1), -1);
  // The value comes back as it was passed, 3, though only its lowest bit is stored. PUTFASTPIXEL
  // differs: it returns the stored byte.
  EXPECT_EQ(PUTOVERLAYPIXEL(s, 1, 1, 3), 3);
  EXPECT_EQ(GETOVERLAYPIXEL(s, 1, 1), 1) << "value AND 1";
  // 2 has its lowest bit clear, so it clears a pixel that was set.
  EXPECT_EQ(PUTOVERLAYPIXEL(s, 0, 1, 2), 2);
  EXPECT_EQ(GETOVERLAYPIXEL(s, 0, 1), 0);
  EXPECT_EQ(GETOVERLAYROW(s, 2, out, &err), 0);
  EXPECT_EQ(err, -1);
  // Bytes of 128 and above count as set, like 1.
  const BYTE high[9] = {128, 255, 0, 0, 0, 0, 0, 0, 200};
  EXPECT_EQ(PUTOVERLAYROW(s, 0, high, &err), 9);
  b = Bits(plane, 1);
  EXPECT_EQ(b[0], 0xC0);
  EXPECT_EQ(b[1], 0x80);
  GlobalUnlock(plane);
  EXPECT_EQ(CLOSEFASTOVERLAY(s), 0);
  GlobalFree(plane);
}

TEST_F(FastTest, OverlayRowWithMeaninglessByteStopsHalfWay) {
  HGLOBAL plane = Dib(1, 12, 1);
  BYTE* b = Bits(plane, 1);
  // All bits start set, so the zeros found later must have been written by the row call.
  b[0] = b[1] = 0xFF;
  GlobalUnlock(plane);
  short err = 0;
  short s = OPENFASTOVERLAY(plane, "w", &err);
  // The 2 at index 9 is the meaningless byte. Pixels 0 to 7 are already stored as 0xC0; the second
  // byte holds only pixel 8, 0x80, and the two ones after the stop are never packed. A refused row
  // is therefore left partly changed.
  const BYTE in[12] = {1, 1, 0, 0, 0, 0, 0, 0, 1, 2, 1, 1};
  EXPECT_EQ(PUTOVERLAYROW(s, 0, in, &err), 0);
  EXPECT_EQ(err, -4);
  b = Bits(plane, 1);
  EXPECT_EQ(b[0], 0xC0) << "packed before the stop";
  EXPECT_EQ(b[1], 0x80) << "the byte being built";
  GlobalUnlock(plane);
  CLOSEFASTOVERLAY(s);
  GlobalFree(plane);
}

// The packing rule byte by byte, as the row call has always applied it:
// what a row holds and the error after one buffer.
struct PackedRow {
  // The whole row with its padding, as it should stand after the call, even one that stopped
  // early.
  std::vector<BYTE> bytes;
  short error;
};
// The row is taken by value, so it starts as the old contents, and whatever the loop does not
// reach keeps them.
PackedRow PackByTheRule(std::vector<BYTE> row, const BYTE* in, DWORD width) {
  for (DWORD x = 0; x < width; x += 8) {
    BYTE& out = row[x >> 3];
    // Clearing first means the old bits of a byte are lost even if the stop comes at its first
    // pixel, and the spare low bits of the last byte end as 0.
    out = 0;
    for (DWORD k = 0; k < 8 && x + k < width; ++k) {
      // Read as signed, 128 to 255 are negative: 200 becomes -56, which is not above 1 but is not
      // zero, so it counts as set. Only 2 to 127 stop the row.
      const signed char v = static_cast<signed char>(in[x + k]);
      if (v > 1) return {row, -4};
      // Pixel 0 of a byte is its top bit; k = 3 sets 0x10.
      if (v) out = BYTE(out | (0x80 >> k));
    }
  }
  return {row, 0};
}

TEST_F(FastTest, OverlayRowsPackLikeTheByteRuleWithBadBytesAnywhere) {
  // A fixed seed gives the same trials on each run, so a failing trial number can be repeated.
  uint32_t seed = 99;
  // The unsigned product wraps by definition. The shift drops the low bits, which vary least in a
  // generator of this kind.
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int trial = 0; trial < 400; ++trial) {
    // Widths run from 1 to 140, so rows end at all positions within a byte and within the 4-byte
    // padding.
    const DWORD width = 1 + next() % 140;
    // Rounds up to whole 32-bit units: a width of 33 gives 64 / 32 * 4 = 8 bytes.
    const DWORD stride = (width + 31) / 32 * 4;
    HGLOBAL plane = Dib(1, LONG(width), 1);
    std::vector<BYTE> before(stride);
    BYTE* b = Bits(plane, 1);
    // Random old contents make a byte wrongly cleared, or wrongly left alone, show up in the
    // comparison.
    for (BYTE& v : before) v = BYTE(next());
    std::memcpy(b, before.data(), stride);
    GlobalUnlock(plane);
    // Mostly 0 and 1, sometimes 128..255 (set), rarely a meaningless byte.
    std::vector<BYTE> in(width);
    for (BYTE& v : in) {
      const uint32_t r = next() % 100;
      // Out of 100 draws about 45 are 0, 45 are 1, 8 are high values and 2 are meaningless, so
      // short rows mostly succeed and long ones often stop.
      v = r < 45 ? 0 : r < 90 ? 1 : r < 98 ? BYTE(128 + next() % 128) : BYTE(2 + next() % 126);
    }
    const PackedRow want = PackByTheRule(before, in.data(), width);
    short err = 7;
    short s = OPENFASTOVERLAY(plane, "w", &err);
    ASSERT_TRUE(s);
    const LONG got = PUTOVERLAYROW(s, 0, in.data(), &err);
    CLOSEFASTOVERLAY(s);
    EXPECT_EQ(err, want.error) << "trial " << trial;
    EXPECT_EQ(got, want.error ? 0 : LONG(width));
    b = Bits(plane, 1);
    // Compares the full stride, which takes in the padding and the bytes behind an early stop.
    EXPECT_EQ(std::memcmp(b, want.bytes.data(), stride), 0) << "trial " << trial << " width " << width;
    GlobalUnlock(plane);
    GlobalFree(plane);
  }
}

TEST_F(FastTest, ErrorTextsAndTheSharedBuffer) {
  EXPECT_STREQ(PSTRDIBERRORMSG(-1), "Coordinate outside image");
  EXPECT_STREQ(PSTRDIBERRORMSG(-2), "Bad image handle");
  EXPECT_STREQ(PSTRDIBERRORMSG(-5), "Too many images");
  EXPECT_STREQ(PSTRDIBERRORMSG(-10), "Image too wide");
  // A code without a text of its own is printed as a 16-bit value in eight digits: -11 is 0xFFF5.
  EXPECT_STREQ(PSTRDIBERRORMSG(-11), "logic error: pixel value 0000fff5.");
  LPSTR first = PSTRDIBERRORMSG(-11);
  LPSTR second = PSTRDIBERRORMSG(7);
  // Each call overwrites the text of the last one, so a caller that needs both must copy the
  // first.
  EXPECT_EQ(first, second) << "one buffer";
  EXPECT_STREQ(second, "logic error: pixel value 00000007.");
  PSTRDIBERRORMSG(-1);
  EXPECT_STREQ(PSTRDIBERRORMSG(7), "logic error: pixel value 00000007.");
  // The code is cut to its low 16 bits, 0x5678.
  EXPECT_STREQ(PSTRDIBERRORMSG(0x12345678), "logic error: pixel value 00005678.");
}

TEST_F(FastTest, HugeMoveCrossesSixtyFourKilobytes) {
  std::vector<BYTE> a(200000), b(200000, 0);
  for (size_t i = 0; i < a.size(); ++i) a[i] = BYTE(i * 7);
  // 200000 bytes pass the 64 KB marks at 65536, 131072 and 196608. The target starts as zeros, so
  // a stretch left out would differ.
  EXPECT_EQ(HUGEMOVEDATA(a.data(), b.data(), 200000), 200000u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(HUGEMOVEDATA(a.data(), b.data(), 0), 0u);
}

std::vector<WORD> InvertingTable() {
  std::vector<WORD> t(256);
  // Entry 10 is 0x12F5, of which only 0xF5 = 245 may reach the image.
  for (int v = 0; v < 256; ++v) t[v] = WORD(0x1200 | (255 - v));  // the high byte is ignored
  return t;
}

TEST_F(FastTest, LookUpCopyMapsTheSourceIntoTheDestination) {
  HGLOBAL src = Dib(8, 5, 3);
  HGLOBAL dst = Dib(8, 8, 4);
  BYTE* s = Bits(src, 8);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) s[y * 8 + x] = BYTE(10 * y + x);
  GlobalUnlock(src);
  BYTE* d = Bits(dst, 8);
  // The filler marks what the copy leaves alone. Both images have a stride of 8, so y * 8 + x
  // serves for either.
  std::memset(d, 0x77, 8 * 4);
  GlobalUnlock(dst);
  std::vector<WORD> table = InvertingTable();
  short err = 9;
  EXPECT_TRUE(FFASTIMAGECREATE(src, dst, table.data(), &err));
  EXPECT_EQ(err, 0);
  d = Bits(dst, 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // Source pixel (4, 2) holds 24 and becomes 231. Columns 5 to 7 and row 3 have no source and
      // keep 0x77.
      BYTE want = (y < 3 && x < 5) ? BYTE(255 - (10 * y + x)) : 0x77;
      ASSERT_EQ(d[y * 8 + x], want) << x << "," << y;
    }
  GlobalUnlock(dst);
  EXPECT_EQ(LockCount(src), 0u);
  EXPECT_EQ(LockCount(dst), 0u);
  EXPECT_TRUE(boxes().empty());
  GlobalFree(src);
  GlobalFree(dst);
}

TEST_F(FastTest, LookUpCopyOfRowsWiderThanSixHundredForty) {
  HGLOBAL src = Dib(8, 1000, 2);
  HGLOBAL dst = Dib(8, 1200, 2);
  BYTE* s = Bits(src, 8);
  for (int x = 0; x < 1000; ++x) s[1000 + x] = BYTE(x);
  GlobalUnlock(src);
  BYTE* d = Bits(dst, 8);
  std::memset(d, 0x33, 2400);
  GlobalUnlock(dst);
  std::vector<WORD> table = InvertingTable();
  short err = 0;
  EXPECT_TRUE(FFASTIMAGECREATE(src, dst, table.data(), &err));
  d = Bits(dst, 8);
  // 999 is stored as 231 and maps to 24. The rows differ in length, 1000 bytes in the source and
  // 1200 here, so each image needs its own stride.
  EXPECT_EQ(d[1200 + 999], BYTE(255 - BYTE(999)));
  EXPECT_EQ(d[1200 + 1000], 0x33) << "columns beyond the source keep their pixels";
  EXPECT_EQ(d[1199], 0x33);
  GlobalUnlock(dst);
  GlobalFree(src);
  GlobalFree(dst);
}

TEST_F(FastTest, LookUpCopyFailuresShowInternalErrorAndLeaveSlotsFree) {
  std::vector<WORD> table = InvertingTable();
  HGLOBAL src = Dib(8, 5, 3);
  HGLOBAL small = Dib(8, 4, 3);
  HGLOBAL four = Dib(4, 8, 8);
  short err = 0;
  // A source five pixels wide does not fit into four columns, and the copy is refused.
  EXPECT_FALSE(FFASTIMAGECREATE(src, small, table.data(), &err));
  ASSERT_EQ(boxes().size(), 1u);
  // The text goes on with a line number, so only the part before it is compared.
  EXPECT_TRUE(boxes()[0].starts_with("Error: An internal error has occurred.\n\n[fast.cpp("));
  clearBoxes();
  EXPECT_FALSE(FFASTIMAGECREATE(src, four, table.data(), &err));
  EXPECT_EQ(err, -6);
  EXPECT_EQ(boxes().size(), 1u);
  clearBoxes();
  // A null source raises two boxes, the one about the handle first.
  EXPECT_FALSE(FFASTIMAGECREATE(HGLOBAL{}, src, table.data(), &err));
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: An invalid DIB Handle"));
  clearBoxes();
  EXPECT_FALSE(FFASTIMAGECREATE(src, src, nullptr, &err));
  EXPECT_EQ(boxes().size(), 1u);
  // Each failure above must have closed the slots it had opened, or a lock would remain here.
  for (HGLOBAL h : {src, small, four}) {
    EXPECT_EQ(LockCount(h), 0u);
    GlobalFree(h);
  }
}

TEST_F(FastTest, LookUpCopyWithALockedTableTellsItsFailures) {
  HGLOBAL src = Dib(8, 5, 3);
  HGLOBAL dst = Dib(8, 5, 3);
  HGLOBAL small = Dib(8, 2, 2);
  std::vector<WORD> t = InvertingTable();
  HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE, 512);
  std::memcpy(GlobalLock(table), t.data(), 512);
  GlobalUnlock(table);
  // This call returns 0 for success and a code otherwise, the reverse of the true and false of
  // FFASTIMAGECREATE.
  EXPECT_EQ(FASTIMAGECREATELOCK(src, dst, table), 0);
  EXPECT_EQ(LockCount(table), 0u);
  EXPECT_TRUE(boxes().empty());
  // A failed copy says so instead of passing for success.
  EXPECT_EQ(FASTIMAGECREATELOCK(src, small, table), 20);
  EXPECT_EQ(boxes().size(), 1u);
  clearBoxes();
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  // A table that cannot be locked has its own code, 19, while a copy that fails gives 20.
  EXPECT_EQ(FASTIMAGECREATELOCK(src, dst, empty), 19);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: A lock failure has occurred."));
  clearBoxes();
  // 100 bytes hold 50 entries where 256 are needed. The block locks without trouble, so its size
  // has to be checked, and its lock must still be released.
  HGLOBAL shortTable = GlobalAlloc(GMEM_MOVEABLE, 100);
  EXPECT_EQ(FASTIMAGECREATELOCK(src, dst, shortTable), 20);
  EXPECT_EQ(LockCount(shortTable), 0u);
  for (HGLOBAL h : {src, dst, small, table, empty, shortTable}) GlobalFree(h);
}

}  // namespace
