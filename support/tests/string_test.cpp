/*
 * Pins down the text and memory helpers: tokenising, searching, comparing, editing in place, path
 * stripping and number conversion. Most tests are tables of inputs with exact results, with the
 * edge cases placed beside the plain ones. Two rules recur: characters and bytes compare as signed
 * 8-bit values, and the editing calls take the buffer size with its terminating zero included.
 * QZStrTok is the one with a memory between calls: a null text continues the previous string.
 */
#include "support_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class Strings : public SupportTest {};

// The text must be writable, since QZStrTok cuts it in place. Copies of the tokens are returned.
std::vector<std::string> Tokens(LPSTR text, LPCSTR delimiters) {
  std::vector<std::string> out;
  for (LPSTR t = QZStrTok(text, delimiters); t; t = QZStrTok(nullptr, delimiters)) {
    out.push_back(t);
    // A tokeniser that failed to advance would loop forever, so the walk gives up after 21 tokens.
    if (out.size() > 20) break;
  }
  return out;
}

TEST_F(Strings, StrTokKeepsEmptyTokensAndAFinalEmptyOne) {
  // Each delimiter ends one token, so neighbours enclose an empty one. In "a,b," the text after
  // the last comma is empty but still counts, and the next call gives null. Without delimiters the
  // whole text is one token.
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
  } cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"a,b,", ",", {"a", "b", ""}},
      {",a", ",", {"", "a"}},
      {"", ",", {""}},
      {"PDFPRINT,PDF: x", ", ", {"PDFPRINT", "PDF:", "x"}},
      {"abc", "", {"abc"}},
  };
  for (const Case& c : cases) {
    // The literal is copied first because the tokeniser writes zeros into its text.
    std::string text = c.text;
    EXPECT_EQ(Tokens(text.data(), c.delimiters), c.tokens) << c.text;
  }
  EXPECT_EQ(QZStrTok(nullptr, ","), nullptr) << "nothing saved after the last token";
}

TEST_F(Strings, StrTokWritesZerosIntoTheTextAndContinuesWhereItStopped) {
  char text[] = "one;two";
  LPSTR first = QZStrTok(text, ";");
  EXPECT_EQ(first, text);
  EXPECT_EQ(text[3], '\0');
  // Tokens are pointers into the caller's text, not copies: the zero replaces the semicolon at
  // index 3 and the next token starts at 4.
  EXPECT_EQ(QZStrTok(nullptr, ";"), text + 4);
}

TEST_F(Strings, SplitTokensFillsAtMostNAndClearsTheRest) {
  char text[] = "a b c d";
  LPSTR tokens[3] = {};
  // The third slot ends at "c" although "d" follows, so the last token that fits does not swallow
  // the rest of the text.
  EXPECT_EQ(QZSplitTokens(text, tokens, 3, " "), 3);
  EXPECT_STREQ(tokens[2], "c");
  char shorter[] = "x,y";
  // The slots start non-null so that the clearing of the unused two can be seen.
  LPSTR more[4] = {text, text, text, text};
  EXPECT_EQ(QZSplitTokensNear(shorter, more, 4, ","), 2);
  EXPECT_STREQ(more[0], "x");
  EXPECT_STREQ(more[1], "y");
  EXPECT_EQ(more[2], nullptr);
  EXPECT_EQ(more[3], nullptr);
}

TEST_F(Strings, SearchesFindFirstAndLastAndNeverAnEmptyPart) {
  const char* text = "C:\\DATA\\A.TIF";
  EXPECT_EQ(QZStrChr(text, '\\'), text + 2);
  EXPECT_EQ(QZStrRChr(text, '\\'), text + 7);
  EXPECT_EQ(QZStrChr(text, 'z'), nullptr);
  EXPECT_EQ(QZStrRChr(text, 'z'), nullptr);
  EXPECT_EQ(QZStrStr(text, "A.T"), text + 8);
  EXPECT_EQ(QZStrStr(text, "DATA\\B"), nullptr);
  EXPECT_EQ(QZStrStr(text, ""), nullptr);
  const char high[] = "a\xE9z";
  // 0xE9 is -23 as a signed character, so the text's bytes must be sign-extended in the same way
  // to match.
  EXPECT_EQ(QZStrChr(high, static_cast<signed char>('\xE9')), high + 1)
      << "a character compares as its signed 8-bit value";
}

TEST_F(Strings, ComparisonsGiveMinusOneZeroOne) {
  // The expected results are, in order, ignoring case, ignoring case within n characters, and
  // exact within n characters. "abc" and "abd" differ at the third character, so a limit of 2
  // makes them equal, as a limit of 0 does for "x" and "y".
  struct Case {
    const char* a;
    const char* b;
    int n;
    int icmp, nicmp, ncmp;
  } cases[] = {
      {"Alpha", "alpha", 10, 0, 0, -1}, {"abc", "abd", 2, -1, 0, 0}, {"abd", "ABC", 3, 1, 1, 1},
      {"ab", "abc", 5, -1, -1, -1},     {"ab", "ab", 99, 0, 0, 0},  // stops after the terminating
                                                                    // zero
      {"a\xE9", "a", 5, -1, -1, -1},   // signed: 0xE9 is below the zero
      {"a\xE9", "ab", 5, -1, -1, -1},  // signed: 0xE9 is below 'b'
      {"x", "y", 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QZStrICmp(c.a, c.b), c.icmp) << c.a << " " << c.b;
    EXPECT_EQ(QZStrNICmp(c.a, c.b, c.n), c.nicmp) << c.a << " " << c.b;
    EXPECT_EQ(QZStrNCmp(c.a, c.b, c.n), c.ncmp) << c.a << " " << c.b;
  }
}

TEST_F(Strings, DeleteInsertAndPadStayInsideTheBuffer) {
  char text[16] = "abcdef";
  EXPECT_EQ(QZStrDelete(text, 2), text);
  EXPECT_STREQ(text, "cdef");
  QZStrDelete(text, 4);
  EXPECT_STREQ(text, "");
  lstrcpy(text, "xy");
  // A count beyond the length of the text empties it instead of reading past its end.
  QZStrDelete(text, 9);
  EXPECT_STREQ(text, "");

  // The result is the number of characters inserted, cut to the room left. With size 5, "xyz" and
  // its zero take 4 bytes, so one character of "abc" goes in; with size 4 none does.
  struct Case {
    const char* text;
    const char* insert;
    int size;
    int result;
    const char* after;
  } inserts[] =
      {
          {"xyz", "abc", 5, 1, "axyz"},    {"xyz", "abc", 7, 3, "abcxyz"},
          {"xyz", "abc", 16, 3, "abcxyz"}, {"xyz", "abc", 4, 0, "xyz"},
          {"xyzw", "abc", 4, 0, "xyzw"},  // already longer than the buffer says
      };
  for (const Case& c : inserts) {
    char buffer[16] = {};
    lstrcpy(buffer, c.text);
    EXPECT_EQ(QZStrInsert(buffer, c.insert, c.size), c.result) << c.size;
    EXPECT_STREQ(buffer, c.after) << c.size;
  }

  struct Pad {
    int n, size, result;
    const char* after;
  } pads[] = {{3, 16, 3, "   42"}, {3, 4, 1, " 42"}, {3, 3, 0, "42"}, {0, 16, 0, "42"}};
  for (const Pad& p : pads) {
    char buffer[16] = "42";
    // The fill starts after "42" and its zero, so a write beyond the stated size shows up as a
    // lost '#'.
    std::memset(buffer + 3, '#', sizeof buffer - 3);
    EXPECT_EQ(QZStrPadLeft(buffer, p.n, p.size), p.result) << p.n << " in " << p.size;
    EXPECT_STREQ(buffer, p.after);
    // With a size of 16 there is no byte after the buffer to look at.
    if (p.size < 16) {
      EXPECT_EQ(buffer[p.size], '#') << "nothing written past the buffer";
    }
  }
}

TEST_F(Strings, StripDriveAndDirectory) {
  // Stripping the directory keeps the drive, so "C:\DATA\A.TIF" becomes "C:A.TIF", a different
  // file from the one stripped of its drive.
  struct Case {
    const char* path;
    const char* noDrive;
    const char* noDir;
  } cases[] = {
      {"C:\\DATA\\A.TIF", "\\DATA\\A.TIF", "C:A.TIF"},
      {"\\DATA\\A.TIF", "\\DATA\\A.TIF", "A.TIF"},
      {"A.TIF", "A.TIF", "A.TIF"},
      {"C:A.TIF", "A.TIF", "C:A.TIF"},
      {"C:\\", "\\", "C:"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    char a[32], b[32];
    lstrcpy(a, c.path);
    lstrcpy(b, c.path);
    QZStripPathDrive(a);
    QZStripPathDir(b);
    EXPECT_STREQ(a, c.noDrive) << c.path;
    EXPECT_STREQ(b, c.noDir) << c.path;
  }
}

TEST_F(Strings, MemoryHelpersCopyMoveFillAndCompareExactly) {
  char buffer[12] = "0123456789";
  // Copying upwards from the first byte would read bytes already overwritten, so this overlap has
  // to be copied from the end.
  QZFarMemMove(buffer + 2, buffer, 5);  // forwards overlap
  EXPECT_STREQ(buffer, "0101234789");
  lstrcpy(buffer, "0123456789");
  QZFarMemMove(buffer, buffer + 3, 5);  // backwards overlap
  EXPECT_STREQ(buffer, "3456756789");
  QZFarMemSet(buffer, 'z', 3);
  EXPECT_STREQ(buffer, "zzz6756789");
  char copy[12] = {};
  EXPECT_EQ(QZFarMemCopy(copy, buffer, 4), copy);
  EXPECT_STREQ(copy, "zzz6");
  EXPECT_EQ(QZMemCmp("abc", "abd", 3), -1);
  EXPECT_EQ(QZMemCmp("abc", "abd", 2), 0);
  // 0x80 is -128 and 0x7F is 127, the opposite of the order memcmp gives.
  EXPECT_EQ(QZMemCmp("\x80", "\x7F", 1), -1) << "bytes compare signed";
  EXPECT_EQ(QZMemCmp("b", "a", 1), 1);
}

TEST_F(Strings, NumberTextsWrapAsSixteenAndThirtyTwoBits) {
  // The short result is the low 16 bits of the number: 70000 - 65536 = 4464. Neither a plus sign
  // nor a leading blank is skipped, so both texts give 0, while "-45x" stops at the first
  // non-digit.
  struct Atoi {
    const char* text;
    short i;
    LONG l;
  } atois[] = {
      {"123", 123, 123},
      {"-45x", -45, -45},
      {"+5", 0, 0},
      {" 5", 0, 0},
      {"32768", -32768, 32768},
      {"70000", 4464, 70000},
      {"4294967297", 1, 1},
      {"", 0, 0},
      {"-", 0, 0},
  };
  for (const Atoi& c : atois) {
    EXPECT_EQ(QZAtoi(c.text), c.i) << c.text;
    EXPECT_EQ(QZAtol(c.text), c.l) << c.text;
  }
  WORD digit = 99;
  EXPECT_TRUE(QZDigitValue('f', 16, &digit));
  EXPECT_EQ(digit, 15);
  EXPECT_TRUE(QZDigitValue('Z', 36, &digit));
  EXPECT_EQ(digit, 35);
  EXPECT_FALSE(QZDigitValue('8', 8, &digit));
  EXPECT_FALSE(QZDigitValue('-', 10, &digit));
  // Conversion stops at the first character that is no digit of the base, here 'g'. In the next
  // line that is the minus sign, so nothing is read.
  EXPECT_EQ(QZStrToULong("ff7g", 16), 0xFF7u);
  EXPECT_EQ(QZStrToULong("-1", 10), 0u);
  // The value is 2 to the power 32, which leaves 0 in 32 bits.
  EXPECT_EQ(QZStrToULong("100000000", 16), 0u) << "wraps";
  EXPECT_EQ(QZStrToULong("777", 8), 511u);

  char text[40];
  EXPECT_STREQ(QZItoa(-32768, text), "-32768");
  EXPECT_STREQ(QZItoa(0, text), "0");
  EXPECT_STREQ(QZUltoa(4294967295u, text), "4294967295");
  EXPECT_STREQ(QZUtoa(65535, 16, text), "ffff");
  EXPECT_STREQ(QZUtoa(5, 2, text), "101");
  EXPECT_STREQ(QZUtoa(35, 36, text), "z");
}

TEST(TextArguments, IdsAndWindowsLieBelowEveryPointer) {
  EXPECT_TRUE(QZ_ISTEXTID(QZ_TEXTID(0)));
  EXPECT_TRUE(QZ_ISTEXTID(QZ_TEXTID(0xFFFF)));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(QZ_TEXTID(0x12345)), 0x2345u) << "a string id is 16 bits";
  // A packed window handle passes the id test too, so that test alone cannot tell a window from a
  // string id.
  EXPECT_TRUE(QZ_ISTEXTID(QZ_WINDOWTEXT(HWND(0x1234))));
  EXPECT_FALSE(QZ_ISTEXTID("a text"));
}

}  // namespace
