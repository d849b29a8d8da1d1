/*
 * Checks the directory a module keeps as its base: how it is stored, how it is read back with or
 * without the final separator, and how QZLoadLibrary falls back on it. Reads go through the
 * fixture's Get, which returns the text and optionally the length reported. The stored form ends
 * in a separator, and a path too long to keep is refused, leaving the old one in place. The
 * loading test builds its own folders on the emulated C: drive, so that only a retry in the base
 * directory can find the copied module.
 */
#include "support_fixture.h"

#include <w16dos.h>

#include <filesystem>
#include <string>

namespace {

class BaseDirectory : public SupportTest {
 protected:
  // size may be smaller than the real buffer to test shortened results, but must not exceed 300.
  // result, when given, receives the function's return value.
  static std::string Get(BOOL withSeparator, int size = 300, int* result = nullptr) {
    char buffer[300] = "";
    int n = QZGetBaseDirectory(buffer, size, withSeparator);
    if (result) *result = n;
    return buffer;
  }
};

TEST_F(BaseDirectory, EndsInASeparatorAndIsGivenWithOrWithoutIt) {
  struct Case {
    const char* set;
    const char* with;
    const char* without;
  } cases[] = {
      {"C:\\DATA", "C:\\DATA\\", "C:\\DATA"},
      {"C:\\DATA\\", "C:\\DATA\\", "C:\\DATA"},
      {"C:/DATA/", "C:/DATA/", "C:/DATA"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(QZSetBaseDirectory(c.set));
    int n = 0;
    EXPECT_EQ(Get(TRUE, 300, &n), c.with);
    EXPECT_EQ(n, lstrlen(c.with) + 1) << "the length with the terminating zero";
    EXPECT_EQ(Get(FALSE, 300, &n), c.without);
    EXPECT_EQ(n, lstrlen(c.without) + 1);
  }
}

TEST_F(BaseDirectory, ARootKeepsItsSeparatorExceptInTheBuildWithoutTheRule) {
  QZSetBaseDirectory("C:\\");
  int n = 0;
  std::string root = Get(FALSE, 300, &n);
  // Without its separator "C:\" turns into "C:", which in DOS means the current directory of the
  // drive and not its root. The lengths 4 and 3 include the terminating zero.
  if constexpr (qz::kBuild.baseDirectoryRootRule) {
    EXPECT_EQ(root, "C:\\");
    EXPECT_EQ(n, 4);
  } else {
    EXPECT_EQ(root, "C:");
    EXPECT_EQ(n, 3);
  }
  QZSetBaseDirectory("C:\\DATA\\");
  EXPECT_EQ(Get(FALSE, 300, &n), "C:\\DATA");
  EXPECT_EQ(n, 8);
  // Size 5 leaves room for 4 characters of "C:\DATA\" and the zero, and the return value counts
  // what was stored.
  EXPECT_EQ(Get(TRUE, 5, &n), "C:\\D") << "at most size - 1 characters";
  EXPECT_EQ(n, 5);
}

TEST_F(BaseDirectory, NullTakesTheCurrentDirectory) {
  std::filesystem::create_directories(cDrive() + "/WORK");
  // Drives count from 1 for A, so 3 is C. _chdir does not switch the drive, hence both calls.
  ASSERT_EQ(_chdrive(3), 0);
  ASSERT_EQ(_chdir("C:\\WORK"), 0);
  ASSERT_TRUE(QZSetBaseDirectory(nullptr));
  EXPECT_EQ(Get(TRUE), "C:\\WORK\\");
}

TEST_F(BaseDirectory, PathsUpTo259CharactersAreKeptWholeAndLongerOnesRefused) {
  // 3 + 256 = 259 characters. Reading it back adds a separator, which still fits the 300-byte
  // buffer.
  std::string path259 = "C:\\" + std::string(256, 'b');
  ASSERT_TRUE(QZSetBaseDirectory(path259.c_str()));
  EXPECT_EQ(Get(TRUE), path259 + "\\") << "never cut: a cut path names another folder";
  std::string path260 = path259 + "c";
  EXPECT_FALSE(QZSetBaseDirectory(path260.c_str()));
  EXPECT_EQ(Get(TRUE), path259 + "\\") << "the base directory stays";
}

TEST_F(BaseDirectory, LoadLibraryRetriesABareNameInTheBaseDirectoryOnly) {
  // A module folder outside the module search: C:\MODS holds a copy of a
  // test module under a name of its own.
  std::filesystem::create_directories(cDrive() + "/MODS");
  std::filesystem::copy_file(std::string(QZ_TEST_MODULE_DIR) + "/qzmoda.dll",
                             cDrive() + "/MODS/basemod.dll");
  // Only the test modules are searched, and the relative name below starts
  // from a folder whose parent holds no MODS.
  setenv("PEXAL_MODULE_PATH", QZ_TEST_MODULE_DIR, 1);
  std::filesystem::create_directories(cDrive() + "/A/B");
  ASSERT_EQ(_chdrive(3), 0);
  ASSERT_EQ(_chdir("C:\\A\\B"), 0);
  // Has to run before the base directory is set, to show that the normal search does not find the
  // copy.
  EXPECT_LT(static_cast<WORD>(QZLoadLibrary("BASEMOD.DLL")), 32) << "no base directory: no retry";
  QZSetBaseDirectory("C:\\MODS");
  HINSTANCE found = QZLoadLibrary("BASEMOD.DLL");
  EXPECT_GE(static_cast<WORD>(found), 32);
  EXPECT_LT(static_cast<WORD>(QZLoadLibrary("C:\\ELSEWHERE\\BASEMOD.DLL")), 32)
      << "a name with a folder is not retried";
  // From C:\A\B this name means C:\A\MODS\BASEMOD.DLL, which does not exist. Appended to the base
  // directory it would lead to the real copy, so a wrongful retry would show up as a successful
  // load.
  EXPECT_LT(static_cast<WORD>(QZLoadLibrary("..\\MODS\\BASEMOD.DLL")), 32);
  // C:\MODS holds no QZMODB, so this load can only come from the module search.
  HINSTANCE searched = QZLoadLibrary("QZMODB");
  EXPECT_GE(static_cast<WORD>(searched), 32) << "the module search comes first";
  // The EXPECTs above do not stop the test, so a value below 32 may arrive here; it is an error
  // code and must not be freed.
  if (static_cast<WORD>(found) >= 32) FreeLibrary(found);
  if (static_cast<WORD>(searched) >= 32) FreeLibrary(searched);
}

}  // namespace
