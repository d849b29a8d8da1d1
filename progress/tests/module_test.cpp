// The module: its two names, its exports at their ordinals, its version, and
// the calls that keep no state.
#include <cstring>
#include <string>

#include "progress_fixture.h"

namespace {

using ModuleTest = ProgressTest;

// Checks the library as a loaded module and the exports that work without a box. Exports are
// fetched by ordinal and by name and must agree, and both module names must lead to one instance.
// The version call, the start and stop calls, the search for the main window and the dialog
// procedure's null check are then called directly or through fetched pointers.
TEST_F(ModuleTest, BothNamesLoadTheOneModuleWithItsOrdinals) {
  HINSTANCE progress = LoadLibrary("PROGRESS");
  HINSTANCE percio = LoadLibrary("PERCIO.DLL");
  // LoadLibrary reports failure as a value below 32, so a mere non-zero check would not do.
  ASSERT_GE(WORD(progress), 32);
  EXPECT_EQ(progress, percio);
  EXPECT_EQ(GetModuleHandle("progress.dll"), GetModuleHandle("PERCIO"));
  // Listed in ordinal order: ordinal n is at index n - 1, so the order must not change.
  const char* const names[] = {"WEP",
                               "IDENTIFYDLLVERSION",
                               "CREATEPROGRESSBOX",
                               "UPDATEPROGRESSBOX",
                               "DESTROYPROGRESSBOX",
                               "QZPROGRESSDLG",
                               "GETMAINWINDOW",
                               "ENABLEMODELESSDIALOGS",
                               "ENUMWINDOWFUNC",
                               "ADJUSTPROGRESSSCALING",
                               "DISPLAYCANCELPROGRESS",
                               "INITPROGRESS",
                               "SHUTDOWNPROGRESS",
                               "SETPROGRESSCOLOR",
                               "SETPROGRESSTEXTSIZE"};
  for (int ordinal = 1; ordinal <= 15; ++ordinal) {
    FARPROC byOrdinal = GetProcAddress(progress, MAKEINTRESOURCE(ordinal));
    EXPECT_TRUE(byOrdinal) << ordinal;
    EXPECT_EQ(byOrdinal, GetProcAddress(percio, names[ordinal - 1])) << ordinal;
  }
  // The names the library looks itself up by.
  EXPECT_EQ(GetProcAddress(percio, "QZProgressDlg"), GetProcAddress(percio, MAKEINTRESOURCE(6)));
  EXPECT_EQ(GetProcAddress(percio, "EnumWindowFunc"), GetProcAddress(percio, MAKEINTRESOURCE(9)));
  // Two loads need two releases, even though both gave the same handle.
  FreeLibrary(percio);
  FreeLibrary(progress);
}

TEST_F(ModuleTest, VersionIsThatOfThePercioFile) {
  char text[256];
  // Filled with non-zero bytes, so the string ends properly only if the call writes the
  // terminator.
  std::memset(text, 'x', sizeof text);
  WORD length = 0;
  // The major version is in the high word and the minor in the low: 0.51 gives 51.
  EXPECT_EQ(IDENTIFYDLLVERSION(text, &length), 51u);
  std::string s = text;
  EXPECT_EQ(s.rfind("DLL version 0.51b (", 0), 0u) << s;
  EXPECT_GT(s.size(), std::strlen("DLL version 0.51b ()")) << "the language is named";
  EXPECT_EQ(s.back(), ')');
  // The reported length leaves out the terminator.
  EXPECT_EQ(length, s.size());
  // Without a destination the version word still comes: the program's
  // start-up check (major 0, minor at least 6) asks that way.
  HINSTANCE module = LoadLibrary("progress.dll");
  auto identify =
      reinterpret_cast<DWORD (*)(LPSTR, WORD*)>(GetProcAddress(module, MAKEINTRESOURCE(2)));
  ASSERT_TRUE(identify);
  DWORD version = identify(nullptr, nullptr);
  EXPECT_EQ(HIWORD(version), 0);
  EXPECT_GE(LOWORD(version), 6);
  FreeLibrary(module);
}

TEST_F(ModuleTest, StatelessCallsAnswerOneAnyNumberOfTimes) {
  // Shutdown comes before any start on purpose: the calls need no pairing and no order.
  EXPECT_EQ(SHUTDOWNPROGRESS(0), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(INITPROGRESS(WORD(i)), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SHUTDOWNPROGRESS(WORD(i)), 1);
  auto wep = reinterpret_cast<int (*)(int)>(GetProcAddress(GetModuleHandle("PERCIO"), "WEP"));
  ASSERT_TRUE(wep);
  EXPECT_EQ(wep(WEP_FREE_DLL), 1);
}

TEST_F(ModuleTest, MainWindowFollowsParentsAndOwners) {
  HWND popup = CreateWindow("ProgressTestWindow", "popup", WS_POPUP, 0, 0, 50, 50, owner, HMENU(),
                            HINSTANCE(), nullptr);
  // The path from the child leads to its parent, the popup, and from there to the popup's owner.
  HWND child = CreateWindow("ProgressTestWindow", "child", WS_CHILD, 0, 0, 10, 10, popup,
                            HMENU(WORD(1)), HINSTANCE(), nullptr);
  EXPECT_EQ(GETMAINWINDOW(child), owner);
  EXPECT_EQ(GETMAINWINDOW(popup), owner);
  EXPECT_EQ(GETMAINWINDOW(owner), owner);
  EXPECT_EQ(GETMAINWINDOW(HWND()), HWND());
}

TEST_F(ModuleTest, DialogProcedureRefusesANullWindow) {
  // The null window is rejected before the command is looked at, so IDCANCEL has no effect.
  EXPECT_EQ(QZPROGRESSDLG(HWND(), WM_COMMAND, IDCANCEL, 0), -1);
  EXPECT_EQ(boxes(),
            std::vector<std::string>{"Internal Error: Bad parameter(s) passed to QZProgressDlg"});
}

}  // namespace
