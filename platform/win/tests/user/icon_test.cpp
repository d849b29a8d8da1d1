// Icons: the system's own, a module's, CreateIcon, and DrawIcon's pixels.
#include "user_fixture.h"

#include "user/cursor_icon.h"

#include <cstdlib>
#include <set>

namespace {

using usertest::TestInstance;
using usertest::UserTest;

constexpr COLORREF kGreen = RGB(0, 255, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// A 24-bit memory DC filled with one colour.
class Canvas {
 public:
  // A new memory DC holds a 1 x 1 monochrome bitmap, so the 24-bit one has to be selected before
  // anything is painted. With 24 bits the colours read back exactly, and the fill replaces the
  // bitmap's undefined initial content.
  Canvas(int w, int h, COLORREF fill) : dc_(CreateCompatibleDC(HDC())) {
    bm_ = CreateBitmap(w, h, 1, 24, nullptr);
    old_ = SelectObject(dc_, bm_);
    HBRUSH b = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while selected, so the old one goes back first and the DC is
    // deleted last.
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bm_;
  HGDIOBJ old_;
};

class IconTest : public UserTest {};

TEST_F(IconTest, EverySystemIconLoadsAndDrawsSomething) {
  const LPCSTR ids[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
  std::set<WORD> seen;
  for (LPCSTR id : ids) {
    SCOPED_TRACE(WORD(reinterpret_cast<uintptr_t>(id)));
    HICON icon = LoadIcon(HINSTANCE(), id);
    ASSERT_TRUE(icon);
    // Loading again returns the same handle rather than a copy.
    EXPECT_EQ(LoadIcon(HINSTANCE(), id), icon);
    const w16::user::CursorIcon* o = w16::user::System().icons.Find(icon);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->cursor);
    EXPECT_EQ(o->width, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(o->height, GetSystemMetrics(SM_CYICON));
    seen.insert(WORD(icon));
    // Drawn on two backgrounds, the icon's own pixels are the same on both
    // and some of the background shows through.
    Canvas a(32, 32, kGreen), b(32, 32, RGB(255, 0, 255));
    ASSERT_TRUE(DrawIcon(a.dc(), 0, 0, icon));
    ASSERT_TRUE(DrawIcon(b.dc(), 0, 0, icon));
    // A pixel equal on both canvases came from the icon; one still green on a was left to the
    // background. Both counts are out of 32 x 32 = 1024.
    int same = 0, through = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        if (a.at(x, y) == b.at(x, y)) ++same;
        if (a.at(x, y) == kGreen) ++through;
      }
    EXPECT_GT(same, 200);
    EXPECT_GT(through, 20);
    // A system icon cannot be destroyed by a program.
    EXPECT_FALSE(DestroyIcon(icon));
  }
  // The set drops duplicates, so equal sizes mean that each id gave a different icon.
  EXPECT_EQ(seen.size(), std::size(ids));
  // Icons and cursors with the same number are different objects.
  EXPECT_NE(LoadIcon(HINSTANCE(), IDI_APPLICATION), LoadCursor(HINSTANCE(), IDC_ARROW));
}

TEST_F(IconTest, DrawIconAndsTheMaskThenXorsTheImage) {
  // 16 x 1, four bits: pixel 0 red opaque, 1 black opaque, 2 inverted
  // (white through the mask), 3 transparent.
  const BYTE andBits[] = {0x3F, 0xFF};
  // At four bits a pixel, sixteen pixels take eight bytes; the one-bit mask above takes two.
  const BYTE xorBits[] = {0x90, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  HICON icon = CreateIcon(TestInstance(), 16, 1, 1, 4, andBits, xorBits);
  ASSERT_TRUE(icon);
  Canvas c(20, 3, kGreen);
  // Drawn at (2, 1), so icon pixel n lands at x = 2 + n. Column 1 and rows 0 and 2 lie outside the
  // icon and must stay green.
  ASSERT_TRUE(DrawIcon(c.dc(), 2, 1, icon));
  EXPECT_EQ(c.at(1, 1), kGreen);
  EXPECT_EQ(c.at(2, 1), kRed);
  EXPECT_EQ(c.at(3, 1), kBlack);
  EXPECT_EQ(c.at(4, 1), RGB(255, 0, 255));  // green inverted
  EXPECT_EQ(c.at(5, 1), kGreen);
  EXPECT_EQ(c.at(2, 0), kGreen);
  EXPECT_EQ(c.at(2, 2), kGreen);
  EXPECT_TRUE(DestroyIcon(icon));
  // The handle is dead after DestroyIcon, and drawing with it fails.
  EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, icon));
}

TEST_F(IconTest, DrawIconHonoursTheWindowOrigin) {
  HICON icon = LoadIcon(HINSTANCE(), IDI_HAND);
  Canvas a(64, 64, kGreen), b(64, 64, kGreen);
  // A device position is the logical one minus the origin: 0 - (-10) = 10 and 0 - (-20) = 20, the
  // spot where a is drawn.
  SetWindowOrg(b.dc(), -10, -20);
  ASSERT_TRUE(DrawIcon(a.dc(), 10, 20, icon));
  ASSERT_TRUE(DrawIcon(b.dc(), 0, 0, icon));
  // GetPixel takes logical coordinates too, so the origin is reset before the canvases are
  // compared.
  SetWindowOrg(b.dc(), 0, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
}

TEST_F(IconTest, BadHandlesFail) {
  Canvas c(4, 4, kGreen);
  HWND w = Frame(0, 0, 100, 100);
  EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, HICON()));
  EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, HICON(WORD(0x6543))));
  EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, HICON(WORD(w))));  // a window is not an icon
  EXPECT_FALSE(DrawIcon(HDC(), 0, 0, LoadIcon(HINSTANCE(), IDI_HAND)));
  // A failed DestroyIcon must leave the window behind that handle alive, which the next line
  // checks.
  EXPECT_FALSE(DestroyIcon(HICON(WORD(w))));
  EXPECT_TRUE(IsWindow(w));
  // Four planes of one bit are refused, and so are three bits a pixel on the next line.
  EXPECT_FALSE(CreateIcon(TestInstance(), 16, 1, 4, 1, "\0\0", "\0\0\0\0\0\0\0\0"));
  EXPECT_FALSE(CreateIcon(TestInstance(), 16, 1, 1, 3, "\0\0", "\0\0\0\0\0\0\0\0"));
  EXPECT_FALSE(LoadIcon(HINSTANCE(), MAKEINTRESOURCE(1)));
}

class ModuleIconTest : public IconTest {
 protected:
  void SetUp() override {
    IconTest::SetUp();
    // Has to be set before LoadLibrary, which looks for the module there.
    setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
    module_ = LoadLibrary("ICONPROBE");
    // A 16-bit LoadLibrary reports failure as a value below 32, so such a handle is an error code.
    ASSERT_GE(WORD(module_), 32);
  }
  void TearDown() override {
    // Skips a module that failed to load, and one that a test has already freed and set to null.
    if (WORD(module_) >= 32) FreeLibrary(module_);
    IconTest::TearDown();
  }
  HINSTANCE module_;
};

TEST_F(ModuleIconTest, TheThirtyTwoPixelImageIsChosenAndDrawn) {
  HICON icon = LoadIcon(module_, "probe");  // names compare without case
  ASSERT_TRUE(icon);
  EXPECT_EQ(LoadIcon(module_, "PROBE"), icon);
  Canvas c(34, 34, kGreen);
  // At (1, 1) a 32-pixel icon covers 1 to 32, leaving a one-pixel green border on the 34-pixel
  // canvas. Blue at (32, 32) is therefore the icon's last pixel, which shows that the 32-pixel
  // image was used.
  ASSERT_TRUE(DrawIcon(c.dc(), 1, 1, icon));
  EXPECT_EQ(c.at(0, 0), kGreen);
  EXPECT_EQ(c.at(1, 1), kRed);
  EXPECT_EQ(c.at(16, 32), kRed);
  EXPECT_EQ(c.at(17, 32), kGreen);
  EXPECT_EQ(c.at(17, 1), kGreen);
  EXPECT_EQ(c.at(32, 32), kBlue);
  EXPECT_EQ(c.at(33, 33), kGreen);
}

TEST_F(ModuleIconTest, ModuleIconsGoWithTheModuleButDestroyedOnesAreRemade) {
  HICON icon = LoadIcon(module_, "Probe");
  const BYTE planes[8] = {};
  HICON made = CreateIcon(module_, 16, 1, 1, 4, planes, planes);
  ASSERT_TRUE(icon);
  ASSERT_TRUE(made);
  // Unlike a system icon, a module's icon can be destroyed; the next LoadIcon makes it anew.
  EXPECT_TRUE(DestroyIcon(icon));
  HICON again = LoadIcon(module_, "Probe");
  ASSERT_TRUE(again);
  FreeLibrary(module_);
  // Keeps TearDown from freeing the module a second time.
  module_ = HINSTANCE();
  Canvas c(4, 4, kGreen);
  // Freeing the module takes both its loaded icon and the one created under its instance; the
  // system's icon below still draws.
  EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, again));
  EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, made));
  EXPECT_TRUE(DrawIcon(c.dc(), 0, 0, LoadIcon(HINSTANCE(), IDI_HAND)));
}

}  // namespace
