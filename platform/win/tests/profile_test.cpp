/*
 * Tests two layers over INI files on disk: the ProfileStore, which loads, keeps and saves parsed
 * documents by host path, and the Windows profile calls, which take DOS names and work on the
 * test's own C: drive. Most tests write a file from the host side, make calls, and then compare
 * results with the bytes on disk. Folder listings back this up by showing that no extra or
 * temporary file appeared. The store is a single instance for the process, so it must notice on
 * its own when a file has changed beneath it.
 */
#include "kernel/profile_store.h"

#include <windows.h>
#include <w16/dos.h>
#include <w16/hooks.h>

#include <w16/testing.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using w16::ini::Document;
using w16::ini::ProfileStore;
using w16::testing::ReadHostFile;
using w16::testing::TempDir;
using w16::testing::WriteHostFile;

// Sorted because a directory iterator gives no particular order, while the tests compare with
// fixed lists.
std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What C:\WINDOWS holds besides the SYSTEM folder every drive C: has.
std::vector<std::string> WindowsDirNames() {
  std::vector<std::string> names = FolderNames(w16::testing::WindowsDirHost());
  std::erase(names, "SYSTEM");
  return names;
}

// Gives the file a chosen modification time in whole seconds, so tests can make two versions agree
// or differ in time without waiting.
void SetMtime(const std::string& path, long sec) {
  // The first entry is the access time, the second the modification time; both have zero
  // nanoseconds.
  timespec times[2] = {{sec, 0}, {sec, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(ProfileStore, KeepsAParsedFileUntilItChangesOnDisk) {
  TempDir dir;
  std::string path = dir.path() + "/a.ini";
  ProfileStore& store = ProfileStore::Instance();
  EXPECT_EQ(store.Load(path)->LineCount(), 0u);  // missing reads as empty

  WriteHostFile(path, "[s]\r\nk=1\r\n");
  SetMtime(path, 1000);
  auto first = store.Load(path);
  EXPECT_EQ(first->Get("s", "k").value_or(""), "1");
  // Compares the returned pointers and not the contents: an equal pointer shows that the file was
  // not parsed again.
  EXPECT_EQ(store.Load(path), first);  // same size and time: the parsed copy

  WriteHostFile(path, "[s]\r\nk=2\r\n");  // same size, new time
  SetMtime(path, 2000);
  EXPECT_EQ(store.Load(path)->Get("s", "k").value_or(""), "2");

  WriteHostFile(path, "[s]\r\nk=333\r\n");  // new size, same time
  SetMtime(path, 2000);
  EXPECT_EQ(store.Load(path)->Get("s", "k").value_or(""), "333");

  // Replaced by another file of the same size and time.
  std::string other = dir.path() + "/b.ini";
  // The text is as long as the one with 333 and gets the same time, so neither size nor time gives
  // the change away. The rename puts a different file, with its own inode, behind the path.
  WriteHostFile(other, "[s]\r\nk=444\r\n");
  SetMtime(other, 2000);
  std::filesystem::rename(other, path);
  EXPECT_EQ(store.Load(path)->Get("s", "k").value_or(""), "444");

  std::filesystem::remove(path);
  // The parsed copy must not outlive its file: after removal the path reads as empty again.
  EXPECT_EQ(store.Load(path)->LineCount(), 0u);
}

TEST(ProfileStore, SavesWholeFilesWithCrLfAndNoTemporaryLeft) {
  TempDir dir;
  std::string path = dir.path() + "/a.ini";
  // Written with bare LF so that the saved text shows CR LF on the untouched lines as well as on
  // the new one.
  WriteHostFile(path, "; kept\n[s]\nk=1\n");
  // Sets an unusual mode, so the check below would catch a save that swaps in a new file with
  // default permissions.
  chmod(path.c_str(), 0640);
  ProfileStore& store = ProfileStore::Instance();
  // Edits a copy, so the document held by the store stays as it was until Save succeeds.
  Document doc = *store.Load(path);
  doc.Set("s", "j", "2");
  ASSERT_TRUE(store.Save(path, doc));
  EXPECT_EQ(ReadHostFile(path), "; kept\r\n[s]\r\nk=1\r\nj=2\r\n");
  // A temporary file left beside the target would show up as a second name.
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"a.ini"});
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(store.Load(path)->Get("s", "j").value_or(""), "2");
}

TEST(ProfileStore, FailedSaveKeepsWhatWasThere) {
  TempDir dir;
  Document doc = Document::Parse("[s]\r\nk=1\r\n");
  ProfileStore& store = ProfileStore::Instance();
  EXPECT_FALSE(store.Save(dir.path() + "/missing/a.ini", doc));
  // A folder in the way cannot be replaced by the file.
  std::filesystem::create_directory(dir.path() + "/busy.ini");
  WriteHostFile(dir.path() + "/busy.ini/inside", "x");
  EXPECT_FALSE(store.Save(dir.path() + "/busy.ini", doc));
  // The failed save must also clear away whatever it wrote on the side.
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"busy.ini"});
  EXPECT_EQ(ReadHostFile(dir.path() + "/busy.ini/inside"), "x");
}

// --- The profile calls, on the test's C: drive ---------------------------

class ProfileApi : public w16::testing::KernelTest {};

using w16::testing::CrLf;
using w16::testing::ReadIni;
using w16::testing::WindowsDirHost;
using w16::testing::WriteIni;

TEST_F(ProfileApi, ReadsPrivateProfilesByBareNameOrDosPath) {
  WriteIni("quorel.ini", CrLf({"[Intl]", "sLanguage=deu", "Model=\"[--]\""}));
  for (const char* file :
       {"QUOREL.INI", "quorel.ini", "C:\\WINDOWS\\QUOREL.INI", "c:/windows/Quorel.Ini"}) {
    char buf[32] = "?";
    EXPECT_EQ(GetPrivateProfileString("intl", "SLANGUAGE", "x", buf, sizeof buf, file), 3) << file;
    EXPECT_STREQ(buf, "deu") << file;
  }
  // size is the buffer size passed to the call, and result is the number of characters copied,
  // without the NUL.
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    int size;
    const char* want;
    int result;
  };
  // One place goes to the NUL when a text is cut: "deu" with size 3 gives "de" and 2, and with
  // size 1 an empty string and 0. A default is cut in the same way, "longer default" with size 5
  // becoming "long". A null default counts as empty.
  const Case cases[] = {
      {"Intl", "Model", "", 32, "[--]", 4},
      {"Intl", "missing", "dflt", 32, "dflt", 4},
      {"Intl", "missing", nullptr, 32, "", 0},
      {"missing", "sLanguage", "d", 32, "d", 1},
      {"Intl", "sLanguage", "", 3, "de", 2},
      {"Intl", "sLanguage", "", 1, "", 0},
      {"Intl", "missing", "longer default", 5, "long", 4},
  };
  for (const Case& c : cases) {
    char buf[32];
    // Filled with '#' so that a missing NUL would make the string comparison fail.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, buf, c.size, "QUOREL.INI"), c.result)
        << c.section << "/" << c.key << " size " << c.size;
    EXPECT_STREQ(buf, c.want) << c.section << "/" << c.key << " size " << c.size;
  }
  char untouched[4] = "abc";
  // With size 0 there is no room even for a NUL, so the buffer must stay as it was.
  EXPECT_EQ(GetPrivateProfileString("Intl", "sLanguage", "", untouched, 0, "QUOREL.INI"), 0);
  EXPECT_STREQ(untouched, "abc");
  char buf[16];
  EXPECT_EQ(GetPrivateProfileString("Intl", "sLanguage", "none", buf, 16, "NOFILE.INI"), 4);
  EXPECT_STREQ(buf, "none");
}

TEST_F(ProfileApi, NameWithAFolderIsFoundFromTheCurrentDirectory) {
  // The same file name exists in two places with different values, so each value read tells which
  // file was used.
  WriteHostFile(cDrive() + "/DATA/SUB/X.INI", CrLf({"[a]", "k=sub"}));
  WriteIni("X.INI", CrLf({"[a]", "k=windows"}));
  ASSERT_TRUE(w16::dos::SetCurrentDrive(3));
  ASSERT_EQ(w16::dos::ChangeDirectory("C:\\DATA"), w16::dos::kErrNone);
  char buf[16];
  GetPrivateProfileString("a", "k", "", buf, sizeof buf, "SUB\\X.INI");
  EXPECT_STREQ(buf, "sub");
  // A bare name goes to the Windows directory, even though the current directory is now C:\DATA.
  GetPrivateProfileString("a", "k", "", buf, sizeof buf, "X.INI");
  EXPECT_STREQ(buf, "windows");
  EXPECT_TRUE(WritePrivateProfileString("a", "j", "1", ".\\SUB\\X.INI"));
  EXPECT_EQ(ReadHostFile(cDrive() + "/DATA/SUB/X.INI"), CrLf({"[a]", "k=sub", "j=1"}));
}

TEST_F(ProfileApi, ListsKeyNamesCutAtAWholeName) {
  WriteIni("LIST.INI", CrLf({"[s]", "alpha=1", "b=2", ";skip=1", "gamma=3", "B=4"}));
  struct Case {
    int size;
    std::string want;  // the whole buffer
    int result;
  };
  using namespace std::string_literals;
  // The three names with their NULs take 6 + 2 + 6 = 14 bytes and the closing NUL makes 15, the
  // smallest size that holds the list. A shorter buffer loses whole names, is zeroed to its end
  // and returns size - 2: with 14, gamma is dropped and the result is 12. Size 1 gives 0, not a
  // negative number. The s suffix keeps the embedded NULs, which would end a plain C string.
  const Case cases[] = {
      {20, "alpha\0b\0gamma\0\0\0\0\0\0\0"s, 14},
      {15, "alpha\0b\0gamma\0\0"s, 14},
      {14, "alpha\0b\0\0\0\0\0\0\0"s, 12},
      {9, "alpha\0b\0\0"s, 7},
      {8, "alpha\0\0\0"s, 6},
      {7, "alpha\0\0"s, 5},
      {6, "\0\0\0\0\0\0"s, 4},
      {2, "\0\0"s, 0},
      {1, "\0"s, 0},
  };
  for (const Case& c : cases) {
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString("S", nullptr, "", buf, c.size, "LIST.INI"), c.result)
        << "size " << c.size;
    EXPECT_EQ(std::string(buf, size_t(c.size)), c.want) << "size " << c.size;
    // The byte just past the given size must keep its filler, since the zeroing may not run over
    // the end.
    EXPECT_EQ(buf[c.size], '#') << "size " << c.size;
  }
  char buf[8] = "xxxxxxx";
  EXPECT_EQ(GetPrivateProfileString("missing", nullptr, "", buf, 8, "LIST.INI"), 0);
  EXPECT_EQ(std::string(buf, 2), std::string("\0\0", 2));
}

TEST_F(ProfileApi, ReadsIntegersByWindowsRules) {
  // Uses WIN.INI so that the same rows can be read through both GetProfileInt and
  // GetPrivateProfileInt.
  WriteIni("WIN.INI", CrLf({"[n]", "plain=12", "neg=-5", "lead=12abc", "word=abc",
                            "empty=", "dash=-", "quoted=\"7\"", "big=65535", "blank=  42  "}));
  struct Case {
    const char* key;
    int def;
    int want;
  };
  // Digits are read up to the first other character, so 12abc gives 12. Text without a leading
  // number, a lone dash included, gives the default. The quotes around 7 are gone before the
  // number is read, and 65535 stays positive.
  const Case cases[] = {
      {"plain", 9, 12}, {"neg", 9, -5},   {"lead", 9, 12},   {"word", 9, 9},   {"empty", -1, -1},
      {"dash", 3, 3},   {"quoted", 0, 7}, {"big", 0, 65535}, {"blank", 0, 42}, {"missing", -1, -1},
  };
  for (const Case& c : cases) {
    // The cast turns the unsigned result back into a signed one, so that -5 and the default -1
    // compare as written.
    EXPECT_EQ(int(GetProfileInt("N", c.key, c.def)), c.want) << c.key;
    EXPECT_EQ(int(GetPrivateProfileInt("N", c.key, c.def, "WIN.INI")), c.want) << c.key;
  }
}

TEST_F(ProfileApi, WritesKeepCommentsAndOrderOnDisk) {
  WriteIni("WIN.INI", CrLf({"; settings", "[windows]", "device=PDF Printer,PDFPRINT,PDF:", "",
                            "; the language", "[intl]", "sDecimal=.", "iMeasure=1"}));
  EXPECT_TRUE(WriteProfileString("Intl", "sDecimal", ","));
  EXPECT_TRUE(WriteProfileString("intl", "sThousand", "."));
  EXPECT_TRUE(WriteProfileString("extensions", "bmp", "pexal.exe ^.bmp"));
  // The replaced key keeps its line, the new key follows the last one of its section, and the new
  // section comes at the end after a blank line.
  EXPECT_EQ(ReadIni("WIN.INI"), CrLf({"; settings", "[windows]", "device=PDF Printer,PDFPRINT,PDF:",
                                      "", "; the language", "[intl]", "sDecimal=,", "iMeasure=1",
                                      "sThousand=.", "", "[extensions]", "bmp=pexal.exe ^.bmp"}));
  char buf[32];
  // The count leaves out the NUL: 9 for the program name, 1 for the blank and 5 for the pattern
  // make 15.
  EXPECT_EQ(GetProfileString("EXTENSIONS", "BMP", "", buf, sizeof buf), 15);
  EXPECT_STREQ(buf, "pexal.exe ^.bmp");

  // A private file that is not there yet is made; a signed -1 reads back.
  EXPECT_TRUE(WritePrivateProfileString("Error History", "LastError", "-1", "QUOREL.INI"));
  EXPECT_EQ(ReadIni("QUOREL.INI"), CrLf({"[Error History]", "LastError=-1"}));
  EXPECT_EQ(int(GetPrivateProfileInt("error history", "lasterror", 0, "QUOREL.INI")), -1);
  EXPECT_EQ(WindowsDirNames(), (std::vector<std::string>{"QUOREL.INI", "WIN.INI"}));
}

TEST_F(ProfileApi, NullValueDeletesAKeyAndNullKeyTheSection) {
  WriteIni("P.INI", CrLf({"[a]", "k=1", "j=2", "[b]", "k=3"}));
  EXPECT_TRUE(WritePrivateProfileString("A", "K", nullptr, "P.INI"));
  EXPECT_EQ(ReadIni("P.INI"), CrLf({"[a]", "j=2", "[b]", "k=3"}));
  // A null key removes the section's header together with its remaining keys.
  EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, "P.INI"));
  EXPECT_EQ(ReadIni("P.INI"), CrLf({"[a]", "j=2"}));
  char buf[8];
  EXPECT_EQ(GetPrivateProfileString("b", "k", "gone", buf, 8, "P.INI"), 4);
  // Deleting what is not there succeeds and makes no file.
  EXPECT_TRUE(WritePrivateProfileString("a", "zz", nullptr, "NEW.INI"));
  EXPECT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, "NEW.INI"));
  EXPECT_EQ(WindowsDirNames(), std::vector<std::string>{"P.INI"});
}

TEST_F(ProfileApi, RefusesTextsThatWouldBreakTheFile) {
  const std::string before = CrLf({"[a]", "k=1"});
  WriteIni("P.INI", before);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Deletions are checked as well: the rows with a null value carry a line break in the section or
  // key and must be refused, not treated as names that are not there.
  const Case cases[] = {
      {"a]b", "k", "v"},          {"[a", "k", "v"},        {"a\tb", "k", "v"},
      {"a\nb", nullptr, nullptr}, {"a", "k=x", "v"},       {"a", ";k", "v"},
      {"a", "[k", "v"},           {"a", "k\x01", "v"},     {"a", "  ", "v"},
      {"a", "k", "two\r\nlines"}, {"a", "k", "line\n[b]"}, {"a", "k\n", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "P.INI"))
        << c.section << "/" << (c.key ? c.key : "(null)");
    // The same texts go to WIN.INI, which does not exist in this test; the folder listing below
    // shows that no refused call created it.
    EXPECT_FALSE(WriteProfileString(c.section, c.key, c.value)) << c.section;
  }
  EXPECT_EQ(ReadIni("P.INI"), before);
  EXPECT_EQ(WindowsDirNames(), std::vector<std::string>{"P.INI"});
  // What may look odd but reads back is written.
  EXPECT_TRUE(WritePrivateProfileString("Import ASCII mine", "Field Model", "\"[--]|\"", "P.INI"));
  // An equals sign or semicolon is harmless inside a section's brackets, and so is a closing
  // bracket in a key that does not begin with an opening one.
  EXPECT_TRUE(WritePrivateProfileString("a=b;c", "k]", "x=y;[z]", "P.INI"));
  char buf[16];
  EXPECT_EQ(GetPrivateProfileString("a=b;c", "k]", "", buf, sizeof buf, "P.INI"), 7);
  EXPECT_STREQ(buf, "x=y;[z]");
}

TEST_F(ProfileApi, SeesChangesMadeOnDiskBetweenReads) {
  WriteIni("P.INI", CrLf({"[a]", "k=1"}));
  char buf[8];
  GetPrivateProfileString("a", "k", "", buf, sizeof buf, "P.INI");
  EXPECT_STREQ(buf, "1");
  WriteIni("P.INI", CrLf({"[a]", "k=22"}));
  GetPrivateProfileString("a", "k", "", buf, sizeof buf, "P.INI");
  EXPECT_STREQ(buf, "22");
  // The write has to start from the text now on disk. Starting from the copy parsed at the first
  // read would bring back k=1.
  EXPECT_TRUE(WritePrivateProfileString("a", "j", "3", "P.INI"));
  EXPECT_EQ(ReadIni("P.INI"), CrLf({"[a]", "k=22", "j=3"}));
}

TEST_F(ProfileApi, FailedWriteSaysFalseAndKeepsTheOldFile) {
  // Covers a missing folder, a missing drive, an empty name and a null name. The folder made
  // further down stands where the file would go, so the final replacement cannot succeed.
  EXPECT_FALSE(WritePrivateProfileString("a", "k", "1", "C:\\NOFOLDER\\X.INI"));
  EXPECT_FALSE(WritePrivateProfileString("a", "k", "1", "Q:\\X.INI"));
  EXPECT_FALSE(WritePrivateProfileString("a", "k", "1", ""));
  EXPECT_FALSE(WritePrivateProfileString("a", "k", "1", nullptr));
  std::filesystem::create_directories(WindowsDirHost() + "/BUSY.INI");
  EXPECT_FALSE(WritePrivateProfileString("a", "k", "1", "BUSY.INI"));
  EXPECT_EQ(WindowsDirNames(), std::vector<std::string>{"BUSY.INI"});
}

TEST_F(ProfileApi, WindowsDirectoryIsNeverCut) {
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  // The path has 10 characters and needs 11 bytes with its NUL. When it fits, the result is the
  // length without the NUL; when it does not, the result is the size required, 11, and nothing is
  // written.
  EXPECT_EQ(GetWindowsDirectory(buf, 11), 10u);
  EXPECT_STREQ(buf, "C:\\WINDOWS");
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(GetWindowsDirectory(buf, 10), 11u);
  EXPECT_EQ(buf[0], '#');
}

TEST_F(ProfileApi, FirstRunSeedsTheWindowsDirectoryOnce) {
  w16::SeedWindowsDirectory();
  // Both files are made on the first run, QUOREL.INI without any content.
  EXPECT_EQ(WindowsDirNames(), (std::vector<std::string>{"QUOREL.INI", "WIN.INI"}));
  EXPECT_EQ(ReadIni("QUOREL.INI"), "");
  EXPECT_EQ(ReadIni("WIN.INI"),
            CrLf({"[windows]", "device=PDF Printer,PDFPRINT,PDF:", "", "[devices]",
                  "PDF Printer=PDFPRINT,PDF:", "", "[intl]", "sLanguage=enu", "sDecimal=.",
                  "sThousand=,", "iDate=0", "sDate=/", "iTime=0", "sTime=:", "s1159=AM", "s2359=PM",
                  "iTLZero=0", "iMeasure=1"}));
  char buf[64];
  // The defaults must read back through the API: 11 + 1 + 8 + 1 + 4 characters make 25, well clear
  // of the ",,," default.
  EXPECT_EQ(GetProfileString("windows", "device", ",,,", buf, sizeof buf), 25);
  EXPECT_STREQ(buf, "PDF Printer,PDFPRINT,PDF:");
  EXPECT_EQ(GetProfileInt("intl", "iMeasure", 0), 1u);

  // A later run keeps what the user has.
  EXPECT_TRUE(WriteProfileString("intl", "sDecimal", ","));
  EXPECT_TRUE(WritePrivateProfileString("Intl", "sLanguage", "deu", "QUOREL.INI"));
  // Taken after the user's changes, so the second seeding is measured against the edited files and
  // not the seeded ones.
  const std::string win = ReadIni("WIN.INI"), quorel = ReadIni("QUOREL.INI");
  w16::SeedWindowsDirectory();
  EXPECT_EQ(ReadIni("WIN.INI"), win);
  EXPECT_EQ(ReadIni("QUOREL.INI"), quorel);
}

TEST_F(ProfileApi, WritingWhatIsThereLeavesTheFileAlone) {
  // Written with bare LF, which a save would turn into CR LF. A needless rewrite would therefore
  // show in the bytes as well as in the time.
  std::string path = WriteIni("P.INI", "[a]\nk=1\n");
  SetMtime(path, 1000);
  // Succeeds although nothing is written: the caller asked for a state that the file already has.
  EXPECT_TRUE(WritePrivateProfileString("A", "K", "1", "P.INI"));
  EXPECT_TRUE(WritePrivateProfileString("a", "missing", nullptr, "P.INI"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000);
  EXPECT_EQ(ReadIni("P.INI"), "[a]\nk=1\n");
}

}  // namespace
