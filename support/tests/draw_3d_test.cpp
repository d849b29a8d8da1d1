// Frames, panels and mask bitmaps by their pixels on a memory DC, in each
// display style.
#include "window_fixture.h"

#include <string>

// Fontconfig keeps a few bytes of its parsed configuration unreachable for
// the life of the process; that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kBlue = RGB(0, 0, 255),
                   kRed = RGB(255, 0, 0), kGrey = RGB(192, 192, 192), kShadow = RGB(128, 128, 128);
// The frame covers 18 by 11 pixels and leaves a margin inside the 32 by 24 bitmap, so that a line
// drawn too far shows up. In styles 3 and 4 the last column and row touched are R - 1 and B - 1;
// style 2 also uses R and B for its shadow.
constexpr int L = 2, T = 3, R = 20, B = 14;

// Draws on a bitmap filled with blue, a colour not expected from any frame or panel, so a blue
// pixel means that nothing was painted there.
class Draw3d : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    HDC screen = GetDC(HWND());
    dc = CreateCompatibleDC(screen);
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and one compatible
    // with it would have no colours.
    bitmap = CreateCompatibleBitmap(screen, 32, 24);
    ReleaseDC(HWND(), screen);
    old = SelectObject(dc, bitmap);
    Clear();
  }
  void TearDown() override {
    // A bitmap cannot be deleted properly while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    WindowTest::TearDown();
  }
  void Clear() {
    RECT all = {0, 0, 32, 24};
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc, &all, blue);
    DeleteObject(blue);
  }
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  void Expect(std::initializer_list<Pixel> pixels) {
    for (const Pixel& p : pixels)
      EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }

  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST_F(Draw3d, SunkenFramesInEachStyle) {
  QZSetDisplayStyle(1);
  QZDrawSunkenFrame(dc, L, T, R, B);
  // Style 1 draws no frame at all.
  Expect({{L, T, kBlue}, {R - 1, B - 1, kBlue}, {R, B - 1, kBlue}});

  Clear();
  QZSetDisplayStyle(2);
  QZDrawSunkenFrame(dc, L, T, R, B);
  // Style 2 is a black outline with a shadow set off by two pixels: the shadow column x = 20
  // starts at y = 5, and the shadow row y = 14 starts at x = 4.
  Expect({{L, T, kBlack},
          {L, B - 1, kBlack},
          {R - 1, T, kBlack},
          {R, T, kBlue},
          {R, T + 1, kBlue},
          {R, T + 2, kBlack},
          {R, B - 1, kBlack},
          {R, B, kBlack},
          {L + 1, B, kBlue},
          {L + 2, B, kBlack},
          {R - 1, T + 1, kBlack},
          {L + 1, B - 1, kBlack},
          {L + 1, T + 1, kBlue}});

  for (int style : {3, 4}) {
    SCOPED_TRACE(style);
    COLORREF dark = style == 3 ? kBlack : GetSysColor(COLOR_BTNSHADOW);
    Clear();
    QZSetDisplayStyle(style);
    QZDrawSunkenFrame(dc, L, T, R, B);
    // Top and left are dark, bottom and right white. The two corners where dark would meet white,
    // (2, 13) and (19, 3), are left unpainted.
    Expect({{L, T, dark},
            {L, B - 2, dark},
            {L, B - 1, kBlue},
            {R - 2, T, dark},
            {R - 1, T, kBlue},
            {R - 1, T + 1, kWhite},
            {R - 1, B - 1, kWhite},
            {L + 1, B - 1, kWhite},
            {L, B - 1, kBlue},
            {R, T + 2, kBlue},
            {L + 1, T + 1, kBlue}});
  }
}

TEST_F(Draw3d, RaisedFramesInEachStyle) {
  QZSetDisplayStyle(2);
  QZDrawRaisedFrame(dc, L, T, R, B);
  Expect({{R - 1, T, kBlack},
          {R - 1, B - 1, kBlack},
          {L, B - 1, kBlack},
          {R, T + 2, kBlack},
          {L + 2, B, kBlack},
          {L, T, kBlack},
          {L, B - 2, kBlack},
          {L + 1, T + 1, kBlue}});

  for (int style : {3, 4}) {
    SCOPED_TRACE(style);
    COLORREF dark = style == 3 ? kBlack : GetSysColor(COLOR_BTNSHADOW);
    Clear();
    QZSetDisplayStyle(style);
    QZDrawRaisedFrame(dc, L, T, R, B);
    // Dark and white change sides compared with the sunken frame, and the same two corners stay
    // unpainted.
    Expect({{R - 1, T + 1, dark},
            {R - 1, B - 1, dark},
            {L + 1, B - 1, dark},
            {L, B - 1, kBlue},
            {R - 1, T, kBlue},
            {L, B - 2, kWhite},
            {L, T, kWhite},
            {R - 2, T, kWhite},
            {R, T + 2, kBlue}});
  }
}

TEST_F(Draw3d, FramesLeaveTheDcsPenAsItWas) {
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ before = SelectObject(dc, red);
  for (int style = 1; style <= 4; ++style) {
    QZSetDisplayStyle(style);
    QZDrawSunkenFrame(dc, L, T, R, B);
    QZDrawRaisedFrame(dc, L, T, R, B);
    // SelectObject returns the object it replaces, so this gives red only if both frames put the
    // pen back.
    EXPECT_EQ(SelectObject(dc, red), HGDIOBJ(red)) << style;
  }
  SelectObject(dc, before);
  DeleteObject(red);
}

TEST_F(Draw3d, PanelsFillTheirFaceUnlessOnlyAFormatIsGiven) {
  QZSetDisplayStyle(3);
  EXPECT_EQ(QZDrawSunkenPanel(dc, L, T, R, B, nullptr, 0), 0);
  Expect({{L + 5, T + 5, kGrey}, {L, T, kBlack}, {R - 1, B - 1, kWhite}});

  Clear();
  QZSetDisplayStyle(4);
  QZDrawRaisedPanel(dc, L, T, R, B, nullptr, 0);
  Expect({{L + 5, T + 5, GetSysColor(COLOR_BTNFACE)}, {L, T, kWhite}});

  Clear();
  // No text but a format: the edges are drawn and the face is left alone. With neither, as above,
  // or with a text, as below, the face is filled.
  EXPECT_EQ(QZDrawSunkenPanel(dc, L, T, R, B, nullptr, DT_CENTER), 0);
  Expect({{L + 5, T + 5, kBlue}, {R - 1, B - 1, kWhite}});

  Clear();
  EXPECT_GT(QZDrawRaisedPanel(dc, 0, 0, 32, 24, "W", DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  EXPECT_EQ(GetPixel(dc, 3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Draw3d, TheStyleFollowsTheButtonColoursUntilOneIsSet) {
  // Equal face and shadow colours give the plain style 2, a white face with another shadow style
  // 3, and a grey face with a darker shadow style 4.
  struct Case {
    COLORREF face, shadow;
    int style;
  } cases[] = {
      {kGrey, kShadow, 4},
      {kWhite, kWhite, 2},
      {kWhite, kShadow, 3},
  };
  const int elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW};
  for (const Case& c : cases) {
    const COLORREF colours[] = {c.face, c.shadow};
    SetSysColors(2, elements, colours);
    EXPECT_EQ(QZDetectDisplayStyle(), c.style);
    EXPECT_EQ(QZSetDisplayStyle(0), c.style) << "0 detects";
  }
  EXPECT_EQ(QZSetDisplayStyle(1), 1);
  EXPECT_EQ(QZGetDisplayStyle(), 1) << "a style set stays";
}

TEST_F(Draw3d, TheMaskPaintsItsBlackPixelsInTheColourAndKeepsTheRest) {
  // 4 x 4: black, white, black, white in each row (rows are word-aligned).
  const BYTE bits[] = {0x50, 0, 0x50, 0, 0x50, 0, 0x50, 0};
  // The top bits of 0x50 are 0101 and a 0 bit is black, so columns 0 and 2 are to be painted.
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, bits);
  // GDI uses these two colours when it copies a monochrome bitmap to a colour DC, so unusual
  // values show whether they are put back.
  SetTextColor(dc, kWhite);
  SetBkColor(dc, kGrey);
  RECT r = {0, 0, 10, 10};  // centred: from (3, 3)
  QZDrawMaskBitmap(dc, &r, mask, kRed);
  // Centring gives (10 - 4) / 2 = 3, so the mask covers 3 to 6 both ways: columns 3 and 5 turn
  // red, and 2 and 7 lie outside.
  Expect({{3, 3, kRed},
          {4, 3, kBlue},
          {5, 6, kRed},
          {6, 6, kBlue},
          {2, 3, kBlue},
          {7, 3, kBlue},
          {3, 7, kBlue}});
  EXPECT_EQ(GetTextColor(dc), kWhite) << "the DC's colours are restored";
  EXPECT_EQ(GetBkColor(dc), kGrey);
  DeleteObject(mask);
}

}  // namespace
