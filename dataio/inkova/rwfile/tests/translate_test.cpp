// Macintosh values as PC values: the shipped colour tables and the colour
// match, reals, coded values, fonts, patterns, lengths and the control
// codes of texts.
#include <rwfile.h>
#include <rwtranslate.h>
#include <w16/testing.h>
#include <w16dos.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tables as their rules make them, little-endian words.
std::string MacTableByRule() {
  std::vector<WORD> w;
  const WORD levels[] = {0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0};
  // The first 215 entries walk a 6 x 6 x 6 cube of the levels with the last word changing fastest,
  // so entry 1 is 0xFFFF, 0xFFFF, 0xCCCC. The cube's 216th colour, black, is held back for the end
  // of the table.
  for (int i = 0; i < 215; ++i) w.insert(w.end(), {levels[i / 36], levels[i / 6 % 6], levels[i % 6]});
  const WORD ramp[] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888, 0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
  // Four ramps of ten fill entries 215 to 254: red, green, blue, and grey where c is 3 and the
  // value goes into the three words. Entry 215 is therefore 0xEEEE, 0, 0.
  for (int c = 0; c < 4; ++c)
    for (WORD v : ramp) w.insert(w.end(), {WORD(c == 0 || c == 3 ? v : 0), WORD(c == 1 || c == 3 ? v : 0),
                                            WORD(c == 2 || c == 3 ? v : 0)});
  // Black is entry 255, which makes 215 + 40 + 1 = 256 entries of 6 bytes, or 1536 bytes.
  w.insert(w.end(), {0, 0, 0});
  std::string out;
  // Appending the pair as a list of chars keeps zero bytes in the string.
  for (WORD v : w) out += {char(v & 0xFF), char(v >> 8)};
  return out;
}

std::string PcTableByRule() {
  // Sixteen colours in thousandths, 96 bytes. The order matters: the colour tests expect entry 0,
  // white, to answer as index 1 and entry 1, black, as index 0, while entry 2 answers as 2.
  const WORD t[16][3] = {{1000, 1000, 1000}, {0, 0, 0},       {600, 0, 0},      {0, 600, 0},
                         {0, 0, 600},        {1000, 1000, 400}, {0, 600, 600},  {600, 0, 600},
                         {400, 400, 400},    {600, 600, 600}, {1000, 400, 400}, {400, 1000, 400},
                         {400, 400, 1000},   {600, 400, 0},   {400, 1000, 1000}, {1000, 400, 1000}};
  std::string out;
  for (const auto& e : t)
    for (WORD v : e) out += {char(v & 0xFF), char(v >> 8)};
  return out;
}

class TranslateTest : public w16::testing::KernelTest {
 protected:
  void TearDown() override {
    // The loaded tables outlive the test object, so without this a later test in the same process
    // could start with tables and fail where it expects none.
    RWFreeColourTables();
    KernelTest::TearDown();
  }
  // A folder of drive C: holding the given tables.
  std::string Folder(const char* name, const std::string& mac, const std::string& pc) {
    fs::create_directories(cDrive() + "/" + name);
    // An empty string leaves that file out, which gives the tests folders with one table or none.
    if (!mac.empty()) w16::testing::WriteHostFile(cDrive() + "/" + name + "/MACLUT.SYS", mac);
    if (!pc.empty()) w16::testing::WriteHostFile(cDrive() + "/" + name + "/PCLUT.SYS", pc);
    // The files are written through the host path, while the loader gets the DOS path of the same
    // folder.
    return std::string("C:\\") + name;
  }
  // A failed ASSERT leaves this helper only; the calling test would run on without tables.
  void LoadShipped() { ASSERT_TRUE(RWLoadColourTables(Folder("TABLES", MacTableByRule(), PcTableByRule()).c_str())); }
};

TEST_F(TranslateTest, TheShippedTablesFollowTheirRules) {
  const std::string source = RWFILE_TABLES_DIR;
  const std::string built = RWFILE_BIN_DIR;
  // With the variable set, the source tables are rewritten before the comparison. The copies in
  // the build folder are compared as they stand.
  if (std::getenv("W16_UPDATE_REFERENCES")) {
    w16::testing::WriteHostFile(source + "/maclut.sys", MacTableByRule());
    w16::testing::WriteHostFile(source + "/pclut.sys", PcTableByRule());
  }
  for (const std::string& folder : {source, built}) {
    const std::string mac = w16::testing::ReadHostFile(folder + "/maclut.sys");
    const std::string pc = w16::testing::ReadHostFile(folder + "/pclut.sys");
    EXPECT_EQ(mac.size(), 1536u) << folder;
    EXPECT_EQ(pc.size(), 96u) << folder;
    EXPECT_TRUE(mac == MacTableByRule()) << folder;
    EXPECT_TRUE(pc == PcTableByRule()) << folder;
  }
}

TEST_F(TranslateTest, ColoursMatchTheNearestPcColour) {
  EXPECT_EQ(MacColourToIndex(0), 1) << "no tables";
  LoadShipped();
  struct Case {
    WORD mac, pc;
    const char* what;
  } cases[] = {{0, 1, "white, entry 0 of the PC table"},
               {255, 0, "black, entry 1"},
               {215, 2, "the darkest red step nears 600 thousandths"},
               {300, 1, "past the table"},
               {0xFFFF, 1, "far past"}};
  for (const Case& c : cases) EXPECT_EQ(MacColourToIndex(c.mac), c.pc) << c.what;
  // The samples go far past the table's 256 entries, and the result must still be one of the 16 PC
  // colours. The counter is wider than a WORD, so the loop can reach its end at 0x10000.
  for (unsigned m = 0; m < 0x10000; m += 7) ASSERT_LE(MacColourToIndex(WORD(m)), 15) << m;
}

TEST_F(TranslateTest, TablesComeOnlyFromTheFolderGivenAndBothOrNeither) {
  const std::string full = Folder("FULL", MacTableByRule(), PcTableByRule());
  // The current directory holds tables; the folder asked for holds none.
  ASSERT_EQ(_chdir(full.c_str()), 0);
  // A loader that also looked in the current directory would succeed here.
  EXPECT_FALSE(RWLoadColourTables(Folder("EMPTY", "", "").c_str()));
  // Colour 255 tells the two states apart: it gives 1 without tables and 0 with them.
  EXPECT_EQ(MacColourToIndex(255), 1);
  const std::string shortPc = PcTableByRule().substr(0, 95);
  EXPECT_FALSE(RWLoadColourTables(Folder("SHORT", MacTableByRule(), shortPc).c_str()));
  EXPECT_EQ(MacColourToIndex(255), 1) << "a short table keeps neither";
  EXPECT_FALSE(RWLoadColourTables(Folder("NOMAC", "", PcTableByRule()).c_str()));
  EXPECT_TRUE(RWLoadColourTables(full.c_str()));
  EXPECT_EQ(MacColourToIndex(255), 0);
  RWFreeColourTables();
  EXPECT_EQ(MacColourToIndex(255), 1);
}

// A Macintosh real as stored: sign and exponent, then the significand.
std::array<BYTE, 10> Mac(WORD signExponent, uint64_t significand) {
  std::array<BYTE, 10> b{};
  b[0] = BYTE(signExponent >> 8);
  b[1] = BYTE(signExponent);
  // The most significant byte goes first: i = 0 takes bits 56 to 63, and the highest of them is
  // the explicit integer bit.
  for (int i = 0; i < 8; ++i) b[size_t(2 + i)] = BYTE(significand >> (56 - 8 * i));
  return b;
}

TEST_F(TranslateTest, MacintoshRealsBecomeDoubles) {
  // The exponent is biased by 0x3FFF. 0xC000 is the sign with 0x4000, a factor of 2, and 0xA0 at
  // the top of the significand is 1.25, hence -2.5. The unnormal has 0.5 there, so 2 x 0.5 = 1.0.
  // A result below the normal doubles becomes 0 and not a subnormal; one above them becomes
  // infinity.
  struct Case {
    const char* what;
    WORD exponent;
    uint64_t significand;
    double want;
  } cases[] = {
      {"one", 0x3FFF, 0x8000000000000000, 1.0},
      {"minus two and a half", 0xC000, 0xA000000000000000, -2.5},
      {"an unnormal: the first set bit counts", 0x4000, 0x4000000000000000, 1.0},
      {"zero significand", 0x3FFF, 0, 0.0},
      {"below the doubles' range", 0x3FFF - 1023, 0x8000000000000000, 0.0},
      {"the smallest normal double", 0x3FFF - 1022, 0x8000000000000000, 0x1p-1022},
      {"past the range", 0x3FFF + 1024, 0x8000000000000000, INFINITY},
      {"past the range, negative", 0x8000 | (0x3FFF + 1024), 0x8000000000000000, -INFINITY},
      {"no rounding: the bits past 52 drop", 0x3FFF, 0xFFFFFFFFFFFFFFFF, 2.0 - 0x1p-52},
  };
  for (const Case& c : cases) {
    const auto mac = Mac(c.exponent, c.significand);
    // The comparison is exact on purpose: rounding to nearest would turn the last case into 2.0.
    EXPECT_EQ(MacRealToDouble(mac), c.want) << c.what;
  }
}

TEST_F(TranslateTest, CodedValuesBecomeTextsColoursNamesOrMissing) {
  LoadShipped();
  auto coded = [](WORD type, WORD value, const char* text = nullptr) {
    // 0x7FFF in front marks a coded value, with the type and the value behind it as big-endian
    // words. A text overwrites both, as it takes up to eight bytes from offset 2.
    std::array<BYTE, 10> b{0x7F, 0xFF, BYTE(type >> 8), BYTE(type), BYTE(value >> 8), BYTE(value)};
    if (text) std::memcpy(&b[2], text, std::min<size_t>(std::strlen(text), 8));
    return b;
  };
  auto packed = [](const char* text) {
    BYTE v[8];
    RWPackText(v, text);
    return std::vector<BYTE>(v, v + 8);
  };
  struct Case {
    const char* what;
    std::array<BYTE, 10> mac;
    std::vector<BYTE> pc;
  } cases[] = {
      {"text in the 8 bytes from offset 2", coded(0, 0, "PLATE 1"), packed("PLATE 1")},
      {"a line style", coded(2, 3), packed("SD")},
      {"a symbol", coded(4, 4), packed("F-TD")},
      {"an error direction", coded(5, 9), packed("PN")},
      {"an unknown type is missing", coded(0x7FFF, 0), std::vector<BYTE>(8, 0xFF)},
  };
  for (const Case& c : cases) {
    BYTE pc[8];
    MacCodedToDouble(c.mac, pc);
    // Compared as bytes, because eight 0xFF bytes read as a double are a NaN, which equals
    // nothing.
    EXPECT_EQ(std::vector<BYTE>(pc, pc + 8), c.pc) << c.what;
  }
  BYTE pc[8];
  MacCodedToDouble(coded(1, 255), pc);
  double index;
  std::memcpy(&index, pc, 8);
  EXPECT_EQ(index, 0.0) << "a colour: the PC index of Macintosh black";
  // Macintosh colour 0 is white, PC index 1. The real's function has to notice the coded form by
  // itself.
  EXPECT_EQ(MacRealToDouble(coded(1, 0)), 1.0) << "through the real's translation";
}

TEST_F(TranslateTest, FontsPatternsAndLengths) {
  // Several Macintosh fonts share a PC code, as 0 and 21 both give 1, and the style can change it:
  // font 1 gives 4 with style 2 and 5 with style 3. Font 100 gives 0.
  struct Font {
    WORD font, style, pc;
  } fonts[] = {{0, 0, 1},  {21, 0, 1}, {2, 0, 3},  {22, 0, 3}, {1, 2, 4}, {1, 3, 5},
               {9, 3, 5},  {5, 3, 4},  {11, 0, 4}, {23, 2, 7}, {6, 3, 0}, {100, 0, 0}};
  for (const Font& f : fonts) EXPECT_EQ(MacFontToPc(f.font, f.style), f.pc) << f.font << "/" << f.style;
  // 0x0D0D answers as 13 does, so the high byte has no say there. Codes 14 and 0 give density 1
  // with pattern 0.
  struct Pattern {
    WORD code, density, pattern;
  } patterns[] = {{6, 5, 0},  {7, 2, 0},  {10, 3, 1}, {13, 4, 2}, {19, 3, 5},
                  {0x0D0D, 4, 2}, {14, 1, 0}, {0, 1, 0}};
  for (const Pattern& p : patterns) {
    const RWFill f = MacPatternToFill(p.code);
    EXPECT_EQ(f.density, p.density) << p.code;
    EXPECT_EQ(f.pattern, p.pattern) << p.code;
  }
  EXPECT_EQ(MacLength(12), 420);
  // 936 x 35 = 32760 is the last product that fits, since 937 x 35 = 32795 is over 32767.
  EXPECT_EQ(MacLength(936), 32760);
  EXPECT_EQ(MacLength(937), 32767) << "held";
  EXPECT_EQ(MacLength(0xFFFF), 32767);
}

// The same control byte opens and closes a sequence. In the cases below 5 is a font, 6 a size, 7 a
// colour and 9 a style.
std::string Seq(char code, const char* digits) { return std::string(1, code) + digits + code; }

TEST_F(TranslateTest, TextControlCodesAreRewrittenOrRemoved) {
  LoadShipped();
  // The text starts in Macintosh font 0 (PC 1), size 12 (420), colour 255
  // (PC 0).
  const RWTextStart start{0, 0, 255, 12};
  // The digits are hexadecimal: 0018 is 24, and 24 x 35 = 840 is 0348, while 000C gives 420, or
  // 01A4. 0Z08 reads as 0008, so 8 x 35 = 280 is 0118. A sequence goes when it would set what is
  // already in force, which is why the return to size 12 has to stay after a change.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"a size sequence of the text's own size goes", "a" + Seq(6, "000C") + "b", "ab"},
      {"a return to the own size after a change stays",
       "a" + Seq(6, "0018") + "b" + Seq(6, "000c") + "c",
       "a" + Seq(6, "0348") + "b" + Seq(6, "01A4") + "c"},
      {"two colours of one PC colour keep the first",
       Seq(7, "0000") + "x" + Seq(7, "00D7") + "y", Seq(7, "0001") + "x" + Seq(7, "0002") + "y"},
      {"a second colour the same as the first goes",
       Seq(7, "0000") + Seq(7, "0000") + "z", Seq(7, "0001") + "z"},
      {"a font of the same PC code goes; a style change is a font sequence",
       Seq(5, "0003") + "q" + Seq(9, "0002") + "r", "q" + Seq(5, "0004") + "r"},
      {"non-hexadecimal digits read as 0", "s" + Seq(6, "0Z08") + "t", "s" + Seq(6, "0118") + "t"},
      {"a sequence cut by the end stays as it is", "u" + std::string(1, 6) + "00", "u" + std::string(1, 6) + "00"},
      {"other bytes stay", "plain text", "plain text"},
  };
  for (const Case& c : cases) {
    // The field is zero-filled and longer than its text, so these cases have a terminator, unlike
    // the full field below.
    std::vector<char> field(64, '\0');
    std::memcpy(field.data(), c.in.data(), c.in.size());
    TranslateTextCodes(field, start);
    EXPECT_EQ(std::string(field.data()), c.out) << c.what;
  }
  // A text without a terminator in its field ends inside it.
  std::vector<char> full(20, 'x');
  TranslateTextCodes(full, start);
  EXPECT_EQ(full.back(), '\0');
  // The terminator takes the last place, which costs the twentieth character.
  EXPECT_EQ(std::string(full.data()), std::string(19, 'x'));
}

}  // namespace
