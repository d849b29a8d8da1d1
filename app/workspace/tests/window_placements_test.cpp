// Window placements kept in the settings and given back.
#include "workspace_fixture.h"

namespace {

// Each test starts from reset settings and a data window at 30, 40 sized 200 by 120, numbers the
// tests compare against directly.
class WindowPlacementsTest : public WorkspaceTest {
 protected:
  // The base set-up must come first because it registers the "TestFrame" class that both windows
  // are created from.
  void SetUp() override {
    WorkspaceTest::SetUp();
    ResetSettings();
    hWndFrame = NewFrame("Frame");
    hWndDW = CreateWindow("TestFrame", "Data", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 200, 120,
                          HWND(), HMENU(), hInst, nullptr);
  }
  void TearDown() override {
    DestroyWindow(hWndDW);
    hWndDW = HWND();
    ResetSettings();
    WorkspaceTest::TearDown();
  }
  // Reads a placement as six consecutive words: present flag, left, top, width, height and show
  // state.
  static std::vector<short> Settings(int first) {
    std::vector<short> v;
    for (int i = 0; i < 6; ++i) v.push_back(GetWordSetting(first + i));
    return v;
  }
  // Writes the same six words; v must hold at least six values, as the index is not checked.
  static void SetSettings(int first, std::vector<short> v) {
    for (int i = 0; i < 6; ++i) SetWordSetting(first + i, v[size_t(i)]);
  }
};

TEST_F(WindowPlacementsTest, APlacementIsTheNormalRectangleAndTheState) {
  const int dw = SettingDataWorksheetPresent;
  struct Case {
    const char* what;
    int show;
    LONG extraStyle;
    short state;
  } const cases[] = {
      {"normal", SW_SHOWNORMAL, 0, 1},
      {"maximised", SW_SHOWMAXIMIZED, 0, 3},
      {"minimised", SW_SHOWMINIMIZED, 0, 2},
      {"both bits keep the old state", SW_SHOWNORMAL, WS_MINIMIZE | WS_MAXIMIZE, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to normal first, so that MoveWindow sets the normal rectangle and not that of an icon
    // or a maximised window left by the previous case.
    ShowWindow(hWndDW, SW_SHOWNORMAL);
    MoveWindow(hWndDW, 30, 40, 200, 120, TRUE);
    ShowWindow(hWndDW, c.show);
    if (c.extraStyle)
      SetWindowLong(hWndDW, GWL_STYLE, GetWindowLong(hWndDW, GWL_STYLE) | c.extraStyle);
    // The 7 is a marker no show state here uses: the first three cases must overwrite it with 1, 3
    // or 2, while the last must leave it alone.
    SetWordSetting(dw + 5, 7);
    CaptureWindowPlacement(hWndDW, dw);
    // The rectangle stays 30, 40, 200, 120 even when maximised or minimised, since the normal
    // place is what gets stored.
    EXPECT_EQ(Settings(dw), (std::vector<short>{1, 30, 40, 200, 120, c.state}));
    if (c.extraStyle)
      SetWindowLong(hWndDW, GWL_STYLE, GetWindowLong(hWndDW, GWL_STYLE) & ~c.extraStyle);
  }
  // The flag was 1 after the loop, so reading 0 proves that the capture cleared it.
  ShowWindow(hWndDW, SW_HIDE);
  CaptureWindowPlacement(hWndDW, dw);
  EXPECT_EQ(GetWordSetting(dw), 0) << "a hidden window is not present";
  CaptureWindowPlacement(HWND(), SettingStatsPresent);
  EXPECT_EQ(GetWordSetting(SettingStatsPresent), 0);
}

TEST_F(WindowPlacementsTest, PlacementsComeBackOnlyWhenSessionsAreRestoredAndWhole) {
  const int dw = SettingDataWorksheetPresent;
  auto rect = [&] {
    RECT r;
    GetWindowRect(hWndDW, &r);
    return std::vector<int>{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
  };
  // Differs from the window's own rectangle in all four numbers, so a restore that wrongly ran
  // would show.
  SetSettings(dw, {1, 300, 200, 250, 150, 1});
  SetWordSetting(SettingRestoreSession, 0);
  RestoreWindowPlacements();
  EXPECT_EQ(rect(), (std::vector<int>{30, 40, 200, 120})) << "sessions are not restored";
  SetWordSetting(SettingRestoreSession, 1);
  RestoreWindowPlacements();
  EXPECT_EQ(rect(), (std::vector<int>{300, 200, 250, 150}));
  struct Bad {
    const char* what;
    std::vector<short> values;
  } const bad[] = {
      {"a value never set", {1, -32768, 10, 100, 100, 1}},
      {"no width", {1, 10, 10, 0, 100, 1}},
      {"a negative height", {1, 10, 10, 100, -5, 1}},
  };
  // Each row spoils one rectangle value and keeps flag and state at 1, so a refusal can only be
  // due to that value.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    RestoreWindowPlacements();
    SetSettings(dw, b.values);
    RestoreWindowPlacements();
    EXPECT_EQ(rect(), (std::vector<int>{300, 200, 250, 150}));
  }
  // State 9 is outside 1 to 3, yet the rectangle is still applied.
  SetSettings(dw, {1, 50, 60, 200, 100, 9});
  RestoreWindowPlacements();
  EXPECT_EQ(rect(), (std::vector<int>{50, 60, 200, 100}));
  EXPECT_FALSE(IsIconic(hWndDW) || IsZoomed(hWndDW)) << "an unknown state shows it normally";
  // The flag of 0 outweighs the stored state of 1.
  SetSettings(dw, {0, 50, 60, 200, 100, 1});
  RestoreWindowPlacements();
  EXPECT_TRUE(IsIconic(hWndDW)) << "a worksheet that was not shown is minimised";
}

TEST_F(WindowPlacementsTest, AnIconGetsItsRectangleAsTheNormalPlace) {
  const int dw = SettingDataWorksheetPresent;
  SetWordSetting(SettingRestoreSession, 1);
  struct Case {
    const char* what;
    short state;
    bool iconicAfter;
  } const cases[] = {{"stays an icon", 2, true}, {"shown normally", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every pass starts from an icon, including the second, which follows a window shown normally.
    ShowWindow(hWndDW, SW_MINIMIZE);
    RECT icon;
    GetWindowRect(hWndDW, &icon);
    SetSettings(dw, {1, 300, 200, 250, 150, c.state});
    RestoreWindowPlacements();
    EXPECT_EQ(IsIconic(hWndDW) != 0, c.iconicAfter);
    RECT now;
    GetWindowRect(hWndDW, &now);
    if (c.iconicAfter) {
      // The icon is not stretched to the stored size.
      EXPECT_EQ(now.right - now.left, icon.right - icon.left);
      EXPECT_EQ(now.bottom - now.top, icon.bottom - icon.top);
      // An icon's window rectangle hides its normal place, so it is restored before the comparison
      // both cases share.
      ShowWindow(hWndDW, SW_RESTORE);
      GetWindowRect(hWndDW, &now);
    }
    EXPECT_EQ((std::vector<int>{int(now.left), int(now.top), int(now.right - now.left),
                                int(now.bottom - now.top)}),
              (std::vector<int>{300, 200, 250, 150}));
  }
}

}  // namespace
