/*
 * Drives the module's exports against the fixture's frame and checks three things: the files
 * written, the messages the frame heard and the codes returned. Each test gets a fresh frame from
 * SetUp, fills its tables, then saves or restores through a record pointing at them. Dialogs and
 * message boxes block the call that shows them, so their answers are queued on the harness
 * beforehand.
 */
#include "session_fixture.h"

#include <w16/testing/common_dialogs.h>

#include <algorithm>

namespace {

using w16::testing::ReadHostFile;
using w16::testing::WriteHostFile;

class SessionTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, before any window is made.
    KernelTest::SetUp();
    frame_ = MakeSessionFrame(HINSTANCE(WORD(0x55)), &client_);
    ASSERT_TRUE(frame_ && client_);
    NameTables(f());
  }
  static SessionFrame& f() { return CurrentFrame(); }
  std::string Host(const std::string& name) { return cDrive() + "/" + name; }
  int Count(UINT msg) { return int(std::count(f().heard.begin(), f().heard.end(), msg)); }
  // Answers the next message box, noting its text and owner.
  void AnswerBox(std::string* text, HWND* owner = nullptr) {
    // Waits for an active window that has the control 0xFFFE, from which the message text is read
    // below.
    harness.whenIdle([] { return GetActiveWindow() && GetDlgItem(GetActiveWindow(), 0xFFFE); },
                     [text, owner] {
                       HWND box = GetActiveWindow();
                       char buf[512] = "";
                       GetDlgItemText(box, 0xFFFE, buf, sizeof buf);
                       *text = buf;
                       if (owner) *owner = GetWindow(box, GW_OWNER);
                       // Posted after the text and owner are read, since the answer closes the
                       // box.
                       PostMessage(box, WM_COMMAND, IDOK, 0);
                     });
  }
  HWND Image(int x) {
    return CreateWindow("ImageWindow", "img", WS_CHILD | WS_VISIBLE | WS_CAPTION, x, 10, 120, 90,
                        client_, HMENU(), HINSTANCE(WORD(0x55)), nullptr);
  }

  w16::testing::Harness harness;
  HWND frame_, client_;
};

TEST_F(SessionTest, SettingsRoundTripSkipsValuesThatAreNotSixteenBitDecimals) {
  WriteHostFile(Host("PEXAL.INI"), "[Libraries]\nPIXOR=pixor.dll\n");
  // Gives each word its own value, some of them negative: W0 is -100 and W84 is 84 * 3 - 100 =
  // 152.
  for (int i = 0; i < SESSION_WORD_SETTINGS; ++i) f().words[i].value = short(i * 3 - 100);
  lstrcpy(f().texts[2].value, "X Axis");
  lstrcpy(f().texts[10].value, "x,2,");
  SessionRecord r = MakeRecord(client_, "C:\\PEXAL.INI", 0, 0, 0);
  EXPECT_EQ(SESSIONSAVE(&r), SESSION_OK);
  const std::string file = ReadHostFile(Host("PEXAL.INI"));
  EXPECT_NE(file.find("PIXOR=pixor.dll"), std::string::npos) << "other sections stay";
  EXPECT_NE(file.find("W0=-100"), std::string::npos);
  EXPECT_NE(file.find("T2=X Axis"), std::string::npos);

  // The saved values are overwritten, so whatever differs from 7 or "old" afterwards came from the
  // file.
  for (auto& w : f().words) w.value = 7;
  for (auto& t : f().texts) lstrcpy(t.value, "old");
  WritePrivateProfileString("Settings", "W1", "abc", "C:\\PEXAL.INI");
  // 40000 is a proper decimal but lies above 32767, so it is skipped, not wrapped to a negative
  // number.
  WritePrivateProfileString("Settings", "W2", "40000", "C:\\PEXAL.INI");
  // The lowest value allowed, with blanks around it, must still be accepted.
  WritePrivateProfileString("Settings", "W3", " -32768 ", "C:\\PEXAL.INI");
  WritePrivateProfileString("Settings", "W4", "1,5", "C:\\PEXAL.INI");
  // A null value deletes the key, so W5 stands for a setting missing from the file.
  WritePrivateProfileString("Settings", "W5", nullptr, "C:\\PEXAL.INI");
  WritePrivateProfileString("Text Settings", "T3", std::string(300, 'y').c_str(), "C:\\PEXAL.INI");
  // A value the restore never stores, so the check for 0 below proves that the field was set.
  r.result = -1;
  EXPECT_EQ(SESSIONRESTORE(&r), SESSION_OK);
  EXPECT_EQ(r.result, 0) << "MeasurementAssignments was read";
  EXPECT_EQ(f().words[0].value, -100);
  EXPECT_EQ(f().words[84].value, 84 * 3 - 100);
  for (int skipped : {1, 2, 4, 5}) EXPECT_EQ(f().words[skipped].value, 7) << skipped;
  EXPECT_EQ(f().words[3].value, -32768);
  EXPECT_STREQ(f().texts[2].value, "X Axis");
  EXPECT_STREQ(f().texts[10].value, "x,2,");
  EXPECT_EQ(std::string(f().texts[3].value), std::string(256, 'y')) << "cut at 256";
  EXPECT_TRUE(f().faults.empty());

  WritePrivateProfileString("Text Settings", "MeasurementAssignments", nullptr, "C:\\PEXAL.INI");
  EXPECT_EQ(SESSIONRESTORE(&r), SESSION_OK);
  // The restore still succeeds without the key; only the result field tells the caller that no
  // assignments were read.
  EXPECT_EQ(r.result, 1);
  f().heard.clear();
  SessionRecord missing = MakeRecord(client_, "C:\\NONE.INI", 0, 0, 0);
  EXPECT_EQ(SESSIONRESTORE(&missing), SESSION_ERR_NONE);
  EXPECT_TRUE(f().heard.empty()) << "nothing read";
}

TEST_F(SessionTest, ASessionBringsBackItsWindowsZoomScrollFlagsAndTitles) {
  HWND a = Image(0), b = Image(150), c = Image(300), d = Image(450);
  ShowWindow(b, SW_MINIMIZE);
  ShowWindow(c, SW_MAXIMIZE);
  // Zoom is stored times 64, so 128 is double size and 32 is half size.
  f().described[WORD(a)] = {"C:\\PICS\\A.BMP", 128, 5, 7, 1, 0};
  f().described[WORD(b)] = {"C:\\PICS\\B.TIF", 32, 0, 0, 0, 0};
  f().described[WORD(c)] = {"C:\\PICS\\C.DIB", 64, 0, 3, 1, 0};
  f().described[WORD(d)] = {"C:\\PICS\\D.DIB", 64, 0, 0, 1, 18};  // no record: left out
  f().words[9].value = 1;
  SessionRecord r = MakeRecord(client_, "C:\\WORK.SES", 1, 0, 1);
  ASSERT_EQ(SESSIONSAVE(&r), SESSION_OK);
  // All four windows are asked about, including d, whose status 18 then keeps it out of the file.
  EXPECT_EQ(Count(SESSION_DESCRIBEIMAGE), 4);

  f().words[9].value = 0;
  f().heard.clear();
  // Set after the save, so that opening A fails during the restore while B and C must still be
  // requested.
  f().failPath = "C:\\PICS\\A.BMP";
  EXPECT_EQ(SESSIONRESTORE(&r), SESSION_OK);
  ASSERT_FALSE(f().heard.empty());
  EXPECT_EQ(f().heard.front(), UINT(SESSION_CLOSEALL)) << "windows close first";
  EXPECT_EQ(f().words[9].value, 1) << "then the settings";
  ASSERT_EQ(f().opened.size(), 3u) << "a failed image does not stop the others";
  EXPECT_EQ(f().heard.back(), UINT(SESSION_OPENIMAGE));
  std::map<std::string, SessionImageRecord> byPath;
  // Looked up by path, because the order of the requests follows the window order at the time of
  // the save.
  for (const auto& o : f().opened) byPath[o.path] = o;
  const SessionImageRecord& ra = byPath["C:\\PICS\\A.BMP"];
  EXPECT_EQ(ra.zoom64, 128);
  EXPECT_EQ(ra.scrollH, 5);
  EXPECT_EQ(ra.scrollV, 7);
  EXPECT_EQ(ra.titled, 1);
  EXPECT_EQ(ra.flags, 0u);
  RECT placed;
  GetWindowRect(a, &placed);
  EXPECT_NE(ra.left, ra.right) << "a rectangle is given";
  // The flags come from the real window states set with ShowWindow, not from the described
  // entries.
  EXPECT_EQ(byPath["C:\\PICS\\B.TIF"].flags, SESSION_FLAG_ICONIC);
  EXPECT_EQ(byPath["C:\\PICS\\B.TIF"].zoom64, 32);
  EXPECT_EQ(byPath["C:\\PICS\\C.DIB"].flags, SESSION_FLAG_ZOOMED);
  EXPECT_EQ(byPath["C:\\PICS\\C.DIB"].titled, 1);
  EXPECT_EQ(byPath["C:\\PICS\\C.DIB"].scrollV, 3);
  EXPECT_EQ(byPath.count("C:\\PICS\\D.DIB"), 0u);
  EXPECT_TRUE(f().faults.empty());

  // A later save with fewer windows leaves no stale image behind.
  DestroyWindow(b);
  DestroyWindow(c);
  // The frame only counts the close request, so a and d still exist here. Only a has a record, so
  // the new count is 1 and the sections Image2 and Image3 go.
  ASSERT_EQ(SESSIONSAVE(&r), SESSION_OK);
  f().opened.clear();
  EXPECT_EQ(SESSIONRESTORE(&r), SESSION_OK);
  EXPECT_EQ(f().opened.size(), 1u);
}

TEST_F(SessionTest, TheUserChoosesTheSessionFileOrCancels) {
  // Form 1 with an empty path is the case in which the module asks for a file.
  SessionRecord save = MakeRecord(client_, "", 1, 0, 1);
  harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); },
                   [] { w16::testing::chooseFile("C:\\MINE.SES"); });
  EXPECT_EQ(SESSIONSAVE(&save), SESSION_OK);
  EXPECT_EQ(lstrcmpi(save.path, "C:\\MINE.SES"), 0) << "the chosen path stays in the record";
  EXPECT_EQ(GetPrivateProfileInt("Session", "Version", 0, save.path), 1u);

  SessionRecord open = MakeRecord(client_, "", 1, 0, 1);
  std::string caption;
  harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); },
                   [&] {
                     char text[64] = "";
                     GetWindowText(w16::testing::activeDialog(), text, sizeof text);
                     caption = text;
                     w16::testing::cancelDialog();
                   });
  f().heard.clear();
  EXPECT_EQ(SESSIONRESTORE(&open), SESSION_ERR_NONE);
  EXPECT_EQ(caption, "Open Session");
  // Cancelling comes before the close message, so the open windows and the settings are left
  // alone.
  EXPECT_TRUE(f().heard.empty());
}

TEST_F(SessionTest, AFileOnTheCommandLineThatIsNoSessionOpensAsAnImage) {
  WriteHostFile(Host("PICTURE.BMP"), "BM not a profile at all");
  // The third mode value marks a session file and the second says it came from the command line;
  // together they let a file without a Version key open as an image.
  SessionRecord r = MakeRecord(client_, "C:\\PICTURE.BMP", 0, 1, 1);
  EXPECT_EQ(SESSIONRESTORE(&r), SESSION_OK);
  ASSERT_EQ(f().opened.size(), 1u);
  EXPECT_STREQ(f().opened[0].path, "C:\\PICTURE.BMP");
  EXPECT_EQ(f().opened[0].zoom64, 64);
  EXPECT_EQ(f().opened[0].left, f().opened[0].right) << "no rectangle";
  EXPECT_EQ(f().opened[0].reportErrors, 1);
  // Opening a picture this way must not close the windows already there.
  EXPECT_EQ(f().closeAll, 0);

  // Chosen as a session, the same file is refused in a box over the frame.
  SessionRecord chosen = MakeRecord(client_, "C:\\PICTURE.BMP", 1, 0, 1);
  std::string text;
  HWND owner;
  AnswerBox(&text, &owner);
  EXPECT_EQ(SESSIONRESTORE(&chosen), SESSION_ERR_NONE);
  EXPECT_EQ(text, "The file is not a session file.");
  EXPECT_EQ(owner, frame_);
  // Still the one request from the first restore: the refused file was not opened.
  EXPECT_EQ(f().opened.size(), 1u);
}

TEST_F(SessionTest, BadRecordsAndUnreadableFilesFailWithTheirCodes) {
  SessionRecord good = MakeRecord(client_, "C:\\X.SES", 0, 0, 1);
  // Each copy gets one broken field, so every check in ValidRecord is tried by itself.
  SessionRecord bad[] = {good, good, good, good, good};
  bad[0].wordCount = 84;
  bad[1].textCount = 12;
  bad[2].lpWords = nullptr;
  bad[3].lpTexts = nullptr;
  bad[4].hwndMDIClient = HWND(WORD(0x7001));
  for (SessionRecord& r : bad) {
    EXPECT_EQ(SESSIONRESTORE(&r), SESSION_ERR_RECORD);
    EXPECT_EQ(SESSIONSAVE(&r), SESSION_ERR_RECORD);
  }
  EXPECT_TRUE(f().heard.empty()) << "nothing sent for a bad record";
  std::string text;
  AnswerBox(&text);
  // The record is valid but its file doesn't exist. The box reports the read error, and the caller
  // gets the code for "already reported".
  EXPECT_EQ(SESSIONRESTORE(&good), SESSION_ERR_NONE);
  EXPECT_EQ(text, "The session file could not be read.");

  struct Case {
    short code;
    const char* text;
  } cases[] = {{1, "The session file could not be read."},
               {2, "The session file could not be written."},
               {3, "The file is not a session file."},
               {4, "No session was restored."},
               {5, "The session record is not valid."},
               {0, "Unknown session error."},
               {99, "Unknown session error."}};
  for (const Case& c : cases) EXPECT_STREQ(SESSIONERRORTEXT(c.code, 0), c.text) << c.code;
}

TEST_F(SessionTest, TheModuleReportsItsVersionAndAnswersByOrdinal) {
  HINSTANCE m = GetModuleHandle("SESSION");
  ASSERT_TRUE(m);
  char text[256] = "";
  WORD length = 0;
  // The low word is 1 and the high word 5, matching the 5.01 in the text.
  EXPECT_EQ(IDENTIFYDLLVERSION(text, &length), DWORD(MAKELONG(1, 5)));
  EXPECT_STREQ(text, "Session module version 5.01");
  // The length leaves out the terminator.
  EXPECT_EQ(length, lstrlen(text));
  using ErrorText = LPCSTR (*)(short, short);
  // Fetches the error text function by number instead of name, so renumbering the exports would
  // break this test.
  auto byOrdinal = reinterpret_cast<ErrorText>(GetProcAddress(m, MAKEINTRESOURCE(9)));
  ASSERT_TRUE(byOrdinal);
  EXPECT_STREQ(byOrdinal(3, 0), "The file is not a session file.");
  EXPECT_TRUE(GetProcAddress(m, MAKEINTRESOURCE(3)));
  EXPECT_TRUE(GetProcAddress(m, MAKEINTRESOURCE(4)));
}

}  // namespace
