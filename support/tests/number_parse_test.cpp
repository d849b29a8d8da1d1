/*
 * Checks how number texts are recognised and converted: the yes-or-no tests for number and integer
 * strings, the conversion that reads a number at the start of a text and reports where it stopped,
 * and the one-pass reader for whole texts. Small tables fix the grammar, and larger seeded runs
 * compare the conversion bit for bit with the C library and the one-pass reader with the other two
 * routines. The decimal character comes from the [Intl] settings, which are kept once read, so
 * UseDecimal resets them after it writes the file.
 */
#include <qzsupport.h>

#include <w16/testing.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class NumberParse : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    qz::testing::ResetNumberSettings();
  }
  void UseDecimal(const std::string& decimal) {
    w16::testing::WriteIni("WIN.INI", "[Intl]\r\nsDecimal=" + decimal + "\r\n");
    qz::testing::ResetNumberSettings();
  }
};

// stop is the offset at which the conversion must leave its end pointer, counted from the start of
// the text with leading blanks included.
struct ConvertCase {
  const char* text;
  long double value;
  int stop;
};

void ExpectConverts(const ConvertCase& c) {
  LPSTR end = nullptr;
  long double v = QZRealToLongDouble(QZStrToReal(c.text, &end));
  EXPECT_EQ(v, c.value) << '"' << c.text << '"';
  EXPECT_EQ(end - c.text, c.stop) << '"' << c.text << '"';
}

// At least one digit must stand on either side of the decimal character, and an exponent letter
// needs a digit after it. Blanks are refused at both ends. The letter f passes here, although the
// conversion of 1f5 stops in front of it.
TEST_F(NumberParse, NumberStringFollowsTheGrammar) {
  const char* numbers[] = {"12", ".5", "5.", "-1e-3", "2D4", "1f5", "+3", "1E+05", "0.5e7", "007"};
  const char* others[] = {"",      ".",    "-",   "1e",  "e5",    " 1", "1 ",    "1e+", "--1",
                          "1.2.3", "0x10", "inf", "nan", "1e5.5", "+.", "1e5e5", "1,5"};
  for (const char* t : numbers) EXPECT_TRUE(QZIsNumberString(t)) << '"' << t << '"';
  for (const char* t : others) EXPECT_FALSE(QZIsNumberString(t)) << '"' << t << '"';
  EXPECT_FALSE(QZIsNumberString(nullptr));
}

TEST_F(NumberParse, NumberStringUsesTheIntlDecimalCharacter) {
  UseDecimal(",");
  EXPECT_TRUE(QZIsNumberString("1,5"));
  EXPECT_TRUE(QZIsNumberString(",5e2"));
  EXPECT_FALSE(QZIsNumberString("1.5"));
}

// A sign without digits counts as an integer string, but an empty text does not.
TEST_F(NumberParse, IntegerStringIsASignAndDigits) {
  const struct {
    const char* text;
    bool integer;
  } cases[] = {{"-", true},   {"+", true},   {"", false},    {"12a", false}, {"007", true},
               {"-12", true}, {" 1", false}, {"1.0", false}, {"+-1", false}};
  for (const auto& c : cases) EXPECT_EQ(QZIsIntegerString(c.text) != 0, c.integer) << c.text;
  EXPECT_FALSE(QZIsIntegerString(nullptr));
}

// Two blanks and -3.5 make a stop of 6. An exponent letter without digits is not consumed, so 1e+x
// stops at 1. If no number is found, the end goes back to the very start, even when blanks were
// skipped.
TEST_F(NumberParse, StrToRealConvertsTheNumberAtTheStart) {
  const ConvertCase cases[] = {
      {"12", 12, 2},
      {"  -3.5xyz", -3.5L, 6},
      {"\t+7", 7, 3},
      {"1f5", 1, 1},
      {"2D4", 20000, 3},
      {"2d-1", 0.2L, 4},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"1e+x", 1, 1},
      {".5", 0.5L, 2},
      {"5.", 5, 2},
      {"1,5", 1, 1},
      {"0x1A", 0, 1},
      // Not numbers: 0 and the start of the text.
      {".", 0, 0},
      {"-", 0, 0},
      {"  ", 0, 0},
      {"abc", 0, 0},
      {"", 0, 0},
      {"inf", 0, 0},
      {"-infinity", 0, 0},
      {"nan", 0, 0},
      // Overflow gives the largest finite value of its sign.
      {"1e5000", LDBL_MAX, 6},
      {"-1e5000", -LDBL_MAX, 7},
      {"1e-5000", 0, 7},
  };
  for (const ConvertCase& c : cases) ExpectConverts(c);
}

// With the comma in force a point simply ends the number, so 1.5 reads as 1. In -,25e1x the value
// is -0.25 times 10, and the x stops it at 6.
TEST_F(NumberParse, StrToRealUsesTheIntlDecimalCharacterOnly) {
  UseDecimal(",");
  ExpectConverts({"1,5", 1.5L, 3});
  ExpectConverts({"-,25e1x", -2.5L, 6});
  ExpectConverts({"1.5", 1, 1});
  ExpectConverts({"1,5,3", 1.5L, 3});
}

TEST_F(NumberParse, StrToRealReadsADecimalCharacterAbove127) {
  UseDecimal("\xB7");
  ExpectConverts(
      {"1\xB7"
       "5",
       1.5L, 3});
  EXPECT_TRUE(
      QZIsNumberString("1\xB7"
                       "5"));
}

TEST_F(NumberParse, StrToRealUsesAtMost79Characters) {
  std::string digits(100, '1');
  // Exactly the text and its terminator, so that a read past it is caught.
  std::unique_ptr<char[]> text(new char[digits.size() + 1]);
  std::memcpy(text.get(), digits.c_str(), digits.size() + 1);
  LPSTR end = nullptr;
  long double v = QZRealToLongDouble(QZStrToReal(text.get(), &end));
  EXPECT_EQ(end, text.get() + 79);
  EXPECT_EQ(v, strtold(std::string(79, '1').c_str(), nullptr));

  // Leading blanks count towards the limit: after 78 of them just the 4 is the 79th character, so
  // the value is 4 and not 42. With 90 blanks no digit comes within reach, and the end returns to
  // the start.
  std::string blanks = std::string(78, ' ') + "42";
  ExpectConverts({blanks.c_str(), 4, 79});
  std::string allBlank = std::string(90, ' ') + "7";
  ExpectConverts({allBlank.c_str(), 0, 0});
}

TEST_F(NumberParse, StrToRealToleratesNullArguments) {
  EXPECT_EQ(QZRealToLongDouble(QZStrToReal("2.5", nullptr)), 2.5L);
  // The pointer starts out as its own address, so finding null afterwards proves that the call
  // stored it.
  LPSTR end = reinterpret_cast<LPSTR>(&end);
  EXPECT_EQ(QZRealToLongDouble(QZStrToReal(nullptr, &end)), 0);
  EXPECT_EQ(end, nullptr);
}

}  // namespace

namespace {

// The general conversion the fast path must agree with, bit for bit.
QZREAL General(const std::string& text) {
  // A C locale of its own keeps the point as decimal character whatever locale the process has
  // set; it is created once and kept for the run.
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  long double v = strtold_l(text.c_str(), nullptr, c);
  // QZStrToReal gives the largest finite value on overflow, so the infinity from strtold is
  // brought to the same result.
  if (std::isinf(v)) v = v < 0 ? -LDBL_MAX : LDBL_MAX;
  return QZRealFromLongDouble(v);
}

TEST_F(NumberParse, EveryTextConvertsToTheBitsOfTheGeneralRoutine) {
  // 10^27 is the largest power of ten that a 64-bit significand holds exactly, so 1e27 and 1e28,
  // and their negative counterparts, lie on the two sides of what exact arithmetic can do.
  // 18446744073709551615 is 2^64 - 1, the largest significand.
  std::vector<std::string> texts = {
      "0", "-0", "+0", "0.0", "-0.000", "1", "-1", "0.1", "0.2", "0.3", "1e27", "1e28", "1e-27",
      "1e-28", "9999999999999999999", "99999999999999999999", "18446744073709551615",
      "1234567890123456789e8", "0.0000000000000000000000000001", "000000000000000000000123",
      "123000000000000000000000", "1.5e300", "4.9e-324", "1e4932", "1e-4950", "3.14159265358979323846",
      "2.718281828459045235360287", "-7.25e-10", "123456789.125", "0.1e1", "100e-2", "5e-1"};
  std::mt19937_64 rng(7);
  char buffer[64];
  for (int i = 0; i < 200000; ++i) {
    // Shifting by 0 to 63 bits spreads the values over all lengths from one digit to twenty;
    // unshifted draws would nearly all have 19 or 20.
    const unsigned long long m = rng() >> (rng() % 64);
    const int digits = int(rng() % 21);
    const int exponent = int(rng() % 70) - 35;
    switch (i % 4) {
      case 0:
        std::snprintf(buffer, sizeof buffer, "%llu", m);
        break;
      case 1:
        std::snprintf(buffer, sizeof buffer, "%.*Lf", digits, (long double)m / 1e10L);
        break;
      case 2:
        std::snprintf(buffer, sizeof buffer, "%llue%d", m, exponent);
        break;
      default:
        std::snprintf(buffer, sizeof buffer, "-%.*Le", digits, (long double)m * 1e-7L);
        break;
    }
    texts.push_back(buffer);
  }
  for (const std::string& t : texts) {
    const QZREAL want = General(t);
    // Alone, after blanks, and followed by another character: the same bits,
    // and the end just after the number.
    for (const std::string& form : {t, "  " + t, t + "x"}) {
      LPSTR end = nullptr;
      QZREAL got = QZStrToReal(form.c_str(), &end);
      // A byte comparison also tells -0 from 0, which == would accept as equal.
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << form;
      // Only the third form ends in x, and that character must be left unread.
      const size_t stop = form.size() - (form.back() == 'x' ? 1 : 0);
      ASSERT_EQ(size_t(end - form.c_str()), stop) << form;
    }
  }
}

}  // namespace

namespace {

// The one-pass reading of a cell text claims only what the number test and
// the conversion would say together, and takes the common numbers.
TEST_F(NumberParse, AWholeNumberReadsAsTheTestAndTheConversionSay) {
  // Declining is allowed, because the caller can still use the two slower routines. 1f5, 1e28 and
  // the very long digit strings are refused here although they are numbers by the grammar.
  struct Case {
    const char* text;
    bool taken;  // plain numbers the one pass must not leave to the others
  };
  const Case cases[] = {
      {"12", true},         {"-1.5", true},   {"+.5", true},         {"5.", true},
      {"2D4", true},        {"1E+05", true},  {"0.000123", true},    {"1.234567e-3", true},
      {"1f5", false},       {" 1", false},    {"\t1", false},        {"1 ", false},
      {"", false},          {".", false},     {"-", false},          {"1e", false},
      {"1.2.3", false},     {"inf", false},   {"1e28", false},       {"99999999999999999999", false},
      {"1,5", false},       {"0x10", false},  {"1e5e5", false},      {"12345678901234567890123", false},
  };
  for (const Case& c : cases) {
    QZREAL got{};
    EXPECT_EQ(qz::ReadWholeNumber(c.text, &got), c.taken) << '"' << c.text << '"';
  }
  EXPECT_FALSE(qz::ReadWholeNumber(nullptr, nullptr));

  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(c.text);
  std::mt19937_64 rng(11);
  const char alphabet[] = "0123456789.,eEdDf+- ";
  for (int i = 0; i < 100000; ++i) {
    std::string t;
    const int n = 1 + int(rng() % 12);
    // The subtraction leaves out the terminator of the alphabet string.
    for (int k = 0; k < n; ++k) t += alphabet[rng() % (sizeof alphabet - 1)];
    texts.push_back(t);
  }
  // The last three settings clash with the grammar: the decimal character is also an exponent
  // letter, a digit or a sign. The reader must then still agree with the other routines or
  // decline.
  for (const char* decimal : {".", ",", "e", "5", "-"}) {
    UseDecimal(decimal);
    int taken = 0;
    for (const std::string& t : texts) {
      QZREAL got{};
      if (!qz::ReadWholeNumber(t.c_str(), &got)) continue;
      ++taken;
      ASSERT_TRUE(QZIsNumberString(t.c_str())) << '"' << t << "\" with " << decimal;
      const QZREAL want = QZStrToReal(t.c_str(), nullptr);
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << '"' << t << "\" with " << decimal;
    }
    // Without this count a reader that declined everything would pass. For the clashing settings
    // no amount is demanded.
    if (*decimal == '.' || *decimal == ',') {
      EXPECT_GT(taken, 1000) << decimal;
    }
  }
}

}  // namespace
