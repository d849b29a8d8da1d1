/*
 * Starts the program through Run with a command line, and looks at it in two places: in a callback
 * while it is up, and after Run has returned. What the callback sees is copied to locals, because
 * the windows are gone afterwards. A refused start returns 0 just as a normal one does, so the
 * tests tell them apart by the ran flag and the recorded message boxes. Faults and profile
 * contents have to be set up before Run, since start-up is what meets them.
 */
#include "pexal_fixture.h"

#include <w16/testing/memory_faults.h>

#include <pictal.h>
#include <w16dos.h>

#include <filesystem>

namespace {

using w16::testing::SplitLines;
using w16::testing::WriteHostFile;

class StartupTest : public PexalTest {};

TEST_F(StartupTest, ARunFromStartToQuitLeavesItsSettingsBehind) {
  RECT frame{};
  int clientId = 0;
  short entries = 0;
  bool worksheet = false;
  char caption[100] = "";
  EXPECT_EQ(Run("", [&] {
              GetWindowRect(hWndFrame, &frame);
              clientId = GetDlgCtrlID(hWndMDIClient);
              entries = UsablePaletteEntries;
              worksheet = IsWindow(hWndDW) && GetParent(hWndDW) == hWndMDIClient;
              GetWindowText(hWndFrame, caption, sizeof caption);
            }),
            0);
  ASSERT_TRUE(ran) << (boxes.empty() ? "" : boxes[0].text);
  // The streamed text is evaluated only when the check fails, and then there is a box to read.
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_STREQ(caption, "Tellurix / Image");
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right, GetSystemMetrics(SM_CXSCREEN));
  // The frame stops short of the screen's bottom by one icon and two captions. On a 480-line
  // screen with 32-pixel icons and 20-pixel captions it would end at 408.
  EXPECT_EQ(frame.bottom, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYICON) -
                              2 * GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(clientId, IDC_MDICLIENT);
  EXPECT_EQ(entries, 236);
  EXPECT_TRUE(worksheet);
  EXPECT_EQ(hWndFrame, HWND()) << "the frame is gone";
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(GetModuleHandle("PEXAL"), "FrameWindow", &wc))
      << "the classes go with the program";

  int keys = 0;
  // Counts lines that hold an equals sign, so section headings and blank lines are left out. A
  // setting added to or dropped from the profile changes the expected 96.
  for (const std::string& line : SplitLines(Profile())) keys += line.find('=') != std::string::npos;
  EXPECT_EQ(keys, 96) << "every setting is written at exit";
}

TEST_F(StartupTest, SettingsOfOneRunAreReadOnTheNext) {
  ASSERT_EQ(Run("", [] {
              SetWordSetting(SettingDWSigDigs, 5);
              SetTextSetting(SettingGraphLabel, "Cells");
            }),
            0);
  // Clears what the first run left in memory, so the values seen in the second run can only have
  // come from the profile.
  ResetSettings();
  short digits = 0;
  std::string label;
  ASSERT_EQ(Run("", [&] {
              digits = GetWordSetting(SettingDWSigDigs);
              label = GetTextSetting(SettingGraphLabel);
            }),
            0);
  EXPECT_EQ(digits, 5);
  EXPECT_EQ(label, "Cells");
}

TEST_F(StartupTest, WithoutAProfileTheDefaultsApply) {
  // The starting values differ from the expected defaults, so a callback that never ran cannot
  // pass.
  short restore = -1, width = 0;
  ASSERT_EQ(Run("", [&] {
              restore = GetWordSetting(SettingRestoreSession);
              width = GetWordSetting(SettingDataWorksheetWidth);
            }),
            0);
  EXPECT_EQ(restore, 1);
  EXPECT_EQ(width, 500);
}

TEST_F(StartupTest, ASecondCopyIsRefused) {
  // The non-null handle plays the earlier instance, which is what makes start-up refuse.
  EXPECT_EQ(Run("", {}, HINSTANCE(WORD(0xFFFE))), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Tellurix");
  EXPECT_EQ(boxes[0].text,
            "An instance of Tellurix is already running.  Only one instance is permitted at a "
            "time.");
  EXPECT_FALSE(ran);
}

TEST_F(StartupTest, AFailedClassRegistrationUndoesTheEarlierOnes) {
  StartupFailRegistration = 3;
  EXPECT_EQ(Run(""), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.substr(0, 33), "Unable to initialize application.");
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(GetModuleHandle("PEXAL"), "FrameWindow", &wc));
  EXPECT_FALSE(GetClassInfo(GetModuleHandle("PEXAL"), "ImageWindow", &wc));
}

TEST_F(StartupTest, NoScreenDcEndsStartUpWithItsBox) {
  // The failure has to be armed before Run, as it is start-up's own request for a screen DC that
  // must meet it.
  harness.failNextGetDC();
  EXPECT_EQ(Run(""), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Pexal");
  EXPECT_EQ(boxes[0].text.substr(0, 35), "There is insufficient memory or res");
  EXPECT_FALSE(ran);
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(GetModuleHandle("PEXAL"), "FrameWindow", &wc));
}

TEST_F(StartupTest, ExtensionsAreWrittenWhenEmptyAndKeptWhenSet) {
  // Set before the run, so that start-up finds bmp taken and must leave it alone. The other four
  // entries are empty and receive the program's own text, such as "pexal.exe ^.tif" for tif.
  WriteProfileString("extensions", "bmp", "paint.exe ^.bmp");
  ASSERT_EQ(Run(""), 0);
  char value[128] = "";
  GetProfileString("extensions", "bmp", "", value, sizeof value);
  EXPECT_STREQ(value, "paint.exe ^.bmp");
  for (const char* ext : {"dib", "tif", "rle", "ov?"}) {
    GetProfileString("extensions", ext, "", value, sizeof value);
    EXPECT_EQ(std::string(value), std::string("pexal.exe ^.") + ext);
  }
}

TEST_F(StartupTest, TheCommandLineNamesADirectoryKeptAsGiven) {
  // The three spellings differ in case on purpose: mixed on disk, lower on the command line, upper
  // in the status text. The working directory is therefore compared without regard to case.
  std::filesystem::create_directories(cDrive() + "/Data/Pics");
  std::string status, cwd;
  ASSERT_EQ(Run("c:\\data\\pics", [&] {
              status = szStatusText;
              char dir[PEXAL_PATH_CHARS] = "";
              _getcwd(dir, sizeof dir);
              cwd = dir;
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_EQ(status, "Current Path: C:\\DATA\\PICS") << "only the text is upper-cased";
  EXPECT_EQ(lstrcmpi(cwd.c_str(), "C:\\DATA\\PICS"), 0) << cwd;
}

TEST_F(StartupTest, ABadOrOverlongCommandLineIsReportedAndStartUpGoesOn) {
  ASSERT_EQ(Run("C:\\NO\\SUCH\\PLACE"), 0);
  EXPECT_TRUE(ran);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "'C:\\NO\\SUCH\\PLACE' is neither a valid path nor the name of an image file.  Please "
            "check the spelling and try again.");
  // Emptied so that the count after the second run covers that run alone.
  boxes.clear();
  // The path comes to 303 characters, 3 for the root and 300 for the name, and the box must show
  // them all.
  const std::string longLine = "C:\\" + std::string(300, 'D');
  ASSERT_EQ(Run(longLine), 0);
  EXPECT_TRUE(ran);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(longLine), std::string::npos) << "the path is shown whole";
}

TEST_F(StartupTest, AFileOnTheCommandLineGoesToTheSessionModule) {
  WriteHostFile(cDrive() + "/PICTURE.BMP", "BM");
  SessionRecord seen{};
  ASSERT_EQ(Run("C:\\PICTURE.BMP", [&] { seen = TheSessionRecord; }), 0);
  EXPECT_TRUE(ran);
  // Two bytes are no picture: opening it says so, once.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The file was corrupted or was the wrong file type");
  EXPECT_STREQ(seen.path, "C:\\PICTURE.BMP");
  EXPECT_EQ(seen.modeC, 1) << "from the command line";
  EXPECT_EQ(seen.modeD, 1) << "a session file, or an image";
}

TEST_F(StartupTest, NoviceWarningsTellOfLowMemory) {
  WriteHostFile(ProfileHost(), "[Settings]\nNoviceWarnings=1\n");
  // Has to stay alive throughout Run, because the free memory is looked at during start-up.
  w16::testing::FreeSpaceOverride low(2000000);
  ASSERT_EQ(Run(""), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.substr(0, 56), "Since your system is currently low on memory, Tellurix's");
}

TEST_F(StartupTest, SettingsMessagesFromOutsideStayInTheTables) {
  std::string label;
  short past = 99;
  ASSERT_EQ(Run("", [&] {
              short value = 4;
              // Index 85 is tried for writing and then for reading. Since past starts at 99 and
              // the written value is 4, a 99 afterwards shows that the read left the caller's
              // variable untouched.
              SendMessage(hWndFrame, 1033, 85, LPARAM(&value));
              SendMessage(hWndFrame, 1031, 85, LPARAM(&past));
              const std::string text(300, 'L');
              // Of the 300 characters sent, the setting keeps the first 256. The next message
              // sends the same text to index 11, which must not disturb the label.
              SendMessage(hWndFrame, 1036, SettingGraphLabel, LPARAM(text.c_str()));
              SendMessage(hWndFrame, 1036, 11, LPARAM(text.c_str()));
              label = GetTextSetting(SettingGraphLabel);
            }),
            0);
  EXPECT_EQ(past, 99);
  EXPECT_EQ(label, std::string(256, 'L'));
}

TEST_F(StartupTest, SettingsThatCannotBeSavedAreSaid) {
  // A directory standing where the profile file belongs makes the write at exit fail.
  std::filesystem::create_directories(ProfileHost());
  ASSERT_EQ(Run(""), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Session failure");
  EXPECT_EQ(boxes[0].text, "The session file could not be written.");
}

TEST_F(StartupTest, TheScreenAfterStartUp) {
  std::vector<uint8_t> screen;
  ASSERT_EQ(Run("", [&] {
              // The worksheet library numbers untitled windows per process;
              // the picture shows the first one whichever test ran before.
              SetWindowText(hWndDW, "Data 1");
              harness.runUntilIdle();
              screen = harness.screenshot();
            }),
            0);
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(screen, std::string(PEXAL_TEST_DATA) + "/startup.png",
                                                &why))
      << why;
}

TEST_F(StartupTest, WithoutTheImageKitsFilesStartUpEnds) {
  StartupKitFilesAvailable = [] { return BOOL(FALSE); };
  const int result = Run("");
  // Put back before any check, because a failed ASSERT leaves the test at once and later tests
  // would then start without the kit files.
  StartupKitFilesAvailable = &AREPICTALFILESAVAILABLE;
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(ran);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.substr(0, 40), "The '.DIL' and/or '.DEL' files necessary");
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(GetModuleHandle("PEXAL"), "FrameWindow", &wc));
}

}  // namespace

