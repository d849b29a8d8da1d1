// Palette types of colour tables and the entry queries.
#include <gtest/gtest.h>

#include "pixor_fixture.h"

namespace {

using DibPalTest = PixorTest;

// The offset 40 assumes the long header, so this must not be used on a core DIB. Bytes go in as
// blue, green, red, then the fourth byte.
void SetEntry(HGLOBAL h, int i, BYTE b, BYTE g, BYTE r, BYTE x) {
  BYTE* p = static_cast<BYTE*>(GlobalLock(h)) + 40 + i * 4;
  p[0] = b, p[1] = g, p[2] = r, p[3] = x;
  GlobalUnlock(h);
}

HGLOBAL Dib(WORD bits) {
  DibSpec s;
  s.bits = bits;
  return MakeDib(s);
}

TEST_F(DibPalTest, PaletteTypesOfColourTables) {
  HGLOBAL rgb = Dib(24);
  HGLOBAL grey = Dib(8);
  EXPECT_EQ(DIBPALETTETYPE(rgb), 2);
  EXPECT_EQ(DIBPALETTETYPE(grey), 0);
  EXPECT_TRUE(ISDIBMONO(grey));
  EXPECT_TRUE(FIS8BPPMONODIB(grey));
  EXPECT_FALSE(FIS8BPPCOLORDIB(grey));
  // A single entry whose blue differs from its green and red is enough to end the grey type.
  SetEntry(grey, 77, 1, 0, 0, 0);
  EXPECT_EQ(DIBPALETTETYPE(grey), -4);
  EXPECT_FALSE(ISDIBMONO(grey));
  EXPECT_TRUE(FIS8BPPCOLORDIB(grey));
  EXPECT_FALSE(DIBPALCOLORS(grey));
  EXPECT_EQ(LockCount(grey), 0u);
  GlobalFree(rgb);
  GlobalFree(grey);
}

TEST_F(DibPalTest, EveryEntryExplicitMakesAPaletteIndexTable) {
  HGLOBAL h = Dib(4);
  for (int i = 0; i < 16; ++i) SetEntry(h, i, BYTE(i), BYTE(i), BYTE(i), 2);
  EXPECT_EQ(DIBPALETTETYPE(h), -1);
  EXPECT_TRUE(DIBPALCOLORS(h));
  EXPECT_FALSE(ISDIBMONO(h));
  EXPECT_FALSE(FIS8BPPMONODIB(h)) << "4-bit";
  // The last entry loses its flag while its colour stays grey, so the type falls back to 0. A
  // check that stopped before entry 15 would miss this.
  SetEntry(h, 15, 15, 15, 15, 0);
  EXPECT_EQ(DIBPALETTETYPE(h), 0);
  GlobalFree(h);
}

TEST_F(DibPalTest, PaletteTypeRefusesBadDibs) {
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  // A 12-byte core header of 1 x 1 pixel at 1 bit, two 3-byte entries and one padded row: a
  // well-formed DIB, refused for its header kind alone.
  std::vector<BYTE> core(12 + 6 + 4, 0);
  core[0] = 12, core[4] = 1, core[6] = 1, core[8] = 1, core[10] = 1;
  HGLOBAL coreDib = BlockOf(core);
  EXPECT_EQ(DIBPALETTETYPE(HGLOBAL{}), -2);
  EXPECT_EQ(DIBPALETTETYPE(coreDib), -2);
  EXPECT_EQ(DIBPALETTETYPE(empty), -3);
  // DIBPALETTETYPE reports failure by its code alone, whereas the 8-bit queries also bring up a
  // box.
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(FIS8BPPMONODIB(empty));
  EXPECT_EQ(boxes().size(), 1u) << "DIBINFO's box";
  GlobalFree(empty);
  GlobalFree(coreDib);
}

TEST_F(DibPalTest, EntryOfADibTableIsRedLowBlueHigh) {
  HGLOBAL h = Dib(8);
  SetEntry(h, 0, 0x11, 0x22, 0x33, 0);
  SetEntry(h, 255, 1, 2, 3, 0x44);
  // Stored bytes 11 22 33 come back with blue in bits 16 to 23 and red lowest, the COLORREF order;
  // the fourth byte goes on top.
  EXPECT_EQ(PIXELFROMDIBPAL(h, 0), 0x00112233u);
  EXPECT_EQ(PIXELFROMDIBPAL(h, 255), 0x44010203u);
  // 0xFF000000 stands for no entry: an index past the table, a DIB without a table or a null
  // handle.
  EXPECT_EQ(PIXELFROMDIBPAL(h, 256), 0xFF000000u);
  HGLOBAL rgb = Dib(24);
  EXPECT_EQ(PIXELFROMDIBPAL(rgb, 0), 0xFF000000u);
  EXPECT_EQ(PIXELFROMDIBPAL(HGLOBAL{}, 0), 0xFF000000u);
  EXPECT_EQ(LockCount(h), 0u);
  GlobalFree(h);
  GlobalFree(rgb);
}

TEST_F(DibPalTest, EntryOfALogicalPaletteIsCheckedAgainstItsCount) {
  HGLOBAL pal = MakeLogPalette({{0x10, 0x20, 0x30, 0x04}, {1, 2, 3, 0}});
  // A logical palette stores red first, so its four bytes read as a little-endian DWORD are
  // already the result.
  EXPECT_EQ(PIXELFROMLOGPAL(pal, 0), 0x04302010u);
  EXPECT_EQ(PIXELFROMLOGPAL(pal, 1), 0x00030201u);
  // An index beyond the palette once read past the block.
  EXPECT_EQ(PIXELFROMLOGPAL(pal, 2), 0xFF000000u);
  EXPECT_EQ(PIXELFROMLOGPAL(pal, 65535), 0xFF000000u);
  EXPECT_EQ(PIXELFROMLOGPAL(HGLOBAL{}, 0), 0xFF000000u);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(PIXELFROMLOGPAL(empty, 0), 0xFF000000u);
  // A count that promises more entries than the block holds.
  std::vector<BYTE> lying = {0, 3, 200, 0, 1, 2, 3, 0};
  // Eight bytes hold the 4-byte head and one entry. Index 1 is below the stated count of 200 but
  // would need bytes 8 to 11, so the block's size must limit it too.
  HGLOBAL liar = BlockOf(lying);
  EXPECT_EQ(PIXELFROMLOGPAL(liar, 0), 0x00030201u);
  EXPECT_EQ(PIXELFROMLOGPAL(liar, 1), 0xFF000000u);
  EXPECT_EQ(LockCount(pal), 0u);
  for (HGLOBAL h : {pal, empty, liar}) GlobalFree(h);
}

TEST_F(DibPalTest, LogicalPaletteCountAndEquality) {
  HGLOBAL a = MakeLogPalette({{1, 2, 3, 0}, {4, 5, 6, 0}});
  HGLOBAL b = MakeLogPalette({{1, 2, 3, 7}, {4, 5, 6, 1}});
  HGLOBAL c = MakeLogPalette({{1, 2, 3, 0}, {4, 5, 7, 0}});
  HGLOBAL d = MakeLogPalette({{1, 2, 3, 0}});
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  // Starting from 5 shows that success writes 0 and doesn't just leave the variable alone.
  short err = 5;
  EXPECT_EQ(LOGPALNUMCOLORS(a, &err), 2);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(LOGPALNUMCOLORS(empty, &err), 0);
  EXPECT_EQ(err, 19);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: A lock failure has occurred.\n\n[dibpal.cpp("));
  EXPECT_TRUE(LOGPALEQ(a, b)) << "flags are not compared";
  EXPECT_FALSE(LOGPALEQ(a, c));
  // The shorter palette matches the start of the longer one, so the counts have to be compared as
  // well.
  EXPECT_FALSE(LOGPALEQ(a, d));
  EXPECT_TRUE(LOGPALEQ(a, a));
  EXPECT_FALSE(LOGPALEQ(a, HGLOBAL{}));
  EXPECT_FALSE(LOGPALEQ(a, empty));
  for (HGLOBAL h : {a, b, c, d, empty}) {
    EXPECT_EQ(LockCount(h), 0u);
    GlobalFree(h);
  }
}

}  // namespace
