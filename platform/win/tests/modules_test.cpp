// The module loader against the test modules of tests/modules: ALPHA (exports
// by name and ordinal), BETA (depends on ALPHA), TWONAME (alias OTHERNAME,
// with othername.dll a link to it), FAILINIT (LibMain fails), NEEDY (its
// dependency is missing), plain.dll (not one of our modules) and first.dll
// (one copy beside the test program, one in the module folder).
#include <windows.h>
#include <w16/dos.h>
#include <w16/hooks.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using w16::testing::ReadHostFile;
using w16::testing::SplitLines;
using w16::testing::TempDir;
using w16::testing::WriteHostFile;

// Turns "no DOS form" into an empty string, which is why several tests assert that the result is
// not empty before they load by it.
std::string DosOf(const std::string& host) {
  auto dos = w16::dos::FromHost(host);
  return dos ? *dos : std::string();
}

// Points the module search at the test modules and gives each test its own events file in a
// temporary folder. The modules append to that file through RecordEvent, so the order of its lines
// is the order in which LibMain and WEP ran.
class ModulesTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
    events_ = work_.path() + "/events.txt";
    setenv("W16TEST_EVENTS", events_.c_str(), 1);
  }
  // PEXAL_MODULE_PATH stays set here. The next SetUp overwrites it, so a test may change it
  // without putting it back.
  void TearDown() override {
    unsetenv("W16TEST_EVENTS");
    KernelTest::TearDown();
  }
  // Reads the file anew on each call, so a test can look before and after an unload and compare
  // the two lists.
  std::vector<std::string> Events() const { return SplitLines(ReadHostFile(events_)); }
  // Narrows the handle to a number, because LoadLibrary returns either a handle, from 32 up, or an
  // error code below 32.
  static WORD Value(HINSTANCE h) { return static_cast<WORD>(h); }

  TempDir work_;
  std::string events_;
};

using EventList = std::vector<std::string>;

TEST_F(ModulesTest, LookupByNameAndOrdinalWithUseCounts) {
  HINSTANCE h = LoadLibrary("alpha");
  // Stops the test here on an error code, since the calls below would otherwise take that code for
  // a handle.
  ASSERT_GE(Value(h), 32);
  EXPECT_EQ(GetModuleUsage(h), 1);
  EXPECT_EQ(LoadLibrary("ALPHA.DLL"), h) << "a loaded module only gains a use";
  EXPECT_EQ(LoadLibrary("Alpha.Dll"), h);
  EXPECT_EQ(GetModuleUsage(h), 3);
  EXPECT_EQ(GetModuleHandle("alpha"), h);
  EXPECT_EQ(GetModuleHandle("ALPHA.DLL"), h);

  FARPROC byName = GetProcAddress(h, "alphavalue");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName(), 101);
  // MAKEINTRESOURCE carries the number 1 in the place of the name pointer; both ways must end at
  // the same address.
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(1)), byName);
  EXPECT_EQ(GetProcAddress(h, "ALPHABUMP"), GetProcAddress(h, MAKEINTRESOURCE(2)));
  FARPROC noOrdinal = GetProcAddress(h, "AlphaNoOrdinal");
  ASSERT_NE(noOrdinal, nullptr);
  EXPECT_EQ(noOrdinal(), 7);
  // Ordinals 1 and 2 are in use. The export without an ordinal must not turn up under the next
  // number, and 0 must not match it either.
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(3)), nullptr);
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(0)), nullptr);
  EXPECT_EQ(GetProcAddress(h, "NOSUCHEXPORT"), nullptr);
  EXPECT_EQ(GetProcAddress(h, nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(h, "LibMain"), nullptr) << "entry points are not exports";

  FreeLibrary(h);
  FreeLibrary(h);
  // Three loads less two frees leave one use, so the module is still there and no WEP line may
  // have been written yet.
  EXPECT_EQ(GetModuleUsage(h), 1);
  EXPECT_EQ(Events(), EventList({"ALPHA LibMain " + std::to_string(Value(h))}))
      << "LibMain runs once, with the module's handle";
  FreeLibrary(h);
  EXPECT_EQ(GetModuleUsage(h), 0);
  EXPECT_EQ(GetModuleHandle("ALPHA"), HMODULE());
  EXPECT_EQ(GetProcAddress(h, "ALPHAVALUE"), nullptr) << "a stale handle fails softly";
  FreeLibrary(h);  // stale: nothing happens
  // Still a single WEP line: the extra FreeLibrary on the stale handle did not end the module a
  // second time.
  EXPECT_EQ(Events(), EventList({"ALPHA LibMain " + std::to_string(Value(h)), "ALPHA WEP 0"}));
}

TEST_F(ModulesTest, AliasAndLinkedFileNameTheSameModule) {
  // Loaded first through the link: the file is found, the module is TWONAME.
  HINSTANCE h = LoadLibrary("othername");
  ASSERT_GE(Value(h), 32);
  EXPECT_EQ(GetModuleHandle("TWONAME"), h);
  EXPECT_EQ(GetModuleHandle("OtherName"), h);
  EXPECT_EQ(LoadLibrary("twoname.dll"), h);
  // By DOS path, through the other file name: the same file, one module.
  std::string viaLink = DosOf(std::string(W16_TEST_MODULE_DIR) + "/twoname.dll");
  ASSERT_FALSE(viaLink.empty());
  EXPECT_EQ(LoadLibrary(viaLink.c_str()), h);
  EXPECT_EQ(GetModuleHandle(viaLink.c_str()), h);
  // The three LoadLibrary calls, by alias, by file name and by path, each added a use. The
  // GetModuleHandle calls between them added none, so three frees are due below.
  EXPECT_EQ(GetModuleUsage(h), 3);
  FARPROC f = GetProcAddress(h, "TwoNameValue");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f(), 2);
  FreeLibrary(h);
  FreeLibrary(h);
  FreeLibrary(h);
  EXPECT_EQ(GetModuleHandle("OTHERNAME"), HMODULE());
}

TEST_F(ModulesTest, DependenciesStartFirstAndEndLast) {
  HINSTANCE beta = LoadLibrary("beta");
  ASSERT_GE(Value(beta), 32);
  HINSTANCE alpha = GetModuleHandle("ALPHA");
  ASSERT_TRUE(alpha) << "the dependency is a module of its own";
  EXPECT_NE(alpha, beta);
  EXPECT_EQ(GetModuleUsage(alpha), 1);
  EXPECT_EQ(GetProcAddress(beta, "BETAVALUE")(), 102);
  // BETA held the only use of ALPHA, so this one call takes both counts from 1 to 0 and unloads
  // both modules.
  FreeLibrary(beta);
  EXPECT_EQ(GetModuleHandle("ALPHA"), HMODULE());
  // The handle of ALPHA is stale by now; only its number is used, to match the one LibMain wrote
  // down.
  EXPECT_EQ(Events(), EventList({"ALPHA LibMain " + std::to_string(Value(alpha)), "BETA LibMain",
                                 "BETA WEP 0", "ALPHA WEP 0"}));
}

TEST_F(ModulesTest, DependencyLoadedByItselfOutlivesTheModuleThatBroughtIt) {
  HINSTANCE beta = LoadLibrary("beta");
  ASSERT_GE(Value(beta), 32);
  HINSTANCE alpha = LoadLibrary("alpha");
  // One use belongs to BETA's dependency and one to the LoadLibrary call above.
  EXPECT_EQ(GetModuleUsage(alpha), 2);
  FreeLibrary(beta);
  EXPECT_EQ(GetModuleUsage(alpha), 1);
  FARPROC value = GetProcAddress(alpha, "ALPHAVALUE");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value(), 101) << "still mapped";
  FreeLibrary(alpha);
  EventList e = Events();
  // Two LibMain lines come first, then the two WEP lines checked here. ALPHA's comes last because
  // its own use outlived BETA.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[2], "BETA WEP 0");
  EXPECT_EQ(e[3], "ALPHA WEP 0");
}

TEST_F(ModulesTest, ModuleLoadedEarlierGainsAUseFromTheModuleThatNeedsIt) {
  HINSTANCE alpha = LoadLibrary("alpha");
  ASSERT_GE(Value(alpha), 32);
  HINSTANCE beta = LoadLibrary("beta");
  ASSERT_GE(Value(beta), 32);
  EXPECT_EQ(GetModuleUsage(alpha), 2);
  FreeLibrary(alpha);
  EXPECT_EQ(GetModuleUsage(alpha), 1) << "BETA still holds it";
  EXPECT_EQ(GetProcAddress(beta, "BETAVALUE")(), 102);
  FreeLibrary(beta);
  EXPECT_EQ(GetModuleHandle("ALPHA"), HMODULE());
  EventList e = Events();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1], "BETA LibMain");
  EXPECT_EQ(e[2], "BETA WEP 0");
  EXPECT_EQ(e[3], "ALPHA WEP 0") << "ended only once nothing needs it";
}

TEST_F(ModulesTest, FailedLibMainGivesBackTheUsesItTook) {
  HINSTANCE alpha = LoadLibrary("alpha");
  ASSERT_GE(Value(alpha), 32);
  // FAILINIT imports from ALPHA, so the attempt raises ALPHA's count from 1 to 2. The refusal has
  // to bring it back to 1, or the single free below would not unload it.
  EXPECT_EQ(Value(LoadLibrary("failinit")), 20);
  EXPECT_EQ(GetModuleUsage(alpha), 1);
  FreeLibrary(alpha);
  EXPECT_EQ(GetModuleHandle("ALPHA"), HMODULE());
}

TEST_F(ModulesTest, StaticStateIsKeptPerModule) {
  HINSTANCE beta = LoadLibrary("beta");
  HINSTANCE alpha = LoadLibrary("alpha");
  ASSERT_GE(Value(beta), 32);
  FARPROC alphaBump = GetProcAddress(alpha, "ALPHABUMP");
  FARPROC betaBump = GetProcAddress(beta, "BETABUMP");
  // Both pointers are checked before the calls below. With one counter shared by the modules, the
  // calls would give 1, 2, 3, 4 instead of 1, 2, 1, 3.
  ASSERT_TRUE(alphaBump && betaBump);
  EXPECT_EQ(alphaBump(), 1);
  EXPECT_EQ(alphaBump(), 2);
  EXPECT_EQ(betaBump(), 1) << "each module has its own copy of the static library";
  EXPECT_EQ(alphaBump(), 3);
  // ALPHA has two uses here, its own and BETA's, so it is unloaded only when BETA goes. Both frees
  // are needed for the reload below to start counting at 1 again.
  FreeLibrary(alpha);
  FreeLibrary(beta);
  // A fresh load starts with fresh state.
  alpha = LoadLibrary("alpha");
  EXPECT_EQ(GetProcAddress(alpha, "ALPHABUMP")(), 1);
  FreeLibrary(alpha);
}

TEST_F(ModulesTest, FailedLibMainGives20AndLeavesNothingLoaded) {
  // Runs twice so that anything left over from the first failure would change the result or the
  // events of the second.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(Value(LoadLibrary("failinit")), 20);
    EXPECT_EQ(GetModuleHandle("FAILINIT"), HMODULE());
    EXPECT_EQ(GetModuleHandle("ALPHA"), HMODULE()) << "its dependency is unloaded too";
  }
  EventList e = Events();
  // Each attempt writes three lines, so two attempts make six, and they begin at indexes 0 and 3.
  ASSERT_EQ(e.size(), 6u);
  for (int i : {0, 3}) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The handle number after the name is left open.
    EXPECT_EQ(e[i].rfind("ALPHA LibMain", 0), 0u);
    EXPECT_EQ(e[i + 1], "FAILINIT LibMain") << "no WEP for the module that refused";
    EXPECT_EQ(e[i + 2], "ALPHA WEP 0") << "the started dependency is ended again";
  }
}

TEST_F(ModulesTest, UnloadHooksRunBeforeWep) {
  // A hook stays for the life of the process: it records only during this
  // test, and every later unload of the program's other tests passes it.
  static HINSTANCE seen;
  // Static storage lets the hook below reach these without capturing anything, and keeps them
  // valid for unloads that happen after this test has returned.
  static bool recording;
  w16::OnModuleUnload([](HINSTANCE h) {
    if (!recording) return;
    seen = h;
    std::string path = std::getenv("W16TEST_EVENTS");
    // Rewrites the events file with one more line, so the hook's entry stands in the same sequence
    // as the modules' own entries.
    WriteHostFile(path, ReadHostFile(path) + "hook\n");
  });
  recording = true;
  HINSTANCE h = LoadLibrary("alpha");
  FreeLibrary(h);
  recording = false;
  EXPECT_EQ(seen, h);
  EventList e = Events();
  // The lines are LibMain, hook and WEP. The hook's place before the last one is what the test is
  // about.
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1], "hook");
  EXPECT_EQ(e[2], "ALPHA WEP 0");
}

TEST_F(ModulesTest, LoadErrors) {
  std::string junk = work_.path() + "/junk.dll";
  WriteHostFile(junk, "MZ this is not a module at all");
  std::string truncated = work_.path() + "/cut.dll";
  // Keeps the first 300 bytes of a real module. Its beginning is genuine, so a check of the
  // leading bytes alone would not be enough to reject it.
  WriteHostFile(truncated,
                ReadHostFile(std::string(W16_TEST_MODULE_DIR) + "/alpha.dll").substr(0, 300));
  // The folder has to exist so that a missing file inside it gives 2, while a missing folder or
  // drive gives 3. It also serves as a name to load itself.
  fs::create_directories(cDrive() + "/LIBS");
  std::string junkDos = DosOf(junk);
  std::string truncatedDos = DosOf(truncated);
  // The codes are the classic LoadLibrary results: 2 for file not found, 3 for path not found and
  // 11 for a file that is not a valid module.
  struct Case {
    std::string name;
    int error;
  } cases[] = {
      {"nosuch", 2},
      {"nosuch.dll", 2},
      {"", 2},
      {"needy", 2},  // its dependency is not found
      {"gone", 2},   // the dependency's folder is not searched
      {"plain", 11},
      {junkDos, 11},
      {truncatedDos, 11},
      {"C:\\LIBS\\NOSUCH.DLL", 2},
      {"C:\\NOFOLDER\\ALPHA.DLL", 3},
      {"Q:\\ALPHA.DLL", 3},
      {"C:\\LIBS", 2},  // a folder is not a module
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Value(LoadLibrary(c.name.c_str())), c.error) << c.name;
  }
  EXPECT_EQ(Value(LoadLibrary(nullptr)), 2);
  for (const char* name : {"NEEDY", "GONE", "PLAIN", "JUNK", "CUT"})
    EXPECT_EQ(GetModuleHandle(name), HMODULE()) << name << " must not be registered";
}

TEST_F(ModulesTest, CurrentDirectoryIsNeverSearched) {
  TempDir here;
  // The copy gets a file name that the module folder is not expected to hold, so a load by bare
  // name could succeed only through the current directory.
  fs::copy_file(std::string(W16_TEST_MODULE_DIR) + "/alpha.dll", here.path() + "/cwdonly.dll");
  std::string dosHere = DosOf(here.path());
  ASSERT_FALSE(dosHere.empty());
  std::string old = fs::current_path().string();
  // Moves the host's current directory and, below, the DOS one to the same place, since a search
  // could go wrong through either of them.
  ASSERT_EQ(chdir(here.path().c_str()), 0);
  ASSERT_EQ(w16::dos::ChangeDirectory(dosHere), w16::dos::kErrNone);
  // Drives are numbered from 1 for A:, so a path on C: gives 'C' - 'A' + 1 = 3.
  ASSERT_TRUE(w16::dos::SetCurrentDrive(dosHere[0] - 'A' + 1));
  // A relative entry of the module path would be the current directory too.
  setenv("PEXAL_MODULE_PATH", (std::string(".:") + W16_TEST_MODULE_DIR + ":").c_str(), 1);

  EXPECT_EQ(Value(LoadLibrary("cwdonly")), 2);
  EXPECT_EQ(Value(LoadLibrary("CWDONLY.DLL")), 2);
  // Named as a path, it loads.
  HINSTANCE h = LoadLibrary((dosHere + "\\CWDONLY.DLL").c_str());
  EXPECT_GE(Value(h), 32);
  // The module registers under the name it carries inside, ALPHA, and not under the name of the
  // copied file.
  EXPECT_EQ(GetModuleHandle("ALPHA"), h);
  FreeLibrary(h);
  // The current directory belongs to the whole process, so later tests would inherit the temporary
  // one.
  ASSERT_EQ(chdir(old.c_str()), 0);
}

TEST_F(ModulesTest, ProgramFolderComesBeforeTheModulePath) {
  HINSTANCE h = LoadLibrary("first");
  ASSERT_GE(Value(h), 32);
  // Each copy of first.dll was built with its own number: 1 for the one beside the program, 2 for
  // the one in the module folder.
  EXPECT_EQ(GetProcAddress(h, "WHERE")(), 1);
  // Gives back the only use of the first copy, so the load by path below cannot be answered with
  // the module already in memory.
  FreeLibrary(h);
  // By path, the module folder's copy.
  std::string other = DosOf(std::string(W16_TEST_MODULE_DIR) + "/first.dll");
  h = LoadLibrary(other.c_str());
  ASSERT_GE(Value(h), 32);
  EXPECT_EQ(GetProcAddress(h, "WHERE")(), 2);
  FreeLibrary(h);
}

TEST_F(ModulesTest, ModuleFolderNamesMatchWithoutCase) {
  setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
  std::string upper = DosOf(std::string(W16_TEST_MODULE_DIR) + "/alpha.dll");
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold for non-ASCII letters.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  HINSTANCE h = LoadLibrary(upper.c_str());
  ASSERT_GE(Value(h), 32);
  EXPECT_EQ(LoadLibrary("ALPHA"), h);
  FreeLibrary(h);
  FreeLibrary(h);
}

TEST_F(ModulesTest, ModuleFileNameIsTheWholeDosPathOrNothing) {
  HINSTANCE h = LoadLibrary("alpha");
  ASSERT_GE(Value(h), 32);
  std::string expected = DosOf(std::string(W16_TEST_MODULE_DIR) + "/alpha.dll");
  ASSERT_FALSE(expected.empty());
  int len = static_cast<int>(expected.size());
  // Larger than every size passed below and filled with 'x', so a missing NUL or an untouched
  // buffer would show.
  std::vector<char> buf(300, 'x');
  EXPECT_EQ(GetModuleFileName(h, buf.data(), 260), len);
  EXPECT_EQ(std::string(buf.data()), expected);
  // The returned length leaves out the NUL, so len + 1 is the smallest size that works; with len
  // the result is 0 and an empty string.
  EXPECT_EQ(GetModuleFileName(h, buf.data(), len + 1), len) << "exactly enough room";
  EXPECT_EQ(std::string(buf.data()), expected);
  EXPECT_EQ(GetModuleFileName(h, buf.data(), len), 0) << "no room for the NUL: refused, not cut";
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(GetModuleFileName(h, buf.data(), 0), 0);
  EXPECT_EQ(GetModuleFileName(HINSTANCE(WORD(0x7777)), buf.data(), 260), 0);

  // The program's own file: this test program.
  int n = GetModuleFileName(nullptr, buf.data(), 260);
  ASSERT_GT(n, 0);
  // The link /proc/self/exe names the running binary on the host; its DOS form is what a null
  // instance must give.
  EXPECT_EQ(std::string(buf.data()), DosOf(fs::read_symlink("/proc/self/exe").string()));
  FreeLibrary(h);
}

TEST_F(ModulesTest, TaskProcInstancesAndErrorMode) {
  EXPECT_TRUE(GetCurrentTask());
  EXPECT_EQ(GetCurrentTask(), GetCurrentTask());
  FARPROC p = [] { return 1; };
  // The pointer comes back unchanged: no separate thunk is made for an instance.
  EXPECT_EQ(MakeProcInstance(p, HINSTANCE()), p);
  FreeProcInstance(p);
  // SetErrorMode returns the mode it replaces, so the first call shows the initial 0, and the
  // second shows the flag while setting 0 again.
  EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), 0u);
  EXPECT_EQ(SetErrorMode(0), unsigned(SEM_NOOPENFILEERRORBOX));
  EXPECT_EQ(GetModuleUsage(HINSTANCE(WORD(0xFFFE))), 0);
  EXPECT_EQ(GetModuleHandle(nullptr), HMODULE());
  EXPECT_EQ(GetModuleHandle("NOSUCH"), HMODULE());
}

}  // namespace
