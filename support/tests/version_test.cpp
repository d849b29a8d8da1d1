// A library's version word and description from the version resource of its
// file, the export that gives them, and the checks libraries make of each
// other's versions.
#include "support_fixture.h"

#include <ver.h>
#include <w16/testing/harness.h>

#include <cstring>
#include <string>

#include "qz_version_table.h"
#include "qzstrs.h"

namespace {

using w16::testing::WriteHostFile;

constexpr UINT kIconStop = 0x0010;   // MB_ICONHAND
constexpr UINT kTaskModal = 0x2000;  // kTaskModal

// Keeps the string module QZSTRS loaded for the description formats and collects the other modules
// a test loads, so that they are released even when an assertion ends the test early.
class Version : public SupportTest {
 protected:
  void SetUp() override {
    SupportTest::SetUp();
    // The module folder has to be set before the first LoadLibrary, which finds the test modules
    // through it.
    setenv("PEXAL_MODULE_PATH", QZ_TEST_MODULE_DIR, 1);
    strings_ = LoadLibrary("QZSTRS");
    // A 16-bit LoadLibrary reports failure as a value below 32, so comparing with null would miss
    // errors.
    ASSERT_GE(static_cast<WORD>(strings_), 32);
  }
  void TearDown() override {
    FreeLibrary(strings_);
    // One FreeLibrary balances each Load, and this happens before the base class resets the module
    // state.
    for (HINSTANCE m : loaded_) FreeLibrary(m);
    SupportTest::TearDown();
  }
  HINSTANCE Load(const char* name) {
    HINSTANCE m = LoadLibrary(name);
    EXPECT_GE(static_cast<WORD>(m), 32) << name;
    loaded_.push_back(m);
    return m;
  }
  // The module's version export, found as the libraries ask for it.
  QZIDENTIFYPROC Identify(HINSTANCE module) {
    auto byName = reinterpret_cast<QZIDENTIFYPROC>(GetProcAddress(module, "IdentifyDLLVersion"));
    // QZ_TEXTID(2) passes the ordinal in place of a name pointer; both lookups must reach the same
    // function.
    auto byOrdinal = reinterpret_cast<QZIDENTIFYPROC>(GetProcAddress(module, QZ_TEXTID(2)));
    EXPECT_NE(byName, nullptr);
    EXPECT_EQ(byName, byOrdinal) << "the export is ordinal 2";
    return byName;
  }
  // The language name is asked of the system, so the expected descriptions do not depend on its
  // exact wording.
  static std::string English() {
    char name[40];
    VerLanguageName(0x0409, name, sizeof name);
    return name;
  }

  HINSTANCE strings_ = HINSTANCE();
  std::vector<HINSTANCE> loaded_;
};

TEST_F(Version, ALibraryDescribesItsOwnFileWithTheReleaseLetterAndLanguage) {
  ASSERT_FALSE(English().empty());
  QZIDENTIFYPROC identify = Identify(Load("QZVNEW"));
  char description[256];
  std::memset(description, '#', sizeof description);
  WORD length = 0;
  EXPECT_EQ(identify(description, &length), QZ_VERSIONWORD(0, 27));
  // The release number appears as a letter: release 5 of this file becomes "e", the fifth one.
  EXPECT_EQ(std::string(description), "FORMIQ version 0.27e (" + English() + ")");
  EXPECT_EQ(length, std::strlen(description));
  EXPECT_EQ(identify(nullptr, nullptr), 27u) << "both null: still the version word";
  // The 99 is a stale value, so a call that left the length alone would be noticed.
  length = 99;
  EXPECT_EQ(identify(nullptr, &length), 27u);
  EXPECT_EQ(length, std::strlen(description)) << "the length even without a destination";
}

TEST_F(Version, ReleaseZeroGivesABlankAndANamedFileIsFoundByTheFileSearch) {
  // QZVNAMED reports the file QZVOLD.DLL (version 0.65, release 0), which
  // is found in a module folder.
  QZIDENTIFYPROC identify = Identify(Load("QZVNAMED"));
  char description[256] = "";
  WORD length = 0;
  EXPECT_EQ(identify(description, &length), 65u);
  // The blank for release 0 stands before the format's own blank, hence two of them ahead of the
  // bracket.
  EXPECT_EQ(std::string(description), "DLL version 0.65  (" + English() + ")");
  EXPECT_EQ(length, std::strlen(description));
}

// With a null destination this build returns 0 and sets the length to 0 without reporting the
// version, even if a length is asked for. Callers that want the number must supply a buffer.
TEST_F(Version, TheOlderBuildReadsItsVersionOnlyForADestination) {
  QZIDENTIFYPROC identify = Identify(Load("QZVOLD"));
  EXPECT_EQ(identify(nullptr, nullptr), 0u);
  WORD length = 99;
  EXPECT_EQ(identify(nullptr, &length), 0u);
  EXPECT_EQ(length, 0u);
  char description[256] = "";
  EXPECT_EQ(identify(description, &length), 65u);
  // The language is a fixed word here, not the system's name for it as in the two tests above.
  EXPECT_STREQ(description, "DLL version 0.65  (American)");
  EXPECT_EQ(length, std::strlen(description));
}

TEST_F(Version, TheOwnVersionWithoutDestinationFollowsTheBuild) {
  HINSTANCE module = Load("QZVNEW");
  WORD length = 99;
  DWORD version = QZIdentifyOwnVersion(module, IDS_FORMIQ_FORMAT, nullptr, nullptr, &length);
  // The build constant decides which of the two behaviours is expected: the number and full length
  // without a destination, or zero for both.
  if constexpr (qz::kBuild.identifyWithoutDestinationGivesVersion) {
    EXPECT_EQ(version, 27u);
    EXPECT_EQ(length, ("FORMIQ version 0.27e (" + English() + ")").size());
  } else {
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(length, 0u);
  }
  char description[256] = "";
  EXPECT_EQ(QZIdentifyOwnVersion(module, IDS_FORMIQ_FORMAT, nullptr, description, &length), 27u)
      << "with a destination every build reads it";
}

TEST_F(Version, FilesWithoutAUsableResourceAreVersionZeroWithAnEmptyLanguage) {
  // The literal is split after \x7f because the following 'E' is a hex digit and would be taken
  // into the escape. The explicit length of 30 covers both pieces without the terminating zero.
  WriteHostFile(cDrive() + "/BROKEN.DLL", std::string("\x7f"
                                                      "ELF garbage that is no module",
                                                      30));
  char strs[260];
  ASSERT_GT(GetModuleFileName(strings_, strs, sizeof strs), 0);
  // The cases are a real module without a usable version resource, a file that is no module, a
  // missing file and an empty name. The cast gives the list a single element type, since strs
  // would otherwise decay to a non-const pointer.
  for (const char* file : {static_cast<const char*>(strs), "C:\\BROKEN.DLL", "NOSUCH.DLL", ""}) {
    SCOPED_TRACE(file);
    // Sevens and "stale" show that a failed call clears its outputs instead of leaving them
    // untouched.
    WORD major = 7, minor = 7, release = 7;
    char language[40] = "stale";
    EXPECT_FALSE(QZGetFileVersion(file, &major, &minor, &release, language, sizeof language));
    EXPECT_EQ(major | minor | release, 0);
    EXPECT_STREQ(language, "");
    EXPECT_EQ(QZGetFileVersionInfo(file, 0, nullptr), 0u);

    char description[256] = "";
    major = minor = release = 7;
    int length = QZDescribeFileVersion(file, strings_, IDS_DLL_FORMAT, description, &major, &minor,
                                       &release);
    // The format is still applied on failure, with zeros, a blank for the release and nothing
    // between the brackets.
    EXPECT_STREQ(description, "DLL version 0.00  ()");
    EXPECT_EQ(length, static_cast<int>(std::strlen(description)));
    EXPECT_EQ(major | minor | release, 0);
  }
}

TEST_F(Version, ADamagedResourceGivesZerosAndNoLanguage) {
  // QZVBAD's root and translation values are too short to hold what is read
  // from them.
  ASSERT_GT(QZGetFileVersionInfo("QZVBAD.DLL", 0, nullptr), 0u) << "the block itself reads";
  WORD major = 7, minor = 7, release = 7;
  char language[40] = "stale";
  // The result is true here, unlike for a file with no resource: the block was read, and just the
  // values too short to use count as zero. A caller cannot take success as proof of a real version
  // number.
  EXPECT_TRUE(QZGetFileVersion("QZVBAD.DLL", &major, &minor, &release, language, sizeof language));
  EXPECT_EQ(major | minor | release, 0);
  EXPECT_STREQ(language, "");
  char description[256] = "";
  QZDescribeFileVersion("QZVBAD.DLL", strings_, IDS_DLL_FORMAT, description, nullptr, nullptr,
                        nullptr);
  EXPECT_STREQ(description, "DLL version 0.00  ()");
}

TEST_F(Version, TheFileVersionAndTheResourceAsTheyAreRead) {
  WORD major = 0, minor = 0, release = 0;
  char language[8];
  std::memset(language, '#', sizeof language);
  // The size passed is 6 in an array of 8, so five characters and the zero fill indexes 0 to 5 and
  // index 6 must keep its '#'.
  ASSERT_TRUE(QZGetFileVersion("QZVNEW.DLL", &major, &minor, &release, language, 6));
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 27);
  EXPECT_EQ(release, 5);
  EXPECT_EQ(std::string(language), English().substr(0, 5)) << "at most size - 1 characters";
  EXPECT_EQ(language[6], '#') << "nothing beyond the size given";
  // Each output may be null, which leaves the call as a plain check that a version can be read.
  EXPECT_TRUE(QZGetFileVersion("QZVNEW.DLL", nullptr, nullptr, nullptr, nullptr, 0));

  // Size 0 with a null block asks for the size needed; the second call then fills a block of that
  // size. One byte less gives 0 instead of a partial block.
  DWORD size = QZGetFileVersionInfo("QZVNEW.DLL", 0, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  EXPECT_EQ(QZGetFileVersionInfo("QZVNEW.DLL", size, block.data()), size);
  EXPECT_EQ(QZGetFileVersionInfo("QZVNEW.DLL", size - 1, block.data()), 0u) << "too small";
}

TEST_F(Version, AnEmptyOrMissingFormatGivesAnEmptyDescriptionButTheNumbers) {
  for (UINT id : {999u, 4u}) {
    char description[256] = "stale";
    WORD minor = 0;
    EXPECT_EQ(
        QZDescribeFileVersion("QZVNEW.DLL", strings_, id, description, nullptr, &minor, nullptr),
        0);
    EXPECT_STREQ(description, "");
    // The version is read even though there is no text to put it in, so a result of 0 means an
    // empty description, not a failed read.
    EXPECT_EQ(minor, 27);
  }
}

TEST_F(Version, ADescriptionNeverOverrunsItsBuffer) {
  // A format whose field is wider than the buffer ("%300u").
  char buffer[300];
  std::memset(buffer, '#', sizeof buffer);
  int length = QZDescribeFileVersion("QZVNEW.DLL", strings_, IDS_LONG_FORMAT, buffer, nullptr,
                                     nullptr, nullptr);
  EXPECT_EQ(length, 255);
  EXPECT_EQ(std::strlen(buffer), 255u);
  EXPECT_EQ(buffer[256], '#');
}

TEST_F(Version, AWindowDestinationGetsTheTextAndAGoneWindowIsSkipped) {
  w16::testing::Harness harness;
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "VersionShown";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND window = CreateWindow("VersionShown", "before", WS_OVERLAPPED, 0, 0, 100, 50, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(IsWindow(window));
  QZIDENTIFYPROC identify = Identify(Load("QZVNEW"));
  WORD length = 0;
  // The window handle travels in the text argument, and the export sets the window's text in place
  // of filling a buffer.
  EXPECT_EQ(identify(QZ_WINDOWTEXT(window), &length), 27u);
  char text[256] = "";
  GetWindowText(window, text, sizeof text);
  EXPECT_EQ(std::string(text), "FORMIQ version 0.27e (" + English() + ")");
  EXPECT_EQ(length, std::strlen(text));

  DestroyWindow(window);
  ASSERT_FALSE(IsWindow(window));
  length = 0;
  EXPECT_EQ(identify(QZ_WINDOWTEXT(window), &length), 27u) << "the number still counts";
  // The variable text still holds the description read before the window was destroyed, so the
  // length must be that of the full text although nothing was shown.
  EXPECT_EQ(length, std::strlen(text));
}

TEST_F(Version, AModulesVersionByNameLeavesItsUseCountAsItWas) {
  // The module is loaded just for the question and released afterwards, so the handle lookup that
  // follows finds nothing.
  EXPECT_EQ(QZIdentifyModuleVersion("QZVNEW"), 27u) << "not loaded before";
  EXPECT_EQ(GetModuleHandle("QZVNEW"), HMODULE()) << "and freed again";

  HINSTANCE loaded = Load("QZVNEW");
  int uses = GetModuleUsage(loaded);
  // Lower case and an added extension still reach the module already loaded, and the temporary use
  // is given back, so the count stays the same.
  EXPECT_EQ(QZIdentifyModuleVersion("qzvnew.dll"), 27u);
  EXPECT_EQ(GetModuleUsage(loaded), uses);

  HINSTANCE plain = Load("QZMODA");
  uses = GetModuleUsage(plain);
  EXPECT_EQ(QZIdentifyModuleVersion("QZMODA"), 0u) << "no IdentifyDLLVersion entry";
  EXPECT_EQ(GetModuleUsage(plain), uses);

  EXPECT_EQ(QZIdentifyModuleVersion("NOSUCH"), 0u);
  // The version is asked for without a destination, which this older build answers with 0. That is
  // the same answer as for a missing module or one without the entry.
  EXPECT_EQ(QZIdentifyModuleVersion("QZVOLD"), 0u) << "asked with no destination";
  EXPECT_EQ(QZIdentifyModuleVersion("QZVNAMED"), 65u);
}

TEST_F(Version, ALibraryRequiringAMinimumRefusesOnlyMajorZeroBelowIt) {
  // The minimum is a minor number and applies to major 0 alone: 0.947 is refused and 0.948
  // accepted, while 1.0 passes although its minor is lower. A found version of 0, as for a missing
  // library, is refused.
  struct Case {
    DWORD found;
    BOOL accepted;
  } cases[] = {
      {QZ_VERSIONWORD(0, 947), FALSE}, {QZ_VERSIONWORD(0, 948), TRUE},
      {QZ_VERSIONWORD(0, 954), TRUE},  {QZ_VERSIONWORD(1, 0), TRUE},
      {QZ_VERSIONWORD(0, 0), FALSE},   {QZ_VERSIONWORD(200, 1), TRUE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QZVersionAccepted(c.found, 948), c.accepted) << std::hex << c.found;
}

TEST_F(Version, ARefusedLibraryIsReportedWithWhatWasFoundAndWhatIsNeeded) {
  constexpr DWORD kTopic = 0x04001234;
  // QZVNEW is exactly 0.27, so a minimum of 27 is met and no message box appears.
  EXPECT_TRUE(QZRequireLibraryVersion(strings_, "QZVNEW", 27, IDS_ADVANCED, IDS_WRONG_LIBRARY,
                                      kTopic, kTaskModal));
  EXPECT_TRUE(qz::testing::BoxCalls().empty());

  struct Case {
    const char* module;
    const char* found;
  } cases[] = {{"QZVNEW", "0.27"}, {"NOSUCH", "0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // The recorded boxes add up over the loop, so the count is taken before the call to show that
    // it adds exactly one.
    size_t before = qz::testing::BoxCalls().size();
    EXPECT_FALSE(QZRequireLibraryVersion(strings_, c.module, 90, IDS_ADVANCED, IDS_WRONG_LIBRARY,
                                         kTopic, kTaskModal));
    ASSERT_EQ(qz::testing::BoxCalls().size(), before + 1);
    const auto& box = qz::testing::BoxCalls().back();
    EXPECT_FALSE(box.system);
    EXPECT_EQ(box.owner, 0);
    EXPECT_EQ(box.caption, "Advanced");
    EXPECT_EQ(box.text, std::string("Library ") + c.module +
                            " is not correct version; (found version " + c.found +
                            ", need version 0.90 or newer.)  Cannot continue.");
    EXPECT_EQ(box.level, 0x01FF);
    EXPECT_EQ(box.style, kIconStop | kTaskModal);
    EXPECT_EQ(box.helpTopic, kTopic);
  }
}

TEST_F(Version, AModuleWhoseFileNameIsUnknownSaysSo) {
  WORD major = 7;
  char description[256] = "stale";
  // The handle belongs to no loaded module, so its file name cannot be found. The call reports
  // this in a box and returns 0, leaving the description as it was, unlike the failures above that
  // still produce a text.
  EXPECT_EQ(
      QZDescriptionInstanceVersion(HINSTANCE(0x7777), 0, description, &major, nullptr, nullptr), 0);
  ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
  const auto& box = qz::testing::BoxCalls().back();
  EXPECT_EQ(box.caption, "MSGBOX");
  EXPECT_EQ(box.text, "GetModuleFileName failed in QZDescriptionInstanceVersion");
  EXPECT_EQ(box.level, 255);
  EXPECT_EQ(box.style, 0u);
  EXPECT_EQ(box.helpTopic, HELP_NULL);
  EXPECT_STREQ(description, "stale");
}

// The deliverables' versions pass the checks made of them: the program's
// (same major, minor at least) and the libraries' (TABRIN for LORVA, STATLO
// and FORMIQ).
TEST(VersionTable, TheDeliverablesPassTheChecksMadeOfThem) {
  auto find = [](const char* name) -> const QzTableVersion& {
    for (const auto& v : kQzTableVersions)
      if (std::strcmp(v.deliverable, name) == 0) return v;
    ADD_FAILURE() << name;
    // A reference has to be returned even when the name is not found; the failure is already
    // recorded, so the first row merely lets the test go on.
    return kQzTableVersions[0];
  };
  struct Row {
    const char* deliverable;
    unsigned major, minor;
  } program[] = {{"STATLO", 0, 16}, {"TABRIN", 0, 948}, {"FORMIQ", 0, 27}, {"PICTAL", 1, 6},
                 {"PIXOR", 1, 0},   {"LORVA", 0, 36},   {"PALETTE", 0, 2}, {"PRINTOUT", 200, 1},
                 {"PERCIO", 0, 6},  {"TABRIO", 2, 2}};
  for (const Row& r : program) {
    const auto& v = find(r.deliverable);
    // The major number must be equal, while a higher minor number is accepted, so the table can
    // move forward without a change here.
    EXPECT_TRUE(v.hasResource && v.major == r.major && v.minor >= r.minor) << r.deliverable;
  }
  const auto& tabrin = find("TABRIN");
  // The table's own number for TABRIN is put through the same check a requiring library makes,
  // once for each of the three minimums.
  for (WORD required : {948, 942, 90})
    EXPECT_TRUE(QZVersionAccepted(QZ_VERSIONWORD(tabrin.major, tabrin.minor), required));
  EXPECT_FALSE(find("TEXLO").hasResource);
  EXPECT_EQ(find("FORMIQ").release, 5u);
  EXPECT_EQ(find("PERCIO").release, 2u);
}

}  // namespace
