// The value helpers on single values: packed texts, coded names, numbers
// widened exactly, and the error texts.
#include <rwfile.h>
#include <w16/testing.h>

#include "rw_builder.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace rwfixture;

// A handle of either byte order over a minimal file, for the helpers.
class ValuesTest : public w16::testing::KernelTest {
 protected:
  // Each byte order has its own slot in bytes_ (Mac is 1, Pc is 0), so the image outlives this
  // call and the reader may point into it. A second Open of the same order replaces that image, so
  // close the earlier handle first. EXPECT is used because ASSERT needs a void function; a failed
  // open therefore still returns h.
  RWFileHandle* Open(Order order) {
    File f;
    f.order = order;
    bytes_[order == Order::Mac] = f.Build();
    const Bytes& b = bytes_[order == Order::Mac];
    RWFileHandle* h = nullptr;
    EXPECT_EQ(RWOpenMemory(&h, b.data(), b.size(), nullptr, 0), 0);
    return h;
  }
  Bytes bytes_[2];
};

std::string Hex(const Bytes& b) {
  std::string s;
  char t[4];
  for (BYTE c : b) {
    std::snprintf(t, sizeof t, "%02X ", c);
    s += t;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

// Each character is stored as its code less 32 in six bits, first character in the highest bits.
// For "AB1" that is 33, 34, 17, or 100001 100010 010001, which gives 86 24 40. Eight characters
// fill six bytes and the rest is cut; F1 FF closes the cell. Leading spaces survive, trailing ones
// do not, and "abc", whose codes do not fit six bits, packs as zeros.
TEST_F(ValuesTest, PackedTextsPackAndUnpack) {
  struct Case {
    const char* text;
    const char* packed;
    const char* back;
  } cases[] = {
      {"AB1", "86 24 40 00 00 00 F1 FF", "AB1"},
      {"abc", "00 00 00 00 00 00 F1 FF", ""},
      {"  AB", "00 08 62 00 00 00 F1 FF", "  AB"},
      {"AB  ", "86 20 00 00 00 00 F1 FF", "AB"},
      {"LONGER THAN 8", "B2 FB A7 97 20 34 F1 FF", "LONGER T"},
      {"", "00 00 00 00 00 00 F1 FF", ""},
  };
  RWFileHandle* h = Open(Order::Pc);
  for (const Case& c : cases) {
    BYTE v[8];
    RWPackText(v, c.text);
    EXPECT_EQ(Hex(Bytes(v, v + 8)), c.packed) << c.text;
    EXPECT_TRUE(RWCellIsText(h, v));
    EXPECT_FALSE(RWCellIsMissing(h, v));
    char text[16];
    EXPECT_EQ(RWCellText(h, v, text, sizeof text), 0);
    EXPECT_STREQ(text, c.back) << c.text;
  }
  // Every 6-bit value stands for one character and comes back.
  for (int value = 1; value < 64; ++value) {
    // The character under test follows an 'A' and so lies across the first two bytes. Values 1 to
    // 63 are '!' to '_'; 0 is left out because it is the space, which is dropped at the end of a
    // text.
    const char word[3] = {'A', char(value + 32), '\0'};
    BYTE v[8];
    RWPackText(v, word);
    char text[16];
    ASSERT_EQ(RWCellText(h, v, text, sizeof text), 0);
    EXPECT_STREQ(text, word) << value;
  }
  RWClose(h);
}

TEST_F(ValuesTest, CodedMacintoshValuesAreNamed) {
  // Values past a type's names are expected to fall back to one of them: type 2 value 7 reads as
  // value 0 does, type 3 value 500 as value 14, type 4 values 16 and 0xFFFF as value 0.
  struct Case {
    WORD type, value;
    const char* name;
  } cases[] = {
      {2, 0, "SL"},   {2, 6, "DDD"},  {2, 7, "SL"},    {3, 7, "C-RR"}, {3, 13, "F-DC"},
      {3, 14, "N"},   {3, 19, "M-HC"}, {3, 500, "N"},  {4, 0, "DO"},   {4, 1, "F-CI"},
      {4, 2, "D-CI"}, {4, 3, "H-CI"}, {4, 4, "F-TD"},  {4, 15, "H-DI"}, {4, 16, "DO"},
      {4, 0xFFFF, "DO"}, {5, 0, "P"}, {5, 5, "FT"},    {5, 6, "PN"},
  };
  RWFileHandle* h = Open(Order::Mac);
  for (const Case& c : cases) {
    Bytes v = MacCoded(c.type, c.value);
    // The swap works in place and comes before the other helpers, the same order the worksheet
    // load uses for each item.
    RWCellSwap(h, v.data());
    EXPECT_TRUE(RWCellIsText(h, v.data())) << c.name;
    EXPECT_FALSE(RWCellIsMissing(h, v.data()));
    // Starting from "x" shows up a call that returns 0 without writing anything.
    char text[8] = "x";
    EXPECT_EQ(RWCellText(h, v.data(), text, sizeof text), 0);
    EXPECT_STREQ(text, c.name) << c.type << "/" << c.value;
  }
  // Asking whether it is text needs no name and no buffer.
  Bytes line = MacCoded(2, 3);
  RWCellSwap(h, line.data());
  EXPECT_TRUE(RWCellIsText(h, line.data()));
  // Two bytes hold one character and the terminator, too little for this name. The buffer must
  // then come back empty, not with a shortened name.
  char small[2];
  EXPECT_EQ(RWCellText(h, line.data(), small, sizeof small), RWG_BAD_VALUE)
      << "a text that does not fit is not written";
  EXPECT_STREQ(small, "");
  RWClose(h);
}

TEST_F(ValuesTest, NumbersAreWidenedExactlyWithoutFlags) {
  const double values[] = {0.0,
                           -0.0,
                           1.5,
                           -123456.789,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min() * 12345,
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max()};
  RWFileHandle* h = Open(Order::Pc);
  std::feclearexcept(FE_ALL_EXCEPT);
  for (double d : values) {
    Bytes v = PcDouble(d);
    EXPECT_FALSE(RWCellIsText(h, v.data()));
    EXPECT_FALSE(RWCellIsMissing(h, v.data()));
    QZREAL r;
    ASSERT_EQ(RWCellToReal(h, v.data(), &r), 0);
    long double back;
    // A long double may be wider than the ten bytes copied in, so the rest is cleared first.
    std::memset(&back, 0, sizeof back);
    std::memcpy(&back, r.bytes, 10);
    // The flags are read before the comparisons below, so that only the conversion is judged, and
    // cleared again for the next value.
    const int flags = std::fetestexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(flags, 0) << d;
    EXPECT_EQ(back, static_cast<long double>(d)) << d;
    // Equality takes 0.0 and -0.0 as the same, so the sign is compared separately.
    EXPECT_EQ(std::signbit(back), std::signbit(d)) << d;
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  // Missing values: the top word 0x7FFF with something below it.
  Bytes missing = PcMissing();
  EXPECT_TRUE(RWCellIsMissing(h, missing.data()));
  char text[8];
  EXPECT_EQ(RWCellText(h, missing.data(), text, sizeof text), RWG_BAD_VALUE);
  RWClose(h);
}

TEST_F(ValuesTest, ErrorTexts) {
  struct Case {
    WORD code;
    const char* text;
  } cases[] = {{0xE000, "Everything's ok. (RWG_AOK)"},
               {0xE002, "Badly formed RWG file. (RWG_NOT_RWG)"},
               {0xE007, ""},
               {0xE009, "Can't do operation on Macintosh RWG File"},
               {0xE00A, "Unknown error code."},
               {0x1234, "Message 0x1234"},
               {0x8000, "Everything's ok. (RWG_AOK)"}};
  // EXPECT_STREQ tells a null pointer from an empty string, so 0xE007 must give a real, empty
  // text.
  for (const Case& c : cases) EXPECT_STREQ(RWErrorText(c.code), c.text) << c.code;
}

}  // namespace
