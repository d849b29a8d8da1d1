// Bounded randomized runs (fixed seed) of the number parsers and
// formatters: every text stays inside its buffer, conversions stop inside
// the caller's text, and formatted numbers read back as the value.
#include <qzsupport.h>

#include <w16/testing.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

using Formatter = void (*)(QZREAL, LPSTR, int, int);

// The seed is constant and each test gets a new fixture, so every test starts the same sequence
// and a failure repeats. Below gives 0 to n - 1 and needs a positive n.
struct Rng {
  uint64_t Next() { return engine(); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  std::mt19937_64 engine{20261221};
};

class NumberRandom : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    qz::testing::ResetNumberSettings();
  }
  Rng rng_;
};

// Up to 100 characters, so some texts pass the 79 that a conversion reads. About seven in ten come
// from the number alphabet; the others are bytes from 1 to 255, without 0, which would end the
// text early.
std::string RandomText(Rng& r) {
  static const char kNumberish[] = "0123456789+-.,eEdDfF \t";
  int length = r.Below(101);
  std::string text;
  for (int i = 0; i < length; ++i) {
    if (r.Below(10) < 7)
      text += kNumberish[r.Below(sizeof kNumberish - 1)];
    else
      text += static_cast<char>(1 + r.Below(255));
  }
  return text;
}

// The text the C conversion reads for a number in the grammar.
std::string AsC(std::string text, char decimal) {
  // strtold knows no d exponent, so with a comma setting 1,5D2 becomes 1.5e2.
  for (char& c : text) {
    if (c == decimal)
      c = '.';
    else if (c == 'd' || c == 'D')
      c = 'e';
  }
  return text;
}

void CheckTexts(Rng& r, int count, char decimal) {
  int numbers = 0;
  for (int i = 0; i < count; ++i) {
    std::string s = RandomText(r);
    // Exactly the text and its terminator: a read past it is caught.
    std::unique_ptr<char[]> text(new char[s.size() + 1]);
    std::memcpy(text.get(), s.c_str(), s.size() + 1);
    bool number = QZIsNumberString(text.get());
    LPSTR end = nullptr;
    long double v = QZRealToLongDouble(QZStrToReal(text.get(), &end));
    ASSERT_GE(end, text.get()) << s;
    ASSERT_LE(end - text.get(), static_cast<long>(std::min<size_t>(s.size(), 79))) << s;
    ASSERT_TRUE(std::isfinite(v)) << s;
    // Texts with f are left out because the number test accepts 1f5 while the conversion stops at
    // the f. Longer texts are left out because reading ends after 79 characters.
    if (number && s.size() <= 79 && s.find_first_of("fF") == std::string::npos) {
      ++numbers;
      ASSERT_EQ(end - text.get(), static_cast<long>(s.size())) << "a whole number is read: " << s;
      long double expected = strtold(AsC(s, decimal).c_str(), nullptr);
      if (std::isinf(expected)) expected = expected < 0 ? -LDBL_MAX : LDBL_MAX;
      ASSERT_EQ(v, expected) << s;
    }
  }
  // Guards against a run that proves nothing: 40000 texts must hold more than 200 comparable
  // numbers.
  EXPECT_GT(numbers, count / 200) << "the texts exercise the grammar";
}

TEST_F(NumberRandom, RandomTextsAreReadWithinTheirBounds) {
  CheckTexts(rng_, 40000, '.');
  w16::testing::WriteIni("WIN.INI", "[Intl]\r\nsDecimal=,\r\n");
  qz::testing::ResetNumberSettings();
  // The generator runs on from the first call, so the comma is tried on different texts.
  CheckTexts(rng_, 20000, ',');
}

const char* SpecialText(const QZREAL& r) {
  if (QZIsRealPlusInf(r)) return "+Inf";
  if (QZIsRealMinusInf(r)) return "-Inf";
  // Ten bytes of 0xFF also have the layout of a NaN, so the indefinite pattern is asked for before
  // the general NaN test. Ordinary values, zeros and denormals reach the end and give null.
  if (QZIsRealIndefinite(r)) return "Indefinite";
  if (QZIsRealNaN(r)) return "N.a.N.";
  if (QZIsRealUnnormal(r)) return "?UNNORMAL?";
  if (QZIsRealPseudoZero(r)) return "?ZERO?";
  if (QZIsRealPseudoInf(r)) return "?INF?";
  return nullptr;
}

// Of twenty draws, about five are raw bytes, five numbers near 1, five numbers of any size, three
// short decimals and two special patterns. Raw bytes alone would seldom hit a valid number of
// moderate size.
QZREAL RandomPattern(Rng& r) {
  QZREAL x{};
  int kind = r.Below(20);
  if (kind < 5) {  // any ten bytes
    for (BYTE& b : x.bytes) b = static_cast<BYTE>(r.Below(256));
  } else if (kind < 15) {  // an ordinary number, near 1 or anywhere
    // The top bit is the explicit integer bit, which a normal number must have set.
    uint64_t significand = r.Next() | (uint64_t(1) << 63);
    // 16383 is the exponent bias, so the near range runs from 2^-70 to 2^70. The wide range leaves
    // out 0 and 0x7FFF, which mark denormals and the infinities and NaNs.
    int exponent = kind < 10 ? 16383 - 70 + r.Below(141) : 1 + r.Below(0x7FFE);
    // The shift by at least one clears the integer bit, and by at most 63 it leaves the former top
    // bit in place, so the denormal is not zero.
    if (r.Below(50) == 0) exponent = 0, significand >>= 1 + r.Below(63);  // denormal
    std::memcpy(x.bytes, &significand, 8);
    x.bytes[8] = static_cast<BYTE>(exponent);
    x.bytes[9] = static_cast<BYTE>((exponent >> 8) | (r.Below(2) << 7));
  } else if (kind < 18) {  // a short decimal
    long double v = static_cast<long double>(r.Below(2000000) - 1000000) / powl(10, r.Below(8));
    x = QZRealFromLongDouble(v);
  } else {
    static const BYTE kSpecials[][10] = {
        {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F},
        {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
        {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F},
        {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F},
        {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x80},
        {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F},
        {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80},
    };
    std::memcpy(x.bytes, kSpecials[r.Below(10)], 10);
  }
  return x;
}

// A refused value fills the field to size - 1, with a minus in front if negative. Size 1 gives an
// empty text and size 2 may give a lone minus; both count as star fields.
bool IsStarField(const std::string& t, int size) {
  if (static_cast<int>(t.size()) != size - 1) return false;
  size_t from = (!t.empty() && t[0] == '-') ? 1 : 0;
  return t.find_first_not_of('*', from) == std::string::npos;
}

// -digits[.digits][e(+|-)digits]
bool IsNumberText(const std::string& t, bool exponent) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  size_t digits = i;
  while (i < t.size() && isdigit(static_cast<unsigned char>(t[i]))) ++i;
  // A digit is required before the point, so .5 is not accepted as formatter output.
  if (i == digits) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    size_t fraction = i;
    while (i < t.size() && isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i == fraction) return false;
  }
  if (exponent && i < t.size() && t[i] == 'e') {
    ++i;
    if (i == t.size() || (t[i] != '+' && t[i] != '-')) return false;
    ++i;
    size_t e = i;
    while (i < t.size() && isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i == e) return false;
  }
  return i == t.size();
}

// How far the text may lie from x: half a unit of the last place written,
// and what the long double itself cannot tell apart.
long double Tolerance(const std::string& t, long double x, int places) {
  long double ax = fabsl(x);
  // The second term keeps the slack above zero for the smallest denormals, where the product
  // underflows to 0.
  long double slack = ax * 1e-17L + 4 * LDBL_TRUE_MIN;
  // The unit of the last place depends on the exponent, so it is bounded through the value itself.
  // For 123456 with two places, 1.23e+5 is off by 456 and about 1247 is allowed.
  if (t.find('e') != std::string::npos) return ax * powl(10, -places) * 1.01L + slack;
  // In fixed notation the unit is absolute: 0.126 written as 0.13 is off by 0.004, within 0.005.
  return 0.5L * powl(10, -places) * 1.0001L + slack;
}

TEST_F(NumberRandom, RandomPatternsFormatWithinTheirBuffers) {
  // The flag says whether an exponent may appear; in the text of Fixed an e is a failure.
  const struct {
    const char* name;
    Formatter f;
    bool exponent;
  } formatters[] = {{"Fixed", QZFormatRealFixed, false},
                    {"Exp", QZFormatRealExp, true},
                    {"General", QZFormatRealGeneral, true},
                    {"FixedOrExp", QZFormatRealFixedOrExp, true}};
  constexpr int kGuard = 16;
  constexpr BYTE kFill = 0xCC;
  int compared = 0;
  for (int i = 0; i < 140000; ++i) {
    QZREAL x = RandomPattern(rng_);
    int size = 1 + rng_.Below(64);
    int places = rng_.Below(21);
    const char* special = SpecialText(x);
    for (const auto& fmt : formatters) {
      char area[kGuard + 64 + kGuard];
      std::memset(area, kFill, sizeof area);
      char* buffer = area + kGuard;
      fmt.f(x, buffer, size, places);
      for (int g = 0; g < kGuard; ++g) ASSERT_EQ(BYTE(area[g]), kFill) << fmt.name;
      for (int g = size; g < 64 + kGuard; ++g)
        ASSERT_EQ(BYTE(buffer[g]), kFill) << fmt.name << " wrote behind size " << size;
      ASSERT_NE(std::memchr(buffer, 0, size), nullptr) << fmt.name << " left no terminator";
      std::string text(buffer);
      if (special) {
        // substr cuts the expected text as the formatters do, down to an empty text at size 1.
        ASSERT_EQ(text, std::string(special).substr(0, size - 1)) << fmt.name;
        continue;
      }
      // Stars carry no value to read back; the checks of the guards and the terminator have been
      // made by now.
      if (IsStarField(text, size)) continue;
      ASSERT_TRUE(IsNumberText(text, fmt.exponent)) << fmt.name << ": '" << text << "'";
      if (size_t e = text.find('e'); e != std::string::npos) {
        size_t digit = text[0] == '-' ? 1 : 0;
        // Zero is written without an exponent, so where an e appears the leading digit must be 1
        // to 9.
        ASSERT_TRUE(text[digit] >= '1' && text[digit] <= '9' &&
                    (digit + 1 == e || text[digit + 1] == '.'))
            << fmt.name << ": the mantissa has one digit before the point: '" << text << "'";
      }
      long double v = QZRealToLongDouble(x);
      long double back = strtold(text.c_str(), nullptr);
      int shown = places;
      // The fallback to exponent form shows one decimal less, so the wider tolerance of that count
      // applies; zero places stay zero.
      if (fmt.f == QZFormatRealFixedOrExp && text.find('e') != std::string::npos)
        shown = places == 0 ? 0 : places - 1;
      ASSERT_LE(fabsl(back - v), Tolerance(text, v, shown))
          << fmt.name << " of " << static_cast<double>(v) << " size " << size << " places "
          << places << ": '" << text << "'";
      ++compared;
    }
  }
  // At most 560000 texts are made, four for each pattern. The floor makes sure that special
  // patterns and star fields have not used up the run.
  EXPECT_GT(compared, 100000) << "most values are numbers that fit";
}

}  // namespace
