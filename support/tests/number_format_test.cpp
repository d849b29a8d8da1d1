/*
 * Checks the text that the real formatters write: rounding, choice of notation, star filling,
 * special patterns and the decimal character from the [Intl] settings. Most cases go through
 * Format, which surrounds the buffer with guard bytes, so each call is also a test against writing
 * outside the given size. The size counts the terminator, so a text has at most size - 1
 * characters. The decimal and thousand characters are read once and then kept, so a test that
 * changes WIN.INI must reset the number settings before it formats; UseIntl does both in that
 * order.
 */
#include <qzsupport.h>

#include <w16/testing.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using Formatter = void (*)(QZREAL, LPSTR, int, int);

constexpr BYTE kGuard = 0xCC;

QZREAL R(long double v) { return QZRealFromLongDouble(v); }

// Bytes are listed lowest first: eight of significand, then two holding the exponent with the sign
// in the top bit. A shorter list leaves zeros behind it, and more than ten values would run past
// the array.
QZREAL Bytes(std::initializer_list<int> b) {
  QZREAL r{};
  int i = 0;
  for (int v : b) r.bytes[i++] = static_cast<BYTE>(v);
  return r;
}

class NumberFormat : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // Characters kept from an earlier test would otherwise decide the decimal character of this
    // one.
    qz::testing::ResetNumberSettings();
  }

  void UseIntl(const std::string& lines) {
    // The file is written before the reset, because the next read after the reset is the one that
    // is kept.
    w16::testing::WriteIni("WIN.INI", "[Intl]\r\n" + lines);
    qz::testing::ResetNumberSettings();
  }

  // Formats into a buffer of size bytes with guard bytes on both sides and
  // fails the test when anything outside the buffer is touched or the text
  // has no terminator inside it.
  std::string Format(Formatter f, QZREAL x, int size, int places) {
    // Room for 16 guard bytes, a buffer of up to 256 and 16 more guard bytes, so size must lie
    // between 1 and 256.
    char area[16 + 256 + 16];
    std::memset(area, kGuard, sizeof area);
    char* buffer = area + 16;
    f(x, buffer, size, places);
    // Where char is signed, the fill 0xCC reads back as -52 and would not equal kGuard; the cast
    // to BYTE avoids that.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(BYTE(area[i]), kGuard) << "before the buffer";
    for (int i = size; i < 256 + 16; ++i)
      EXPECT_EQ(BYTE(buffer[i]), kGuard) << "behind the buffer at " << i;
    // The search stops at size, and without a terminator an empty string is returned instead of
    // reading on through the guard bytes.
    const void* end = std::memchr(buffer, 0, size);
    EXPECT_NE(end, nullptr) << "no terminator within size";
    return end ? std::string(buffer) : std::string();
  }
  std::string Fixed(long double x, int size, int places) {
    return Format(QZFormatRealFixed, R(x), size, places);
  }
  std::string Exp(long double x, int size, int places) {
    return Format(QZFormatRealExp, R(x), size, places);
  }
  std::string General(long double x, int size, int places) {
    return Format(QZFormatRealGeneral, R(x), size, places);
  }
  std::string FixedOrExp(long double x, int size, int places) {
    return Format(QZFormatRealFixedOrExp, R(x), size, places);
  }
};

struct FormatCase {
  long double x;
  int size;
  int places;
  const char* text;
};

// Halves move away from zero, so -2.5 gives -3. A value that does not fit fills the field: with
// size 10 there are nine stars, or a minus and eight stars for a negative value. Negative zero
// loses its sign.
TEST_F(NumberFormat, FixedRoundsHalfUpAndFillsStarsWhenTooWide) {
  const FormatCase cases[] = {
      {2.5L, 10, 0, "3"},
      {-2.5L, 10, 0, "-3"},
      {0.126L, 10, 2, "0.13"},
      {0.05L, 10, 3, "0.050"},
      // Halves that binary holds exactly go up.
      {0.125L, 10, 2, "0.13"},
      {0.375L, 10, 2, "0.38"},
      {0.0625L, 10, 3, "0.063"},
      {0.5625L, 10, 3, "0.563"},
      {1.25L, 10, 1, "1.3"},
      {0.03125L, 10, 4, "0.0313"},
      {-0.0L, 10, 2, "0.00"},
      {123.0L, 10, 0, "123"},
      {1e12L, 10, 2, "*********"},
      {-1e12L, 10, 2, "-********"},
      {1e12L + 5, 20, 0, "1000000000005"},
      {9223372036854775809.0L, 30, 0, "9223372036854775809"},  // 2^63 + 1
      {9223372036854775809.0L, 30, 2, "9223372036854775809.00"},
      {1e20L, 30, 3, "100000000000000000000.000"},
      {999.999L, 10, 2, "1000.00"},
      {1.0L / 3, 24, 18, "0.333333333333333333"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(Fixed(c.x, c.size, c.places), c.text) << double(c.x) << " size " << c.size;
}

// The fraction is cut, not rounded, so 0.7 gives zeros, and so does a negative value.
// 1000000000005 splits into 1000 and 000000005, and the second group must keep its zeros. For
// 17999999999999999998 a rounded division by 10^18 would give 18 as the top group instead of 17.
TEST_F(NumberFormat, DigitsKeepTheLeadingZerosOfEveryNineDigitGroup) {
  char buffer[64];
  const struct {
    long double x;
    int minDigits;
    const char* text;
  } cases[] = {
      {1e12L + 5, 0, "1000000000005"},
      {5, 3, "005"},
      {0, 0, "0"},
      {0.7L, 2, "00"},
      {123456789, 0, "123456789"},
      {1000000000, 0, "1000000000"},
      {2000000001, 12, "002000000001"},
      // The high groups never round up into the next integer.
      {17999999999999999998.0L, 0, "17999999999999999998"},
      {-4, 2, "00"},
  };
  for (const auto& c : cases) {
    QZFormatRealDigits(R(c.x), buffer, c.minDigits);
    EXPECT_STREQ(buffer, c.text);
  }
  QZFormatRealDigits(Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}), buffer, 1);
  EXPECT_STREQ(buffer, "0") << "an infinity has no digits to write";
}

// 9.996 with two places rounds to 10.00, so the mantissa becomes 1.00 and the exponent rises by
// one. Zero is written without an exponent.
TEST_F(NumberFormat, ExpRoundsTheMantissaAndAppendsTheExponent) {
  const FormatCase cases[] = {
      {123456, 20, 2, "1.23e+5"},
      {-123456, 20, 2, "-1.23e+5"},
      {0.000123L, 20, 1, "1.2e-4"},
      {9.996L, 20, 2, "1.00e+1"},
      {0, 20, 2, "0.00"},
      {1, 20, 0, "1e+0"},
      {1e100L, 20, 3, "1.000e+100"},
      {LDBL_MAX, 20, 2, "1.19e+4932"},
      {LDBL_MIN, 20, 2, "3.36e-4932"},
      // Denormals are ordinary small numbers.
      {LDBL_TRUE_MIN, 20, 2, "3.65e-4951"},
      {LDBL_TRUE_MIN * 1000, 20, 1, "3.6e-4948"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Exp(c.x, c.size, c.places), c.text) << double(c.x);
}

TEST_F(NumberFormat, ExpCarriesAMantissaThatRoundsTo10IntoTheExponent) {
  // With e = 0 and d = 2 the value is 9.9999, which must give 1.00e+1. At e = -1 the exponent
  // becomes 0 and is written with a plus sign.
  for (int e = -30; e <= 30; ++e) {
    for (int d = 0; d <= 4; ++d) {
      // 9.99..9 with two more nines than places: the mantissa rounds to 10.
      long double x = (10 - powl(10, -(d + 2))) * powl(10, e);
      std::string expected = d ? "1." + std::string(d, '0') : "1";
      expected += (e + 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(e + 1));
      EXPECT_EQ(Exp(-x, 30, d), "-" + expected) << "e " << e << " d " << d;
    }
  }
}

// 1.23e+5 has seven characters and needs size 8 with its terminator. At size 7 six stars appear,
// and at size 1 just the terminator is left.
TEST_F(NumberFormat, ExpNeverWritesMoreThanSize) {
  const FormatCase cases[] = {
      {123456, 8, 2, "1.23e+5"},  // exactly fits
      {123456, 7, 2, "******"},   // one short
      {-123456, 8, 2, "-******"},
      {-123456, 9, 2, "-1.23e+5"},
      {1e-100L, 9, 2, "********"},  // 1.00e-100 needs 9 characters
      {1e-100L, 10, 2, "1.00e-100"},
      {5, 3, 0, "**"},  // 5e+0
      {5, 1, 0, ""},
      {-5, 2, 0, "-"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(Exp(c.x, c.size, c.places), c.text) << double(c.x) << " size " << c.size;
}

TEST_F(NumberFormat, FixedNeverWritesMoreThanSize) {
  // -1000.00 has eight characters and would need nine bytes, so size 8 gives a minus and six
  // stars, while -999.99 has seven and fits.
  const FormatCase cases[] = {
      // A negative value whose integer part is exactly 10^w passes the fit
      // test but needs one byte more.
      {-1000, 8, 2, "-******"},
      {1000, 8, 2, "1000.00"},
      {-999.994L, 8, 2, "-999.99"},
      // Decimal counts near or above the size.
      {1.5L, 5, 4, "****"},
      {1.5L, 7, 4, "1.5000"},
      {0.5L, 4, 20, "***"},
      {-0.5L, 4, 20, "-**"},
      {0.5L, 1, 0, ""},
      {-0.5L, 2, 0, "-"},
      {7, 2, 0, "*"},  // the fit test keeps room for a sign and a point
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(Fixed(c.x, c.size, c.places), c.text) << double(c.x) << " size " << c.size;
}

TEST_F(NumberFormat, ExtremePlaceCountsAndSizesStayInsideTheBuffer) {
  const Formatter formatters[] = {QZFormatRealFixed, QZFormatRealExp, QZFormatRealGeneral,
                                  QZFormatRealFixedOrExp};
  // The outermost counts would overflow in plain int arithmetic such as places + 1 or -places, so
  // they must be limited before use.
  const int places[] = {INT_MIN, -5000, -100, -1, 30, 5001, INT_MAX};
  for (Formatter f : formatters) {
    for (int p : places) {
      for (long double x : {0.0L, 1.5L, -1e300L, LDBL_TRUE_MIN}) {
        std::string text = Format(f, R(x), 20, p);
        EXPECT_LE(text.size(), 19u);
      }
    }
  }
  // Nothing is written for a size of 0 or less.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  QZFormatRealFixed(R(1), buffer, 0, 2);
  QZFormatRealGeneral(R(1), buffer, -5, 2);
  EXPECT_EQ(buffer[0], 'x');
  // No expectation follows: returning without a write through the null pointer is the check.
  QZFormatRealExp(R(1), nullptr, 10, 2);
}

// Fixed notation is used from 10^-places to 10^places, both included, and exponent notation
// outside; zero counts as fixed. With two places 100 stays fixed, while 100.5 becomes 1.01e+2.
// Trailing zeros are dropped in fixed notation alone, so 1.000e-4 keeps them.
TEST_F(NumberFormat, GeneralChoosesByMagnitudeAndDropsTrailingZeros) {
  const FormatCase cases[] = {
      {100, 20, 2, "100"},  // not above 10^2
      {100.5L, 20, 2, "1.01e+2"},
      {0.5L, 20, 3, "0.5"},
      {0.0001L, 20, 3, "1.000e-4"},
      {0.001L, 20, 3, "0.001"},
      {0, 20, 3, "0"},
      {-2.5L, 20, 2, "-2.5"},
      {12.0L, 20, 4, "12"},
      {-1e9L, 20, 4, "-1.0000e+9"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(General(c.x, c.size, c.places), c.text) << double(c.x);
}

// 123456.70 has nine characters and cannot fit size 8, so the exponent form is written with one
// decimal instead of two. With zero places the count stays zero. 1234567 would just fit size 8,
// but the fixed form's fit test wants spare room, so it becomes 1e+6.
TEST_F(NumberFormat, FixedOrExpFallsBackToExponentWithOneDecimalLess) {
  const FormatCase cases[] = {
      {123456.7L, 8, 2, "1.2e+5"}, {-123456.7L, 8, 2, "-1.2e+5"}, {12.5L, 8, 2, "12.50"},
      {123456789, 6, 0, "1e+8"},   {1234567, 8, 0, "1e+6"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FixedOrExp(c.x, c.size, c.places), c.text) << double(c.x);
}

// These texts ignore the number of places, and a short buffer cuts them instead of filling with
// stars: size 4 turns Indefinite into Ind.
TEST_F(NumberFormat, SpecialPatternsGiveTheirTextsInEveryFormat) {
  const struct {
    QZREAL real;
    const char* text;
  } cases[] = {
      {Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}), "+Inf"},
      {Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}), "-Inf"},
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "Indefinite"},
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "N.a.N."},
      {Bytes({1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}), "N.a.N."},  // signalling
      {Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF}), "N.a.N."},  // the x87 indefinite
      {Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F}), "N.a.N."},     // pseudo-NaN
      {Bytes({0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}), "?UNNORMAL?"},
      {Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x80}), "?ZERO?"},
      {Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F}), "?INF?"},
  };
  const Formatter formatters[] = {QZFormatRealFixed, QZFormatRealExp, QZFormatRealGeneral,
                                  QZFormatRealFixedOrExp};
  for (const auto& c : cases) {
    for (Formatter f : formatters) {
      EXPECT_EQ(Format(f, c.real, 20, 2), c.text);
      EXPECT_EQ(Format(f, c.real, 4, 2), std::string(c.text).substr(0, 3)) << "cut to size - 1";
    }
  }
}

TEST_F(NumberFormat, DenormalsFormatAsSmallNumbers) {
  // The exponent field is zero but the integer bit is set, which gives the same value as LDBL_MIN
  // and must give the same text.
  QZREAL pseudoDenormal = Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0});  // 2^-16382
  EXPECT_EQ(Format(QZFormatRealExp, pseudoDenormal, 20, 2), "3.36e-4932");
  EXPECT_EQ(Format(QZFormatRealFixed, pseudoDenormal, 20, 2), "0.00");
  EXPECT_EQ(Format(QZFormatRealGeneral, R(-LDBL_TRUE_MIN), 20, 3), "-3.645e-4951");
}

// Dropping trailing zeros has to work with the comma too: 2.50 becomes 2,5, but 100 keeps its
// zeros. The points in N.a.N. belong to the text and are not replaced.
TEST_F(NumberFormat, TheDecimalCharacterComesFromTheIntlSettings) {
  UseIntl("sDecimal=,\r\n");
  EXPECT_EQ(Fixed(1.5L, 10, 2), "1,50");
  EXPECT_EQ(General(2.50L, 10, 3), "2,5");
  EXPECT_EQ(General(100, 10, 3), "100");
  EXPECT_EQ(Exp(123456, 10, 2), "1,23e+5");
  EXPECT_EQ(FixedOrExp(123456.7L, 8, 2), "1,2e+5");
  EXPECT_EQ(Format(QZFormatRealGeneral,
                   Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), 10, 3),
            "N.a.N.");
}

TEST_F(NumberFormat, ADecimalCharacterAbove127IsUsedAsItsByte) {
  UseIntl("sDecimal=\xB7\r\n");
  // The literals are split because a hex escape takes in all hex digits that follow, so \xB725
  // would be one escape.
  EXPECT_EQ(Fixed(1.25L, 10, 2),
            "1\xB7"
            "25");
  EXPECT_EQ(General(1.50L, 10, 2),
            "1\xB7"
            "5");
  // The character is returned sign-extended, so 0xB7 comes back as -73 and not 183. A null buffer
  // of size 0 asks for the return value alone.
  EXPECT_EQ(QZGetDecimalChar(nullptr, 0), static_cast<short>(static_cast<signed char>(0xB7)));
}

TEST_F(NumberFormat, AnEmptyDecimalSettingFormatsWithAPoint) {
  UseIntl("sDecimal=\r\n");
  EXPECT_EQ(Fixed(1.5L, 10, 1), "1.5");
  // The getter reports the empty setting as 0; the point is a fallback of the formatters.
  EXPECT_EQ(QZGetDecimalChar(nullptr, 0), 0);
}

TEST_F(NumberFormat, IntlCharactersAreReadOnceAndReportedAsSpecified) {
  char buffer[16];
  EXPECT_EQ(QZGetDecimalChar(buffer, sizeof buffer), '.');
  EXPECT_STREQ(buffer, ".");
  EXPECT_EQ(QZGetThousandChar(buffer, sizeof buffer), ',');
  EXPECT_STREQ(buffer, ",");

  // A setting of more than one character has no single character to report, so the result is 0
  // while the buffer still receives the text. Size 3 leaves room for two characters and the
  // terminator.
  UseIntl("sDecimal=abcdefghij\r\nsThousand='\r\n");
  EXPECT_EQ(QZGetDecimalChar(buffer, sizeof buffer), 0) << "longer than one character";
  EXPECT_STREQ(buffer, "abcdefg") << "at most 7 characters are read";
  EXPECT_EQ(QZGetDecimalChar(buffer, 3), 0);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(Fixed(1.5L, 10, 1), "1a5") << "the formatters use the first character";
  EXPECT_EQ(QZGetThousandChar(nullptr, 0), '\'');

  // A change of the settings is seen only after the module is reloaded.
  w16::testing::WriteIni("WIN.INI", "[Intl]\r\nsDecimal=,\r\n");
  EXPECT_EQ(QZGetDecimalChar(buffer, sizeof buffer), 0);
  EXPECT_EQ(Fixed(1.5L, 10, 1), "1a5");
}

}  // namespace
