/*
 * Checks the selected profile file: choosing it, reading and writing its entries, and walking the
 * keys of a section. The selection is module state shared by the calls, so a test first picks a
 * file with QZSetProfileFile and the later reads, writes and enumerations go there. The fixture
 * resets that state around each test, which is why the first one can expect WIN.INI without
 * choosing it.
 */
#include "support_fixture.h"

#include <string>
#include <vector>

namespace {

using w16::testing::CrLf;
using w16::testing::ReadIni;
using w16::testing::WriteIni;

class ProfileFile : public SupportTest {};

std::string CurrentProfile() {
  char buffer[300] = "";
  QZGetProfileFile(buffer, sizeof buffer);
  return buffer;
}

TEST_F(ProfileFile, StartsAtWinIniAndReadsAndWritesTheSelectedFile) {
  EXPECT_EQ(CurrentProfile(), "C:\\WINDOWS\\WIN.INI");
  WriteIni("FILTER.INI", CrLf({"[Options]", "Count=12", "Name=Cells"}));
  ASSERT_TRUE(QZSetProfileFile("C:\\WINDOWS\\FILTER.INI"));
  EXPECT_EQ(QZGetProfileInt("Options", "Count", 3), 12);
  EXPECT_EQ(QZGetProfileInt("Options", "Missing", 3), 3);
  char value[16];
  EXPECT_EQ(QZGetProfileString("Options", "Name", nullptr, value, sizeof value), 5);
  EXPECT_STREQ(value, "Cells");
  EXPECT_EQ(QZGetProfileString("Options", "None", nullptr, value, sizeof value), 0);
  EXPECT_STREQ(value, "") << "a null default reads as empty";
  // A size of 4 leaves room for three characters and the terminating zero, and the result counts
  // the characters copied, not the full five.
  EXPECT_EQ(QZGetProfileString("Options", "Name", nullptr, value, 4), 3) << "cut, never overrun";
  EXPECT_STREQ(value, "Cel");

  EXPECT_TRUE(QZWriteProfileString("Options", "Mode", "fast"));
  EXPECT_NE(ReadIni("FILTER.INI").find("Mode=fast"), std::string::npos);
  // WIN.INI is read as well, because a write that ignored the selection would land there.
  EXPECT_EQ(ReadIni("WIN.INI").find("Mode=fast"), std::string::npos);

  EXPECT_TRUE(QZSetProfileFile(nullptr));
  EXPECT_EQ(CurrentProfile(), "C:\\WINDOWS\\WIN.INI");
}

TEST_F(ProfileFile, WriteIntIsSignedOrUnsignedSixteenBits) {
  // The same 16 bits print in two ways: -1 is 0xFFFF, hence 65535 unsigned, and -32768 is 0x8000,
  // hence 32768.
  struct Case {
    short value;
    BOOL isSigned;
    const char* text;
  } cases[] = {{-1, TRUE, "-1"},
               {-1, FALSE, "65535"},
               {-32768, TRUE, "-32768"},
               {-32768, FALSE, "32768"},
               {42, FALSE, "42"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(QZWriteProfileInt("Numbers", "Value", c.value, c.isSigned));
    char text[16];
    QZGetProfileString("Numbers", "Value", "", text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value << " signed " << c.isSigned;
  }
}

TEST_F(ProfileFile, PathsUpTo259CharactersAreAcceptedAndLongerOnesLeaveTheFileInForce) {
  std::string folder = "C:\\" + std::string(240, 'd') + "\\";
  // The folder is 3 + 240 + 1 = 244 characters, so 11 letters and the 4 of ".INI" bring the path
  // to 259.
  std::string path259 = folder + std::string(259 - folder.size() - 4, 'p') + ".INI";
  ASSERT_EQ(path259.size(), 259u);
  // A real path between our own modules: a start-up folder and a file name.
  std::string typical = "C:\\PROGRAMS\\QUOREL\\PEXAL\\" + std::string(130, 'x') + "\\tellurix.ini";
  ASSERT_GE(typical.size(), 144u);
  EXPECT_TRUE(QZSetProfileFile(typical.c_str()));
  EXPECT_EQ(CurrentProfile(), typical);
  EXPECT_TRUE(QZSetProfileFile(path259.c_str()));
  EXPECT_EQ(CurrentProfile(), path259);
  std::string path260 = path259 + "I";
  EXPECT_FALSE(QZSetProfileFile(path260.c_str()));
  EXPECT_EQ(CurrentProfile(), path259) << "the previous path stays";
  char small[8];
  // Eight bytes hold seven characters and the zero, yet the result is the full length, so a caller
  // can detect a cut path or ask with a null buffer.
  EXPECT_EQ(QZGetProfileFile(small, sizeof small), 259) << "the length, whatever is copied";
  EXPECT_STREQ(small, "C:\\dddd");
  EXPECT_EQ(QZGetProfileFile(nullptr, 0), 259);
}

// A non-zero answer ends the walk and becomes the result of QZEnumProfileKeys; here the third key
// gives 77, so "Delta" is not visited.
int CALLBACK CollectKey(LPCSTR key, LPVOID user) {
  auto* keys = static_cast<std::vector<std::string>*>(user);
  keys->push_back(key);
  return keys->size() == 3 ? 77 : 0;
}

TEST_F(ProfileFile, EnumProfileKeysWalksKeysInOrderUntilAnAnswer) {
  WriteIni("KEYS.INI",
           CrLf({"[Filters]", "Alpha=1", "Beta=2", "Gamma=3", "Delta=4", "[Other]", "Zeta=1"}));
  // A bare name reaches the file WriteIni made, as the full path under C:\WINDOWS did for
  // FILTER.INI.
  QZSetProfileFile("KEYS.INI");
  std::vector<std::string> keys;
  EXPECT_EQ(QZEnumProfileKeys("Filters", &CollectKey, &keys), 77);
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  keys.clear();
  EXPECT_EQ(QZEnumProfileKeys("Other", &CollectKey, &keys), 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"Zeta"}));
  keys.clear();
  EXPECT_EQ(QZEnumProfileKeys("Absent", &CollectKey, &keys), 0);
  EXPECT_TRUE(keys.empty());
}

TEST_F(ProfileFile, EnumProfileKeysReadsAtMost2048BytesOfNames) {
  std::string text = "[Many]\r\n";
  // With their zeros these names take 25 to 27 bytes, about 5290 in total, well past the limit.
  // Names 0 to 78 would fill 2044 bytes and one more would need 2070, so the sum must fall a
  // little short of 2048.
  for (int i = 0; i < 200; ++i) text += "Key" + std::string(20, 'k') + std::to_string(i) + "=1\r\n";
  WriteIni("MANY.INI", text);
  QZSetProfileFile("MANY.INI");
  std::vector<std::string> keys;
  EXPECT_EQ(QZEnumProfileKeys("Many", &CollectKey, &keys), 77);
  keys.clear();
  size_t bytes = 0;
  QZEnumProfileKeys(
      "Many",
      [](LPCSTR key, LPVOID user) -> int {
        *static_cast<size_t*>(user) += lstrlen(key) + 1;
        return 0;
      },
      &bytes);
  EXPECT_GT(bytes, 1900u);
  EXPECT_LE(bytes, 2048u) << "only whole names that fit";
}

}  // namespace
