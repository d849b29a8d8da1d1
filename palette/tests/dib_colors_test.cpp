// A DIB's colour table between RGB entries and palette indices, and logical
// palettes made from it.
#include <gtest/gtest.h>

#include "palette_fixture.h"

namespace {

using DibColorsTest = PaletteTest;

// Joins two bytes, low byte first, so the bytes 04 00 read as 4. The caller keeps at + 1 inside
// the vector.
WORD Word(const std::vector<BYTE>& b, size_t at) { return WORD(b[at] | (b[at + 1] << 8)); }

// The tests rely on this order: 0 is black, 1 red, 2 green, 3 blue and 4 yellow. Reordering the
// entries changes the indices expected below.
const std::vector<PALETTEENTRY> kPalette = {
    {0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};

// Converts one block there and back in place. The table starts at byte 40, after the header, and
// its four 4-byte entries end at 56. As indices they take two bytes each, 40 to 47.
TEST_F(DibColorsTest, IndicesAndBackGiveThePalettesNearestColours) {
  HPALETTE pal = MakePalette(kPalette);
  HGLOBAL dib = RgbDib({{250, 10, 10, 0}, {5, 5, 5, 0}, {200, 220, 240, 0}, {10, 240, 20, 0}});
  // A copy, because both conversions write into the block itself.
  std::vector<BYTE> before = BytesOf(dib);

  EXPECT_EQ(RGBTOPALCOLORS(dib, pal), 0);
  std::vector<BYTE> indexed = BytesOf(dib);
  // The conversion may not resize the block. The check is fatal because the reads below rely on
  // that size.
  ASSERT_EQ(indexed.size(), before.size());
  EXPECT_EQ(Word(indexed, 40), 1);
  EXPECT_EQ(Word(indexed, 42), 0);
  // The light blue (200, 220, 240) lands on yellow, not blue: its squared distance is 55² + 35² +
  // 240² = 61850 to yellow and 40² + 220² + 15² at its blue-heavy rival, plus the red gap of 200²,
  // which makes 88625.
  EXPECT_EQ(Word(indexed, 44), 4);
  EXPECT_EQ(Word(indexed, 46), 2);
  // Only the table's first half changed; the pixels stay.
  EXPECT_TRUE(std::equal(before.begin() + 56, before.end(), indexed.begin() + 56));

  EXPECT_EQ(PALTORGBCOLORS(dib, pal), 0);
  std::vector<BYTE> back = BytesOf(dib);
  // The original colours are lost on the way, so the table comes back with the palette's own:
  // (250, 10, 10) became index 1 and returns as (255, 0, 0).
  const int expected[] = {1, 0, 4, 2};
  for (int i = 0; i < 4; ++i) {
    const PALETTEENTRY& e = kPalette[expected[i]];
    // A table entry is stored blue, green, red, then a zero byte, the reverse of PALETTEENTRY's
    // order.
    EXPECT_EQ(back[40 + i * 4], e.peBlue) << i;
    EXPECT_EQ(back[41 + i * 4], e.peGreen) << i;
    EXPECT_EQ(back[42 + i * 4], e.peRed) << i;
    EXPECT_EQ(back[43 + i * 4], 0) << i;
  }
  EXPECT_TRUE(std::equal(before.begin() + 56, before.end(), back.begin() + 56));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(LockCount(dib), 0u);
  GlobalFree(dib);
  DeleteObject(HGDIOBJ(pal));
}

TEST_F(DibColorsTest, AnRgbTableTakenAsIndicesIsRefusedUntouched) {
  HPALETTE pal = MakePalette(kPalette);
  // Entry 0 read as words: 0x2010 and 0x0030, far beyond five entries.
  HGLOBAL dib = RgbDib({{0x30, 0x20, 0x10, 0}, {1, 2, 3, 0}});
  // The whole block is compared afterwards, so a conversion that wrote some entries before meeting
  // the bad index would fail here too.
  std::vector<BYTE> before = BytesOf(dib);
  EXPECT_EQ(PALTORGBCOLORS(dib, pal), PALERR_BADINDEX);
  EXPECT_EQ(BytesOf(dib), before);
  ASSERT_EQ(boxes().size(), 1u);
  // 8208 is 0x2010, the first word of the table: blue 0x10 is its low byte and green 0x20 its high
  // byte.
  EXPECT_NE(boxes()[0].find("Error: An index in the DIB_COLORS bitmap refers to palette entry "
                            "8208, yet there are only 5 palette entries."),
            std::string::npos)
      << boxes()[0];
  // The file name is matched without the line number before it, so edits to the library source do
  // not break the test.
  EXPECT_NE(boxes()[0].find(" in dib_colors.cpp)"), std::string::npos) << boxes()[0];
  GlobalFree(dib);
  DeleteObject(HGDIOBJ(pal));
}

// Both directions answer the same codes for the same bad arguments, but here RGBTOPALCOLORS also
// shows a box while PALTORGBCOLORS stays silent. The silence is not general: a bad index or lack
// of memory does give a box from PALTORGBCOLORS.
TEST_F(DibColorsTest, BadArgumentsGiveTheirCodes) {
  HPALETTE pal = MakePalette(kPalette);
  HGLOBAL good = RgbDib({{1, 2, 3, 0}});
  DibSpec flat;
  flat.width = 0;  // fails the layout check: answered as a block that cannot be locked
  HGLOBAL bad = MakeDib(flat);
  // The two conversions share one signature, so a function pointer lets each row pick its
  // direction.
  struct Case {
    const char* what;
    short (*call)(HGLOBAL, HPALETTE);
    HGLOBAL dib;
    HPALETTE pal;
    short code;
    bool box;
  } cases[] = {
      {"to indices, no DIB", RGBTOPALCOLORS, HGLOBAL{}, pal, PALERR_BADDIB, true},
      {"to indices, no palette", RGBTOPALCOLORS, good, HPALETTE{}, PALERR_BADPALETTE, true},
      {"to indices, bad DIB", RGBTOPALCOLORS, bad, pal, PALERR_LOCK, true},
      {"to RGB, no DIB", PALTORGBCOLORS, HGLOBAL{}, pal, PALERR_BADDIB, false},
      {"to RGB, no palette", PALTORGBCOLORS, good, HPALETTE{}, PALERR_BADPALETTE, false},
      {"to RGB, bad DIB", PALTORGBCOLORS, bad, pal, PALERR_LOCK, false},
  };
  for (const Case& c : cases) {
    // Boxes add up in the log, so it is emptied for each row to count that row's alone.
    clearBoxes();
    EXPECT_EQ(c.call(c.dib, c.pal), c.code) << c.what;
    EXPECT_EQ(boxes().size(), c.box ? 1u : 0u) << c.what;
  }
  // Checked after all six rows, so a lock left behind by any failing path shows up here.
  EXPECT_EQ(LockCount(good), 0u);
  EXPECT_EQ(LockCount(bad), 0u);
  GlobalFree(good);
  GlobalFree(bad);
  DeleteObject(HGDIOBJ(pal));
}

TEST_F(DibColorsTest, LogicalPaletteFollowsTheColourCount) {
  // biClrUsed 16 on an 8-bit DIB gives 16 entries, red and blue swapped
  // back from the table's blue-green-red order.
  std::vector<PALETTEENTRY> colours;
  // Red is i * 10 and blue 255 - i, which never meet for i below 16, so an unswapped table would
  // be noticed in every entry. Entry 15 is (150, 15, 240).
  for (BYTE i = 0; i < 16; ++i) colours.push_back({BYTE(i * 10), BYTE(i), BYTE(255 - i), 0});
  HGLOBAL dib = RgbDib(colours);
  HGLOBAL lp = LOGPALFROMDIB(dib);
  ASSERT_TRUE(lp);
  std::vector<PALETTEENTRY> got = LogEntriesOf(lp);
  ASSERT_EQ(got.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_TRUE(SameRgb(got[i], colours[i])) << i;
    EXPECT_EQ(got[i].peFlags, 0) << i;
  }
  GlobalFree(lp);
  GlobalFree(dib);

  // A 4-bit DIB without biClrUsed has its 16 default entries.
  DibSpec four;
  four.bits = 4;
  HGLOBAL dib4 = MakeDib(four);
  HGLOBAL lp4 = LOGPALFROMDIB(dib4);
  EXPECT_EQ(LogEntriesOf(lp4).size(), 16u);
  GlobalFree(lp4);
  GlobalFree(dib4);
  EXPECT_TRUE(boxes().empty());
}

// The header bytes spell size 12, width 8, height 2, one plane and 1 bit, each low byte first. The
// table therefore begins at byte 12, and a reader stepping four bytes at a time would get the
// second entry wrong.
TEST_F(DibColorsTest, CoreHeaderEntriesAreThreeBytes) {
  // A 12-byte header, 1 bit: two 3-byte entries (blue, green, red).
  std::vector<BYTE> v = {12, 0, 0, 0, 8, 0, 2, 0, 1, 0, 1, 0, 10, 20, 30, 40, 50, 60};
  // Room for the pixels: 8 pixels at 1 bit fill one byte, padded to 4 for each row, and two rows
  // make 8.
  v.resize(v.size() + 8, 0);
  HGLOBAL dib = BlockOf(v);
  HGLOBAL lp = LOGPALFROMDIB(dib);
  std::vector<PALETTEENTRY> got = LogEntriesOf(lp);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(SameRgb(got[0], {30, 20, 10, 0}));
  EXPECT_TRUE(SameRgb(got[1], {60, 50, 40, 0}));
  GlobalFree(lp);
  GlobalFree(dib);
}

// Three refusals, each with its own message. The boxes are checked in the order of the calls: 24
// bits, 16 bits, then the null handle.
TEST_F(DibColorsTest, NoLogicalPaletteWithoutATable) {
  DibSpec rgb;
  rgb.bits = 24;
  HGLOBAL dib24 = MakeDib(rgb);
  EXPECT_FALSE(LOGPALFROMDIB(dib24));
  DibSpec sixteen;
  sixteen.bits = 16;
  HGLOBAL dib16 = MakeDib(sixteen);
  EXPECT_FALSE(LOGPALFROMDIB(dib16));
  EXPECT_FALSE(LOGPALFROMDIB(HGLOBAL{}));
  ASSERT_EQ(boxes().size(), 3u);
  // rfind with position 0 can match at the start alone, so this is a prefix test. It stops before
  // the line number, which is free to change.
  EXPECT_EQ(boxes()[0].rfind(
                "Error: The '24 bpp image DIB to palette conversion' feature has not yet been "
                "implemented\n\n(Line ",
                0),
            0u)
      << boxes()[0];
  EXPECT_EQ(boxes()[1].rfind("Error: An invalid DIB header was encountered.", 0), 0u);
  EXPECT_EQ(boxes()[2].rfind("Error: An invalid or NULL DIB handle was encountered.", 0), 0u);
  GlobalFree(dib24);
  GlobalFree(dib16);
}

TEST_F(DibColorsTest, OutOfMemoryFreesEverything) {
  HPALETTE pal = MakePalette(kPalette);
  HGLOBAL dib = RgbDib({{1, 2, 3, 0}, {4, 5, 6, 0}});
  // The table must hold valid indices first, or PALTORGBCOLORS could fail for another reason than
  // memory.
  ASSERT_EQ(RGBTOPALCOLORS(dib, pal), 0);
  std::vector<BYTE> indexed = BytesOf(dib);
  // Fails the first global allocation in one pass and the second in the next, so the test counts
  // on PALTORGBCOLORS making at least two. The faults object lives inside the loop to give each
  // pass its own count.
  for (unsigned n : {1u, 2u}) {
    w16::testing::MemoryFaults faults;
    faults.FailNth(n, w16::testing::FaultHeap::Global);
    EXPECT_EQ(PALTORGBCOLORS(dib, pal), PALERR_NOMEMORY) << n;
  }
  // A failed conversion leaves the indices as they were; a table half indices and half RGB could
  // not be read either way.
  EXPECT_EQ(BytesOf(dib), indexed);
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    EXPECT_FALSE(LOGPALFROMDIB(dib));
  }
  // Two boxes from the loop and one from LOGPALFROMDIB.
  ASSERT_EQ(boxes().size(), 3u);
  for (const std::string& b : boxes())
    EXPECT_EQ(b.rfind("Error: There is insufficient memory for this operation.", 0), 0u) << b;
  EXPECT_EQ(LockCount(dib), 0u);
  GlobalFree(dib);
  DeleteObject(HGDIOBJ(pal));
}

}  // namespace
