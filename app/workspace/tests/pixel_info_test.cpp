// The pixel information: the average over the cursor window, the status
// texts by depth and calibration, and fixed-point numbers.
#include "workspace_fixture.h"

#include <pixor.h>

#include <cstring>

namespace {

// A processing DIB of that depth: grey or coloured table, pixels unread.
HGLOBAL NewRgbDib(int bits, bool grey) {
  const int n = bits <= 8 ? 1 << bits : 0;
  const DWORD stride = DWORD((8 * bits + 31) / 32 * 4);
  HGLOBAL h = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + DWORD(n) * 4 + stride * 8);
  auto* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = 8;
  bi->biHeight = 8;
  bi->biPlanes = 1;
  bi->biBitCount = WORD(bits);
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(bi) + bi->biSize);
  for (int i = 0; i < n; ++i) {
    const BYTE g = BYTE(i * 255 / (n - 1));
    table[i] = grey ? RGBQUAD{g, g, g, 0} : RGBQUAD{BYTE(255 - g), g, BYTE(g / 2), 0};
  }
  GlobalUnlock(h);
  return h;
}

class PixelInfoTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    ResetSettings();
    CursorWindowHalfSize = 0;
  }
  void TearDown() override {
    CursorWindowHalfSize = 0;
    ResetSettings();
    WorkspaceTest::TearDown();
  }

  // An image window whose display DIB holds v(x, y) over a palette, by
  // default that of the processing DIB.
  HWND Image(int width, int height, std::function<int(int, int)> v, HPALETTE pal = HPALETTE(),
             int entries = 256, HGLOBAL rgb = HGLOBAL()) {
    HWND w = NewImageWindow();
    LPIMAGEPRIVDATA p = LockImageRecord(w);
    p->hdib = NewValueDib(width, height, entries, v);
    p->hbi = rgb ? rgb : NewRgbDib(8, true);
    p->hpal = pal ? pal : CREATEDIBPALETTE(p->hbi);
    p->width = short(width);
    p->height = short(height);
    UnlockImageRecord(w);
    return w;
  }

  struct Average {
    double intensity;
    int red, green, blue, inside;
  };
  static Average At(HWND w, int x, int y) {
    BYTE r = 0xEE, g = 0xEE, b = 0xEE;
    short inside = -5;
    const double v = AveragePixelWindow(w, x, y, &r, &g, &b, &inside);
    return Average{v, r, g, b, inside};
  }
};

TEST_F(PixelInfoTest, TheWindowAveragesTheSquareOrTheRoundSetOfPixels) {
  // 100 everywhere but at the corners of the 5 x 5 window around (4, 4).
  HWND w = Image(9, 9, [](int x, int y) {
    return (x == 2 || x == 6) && (y == 2 || y == 6) ? 200 : (x == 4 && y == 4 ? 40 : 100);
  });
  struct Case {
    short k, shape;
    double intensity;
  } const cases[] = {
      {0, 0, 40.0},
      {0, 1, 40.0},
      // The round 5 x 5 window leaves the four corners out: 21 pixels.
      {2, 1, (20 * 100.0 + 40.0) / 21},
      {2, 0, (20 * 100.0 + 40.0 + 4 * 200.0) / 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "k " << c.k << " shape " << c.shape);
    CursorWindowHalfSize = c.k;
    SetWordSetting(SettingCursorWindowShape, c.shape);
    const Average a = At(w, 4, 4);
    EXPECT_DOUBLE_EQ(a.intensity, c.intensity);
    const int mean = int(c.intensity + 0.5);
    EXPECT_EQ(a.red, mean);
    EXPECT_EQ(a.green, mean);
    EXPECT_EQ(a.blue, mean);
    EXPECT_EQ(a.inside, 1);
  }
}

TEST_F(PixelInfoTest, AtTheEdgeOnlyThePartInsideCountsAndBeyondItNothing) {
  // Column 0 holds 10 and 11 in turn, so the corner's 2 x 2 part averages
  // 10.5, which rounds up; the rest of the image is 50.
  HWND w = Image(6, 6, [](int x, int y) { return x == 0 ? 10 + y % 2 : x == 1 ? 10 + y % 2 : 50; });
  CursorWindowHalfSize = 1;
  SetWordSetting(SettingCursorWindowShape, 0);
  Average a = At(w, 0, 0);
  EXPECT_DOUBLE_EQ(a.intensity, 10.5);
  EXPECT_EQ(a.red, 11) << "the mean is rounded half up";
  // Just outside the left edge the window still reaches column 0.
  a = At(w, -1, 2);
  EXPECT_EQ(a.inside, 1);
  EXPECT_NEAR(a.intensity, (11 + 10 + 11) / 3.0, 1e-9);
  // Two pixels out nothing of the window is inside.
  a = At(w, -2, 2);
  EXPECT_EQ(a.inside, 0);
  EXPECT_DOUBLE_EQ(a.intensity, 0.0);
  EXPECT_EQ(a.red + a.green + a.blue, 0);
}

TEST_F(PixelInfoTest, ColoursAreWrittenOnlyWhenAllThreeAreAsked) {
  HWND w = Image(4, 4, [](int, int) { return 70; });
  BYTE red = 0xEE, blue = 0xEE;
  short inside = 0;
  EXPECT_DOUBLE_EQ(AveragePixelWindow(w, 1, 1, &red, nullptr, &blue, &inside), 70.0);
  EXPECT_EQ(red, 0xEE);
  EXPECT_EQ(blue, 0xEE);
  EXPECT_EQ(inside, 1);
  EXPECT_DOUBLE_EQ(AveragePixelWindow(w, 1, 1, nullptr, nullptr, nullptr, nullptr), 70.0);
}

// A display table shorter than the pixel values: the values past it count
// as black instead of reading entries that were never fetched.
TEST_F(PixelInfoTest, PixelValuesPastAShortTableCountAsBlack) {
  HWND w = Image(4, 4, [](int x, int) { return x < 2 ? 8 : 200; }, HPALETTE(), 16);
  CursorWindowHalfSize = 0;
  Average a = At(w, 0, 0);
  EXPECT_EQ(a.red, 8);
  a = At(w, 3, 0);
  EXPECT_EQ(a.inside, 1);
  EXPECT_EQ(a.red, 0);
  EXPECT_EQ(a.green, 0);
  EXPECT_DOUBLE_EQ(a.intensity, 0.0);
}

TEST_F(PixelInfoTest, LockFailuresAreSaidAndLeaveNothingLocked) {
  HWND other = NewFrame();
  ExpectBoxes(1, [&] { EXPECT_DOUBLE_EQ(At(other, 0, 0).intensity, 0.0); });
  EXPECT_EQ(boxes.back().text, Internal("Can't lock active window structure"));
  HWND w = NewImageWindow();
  ExpectBoxes(1, [&] { EXPECT_DOUBLE_EQ(At(w, 0, 0).intensity, 0.0); });
  EXPECT_EQ(boxes.back().text, "Can't lock memory") << "a record without a display DIB";
  EXPECT_EQ(HeldLocks(), 0);
}

TEST_F(PixelInfoTest, TheTextFollowsDepthCalibrationAndTheUncalibratedSetting) {
  struct Case {
    const char* what;
    int bits;
    bool grey;
    bool spatial, intensity, uncal;
    POINT client;
    const char* text;
  } const cases[] = {
      {"8-bit grey", 8, true, false, false, false, {3, 4},
       "Uncal. X: 003   Y: 003   Uncal. Inten: 100   "},
      {"8-bit colour", 8, false, false, false, false, {3, 4},
       "Uncal. X: 003   Y: 003   Inten R: 100   G: 155   B: 050   "},
      {"24-bit", 24, false, false, false, false, {3, 4},
       "24 Bits/Pixel, RGB: (100,155,50)  Loc: (3.000,3.000) [3,3]"},
      {"4-bit", 4, false, false, false, false, {3, 4}, "Uncal. X: 003   Y: 003   "},
      {"1-bit", 1, true, false, false, false, {3, 4}, "Uncal. X: 003   Y: 003   "},
      {"spatial", 8, true, true, false, false, {3, 4},
       "Cal. X: 0007.000   Y: -0001.500   Uncal. Inten: 100   "},
      {"spatial, uncalibrated shown", 8, true, true, false, true, {3, 4},
       "Uncal. X: 003   Y: 003   Cal. X: 0007.000   Y: -0001.500   Uncal. Inten: 100   "},
      {"intensity", 8, true, false, true, false, {3, 4},
       "Uncal. X: 003   Y: 003   Cal. Inten: 0050.250   "},
      {"intensity, uncalibrated shown", 8, true, false, true, true, {3, 4},
       "Uncal. X: 003   Y: 003   Uncal. Inten: 100   Cal. Inten: 0050.250   "},
      {"colour, intensity", 8, false, false, true, false, {3, 4},
       "Uncal. X: 003   Y: 003   Inten R: 100   G: 155   B: 050   "},
      {"outside", 8, true, false, false, false, {20, 4},
       "Cursor location (X: 020  Y: 003) is outside of the image (Image dimensions: 8 x 8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSettings();
    SetWordSetting(SettingDisplayUnCal, c.uncal);
    // Each window owns its palette: grey, or entry i = (i, 255 - i, i / 2).
    HPALETTE pal = c.grey ? HPALETTE() : NewPalette();
    HWND w = Image(8, 8, [](int, int) { return 100; }, pal, 256, NewRgbDib(c.bits, c.grey));
    LPIMAGEPRIVDATA p = LockImageRecord(w);
    CalibrationData& cal = p->calibration;
    cal.spatialFlag = c.spatial;
    const double m[6] = {2, 0, 1, 0, -0.5, 0};
    std::memcpy(cal.matrix, m, sizeof m);
    cal.intensityFlag = c.intensity;
    for (int i = 0; i < 256; ++i) cal.intensityTable[i] = i / 2.0 + 0.25;
    UnlockImageRecord(w);
    szStatusText[0] = '\0';
    ShowPixelInfo(w, c.client);
    EXPECT_STREQ(szStatusText, c.text);
    DestroyImageRecord(w);
    DestroyWindow(w);
  }
  EXPECT_EQ(HeldLocks(), 0);
}

TEST_F(PixelInfoTest, AnUnreadableImageSaysSoAndOtherWindowsAreLeftAlone) {
  HWND w = Image(4, 4, [](int, int) { return 1; });
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  GlobalFree(p->hbi);
  p->hbi = HGLOBAL();
  UnlockImageRecord(w);
  // The image library says what it found; the bar says what it means.
  ExpectBoxes(1, [&] { ShowPixelInfo(w, POINT{1, 1}); });
  EXPECT_STREQ(szStatusText, "Unable to access image information.");
  SetStatusText("kept");
  ShowPixelInfo(NewFrame(), POINT{1, 1});
  EXPECT_STREQ(szStatusText, "kept");
  EXPECT_EQ(HeldLocks(), 0);
}

TEST(FormatFixedPoint, FourIntegerDigitsAndThreeRoundedDecimals) {
  struct Case {
    double value;
    const char* text;
  } const cases[] = {
      {12.3456, "0012.346"}, {-0.5, "-0000.500"}, {2.9996, "0003.000"},
      {-2.9996, "-0003.000"}, {0.0, "0000.000"},  {12345.5, "12345.500"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    EXPECT_STREQ(FormatFixedPoint(c.value, buffer), c.text) << c.value;
  }
}

}  // namespace
