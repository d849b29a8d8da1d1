// GDI palettes made from colour tables, their types, flags and comparison,
// and the system palette.
#include <gtest/gtest.h>

#include "pixor_fixture.h"

namespace {

using GdiPalTest = PixorTest;

// Flags default to 0, so a check that names only a colour also demands that no flag is set.
bool Same(const PALETTEENTRY& e, BYTE r, BYTE g, BYTE b, BYTE f = 0) {
  return e.peRed == r && e.peGreen == g && e.peBlue == b && e.peFlags == f;
}

TEST_F(GdiPalTest, TwentyFourBitHeaderGivesTheColourCube) {
  DibSpec s;
  s.bits = 24;
  // A bare header is enough, as a 24-bit DIB has no colour table to read.
  std::vector<BYTE> header = HeaderBytes(s);
  HPALETTE h = CREATEBIPALETTE(header.data());
  ASSERT_TRUE(h);
  std::vector<PALETTEENTRY> e = EntriesOf(h);
  ASSERT_EQ(e.size(), 256u);
  EXPECT_TRUE(Same(e[0], 0, 0, 0));
  // The index splits into two 3-bit parts for red and green, in steps of 32, and two top bits for
  // blue, in steps of 64. So 9 = 8 + 1 gives (32, 32, 0), and 255 gives 7 * 32 = 224 twice and 3 *
  // 64 = 192.
  EXPECT_TRUE(Same(e[9], 32, 32, 0));
  EXPECT_TRUE(Same(e[64], 0, 0, 64));
  EXPECT_TRUE(Same(e[255], 224, 224, 192));
  DeleteObject(HGDIOBJ(h));
}

TEST_F(GdiPalTest, PaletteFromAColourTableSwapsToRedGreenBlue) {
  DibSpec s;
  s.bits = 4;
  // The stated count decides the palette's size: 3 entries, not the 16 that 4 bits allow.
  s.clrUsed = 3;
  HGLOBAL dib = MakeDib(s);
  BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
  // Stored as blue 1, green 2, red 3. The 7 in the reserved byte must not turn up as palette
  // flags.
  p[40] = 1, p[41] = 2, p[42] = 3, p[43] = 7;
  GlobalUnlock(dib);
  HPALETTE h = CREATEDIBPALETTE(dib);
  ASSERT_TRUE(h);
  std::vector<PALETTEENTRY> e = EntriesOf(h);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(Same(e[0], 3, 2, 1)) << "flags are 0";
  EXPECT_TRUE(Same(e[2], 2, 2, 2));
  EXPECT_EQ(LockCount(dib), 0u);
  DeleteObject(HGDIOBJ(h));
  GlobalFree(dib);

  // The older 12-byte header, two 3-byte colours and one padded row of pixels.
  std::vector<BYTE> core(12 + 2 * 3 + 4, 0);
  // Sets the low bytes of size 12, width 1, height 1, planes 1 and bits 1; the high bytes are
  // already 0.
  core[0] = 12, core[4] = 1, core[6] = 1, core[8] = 1, core[10] = 1;
  core[12] = 10, core[13] = 20, core[14] = 30, core[15] = 40, core[16] = 50, core[17] = 60;
  HGLOBAL coreDib = BlockOf(core);
  h = CREATEDIBPALETTE(coreDib);
  ASSERT_TRUE(h);
  e = EntriesOf(h);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(Same(e[0], 30, 20, 10));
  EXPECT_TRUE(Same(e[1], 60, 50, 40)) << "3-byte entries";
  DeleteObject(HGDIOBJ(h));
  GlobalFree(coreDib);
}

TEST_F(GdiPalTest, NoPaletteWithoutATable) {
  DibSpec s;
  s.bits = 2;
  HGLOBAL two = MakeDib(s);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_FALSE(CREATEDIBPALETTE(two));
  EXPECT_FALSE(CREATEDIBPALETTE(HGLOBAL{}));
  EXPECT_FALSE(CREATEDIBPALETTE(empty));
  // A DIB without a usable table is refused quietly. Only the null header pointer below puts up a
  // box.
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(CREATEBIPALETTE(nullptr));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: An internal error has occurred.\n\n[gdipal.cpp("));
  GlobalFree(two);
  GlobalFree(empty);
}

TEST_F(GdiPalTest, PaletteTypesOfGdiPalettes) {
  std::vector<PALETTEENTRY> grey(256), colour(256), explicitColour(256), explicitGrey(256);
  for (int i = 0; i < 256; ++i) {
    BYTE g = BYTE(i);
    grey[i] = {g, g, g, 0};
    colour[i] = {g, g, g, 0};
    explicitColour[i] = {g, BYTE(i / 2), 0, PC_EXPLICIT};
    explicitGrey[i] = {g, g, g, PC_EXPLICIT};
  }
  // Entry 200 becomes (200, 200, 201), and this one step off grey changes the type from 0 to -4.
  colour[200].peBlue = 1;
  struct Case {
    std::vector<PALETTEENTRY>* entries;
    short type;
  };
  // The last case shows that grey wins: with PC_EXPLICIT on all entries a grey ramp is still 0,
  // and only a coloured one is -1.
  const Case cases[] = {{&grey, 0}, {&colour, -4}, {&explicitColour, -1}, {&explicitGrey, 0}};
  for (const Case& c : cases) {
    HPALETTE h = MakePalette(*c.entries);
    EXPECT_EQ(PALETTETYPE(h), c.type);
    DeleteObject(HGDIOBJ(h));
  }
  EXPECT_EQ(PALETTETYPE(HPALETTE{}), -2);
}

TEST_F(GdiPalTest, ScreenHasTwoHundredFiftySixEntries) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_TRUE(screen);
  EXPECT_EQ(PALENTRIESONDEVICE(screen), 256);
  DeleteDC(screen);
}

TEST_F(GdiPalTest, SystemPalettes) {
  EXPECT_FALSE(GETSYSTEMPALETTE(2));
  EXPECT_FALSE(LOGPALETTEFROMSYSTEMPALETTE(-1));
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Read straight from the screen, as the reference for both forms of the system palette.
  PALETTEENTRY system[256];
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 256u);
  DeleteDC(screen);

  HPALETTE h = GETSYSTEMPALETTE(1);
  ASSERT_TRUE(h);
  std::vector<PALETTEENTRY> e = EntriesOf(h);
  ASSERT_EQ(e.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(e[i].peRed, system[i].peRed) << i;
    ASSERT_EQ(e[i].peBlue, system[i].peBlue) << i;
  }
  DeleteObject(HGDIOBJ(h));

  HGLOBAL lp = LOGPALETTEFROMSYSTEMPALETTE(1);
  ASSERT_TRUE(lp);
  std::vector<BYTE> v = BytesOf(lp);
  // Two words, version and entry count, come before 256 entries of 4 bytes.
  ASSERT_EQ(v.size(), 4u + 1024);
  EXPECT_EQ(v[0] | (v[1] << 8), 0x300);
  EXPECT_EQ(v[2] | (v[3] << 8), 256);
  EXPECT_EQ(v[4 + 255 * 4], system[255].peRed);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(v[4 + i * 4 + 3], 0) << "flags cleared";
  GlobalFree(lp);

  lp = LOGPALETTEFROMSYSTEMPALETTE(0);
  v = BytesOf(lp);
  // With argument 0 the entry holds its own number in place of a screen colour, as seen at entry
  // 200.
  EXPECT_EQ(std::vector<BYTE>(v.begin() + 4 + 200 * 4, v.begin() + 4 + 201 * 4),
            (std::vector<BYTE>{200, 0, 0, 0}));
  GlobalFree(lp);
}

TEST_F(GdiPalTest, EntryCountsFlagsAndComparison) {
  HPALETTE a = MakePalette({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {1, 1, 1, 0}});
  // Differs from a in flags only, c in one blue value, and d is just the first entry of a, so the
  // count alone must tell it apart.
  HPALETTE b = MakePalette({{1, 2, 3, 5}, {4, 5, 6, 1}, {7, 8, 9, 0}, {1, 1, 1, 4}});
  HPALETTE c = MakePalette({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {1, 1, 2, 0}});
  HPALETTE d = MakePalette({{1, 2, 3, 0}});
  short err = 3;
  EXPECT_EQ(GDIPALNUMCOLORS(a, &err), 4);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(GDIPALNUMCOLORS(HPALETTE{}, &err), 0);
  EXPECT_EQ(err, 20);
  EXPECT_EQ(boxes().size(), 1u);

  EXPECT_TRUE(PALEQ(a, b)) << "flags are not compared";
  EXPECT_FALSE(PALEQ(a, c));
  EXPECT_FALSE(PALEQ(a, d));
  EXPECT_FALSE(PALEQ(a, HPALETTE{}));
  // The number is made up and no entries are set up behind it, so the match has to come from the
  // handles being equal.
  EXPECT_TRUE(PALEQ(HPALETTE(WORD(0x4321)), HPALETTE(WORD(0x4321)))) << "equal handles";

  // The arguments are first entry and count, so entries 1 and 2 change and 0 and 3 do not. The
  // result is the number changed.
  EXPECT_EQ(SETPALFLAGS(a, 1, 2, PC_RESERVED), 2);
  std::vector<PALETTEENTRY> e = EntriesOf(a);
  EXPECT_EQ(e[0].peFlags, 0);
  EXPECT_EQ(e[1].peFlags, PC_RESERVED);
  EXPECT_EQ(e[2].peFlags, PC_RESERVED);
  EXPECT_EQ(e[3].peFlags, 0);
  // A count of -1 runs to the end of the palette, here all 4.
  EXPECT_EQ(SETPALFLAGS(a, 0, -1, PC_NOCOLLAPSE), 4);
  for (const PALETTEENTRY& x : EntriesOf(a)) EXPECT_EQ(x.peFlags, PC_NOCOLLAPSE);
  // Five entries from 3 on are asked for, but only entry 3 exists.
  EXPECT_EQ(SETPALFLAGS(a, 3, 5, 0), 1) << "only what the palette holds";
  EXPECT_EQ(SETPALFLAGS(HPALETTE{}, 0, 1, 0), 0);
  for (HPALETTE h : {a, b, c, d}) DeleteObject(HGDIOBJ(h));
}

}  // namespace

namespace {

class FreePaletteTest : public GdiPalTest {
 protected:
  // The base set-up comes first and its tear-down last, so the window lives wholly inside the base
  // fixture's life.
  void SetUp() override {
    GdiPalTest::SetUp();
    window_ = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, HWND{}, HMENU{},
                           HINSTANCE{}, nullptr);
    ASSERT_TRUE(window_);
  }
  void TearDown() override {
    DestroyWindow(window_);
    GdiPalTest::TearDown();
  }
  HWND window_{};
};

// For a palette GetObject stores the entry count as one WORD, and it returns 0 once the handle no
// longer names an object.
bool IsPalette(HPALETTE h) {
  WORD n = 0;
  return GetObject(HGDIOBJ(h), sizeof n, &n) != 0;
}

TEST_F(FreePaletteTest, DeletesThePaletteAndClearsTheVariable) {
  HPALETTE pal = MakePalette({{1, 2, 3, 0}, {4, 5, 6, 0}});
  // The call clears var, so pal keeps the handle value for asking afterwards whether the object is
  // gone.
  HPALETTE var = pal;
  EXPECT_TRUE(FREEGDIPALETTE(window_, &var));
  EXPECT_FALSE(var);
  EXPECT_FALSE(IsPalette(pal));
  // An empty variable is already released.
  EXPECT_TRUE(FREEGDIPALETTE(window_, &var));
}

TEST_F(FreePaletteTest, RefusesWithoutAWindowOrAContext) {
  HPALETTE pal = MakePalette({{1, 2, 3, 0}});
  HPALETTE var = pal;
  EXPECT_FALSE(FREEGDIPALETTE(HWND{}, &var));
  EXPECT_EQ(var, pal);
  // Makes the next request for a device context fail, the second way to be refused. In both cases
  // the variable and the palette stay as they were, so the caller still owns the palette.
  harness().failNextGetDC();
  EXPECT_FALSE(FREEGDIPALETTE(window_, &var));
  EXPECT_EQ(var, pal);
  EXPECT_TRUE(IsPalette(pal));
  EXPECT_FALSE(FREEGDIPALETTE(window_, nullptr));
  // The refusals left the palette alive, so the test has to delete it itself.
  DeleteObject(HGDIOBJ(pal));
}

}  // namespace
