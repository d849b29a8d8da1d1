/*
 * Checks two global tables, one of numeric settings and one of texts, through the three ways in:
 * direct get and set calls, messages 1031 to 1036 sent to a frame window, and a profile file on
 * the test's C: drive. SetUp resets the tables and builds the frame, and the tests then change
 * values and look at them again through another way in. Saving and loading go through the real
 * file, so the save test resets the tables in between to show that the values come from disk.
 */
#include "workspace_fixture.h"

#include <settings.h>

#include <cstring>
#include <filesystem>

namespace {

using w16::testing::ReadHostFile;

LRESULT CALLBACK SettingsFrameProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= 1031 && msg <= 1036) return SettingsMessage(msg, wParam, lParam);
  return DefWindowProc(w, msg, wParam, lParam);
}

class SettingsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    session_ = LoadLibrary("SESSION");
    // The 16-bit LoadLibrary reports failure as a value of 32 or less, not as null, so the handle
    // is compared as a number.
    ASSERT_GT(WORD(session_), 32) << "session.dll beside the modules";
    // The tables are global and outlive a test, so values set by an earlier test would otherwise
    // still be there.
    ResetSettings();
    WNDCLASS wc{};
    wc.lpfnWndProc = &SettingsFrameProc;
    wc.hInstance = hInst;
    wc.lpszClassName = "SettingsFrame";
    ASSERT_TRUE(RegisterClass(&wc));
    hWndFrame = CreateWindow("SettingsFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                             HWND(), HMENU(), hInst, nullptr);
    // As a child of the frame this window is destroyed along with it, so TearDown destroys only
    // the frame.
    hWndMDIClient = CreateWindow("TestFrame", "", WS_CHILD, 0, 0, 300, 200, hWndFrame, HMENU(),
                                 hInst, nullptr);
    std::filesystem::create_directories(cDrive() + "/PEXAL");
    lstrcpy(szStartupDir, "C:\\PEXAL");
  }
  void TearDown() override {
    // The window has to go before its class, since UnregisterClass fails while a window of the
    // class exists.
    DestroyWindow(hWndFrame);
    UnregisterClass("SettingsFrame", hInst);
    FreeLibrary(session_);
    WorkspaceTest::TearDown();
  }
  // Reads the file from the host side, so the tests see what is on disk and not what a profile
  // call might return.
  std::string Profile() { return ReadHostFile(cDrive() + "/PEXAL/tellurix.ini"); }

  HINSTANCE session_;
};

TEST_F(SettingsTest, TablesStartAtTheirDefaults) {
  EXPECT_STREQ(WordSettings[SettingRestoreSession].name, "RestoreSession");
  EXPECT_STREQ(WordSettings[SettingKeyMouse].name, "KeyMouse");
  EXPECT_EQ(GetWordSetting(SettingDWSigDigs), 9);
  EXPECT_EQ(GetWordSetting(SettingStatsX), -32768);
  EXPECT_EQ(GetWordSetting(SettingClassResultsCol), 26);
  EXPECT_EQ(GetWordSetting(SettingNoviceWarnings), 0);
  EXPECT_EQ(WordSettings[SettingDataWorksheetWidth].defaultValue, 500);
  struct Text {
    int index;
    const char* name;
    const char* value;
  } texts[] = {{SettingDataWorksheetFile, "DataWorksheetFile", ""},
               {SettingXAxisLabel, "XAxisLabel", "X Axis"},
               {SettingFrameGrabber, "FrameGrabber", "<None>"},
               {SettingFrameGrabberVideoStandard, "FrameGrabberVideoStandard", "NTSC"},
               {SettingFrameGrabberSignalQuality, "FrameGrabberSignalQuality", "Camera"},
               {SettingMeasurementAssignments, "MeasurementAssignments", ""}};
  for (const Text& t : texts) {
    EXPECT_STREQ(TextSettings[t.index].name, t.name);
    EXPECT_STREQ(GetTextSetting(t.index), t.value) << t.name;
    EXPECT_STREQ(TextSettings[t.index].defaultValue, t.value) << t.name;
  }
  EXPECT_STREQ(ProgramProfileFileName(), "tellurix.ini");
}

TEST_F(SettingsTest, OutsideModulesCannotReachPastTheTablesOrOverrunATextSetting) {
  short value = 5;
  // 1031 copies a word setting into the short that lParam points to and 1033 stores one from it;
  // wParam is the index.
  EXPECT_EQ(SendMessage(hWndFrame, 1031, SettingDWSigDigs, LPARAM(&value)), 0);
  EXPECT_EQ(value, 9);
  value = 12;
  SendMessage(hWndFrame, 1033, SettingDWSigDigs, LPARAM(&value));
  EXPECT_EQ(GetWordSetting(SettingDWSigDigs), 12);
  // The bytes of the whole table are kept, so a refused write that landed on some other entry
  // would show as a difference.
  const std::vector<BYTE> before(reinterpret_cast<BYTE*>(WordSettings),
                                 reinterpret_cast<BYTE*>(WordSettings + SESSION_WORD_SETTINGS));
  value = 77;
  SendMessage(hWndFrame, 1033, 85, LPARAM(&value));
  // Read as a signed 16-bit number 0xFFFF is -1, so this also tries the place before the first
  // entry.
  SendMessage(hWndFrame, 1033, 0xFFFF, LPARAM(&value));
  // A value other than the 77 just sent, so that a 3 afterwards can only mean the read left the
  // buffer alone.
  value = 3;
  SendMessage(hWndFrame, 1031, 85, LPARAM(&value));
  EXPECT_EQ(value, 3) << "nothing read past the table";
  EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<BYTE*>(WordSettings),
                              reinterpret_cast<BYTE*>(WordSettings + SESSION_WORD_SETTINGS)),
            before);

  // A text of 300 characters without a terminator in its first 256.
  std::string text(300, 't');
  // The message carries no length, so the copy has to stop by itself after 256 characters.
  SendMessage(hWndFrame, 1036, SettingGraphLabel, LPARAM(text.c_str()));
  EXPECT_EQ(std::string(GetTextSetting(SettingGraphLabel)), std::string(256, 't'));
  SendMessage(hWndFrame, 1036, 11, LPARAM("ignored"));
  char out[SESSION_TEXT_CHARS + 8];
  // The filler shows how far the read writes: 256 characters, the terminator at index 256, and an
  // untouched 'z' at 257.
  std::memset(out, 'z', sizeof out);
  SendMessage(hWndFrame, 1034, SettingGraphLabel, LPARAM(out));
  EXPECT_EQ(out[256], '\0');
  EXPECT_EQ(out[257], 'z') << "at most 256 characters and the terminator";
  std::memset(out, 'z', sizeof out);
  SendMessage(hWndFrame, 1034, 11, LPARAM(out));
  EXPECT_EQ(out[0], 'z');
  SendMessage(hWndFrame, 1034, SettingGraphLabel, 0);  // no buffer: nothing
}

TEST_F(SettingsTest, SavedSettingsComeBackOnTheNextStart) {
  SetWordSetting(SettingNoviceWarnings, 1);
  SetWordSetting(SettingStatsX, -12);
  SetTextSetting(SettingXAxisLabel, "Length");
  SaveSettings();
  const std::string file = Profile();
  EXPECT_NE(file.find("[Settings]"), std::string::npos);
  EXPECT_NE(file.find("NoviceWarnings=1"), std::string::npos);
  EXPECT_NE(file.find("XAxisLabel=Length"), std::string::npos);
  int keys = 0;
  for (const std::string& line : w16::testing::SplitLines(file))
    keys += line.find('=') != std::string::npos;
  // 96 fits 85 word settings and 11 texts, the two indexes that the message test expects to be
  // refused. The section line holds no '=' and is not counted.
  EXPECT_EQ(keys, 96) << "every setting is written";

  ResetSettings();
  EXPECT_EQ(GetWordSetting(SettingNoviceWarnings), 0);
  LoadSettings("C:\\PEXAL", "C:\\WORK");
  EXPECT_EQ(GetWordSetting(SettingNoviceWarnings), 1);
  EXPECT_EQ(GetWordSetting(SettingStatsX), -12);
  EXPECT_STREQ(GetTextSetting(SettingXAxisLabel), "Length");
  EXPECT_STREQ(TheSessionRecord.workingDir, "C:\\WORK");
  EXPECT_EQ(TheSessionRecord.result, 0);
}

TEST_F(SettingsTest, NoProfileFileKeepsTheDefaults) {
  LoadSettings("C:\\PEXAL", "C:\\");
  EXPECT_EQ(GetWordSetting(SettingDWSigDigs), 9);
  EXPECT_STREQ(GetTextSetting(SettingYAxisLabel), "Y Axis");
}

TEST_F(SettingsTest, SettingsThatCannotBeWrittenAreSaid) {
  // A folder where the profile file should be.
  std::filesystem::create_directories(cDrive() + "/PEXAL/tellurix.ini");
  ExpectBoxes(1, [] { SaveSettings(); });
  EXPECT_EQ(boxes[0].caption, "Session failure");
  EXPECT_EQ(boxes[0].text, "The session file could not be written.");
}

}  // namespace
