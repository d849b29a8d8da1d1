// Attribute values as texts with a unit: parsing, formatting, text
// arguments and destinations, the page window's first unit.
#include <lorva.h>
#include <qz_number.h>
#include <qz_string.h>

#include <cstring>
#include <string>

#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

// Fixture for the unit texts. The default unit is kept between calls once read, so it is reset
// after each test to stop a changed locale setting from reaching the next.
class Units : public LorvaLibraryTest {
 protected:
  void TearDown() override {
    lorva::testing::ResetDefaultUnit();
    LorvaLibraryTest::TearDown();
  }
  // Each use also checks that the returned length matches the text written. With the default word
  // of 0, no special word can replace the number.
  static std::string Format(short value, WORD unit, short special = 0, UINT word = 0) {
    char buf[256] = "";
    DWORD n = GPFormatUnitValue(value, buf, unit, special, word, FALSE);
    EXPECT_EQ(n, std::strlen(buf));
    return buf;
  }
};

// Lengths are stored in thousandths of an inch, angles and percentages in tenths, and fractions
// are cut off. So 10mm is 10 / 25.4 * 1000 = 393.7, stored as 393, and 12 points are 12 / 72 *
// 1000 = 166.7, stored as 166. In unit 6, 70000 keeps 70000 - 65536 = 4464.
TEST_F(Units, ParsesNumbersWithSuffixesIntoStoredIntegers) {
  struct Case {
    const char* text;
    WORD defaultUnit;
    int unit;
    short value;
  } cases[] = {
      {"8.5in", 0, 1, 8500},
      {"8.5 in", 2, 1, 8500},  // a rest after a blank counts as inches
      {"8.5cm", 2, 1, 8500},   // so does an unknown suffix
      {"10mm", 0, 2, 393},
      {"10MM", 1, 2, 393},
      {"12", 1, 1, 12000},
      {"12", 0, 0, 12},
      {"12", 3, 3, 166},
      {"45\xB0", 1, 4, 450},
      {"37.5%", 1, 5, 375},
      {"-2.5in", 0, 1, -2500},
      {"70000", 6, 6, 4464},    // plain unsigned numbers keep their low 16 bits
      {"131073", 6, 6, 1},
      {"-1", 6, 6, -1},
      {"65535", 6, 6, -1},
      {"1e4000", 6, 6, 0},      // exactly, however large
      {"40in", 1, 1, 32767},    // lengths are clamped, not wrapped
      {"-40in", 1, 1, -32768},
      {"70000", 0, 0, 32767},
      {"70000", 9, 9, 32767},   // units above 6 are plain numbers
      {"-1e4000", 5, 5, -32768},
      {"1e40000in", 0, 1, 32767},  // beyond the largest real: still clamped
      {"-1e40000", 3, 3, -32768},
      {"1e40000", 6, 6, 0},
      {"0.9999999999999", 0, 0, 1},  // snapped before truncation
  };
  for (const Case& c : cases) {
    // The odd start value shows whether the parser wrote a result at all.
    short value = 0x5555;
    EXPECT_EQ(GPParseUnitValue(c.text, c.defaultUnit, 0, 0, &value), c.unit) << c.text;
    EXPECT_EQ(value, c.value) << c.text << " default " << c.defaultUnit;
    EXPECT_EQ(GPPARSEUNITSTRING(0, c.text, c.defaultUnit), c.value) << c.text;
  }
  QZREAL real{};
  // The real variant returns the number as written, 8.5 and not 8500, along with the unit that was
  // recognised.
  EXPECT_EQ(GPParseUnitReal("8.5cm", 2, 0, 0, &real), 1);
  EXPECT_EQ(QZRealToLongDouble(real), 8.5L);
}

TEST_F(Units, TextsWithoutANumberGiveTheSpecialWordOrNothing) {
  struct Case {
    const char* text;
    UINT word;
    short special;
    int unit;
    short value;
  } cases[] = {
      {"end", 101, -1, 6, -1},
      {"END", 101, -1, 6, -1},
      {"Auto", 100, 0, 6, 0},
      {"end", 100, 0, -1, 0x5555},   // another special word
      {"end", 0, -1, -1, 0x5555},    // no special word
      {"", 101, -1, -1, 0x5555},
      {"in", 0, 0, -1, 0x5555},
      {" end", 101, -1, -1, 0x5555},
  };
  // The word must match the whole text, in any case: " end" fails on its leading blank. A failed
  // parse returns -1 and leaves the value as it was.
  for (const Case& c : cases) {
    short value = 0x5555;
    EXPECT_EQ(GPParseUnitValue(c.text, 6, c.special, c.word, &value), c.unit) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  QZREAL real = QZRealFromLongDouble(7);
  EXPECT_EQ(GPParseUnitReal("x", 1, 0, 100, &real), -1);
  EXPECT_EQ(QZRealToLongDouble(real), 7.0L);
  // This call returns only the value, so a text without a number looks the same as a zero.
  EXPECT_EQ(GPPARSEUNITSTRING(0, "x", 1), 0);
  // The word is the stored value itself in any unit.
  short value = 0;
  EXPECT_EQ(GPParseUnitValue("END", 1, -1, 101, &value), 1);
  EXPECT_EQ(value, -1);
}

// The special word appears only when the value equals the special value and a word is given; with
// word 0, the same -1 prints as 65535 in unit 6.
TEST_F(Units, FormatsStoredIntegersInEachUnit) {
  EXPECT_EQ(Format(8500, 1), "8.5in");
  EXPECT_EQ(Format(8500, 2), "215.9mm");
  EXPECT_EQ(Format(1000, 3), "72.0pt");
  EXPECT_EQ(Format(450, 4), "45.0\xB0");
  EXPECT_EQ(Format(375, 5), "37.5%");
  EXPECT_EQ(Format(-1, 6), "65535");
  EXPECT_EQ(Format(-5, 0), "-5");
  EXPECT_EQ(Format(-5, 12), "-5");
  EXPECT_EQ(Format(0, 1), "0in");
  EXPECT_EQ(Format(0, 5, 0, 100), "auto");
  EXPECT_EQ(Format(-1, 6, -1, 101), "end");
  EXPECT_EQ(Format(-1, 6, -1, 0), "65535");
  char buf[48];
  EXPECT_EQ(GPBUILDUNITSTRING(0, 12000, buf, 0, 1), buf);
  EXPECT_STREQ(buf, "12in");
  // What is formatted parses back to the same value.
  for (WORD unit : {1, 2, 3, 4, 5, 6, 0}) {
    // A tenth of a millimetre is about 3.9 stored units, so rounding to one decimal can be off by
    // nearly 2. A tenth of a point is about 1.4, which leaves an error of at most 1 after
    // truncation.
    for (short v : {short(0), short(1), short(-1), short(393), short(8500), short(-32768),
                    short(32767)}) {
      std::string text = Format(v, unit);
      short back = 0;
      ASSERT_EQ(GPParseUnitValue(text.c_str(), unit, 0, 0, &back), unit) << text;
      // Millimetres and points round to one decimal.
      EXPECT_NEAR(back, v, unit == 2 ? 2 : unit == 3 ? 1 : 0) << text << " unit " << unit;
    }
  }
}

TEST_F(Units, DestinationsAreBoundedBuffersOrWindows) {
  char buf[256];
  // The filler leaves no zero byte, so the string checks pass only if the call ends the text
  // itself.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GPStoreStringResult(buf, "abc", FALSE), 3u);
  EXPECT_EQ(GPStoreStringResult(buf, "de", TRUE), 2u);
  EXPECT_STREQ(buf, "abcde");
  std::string longText(300, 'y');
  // The call takes no size and stops at 255 characters in total. Five are already there, so 250 of
  // the 300 fit, and the next append stores nothing.
  EXPECT_EQ(GPStoreStringResult(buf, longText.c_str(), TRUE), 250u);
  EXPECT_EQ(std::strlen(buf), 255u);
  EXPECT_EQ(GPStoreStringResult(buf, "z", TRUE), 0u);

  HWND w = CreateWindow("STATIC", "old", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                        nullptr);
  ASSERT_TRUE(w);
  // The window handle travels as a string pointer, so the same calls can write to a buffer or to a
  // window's text.
  LPSTR dest = QZ_WINDOWTEXT(w);
  EXPECT_EQ(GPFormatUnitValue(8500, dest, 1, 0, 0, FALSE), 5u);
  EXPECT_EQ(GPStoreStringResult(dest, " wide", TRUE), 5u);
  char text[64];
  GetWindowText(w, text, sizeof text);
  EXPECT_STREQ(text, "8.5in wide");
  // A window's text is a text argument too, cut to 47 characters.
  SetWindowText(w, "10mm");
  EXPECT_EQ(GPPARSEUNITSTRING(0, QZ_WINDOWTEXT(w), 1), 393);
  // Cut to 47 characters this is still 1 followed by 46 zeros, far above the limit, so it is
  // clamped.
  SetWindowText(w, ("1" + std::string(60, '0')).c_str());
  EXPECT_EQ(GPPARSEUNITSTRING(0, QZ_WINDOWTEXT(w), 0), 32767);
  DestroyWindow(w);

  // Small values that name no window are neither texts nor destinations.
  LPSTR noWindow = QZ_WINDOWTEXT(0x1234);
  // The next checks mean something only if no window happens to have this handle.
  ASSERT_FALSE(IsWindow(HWND(WORD(0x1234))));
  EXPECT_EQ(GPStoreStringResult(noWindow, "abc", FALSE), 0u);
  // The window was destroyed above, so its old handle must be treated like one that never existed.
  EXPECT_EQ(GPStoreStringResult(QZ_WINDOWTEXT(w), "abc", FALSE), 0u);
  short value = 9;
  EXPECT_EQ(GPParseUnitValue(noWindow, 1, 0, 0, &value), -1);
  EXPECT_EQ(GPParseUnitValue(nullptr, 1, 0, 0, &value), -1);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(GPPARSEUNITSTRING(0, noWindow, 1), 0);
}

TEST_F(Units, PageSizesReadInMillimetresInAMetricLocale) {
  EXPECT_EQ(GPDefaultUnit(), 1);
  WriteProfileString("intl", "iMeasure", "0");
  EXPECT_EQ(GPDefaultUnit(), 1);  // read once
  // Without the reset, the unit read first would stay in use and the new setting would not be
  // seen.
  lorva::testing::ResetDefaultUnit();
  EXPECT_EQ(GPDefaultUnit(), 2);
  EXPECT_EQ(Format(8500, GPDefaultUnit()), "215.9mm");
  // A setting of 0 selects millimetres; 7 gives inches again.
  WriteProfileString("intl", "iMeasure", "7");
  lorva::testing::ResetDefaultUnit();
  EXPECT_EQ(GPDefaultUnit(), 1);
  // Writing a null value deletes the key, so the setting does not outlive the test.
  WriteProfileString("intl", "iMeasure", nullptr);
}

}  // namespace
