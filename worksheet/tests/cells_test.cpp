/*
 * Checks the worksheet cell as raw storage: fifteen value bytes and a tag that says how to read
 * them. Cells are built from texts, numbers and parsed strings, then examined both through the
 * reading calls and byte by byte, since stale bytes or a wrong mark would not show in the value
 * alone. Several tests fill the cell or buffer with a pattern beforehand to tell what was written
 * from what was left. Formatting is held against the library's own number formatter.
 */
#include "worksheet_fixture.h"

#include <qz_number.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Fills from byte 0 upwards and leaves the rest zero. The list must not be longer than the real's
// bytes, as nothing checks it. The last two bytes carry sign and exponent, so the final byte is
// 0x7F for plus and 0xFF for minus.
QZREAL Bytes(std::initializer_list<int> b) {
  QZREAL r{};
  int i = 0;
  for (int v : b) r.bytes[i++] = static_cast<BYTE>(v);
  return r;
}

TEST(Cells, TextIsCutToFifteenCharactersAndReadBackTerminated) {
  DWCell cell;
  EXPECT_EQ(DWBUILDTEXT(&cell, "abcdefghijklmnopqrst"), 15);
  EXPECT_EQ(cell.tag, 15);
  char buffer[32];
  // With no terminator written, an 'x' would follow the fifteenth character and the comparison
  // would fail.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_TRUE(DWGETTEXT(&cell, buffer));
  EXPECT_STREQ(buffer, "abcdefghijklmno");
  EXPECT_TRUE(DWISTEXT(&cell));

  // The same cell still holds the longer text, so bytes 2 to 14 are zero only if the build clears
  // them.
  DWBUILDTEXT(&cell, "ab");
  for (int i = 2; i < 15; ++i) EXPECT_EQ(cell.value[i], 0) << i;
}

TEST(Cells, EmptyOrNullTextBuildsABlankThatIsNotText) {
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    DWCell cell;
    EXPECT_EQ(DWBUILDTEXT(&cell, text), DWT_BLANK);
    char buffer[16] = "junk";
    EXPECT_TRUE(DWGETTEXT(&cell, buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(DWISTEXT(&cell));
    for (BYTE b : cell.value) EXPECT_EQ(b, 0xFF);
  }
}

TEST(Cells, TestsAnswerByTag) {
  // 1 and 15 are the ends of the text range, where the tag is the length; 16 and 19 lie just
  // outside the known tags, and 0 is no text either.
  struct Case {
    BYTE tag;
    BOOL text, numeric, missing;
  } cases[] = {{1, 1, 0, 0},   {15, 1, 0, 0}, {17, 0, 1, 0}, {18, 0, 0, 0},
               {255, 0, 0, 1}, {0, 0, 0, 0},  {16, 0, 0, 0}, {19, 0, 0, 0}};
  for (const Case& c : cases) {
    DWCell cell;
    cell.tag = c.tag;
    EXPECT_EQ(DWDATATYPE(&cell), c.tag);
    EXPECT_EQ(DWISTEXT(&cell), c.text) << int{c.tag};
    EXPECT_EQ(DWISNUMERIC(&cell), c.numeric) << int{c.tag};
    EXPECT_EQ(DWISMISSING(&cell), c.missing) << int{c.tag};
  }
  EXPECT_EQ(DWDATATYPE(nullptr), 0);
  EXPECT_FALSE(DWISTEXT(nullptr));
}

TEST(Cells, NumericKeepsTenBytesAndMarksInfinities) {
  DWCell cell;
  // A pattern that shows which bytes the build leaves untouched.
  std::memset(cell.value, 0xAB, sizeof cell.value);
  QZREAL plusInf = Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F});
  QZREAL minusInf = Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF});
  EXPECT_EQ(DWBUILDNUMERIC(&cell, &plusInf), DWT_NUMBER);
  EXPECT_EQ(std::memcmp(cell.value, plusInf.bytes, 10), 0);
  EXPECT_EQ(cell.value[14], DWINF_PLUS);
  EXPECT_EQ(cell.value[10], 0xAB);  // not part of the value: left alone
  DWBUILDNUMERIC(&cell, &minusInf);
  EXPECT_EQ(cell.value[14], DWINF_MINUS);

  QZREAL five = QZRealFromLongDouble(5.0L);
  DWBUILDNUMERIC(&cell, &five);
  // The mark of the infinity built before must go, or 5 would still count as infinite.
  EXPECT_EQ(cell.value[14], 0);
  QZREAL out;
  EXPECT_TRUE(DWGETNUMERIC(&cell, &out));
  EXPECT_EQ(QZRealToLongDouble(out), 5.0L);

  // A null number builds zero, not a missing cell.
  DWBUILDNUMERIC(&cell, nullptr);
  EXPECT_EQ(cell.tag, DWT_NUMBER);
  EXPECT_EQ(ValueOf(cell), 0.0L);
}

TEST(Cells, NumericBuildsInPlace) {
  DWCell cell = Num(42.5L);
  // Source and target are the same bytes here; clearing the value before copying it would lose the
  // number.
  DWBUILDNUMERIC(&cell, reinterpret_cast<LPCQZREAL>(cell.value));
  EXPECT_EQ(ValueOf(cell), 42.5L);
}

TEST(Cells, MissingPatternsBuildMissingCells) {
  QZREAL allSet = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  // The sign bit does not matter: with the last byte 0x7F or 0xFF the pattern still means missing.
  QZREAL allButSign = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  for (QZREAL r : {allSet, allButSign}) {
    DWCell cell;
    EXPECT_EQ(DWBUILDNUMERIC(&cell, &r), DWT_MISSING);
    for (BYTE b : cell.value) EXPECT_EQ(b, 0xFF);
  }
}

TEST(Cells, GetNumericOfANonNumberGivesTheMissingPattern) {
  DWCell cell = Text("abc");
  // Starts as a real number, so a call that left it alone would be noticed.
  QZREAL out = QZRealFromLongDouble(1.0L);
  EXPECT_FALSE(DWGETNUMERIC(&cell, &out));
  EXPECT_TRUE(QZIsRealMissing(out));
  EXPECT_FALSE(DWGETNUMERIC(nullptr, &out));
  char buffer[16] = "keep";
  DWCell missing;
  DWBUILDMISSING(&missing);
  // Unlike a blank, a missing cell has no text to give, and the buffer stays as it was.
  EXPECT_FALSE(DWGETTEXT(&missing, buffer));
  EXPECT_STREQ(buffer, "keep");
}

TEST(Cells, FormatGivesTextAndAlignmentByTag) {
  // A null text means that only the alignment is compared. The alignments differ in the last
  // digit: 0 for text and blank, 1 for missing and unknown tags, 2 for numbers.
  struct Case {
    DWCell cell;
    const char* text;
    WORD align;
  } cases[] = {
      {Text("hello"), "hello", 0x0820},
      {Blank(), "", 0x0820},
      {[] {
         DWCell c;
         DWBUILDMISSING(&c);
         return c;
       }(),
       "--", 0x0821},
      {Num(12.5L), nullptr, 0x0822},
      {[] {
         DWCell c;
         c.tag = 16;
         return c;
       }(),
       "??", 0x0821},
  };
  for (const Case& c : cases) {
    WORD align = 0;
    LPSTR text = DWFORMATCELL(&c.cell, &align, DWWIDTHPLACES(10, 2), DWFMT_FIXED);
    if (c.text) {
      EXPECT_STREQ(text, c.text);
    }
    EXPECT_EQ(align, c.align);
  }
}

TEST(Cells, FormatLimitsWidthAndPlaces) {
  DWCell cell = Num(1.0L);
  // Places are cut to width - 2: 40 places in a field of 10 give 8.
  char expected[64];
  // The expected strings come from the formatter called with the limits already applied, so the
  // test is about the limits and not the digits.
  QZREAL one = QZRealFromLongDouble(1.0L);
  QZFormatRealFixed(one, expected, 10, 8);
  EXPECT_STREQ(DWFORMATCELL(&cell, nullptr, DWWIDTHPLACES(10, 40), DWFMT_FIXED), expected);
  // Width 0 means 32.
  QZFormatRealFixed(one, expected, 32, 3);
  EXPECT_STREQ(DWFORMATCELL(&cell, nullptr, DWWIDTHPLACES(0, 3), DWFMT_FIXED), expected);
  // Width 1 leaves no room for places, and never fewer than none.
  QZFormatRealFixed(one, expected, 1, 0);
  EXPECT_STREQ(DWFORMATCELL(&cell, nullptr, DWWIDTHPLACES(1, 5), DWFMT_FIXED), expected);
  // Unknown styles format as fixed-or-exponent.
  QZFormatRealFixedOrExp(one, expected, 12, 2);
  EXPECT_STREQ(DWFORMATCELL(&cell, nullptr, DWWIDTHPLACES(12, 2), 9), expected);
}

TEST(Cells, ParseStringByText) {
  // Leading spaces are dropped before the kind is decided. A number must use up the whole text:
  // "12abc" stays a text with its length, 5, as tag. The last case loses two spaces and is then
  // cut to fifteen characters.
  struct Case {
    const char* text;
    BYTE tag;
    const char* shown;
  } cases[] = {
      {"   ", DWT_BLANK, ""},     {"", DWT_BLANK, ""},
      {" --", DWT_MISSING, "--"}, {"-", DWT_MISSING, "--"},
      {"12", DWT_NUMBER, "12"},   {"  -7", DWT_NUMBER, "-7"},
      {"12abc", 5, "12abc"},      {"-x", 2, "-x"},
      {"--5", 3, "--5"},          {"  hello world, long text", 15, "hello world, lo"},
  };
  for (const Case& c : cases) {
    DWCell cell;
    EXPECT_EQ(DWPARSESTRING(&cell, c.text), c.tag) << c.text;
    EXPECT_EQ(Show(cell), c.shown) << c.text;
  }
}

TEST(Cells, ParseStringReadsSignedInfinitiesInAnyCase) {
  DWCell cell;
  EXPECT_EQ(DWPARSESTRING(&cell, "+INFINITY"), DWT_NUMBER);
  EXPECT_EQ(cell.value[14], DWINF_PLUS);
  EXPECT_EQ(ValueOf(cell), std::numeric_limits<long double>::infinity());
  EXPECT_EQ(DWPARSESTRING(&cell, "-inf"), DWT_NUMBER);
  EXPECT_EQ(cell.value[14], DWINF_MINUS);
  // Three letters after the sign are enough; what follows them is ignored.
  EXPECT_EQ(DWPARSESTRING(&cell, "+iNfx"), DWT_NUMBER);
  EXPECT_EQ(DWPARSESTRING(&cell, "inf"), 3);  // no sign: a text
}

TEST(Cells, ParseStringOfAHugeNumberStoresWhatTheConversionGives) {
  DWCell cell;
  EXPECT_EQ(DWPARSESTRING(&cell, "1e400"), DWT_NUMBER);
  QZREAL expected = QZStrToReal("1e400", nullptr);
  EXPECT_EQ(std::memcmp(cell.value, expected.bytes, 10), 0);
}

TEST(Cells, ParseStringLeavesNoStaleBytes) {
  DWCell cell;
  std::memset(cell.value, 0xAB, sizeof cell.value);
  DWPARSESTRING(&cell, "3");
  // The number fills bytes 0 to 9; the pattern must be gone from the five behind it.
  for (int i = 10; i < 15; ++i) EXPECT_EQ(cell.value[i], 0) << i;
  EXPECT_EQ(DWPARSESTRING(nullptr, "3"), 0);
}

TEST(Cells, DefaultCellIsZero) {
  DWCell cell;
  for (BYTE b : cell.value) EXPECT_EQ(b, 0);
  // Tag 0 is neither text, number nor missing.
  EXPECT_EQ(cell.tag, 0);
}

}  // namespace
