// The About box: its fields and the list of libraries from the profile.
#include "workspace_fixture.h"

#include <w16/testing/memory_faults.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Globals, because Watched is a plain window procedure with no test object to write to. They also
// outlive the box, so the tests read them after it has closed.
std::string g_list;
std::string g_fields[4];
bool g_closeAtOnce = false;

// Walks the direct children in sibling order and returns the first edit control, or null when
// there is none; the class name is compared without regard to case.
HWND ListField(HWND hDlg) {
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = "";
    GetClassName(c, cls, sizeof cls);
    if (!lstrcmpi(cls, "EDIT")) return c;
  }
  return HWND();
}

// The box's own procedure, watched: what the list and fields held when it
// closed; with g_closeAtOnce OK is pressed before the list starts.
BOOL Watched(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The child controls still exist while their parent handles WM_DESTROY, so this is the last
  // moment to read them. Reading comes before ABOUTDLGPROC gets the message, so nothing it does on
  // closing can alter the result.
  if (uMsg == WM_DESTROY) {
    char text[4096] = "";
    if (HWND edit = ListField(hDlg)) GetWindowText(edit, text, sizeof text);
    g_list = text;
    // The order fixes the indices the tests use: g_fields[0] is the name, 1 the version, 2 the
    // memory and 3 the resources.
    const int ids[] = {203, 202, 100, 107};
    for (int i = 0; i < 4; ++i) {
      GetDlgItemText(hDlg, ids[i], text, sizeof text);
      g_fields[i] = text;
    }
  }
  const BOOL result = ABOUTDLGPROC(hDlg, uMsg, wParam, lParam);
  // Posted after the box's own WM_INITDIALOG work has returned, so OK waits in the queue instead
  // of closing a box that is half set up.
  if (uMsg == WM_INITDIALOG && g_closeAtOnce) PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  return result;
}

class AboutBoxTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    std::filesystem::create_directories(cDrive() + "/ABOUT");
    lstrcpy(szStartupDir, "C:\\ABOUT");
    profile_ = std::string("C:\\ABOUT\\") + ProgramProfileFileName();
    g_list.clear();
    g_closeAtOnce = false;
  }
  void TearDown() override {
    szStartupDir[0] = '\0';
    WorkspaceTest::TearDown();
  }
  void Line(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, profile_.c_str());
  }
  // Opens the box; once the list is filled OK closes it.
  void Open() {
    // Must be registered before RunModalDialog, which does not return until the box has closed.
    // The condition merely asks for an active window with control 205; the wait for idle is what
    // gives the list time to fill.
    harness.whenIdle([] { return GetActiveWindow() && GetDlgItem(GetActiveWindow(), 205); },
                     [this] {
                       // Looked at, not compared: the memory figures vary.
                       w16::testing::Harness::savePng(
                           harness.windowImage(GetActiveWindow()),
                           std::string(PEXAL_SCREENSHOT_DIR) + "/about_box.png");
                       PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0);
                     });
    EXPECT_EQ(RunModalDialog(hInst, "ABOUTBOX", HWND(), &Watched, 0), 1);
  }
  std::string profile_;
};

TEST_F(AboutBoxTest, TheFieldsShowNameVersionMemoryAndResources) {
  // 3 * 1024 * 1024 bytes are 3072 KB, which makes the memory line predictable. The resource
  // figure is not fixed, so only the text around its number is checked.
  w16::testing::FreeSpaceOverride space(3 * 1024 * 1024);
  Open();
  EXPECT_EQ(g_fields[0], "Tellurix / Image");
  EXPECT_EQ(g_fields[1], "Version 1.0000");
  EXPECT_EQ(g_fields[2], "Memory: 3072 KB Free");
  EXPECT_EQ(g_fields[3].rfind("System Resources: ", 0), 0u) << g_fields[3];
  EXPECT_NE(g_fields[3].find("% Free"), std::string::npos);
  EXPECT_EQ(g_list.rfind("Startup Directory: C:\\ABOUT\r\n", 0), 0u) << g_list;
}

TEST_F(AboutBoxTest, EachListedLibraryShowsItsFileAndTheVersionItReports) {
  // A module that exists, named with a path: it is never loaded.
  const char* modules = std::getenv("PEXAL_MODULE_PATH");
  ASSERT_TRUE(modules);
  // The variable is a colon-separated list and its first entry is used; without a colon find gives
  // npos and substr keeps the whole string.
  const std::string first = std::string(modules).substr(0, std::string(modules).find(':'));
  std::filesystem::copy_file(first + "/session.dll", cDrive() + "/ABOUT/session.dll",
                             std::filesystem::copy_options::overwrite_existing);
  // Neither the & nor the text after the comma may show: this entry is listed as Sessions with
  // session.dll. The next has no extension and is listed as kitbox.DLL.
  Line("Libraries", "&Sessions", "session.dll,saves and restores");
  Line("Libraries", "Tools", "kitbox");
  Line("Libraries", "Nothing", "");
  Line("Libraries", "Gone", "nosuch.dll");
  Line("Libraries", "Pathed", "C:\\ABOUT\\session.dll");
  Line("Quorel DW Import Filters", "Text", "nofilter");
  Open();
  char version[256] = "";
  HINSTANCE session = LoadLibrary("session.dll");
  // In 16-bit Windows LoadLibrary reports failure with a small error code in place of a handle, so
  // a loaded module is above 32.
  ASSERT_GT(WORD(session), 32);
  // The version text is asked from the library itself, so the expected list stays right when that
  // version changes.
  reinterpret_cast<DWORD (*)(LPSTR, WORD FAR*)>(GetProcAddress(session, "IdentifyDLLVersion"))(
      version, nullptr);
  FreeLibrary(session);
  // Entries are expected in the order they were written. The export section has none, yet its
  // heading and column line still appear.
  const std::string expected =
      "Startup Directory: C:\\ABOUT\r\n"
      "Libraries:\r\nService\tLibrary\tVersion\r\n"
      "Sessions:\tsession.dll\t" + std::string(version) + "\r\n"
      "Tools:\tkitbox.DLL\tNo version function.\r\n"
      "Nothing:\tBadly formed line.\r\n"
      "Gone:\tnosuch.dll\tLibrary not found.\r\n"
      "Pathed:\tC:\\ABOUT\\session.dll\tLibrary not found.\r\n"
      "\r\nQuorel DW Import Filters:\r\nService\tLibrary\tVersion\r\n"
      "Text:\tnofilter.DLL\tLibrary not found.\r\n"
      "\r\nQuorel DW Export Filters:\r\nService\tLibrary\tVersion\r\n";
  EXPECT_EQ(g_list, expected);
}

TEST_F(AboutBoxTest, OkWhileTheListFillsClosesAtOnce) {
  Line("Libraries", "First", "kitbox");
  Line("Libraries", "Second", "session.dll");
  g_closeAtOnce = true;
  EXPECT_EQ(RunModalDialog(hInst, "ABOUTBOX", HWND(), &Watched, 0), 1);
  // OK is queued before any library line is added, so not even the first entry may be in the text.
  EXPECT_EQ(g_list.find("First"), std::string::npos) << g_list;
  EXPECT_EQ(g_list.find("Quorel"), std::string::npos) << "the other sections are skipped";
}

TEST(AboutLibraryLine, TheKeyAndValueRule) {
  // One profile line and what it parses to. A single & is dropped and a double one becomes one; a
  // name without an extension gets .DLL; a backslash, slash or colon in the name, or no name
  // before the comma, gives ABOUT_NOTFOUND.
  struct Case {
    const char* key;
    const char* value;
    int kind;
    const char* service;
    const char* library;
  } const cases[] = {
      {"&Data Import", "tabrio.dll,x,y", ABOUT_LIBRARY, "Data Import", "tabrio.dll"},
      {"A&&B", "lib", ABOUT_LIBRARY, "A&B", "lib.DLL"},
      {"Empty", "", ABOUT_BADLINE, "Empty", ""},
      {"Path", "..\\up.dll", ABOUT_NOTFOUND, "Path", "..\\up.dll"},
      {"Slash", "dir/x", ABOUT_NOTFOUND, "Slash", "dir/x.DLL"},
      {"Drive", "c:evil", ABOUT_NOTFOUND, "Drive", "c:evil.DLL"},
      {"Comma first", ",x", ABOUT_NOTFOUND, "Comma first", ".DLL"},
  };
  for (const Case& c : cases) {
    char service[ABOUT_KEY_CHARS + 1], library[ABOUT_LIBRARY_CHARS];
    EXPECT_EQ(ParseAboutLibraryLine(c.key, c.value, service, library), c.kind) << c.key;
    EXPECT_STREQ(service, c.service);
    EXPECT_STREQ(library, c.library);
  }
}

}  // namespace
