#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(Lstr, CopyConcatenateAndMeasure) {
  char buf[16];
  EXPECT_EQ(lstrcpy(buf, "abc"), buf);
  EXPECT_EQ(lstrcat(buf, "def"), buf);
  EXPECT_STREQ(buf, "abcdef");
  EXPECT_EQ(lstrlen(buf), 6);
  EXPECT_EQ(lstrlen(nullptr), 0);
  EXPECT_EQ(lstrlen(""), 0);
}

TEST(Lstr, CopynCutsAndAlwaysTerminates) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(lstrcpyn(buf, "abcdefgh", 4), buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(buf[4], '#');  // nothing beyond the count

  lstrcpyn(buf, "ab", 8);
  EXPECT_STREQ(buf, "ab");

  lstrcpyn(buf, "xyz", 1);  // room for the zero only
  EXPECT_STREQ(buf, "");

  buf[0] = 'q';
  lstrcpyn(buf, "xyz", 0);  // no room at all: untouched
  EXPECT_EQ(buf[0], 'q');
}

struct CompareCase {
  const char* a;
  const char* b;
  int cmpi;  // sign of lstrcmpi
  int cmp;   // sign of lstrcmp
};

TEST(Lstr, CompareIgnoresCaseThenPutsLowerCaseFirst) {
  // clang-format off
  const std::vector<CompareCase> cases = {
      {"abc", "abc", 0, 0},
      {"abc", "ABC", 0, -1},
      {"ABC", "abc", 0, 1},
      {"aBc", "abC", 0, 1},      // first difference decides: B after b
      {"abc", "abd", -1, -1},
      {"ABC", "abd", -1, -1},    // the letters decide before the case
      {"Zebra", "apple", 1, 1},
      {"ab", "abc", -1, -1},
      {"", "a", -1, -1},
      {"\xC9T\xC9", "\xE9t\xE9", 0, 1},  // accented capitals fold too
      {"\x8A", "\x9A", 0, 1},            // S caron
      {"_", "a", -1, -1},                // compared lower-cased
  };
  // clang-format on
  for (const CompareCase& c : cases) {
    EXPECT_EQ(Sign(lstrcmpi(c.a, c.b)), c.cmpi) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(lstrcmp(c.a, c.b)), c.cmp) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(lstrcmp(c.b, c.a)), -c.cmp) << c.b << " / " << c.a;
  }
  EXPECT_EQ(lstrcmp(nullptr, ""), 0);
  EXPECT_LT(lstrcmp(nullptr, "a"), 0);
}

TEST(AnsiCase, ConvertsTextsInPlaceWithAccentedLetters) {
  char text[] = "Caf\xE9 \xDF\xFF \x9Cuvre 123 \xD7\xF7";
  EXPECT_EQ(AnsiUpper(text), text);
  // sharp s has no capital; the multiplication and division signs no case.
  EXPECT_STREQ(text, "CAF\xC9 \xDF\x9F \x8CUVRE 123 \xD7\xF7");
  EXPECT_EQ(AnsiLower(text), text);
  EXPECT_STREQ(text, "caf\xE9 \xDF\xFF \x9Cuvre 123 \xD7\xF7");
}

TEST(AnsiCase, ValueBelow64KIsOneCharacter) {
  auto as_char = [](LPSTR r) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(r)); };
  EXPECT_EQ(as_char(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t('a')))), unsigned('A'));
  EXPECT_EQ(as_char(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t(0xC0)))), 0xE0u);
  EXPECT_EQ(as_char(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t('1')))), unsigned('1'));
  // Only the low byte is the character.
  EXPECT_EQ(as_char(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t(0x1262)))), unsigned('B'));
}

TEST(AnsiNextPrev, StepOneCharacterAndStopAtTheEnds) {
  const char text[] = "ab";
  EXPECT_EQ(AnsiNext(text), text + 1);
  EXPECT_EQ(AnsiNext(text + 2), text + 2);  // stays on the terminating zero
  EXPECT_EQ(AnsiPrev(text, text + 2), text + 1);
  EXPECT_EQ(AnsiPrev(text, text), text);  // never before the start
}

TEST(CharClass, FollowsWindows1252) {
  struct Row {
    unsigned char c;
    bool alpha, upper, lower, alnum;
  };
  const std::vector<Row> rows = {
      {'A', true, true, false, true},     {'z', true, false, true, true},
      {'5', false, false, false, true},   {' ', false, false, false, false},
      {'_', false, false, false, false},  {0xC9, true, true, false, true},     // E acute
      {0xE9, true, false, true, true},    {0xDF, true, false, true, true},     // sharp s
      {0xD7, false, false, false, false}, {0xF7, false, false, false, false},  // signs
      {0x8A, true, true, false, true},    {0x9F, true, true, false, true},     // S caron, Y umlaut
      {0xAA, true, false, false, true},   {0xA9, false, false, false, false},  // ordinal, (c)
  };
  for (const Row& r : rows) {
    char c = static_cast<char>(r.c);
    EXPECT_EQ(bool(IsCharAlpha(c)), r.alpha) << int(r.c);
    EXPECT_EQ(bool(IsCharUpper(c)), r.upper) << int(r.c);
    EXPECT_EQ(bool(IsCharLower(c)), r.lower) << int(r.c);
    EXPECT_EQ(bool(IsCharAlphaNumeric(c)), r.alnum) << int(r.c);
  }
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndReportsOverflow) {
  struct Row {
    int a, b, c, expected;
  };
  // clang-format off
  const std::vector<Row> rows = {
      {10, 3, 4, 8},      // 7.5
      {-10, 3, 4, -8},    // -7.5
      {10, -3, 4, -8},
      {10, 3, -4, -8},
      {-10, -3, -4, -8},
      {7, 1, 3, 2},       // 2.33
      {8, 1, 3, 3},       // 2.67
      {100000, 100000, 1000, 10000000},  // the product needs 64 bits
      {1, 1, 0, -1},      // division by zero
      {0x40000000, 4, 1, -1},            // result beyond an int
      {-0x40000000, 2, 1, -0x7FFFFFFF - 1},
  };
  // clang-format on
  for (const Row& r : rows)
    EXPECT_EQ(MulDiv(r.a, r.b, r.c), r.expected) << r.a << "*" << r.b << "/" << r.c;
}

}  // namespace
