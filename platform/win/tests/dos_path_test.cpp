// The DOS namespace: full paths, host lookup without case, host paths back
// to DOS, drives and current directories, wildcards and the code page.
#include <w16/dos.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace w16::dos;
using w16::testing::WriteHostFile;

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// A small tree on C:, with names that differ only in case.
class DosPathTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    root_ = RealPath(cDrive());
    WriteHostFile(root_ + "/Data/Sub/file.txt", "x");
    WriteHostFile(root_ + "/Mixed/readme.TXT", "1");
    WriteHostFile(root_ + "/Mixed/ReadMe.txt", "2");
    WriteHostFile(root_ + "/Mixed/README.txt", "3");
    WriteHostFile(root_ + "/Caf\xC3\xA9/\xC3\x91" "ame.txt", "4");  // Café/Ñame.txt
  }
  std::string root_;
};

TEST_F(DosPathTest, DriveCIsTheConfiguredFolderWithItsWindowsFolders) {
  EXPECT_EQ(CDriveHost(), root_);
  struct stat st;
  EXPECT_EQ(stat((root_ + "/WINDOWS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(stat((root_ + "/WINDOWS/SYSTEM").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(DriveLetters(), (std::vector<char>{'C', 'Z'}));
}

// Without PEXAL_C_DRIVE, C: is the user's data folder. The kernel reads its
// drive table once per process and the test main has named a test C:
// already, so this runs in a process of its own, started afresh.
void ExitWithDefaultDriveCheck(const std::string& data) {
  unsetenv("PEXAL_C_DRIVE");
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  bool ok = CDriveHost() == RealPath(data) + "/pexal/c" &&
            std::filesystem::is_directory(data + "/pexal/c/WINDOWS/SYSTEM");
  // exit skips the destructors: this process's own folder goes here.
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  std::exit(ok ? 0 : 1);
}

TEST(DosDrive, DriveCFallsBackToTheUserDataFolder) {
  w16::testing::TempDir data;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithDefaultDriveCheck(data.path()), ::testing::ExitedWithCode(0), "");
}

// The current drive and directories are taken from the host's current
// directory when the kernel first looks, once per process: each case runs in
// a process of its own, started afresh.
void ExitWithStartCheck(const std::string& hostDir, int drive, const std::string& current,
                        int otherDrive, const std::string& otherCurrent) {
  bool ok = chdir(hostDir.c_str()) == 0 && CurrentDrive() == drive &&
            CurrentDirectory() == current && CurrentDirectory(otherDrive) == otherCurrent;
  std::exit(ok ? 0 : 1);
}

TEST_F(DosPathTest, StartsInTheHostCurrentDirectory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithStartCheck(root_ + "/Data/Sub", 3, "C:\\Data\\Sub", 26, "Z:\\"),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(DosPathTest, StartsOnDriveZOutsideTheCFolder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithStartCheck("/usr", 26, "Z:\\usr", 3, "C:\\"), ::testing::ExitedWithCode(0),
              "");
}

TEST_F(DosPathTest, FullPathTable) {
  ASSERT_TRUE(SetCurrentDrive(3));
  ASSERT_EQ(ChangeDirectory("C:\\Data\\Sub"), kErrNone);
  ASSERT_EQ(ChangeDirectory("Z:\\usr"), kErrNone);
  const std::string deep = "C:\\" + std::string(250, 'a');  // 253 characters
  struct Case {
    std::string in;
    std::optional<std::string> out;
    int error;
  } cases[] = {
      {"FILE.TXT", "C:\\Data\\Sub\\FILE.TXT", kErrNone},
      {"\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\WIN.INI", kErrNone},
      {"/windows/win.ini", "C:\\windows\\win.ini", kErrNone},
      {"C:x", "C:\\Data\\Sub\\x", kErrNone},
      {"c:x", "C:\\Data\\Sub\\x", kErrNone},
      {"Z:lib", "Z:\\usr\\lib", kErrNone},
      {"z:\\", "Z:\\", kErrNone},
      {"C:", "C:\\Data\\Sub", kErrNone},
      {"..", "C:\\Data", kErrNone},
      {"..\\..\\..\\..\\up", "C:\\up", kErrNone},
      {".\\.\\x\\.", "C:\\Data\\Sub\\x", kErrNone},
      {"a\\\\b//c\\", "C:\\Data\\Sub\\a\\b\\c", kErrNone},
      {"NAME.", "C:\\Data\\Sub\\NAME", kErrNone},
      {"\\Caf\xC9", "C:\\Caf\xC9", kErrNone},
      {"*.BMP", "C:\\Data\\Sub\\*.BMP", kErrNone},
      {deep + "\\bcde", deep + "\\bcde", kErrNone},      // 258
      {deep + "\\bcdef", deep + "\\bcdef", kErrNone},    // 259: fits
      {deep + "\\bcdefg", std::nullopt, kErrPathNotFound},  // 260: refused, not cut
      {"\\" + std::string(300, 'a') + "\\..\\x", std::nullopt, kErrPathNotFound},
      {std::string(250, 'b'), std::nullopt, kErrPathNotFound},  // too long once made full
      {"D:\\FOO", std::nullopt, kErrPathNotFound},
      {"a:x", std::nullopt, kErrPathNotFound},
      {"1:x", std::nullopt, kErrPathNotFound},
      {"C:\\a:b", std::nullopt, kErrPathNotFound},
      {"a|b", std::nullopt, kErrPathNotFound},
      {"a\tb", std::nullopt, kErrPathNotFound},
      {std::string("a\0b", 3), std::nullopt, kErrPathNotFound},
      {"...", std::nullopt, kErrPathNotFound},
      {"", std::nullopt, kErrFileNotFound},
  };
  for (const Case& c : cases) {
    int error = -1;
    EXPECT_EQ(FullPath(c.in, &error), c.out) << c.in;
    EXPECT_EQ(error, c.error) << c.in;
  }
}

TEST_F(DosPathTest, ToHostTable) {
  ASSERT_TRUE(SetCurrentDrive(3));
  ASSERT_EQ(ChangeDirectory("\\"), kErrNone);
  struct Case {
    std::string in;
    std::optional<std::string> out;  // relative to the C: folder unless rooted
    int error;
  } cases[] = {
      {"C:\\Data\\Sub\\file.txt", "/Data/Sub/file.txt", kErrNone},
      {"c:\\DATA\\sub\\FILE.TXT", "/Data/Sub/file.txt", kErrNone},
      {"data/SUB", "/Data/Sub", kErrNone},
      {"C:\\", "", kErrNone},
      // Several names match without case: the exact one, else the first in
      // byte order.
      {"\\Mixed\\ReadMe.txt", "/Mixed/ReadMe.txt", kErrNone},
      {"\\Mixed\\readme.txt", "/Mixed/README.txt", kErrNone},
      {"\\MIXED\\README.TXT", "/Mixed/README.txt", kErrNone},
      // A new name keeps its case; the folders on the way are matched.
      {"\\DATA\\NewFile.Txt", "/Data/NewFile.Txt", kErrNone},
      // Windows-1252 names meet UTF-8 host names, without case too.
      {"\\CAF\xC9\\\xF1" "AME.TXT", "/Caf\xC3\xA9/\xC3\x91" "ame.txt", kErrNone},
      {"\\Caf\xC9\\\x80.txt", "/Caf\xC3\xA9/\xE2\x82\xAC.txt", kErrNone},
      {"\\Nope\\x", std::nullopt, kErrPathNotFound},
      {"\\Data\\Sub\\file.txt\\x", std::nullopt, kErrPathNotFound},
      {"\\Data\\*.txt", std::nullopt, kErrFileNotFound},
      {"\\D?ta\\x", std::nullopt, kErrPathNotFound},
      {"Q:\\x", std::nullopt, kErrPathNotFound},
  };
  for (const Case& c : cases) {
    int error = -1;
    auto host = ToHost(c.in, &error);
    if (c.out)
      EXPECT_EQ(host, root_ + *c.out) << c.in;
    else
      EXPECT_EQ(host, std::nullopt) << c.in;
    EXPECT_EQ(error, c.error) << c.in;
  }
}

// Folder listings are reused while a folder stays as it was; a change to
// its names is seen at once.
TEST_F(DosPathTest, LookupWithoutCaseSeesChangesToTheFolder) {
  const std::string mixed = root_ + "/Mixed";
  auto age = [&] {
    std::filesystem::last_write_time(
        mixed, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  };
  const char* dos = "C:\\mixed\\readme.txT";
  age();
  EXPECT_EQ(ToHost(dos), mixed + "/README.txt");
  EXPECT_EQ(ToHost(dos), mixed + "/README.txt");
  WriteHostFile(mixed + "/README.TXT", "5");  // now first in byte order
  EXPECT_EQ(ToHost(dos), mixed + "/README.TXT");
  age();
  EXPECT_EQ(ToHost(dos), mixed + "/README.TXT");
  std::filesystem::remove(mixed + "/README.TXT");
  std::filesystem::remove(mixed + "/README.txt");
  EXPECT_EQ(ToHost(dos), mixed + "/ReadMe.txt");
  age();
  std::filesystem::remove(mixed + "/ReadMe.txt");
  std::filesystem::remove(mixed + "/readme.TXT");
  EXPECT_EQ(ToHost(dos), mixed + "/readme.txT");  // none left: the name as given
}

TEST_F(DosPathTest, DriveZIsTheHostRoot) {
  EXPECT_EQ(ToHost("Z:\\"), "/");
  EXPECT_EQ(ToHost("z:/USR"), std::filesystem::exists("/USR") ? "/USR" : "/usr");
  auto viaZ = FromHost("/");
  ASSERT_TRUE(viaZ);
  std::string zForm = "Z:" + root_;
  for (char& ch : zForm)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(ToHost(zForm + "\\data\\sub"), root_ + "/Data/Sub");
}

TEST_F(DosPathTest, FromHostTable) {
  std::string longName(300, 'x');
  struct Case {
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {root_ + "/WINDOWS/WIN.INI", "C:\\WINDOWS\\WIN.INI"},
      {root_, "C:\\"},
      {root_ + "/", "C:\\"},
      {root_ + "x/y", "Z:\\" + std::filesystem::path(root_).relative_path().string() + "x\\y"},
      {root_ + "/Data/../Data/./Sub", "C:\\Data\\Sub"},
      {"/", "Z:\\"},
      {"/usr//lib/", "Z:\\usr\\lib"},
      {"/Caf\xC3\xA9", "Z:\\Caf\xE9"},
      {"relative/x", std::nullopt},
      {"", std::nullopt},
      {"/\xE6\x97\xA5", std::nullopt},  // no Windows-1252 form
      {"/\xFF\xFE", std::nullopt},      // not UTF-8
      {"/a\\b", std::nullopt},
      {"/a|b", std::nullopt},
      {"/" + longName, std::nullopt},  // does not fit: refused, not cut
  };
  for (Case& c : cases) {
    if (c.out && c.out->starts_with("Z:"))
      for (char& ch : *c.out)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(FromHost(c.in), c.out) << c.in;
  }
}

TEST_F(DosPathTest, EachDriveKeepsItsCurrentDirectory) {
  ASSERT_TRUE(SetCurrentDrive(3));
  EXPECT_EQ(ChangeDirectory("data\\SUB"), kErrNone);
  EXPECT_EQ(ChangeDirectory("Z:\\usr"), kErrNone);
  EXPECT_EQ(CurrentDrive(), 3);  // changing Z:'s folder leaves C: current
  EXPECT_EQ(CurrentDirectory(), "C:\\data\\SUB");
  EXPECT_EQ(CurrentDirectory(26), "Z:\\usr");
  EXPECT_EQ(FullPath("x"), "C:\\data\\SUB\\x");
  ASSERT_TRUE(SetCurrentDrive(26));
  EXPECT_EQ(FullPath("x"), "Z:\\usr\\x");
  EXPECT_EQ(FullPath("C:x"), "C:\\data\\SUB\\x");

  EXPECT_EQ(ChangeDirectory("C:\\Nope"), kErrPathNotFound);
  EXPECT_EQ(ChangeDirectory("C:\\Data\\Sub\\file.txt"), kErrPathNotFound);
  EXPECT_EQ(ChangeDirectory("D:\\"), kErrPathNotFound);
  EXPECT_EQ(CurrentDirectory(3), "C:\\data\\SUB");
  EXPECT_FALSE(SetCurrentDrive(4));
  EXPECT_FALSE(SetCurrentDrive(0));
  EXPECT_FALSE(SetCurrentDrive(27));
  EXPECT_EQ(CurrentDrive(), 26);
  EXPECT_EQ(CurrentDirectory(4), std::nullopt);
}

TEST(DosFolders, ModuleFoldersSplitOnColonsAndSkipRelativeEntries) {
  // A relative entry would name the current directory, which is never searched.
  setenv("PEXAL_MODULE_PATH", "/opt/a::/opt/b/:rel/x:.", 1);
  EXPECT_EQ(ModuleFoldersHost(), (std::vector<std::string>{"/opt/a", "/opt/b"}));
  unsetenv("PEXAL_MODULE_PATH");
  EXPECT_TRUE(ModuleFoldersHost().empty());
  EXPECT_EQ(ProgramFolderHost(),
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(DosWildcard, MatchTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "WIN.INI", true},
      {"*.*", "README", true},
      {"*", "README", true},
      {"*.INI", "win.ini", true},
      {"*.ini", "WIN.INX", false},
      {"*.INI", "WININI", false},
      {"W?N.*", "win.ini", true},
      {"W?N.*", "WN.INI", false},
      {"FOO.*", "FOO", true},
      {"*.", "README", true},
      {"*.", "WIN.INI", false},
      {"*.BMP", "a.b.bmp", true},
      {"A*B*C", "AxxBxxBxxC", true},
      {"A*B*C", "AxxBxxBxxD", false},
      {"caf\xC9.*", "CAF\xE9.TXT", true},  // É and é
      {"\x9A*", "\x8A" "a", true},         // š and Š
      {"*\xF7", "\xD7", false},            // ÷ and × are no pair
      {"", "", true},
      {"", "a", false},
      {"????????", "SHORT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  // Many stars do not make the match slow.
  EXPECT_FALSE(MatchWildcard(std::string(200, '*') + "b", std::string(5000, 'a')));
}

TEST(DosCodePage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
  EXPECT_EQ(ToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(ToUtf8("\xE9"), "\xC3\xA9");
  EXPECT_EQ(ToUtf8("\x9F"), "\xC5\xB8");
  struct Case {
    std::string utf8, cp1252;
  } cases[] = {
      {"plain", "plain"},
      {"\xE2\x84\xA2", "\x99"},          // trade mark sign
      {"\xE6\x97\xA5x", "?x"},           // not in the code page
      {"\xF0\x9F\x98\x80", "?"},         // four bytes, not in the code page
      {"\xC3", "?"},                     // cut short
      {"\xC0\xAF", "??"},                // overlong
      {"\xED\xA0\x80", "???"},           // a surrogate
      {"\xFF", "?"},
      {"\xF8\x80\x80x", "???x"},        // no such lead byte: each byte on its own
  };
  for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.cp1252) << c.utf8;
}

}  // namespace
