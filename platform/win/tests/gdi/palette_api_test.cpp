// Palettes through the API: realisation counts on the screen, foreground
// and background, the change hook, recolouring what is drawn, and the
// nearest colours of each kind of DC.
#include "gdi_api_fixture.h"

#include "gdi/gdi_seams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using w16::gdi::testing::MemDC;

// Builds a LOGPALETTE of variable length. The structure already includes one entry, so the buffer
// has room for one more than needed, and an empty list still gives a valid allocation. The count
// is narrowed to 16 bits.
HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) lp->palPalEntry[i] = entries[i];
  return CreatePalette(lp);
}

int g_changes = 0;
// The window behind the latest palette change. SetUp does not reset it, so read it only after a
// change in the same test.
HWND g_cause;
// The answer the foreground query gives for every window; a test clears it to put its windows in
// the background.
bool g_front = true;

// Hooks the palette-change and foreground callbacks to the globals above and opens a screen DC.
// TearDown puts the default palette back before deleting the DC and clears both hooks, so that a
// test's palette and callbacks do not reach the next one.
class PaletteApi : public ::testing::Test {
 protected:
  void SetUp() override {
    g_changes = 0;
    g_front = true;
    w16::gdi::OnSystemPaletteChanged([](HWND cause) {
      ++g_changes;
      g_cause = cause;
    });
    w16::gdi::SetForegroundQuery([](HWND) { return g_front; });
    screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(screen);
    w16::gdi::OnSystemPaletteChanged(nullptr);
    w16::gdi::SetForegroundQuery(nullptr);
  }
  HDC screen;
};

TEST_F(PaletteApi, RealisingCountsOnlyChangedMappings) {
  // The 20 static colours take system entries 0 to 9 and 246 to 255. Entry 0 thus goes to 10,
  // entry 1 to 11, the black to the static black, and entry 3 to 12. The black still counts as a
  // mapping, giving 4.
  HPALETTE pal = MakePalette({{200, 10, 10, 0}, {10, 200, 10, 0}, {0, 0, 0, 0}, {10, 10, 200, 0}});
  SelectPalette(screen, pal, FALSE);
  EXPECT_EQ(RealizePalette(screen), 4u) << "a first realisation maps every entry";
  EXPECT_EQ(g_changes, 1);
  EXPECT_EQ(RealizePalette(screen), 0u) << "nothing changed since";
  PALETTEENTRY sys[256];
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, sys), 256u);
  EXPECT_EQ(sys[10].peRed, 200) << "the first free entry";
  EXPECT_EQ(sys[11].peGreen, 200);
  EXPECT_EQ(sys[12].peBlue, 200) << "black collapsed onto the static black";
  PALETTEENTRY next{30, 30, 30, 0};
  EXPECT_EQ(SetPaletteEntries(pal, 1, 1, &next), 1u);
  // The result counts entries whose slot changed, not colours: entry 1 stays in slot 11 while that
  // slot turns to 30, 30, 30.
  EXPECT_EQ(RealizePalette(screen), 0u) << "same slots, new colour";
  GetSystemPaletteEntries(screen, 11, 1, sys);
  EXPECT_EQ(sys[0].peRed, 30);
  EXPECT_TRUE(UnrealizeObject(pal));
  EXPECT_EQ(RealizePalette(screen), 4u) << "after UnrealizeObject it starts afresh";
  SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(pal);
}

TEST_F(PaletteApi, ThePictureRecoloursWithThePalette) {
  HPALETTE pal = MakePalette({{1, 2, 3, 0}});
  SelectPalette(screen, pal, FALSE);
  RealizePalette(screen);
  EXPECT_EQ(SetPixel(screen, 5, 5, PALETTEINDEX(0)), RGB(1, 2, 3));
  PALETTEENTRY e{90, 80, 70, 0};
  SetPaletteEntries(pal, 0, 1, &e);
  // Read after SetPaletteEntries, so the one extra change is due to RealizePalette.
  int before = g_changes;
  RealizePalette(screen);
  EXPECT_EQ(g_changes, before + 1) << "the window manager hears of it";
  std::vector<uint8_t> snap = w16::gdi::SnapshotScreen();
  const uint8_t* bi = snap.data();
  // The snapshot starts with a 40-byte bitmap header, with little-endian width at offset 4 and
  // height at 8; the low 16 bits are enough here.
  int w = int(bi[4] | bi[5] << 8), h = int(bi[8] | bi[9] << 8);
  size_t stride = (size_t(w) + 3) & ~size_t(3);
  // Pixels follow the header and 256 colours of 4 bytes, at offset 1064. Rows are stored bottom
  // up, so screen row 5 is the sixth from the end; a height of 480 would put it at 474.
  uint8_t v = snap[40 + 1024 + size_t(h - 1 - 5) * stride + 5];
  // Table colours are stored blue, green, red, so red is at offset 2.
  EXPECT_EQ(snap[40 + 4 * v + 2], 90) << "the same pixel value shows the new colour";
  EXPECT_EQ(GetPixel(screen, 5, 5), RGB(90, 80, 70));
  SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(pal);
}

TEST_F(PaletteApi, BackgroundRealisationTakesFreeEntriesOnly) {
  // 236 is the 256 system entries less the 20 static ones. PC_NOCOLLAPSE gives each identical
  // black a slot of its own; without it they would all share the static black and leave the table
  // free.
  HPALETTE front =
      MakePalette(std::vector<PALETTEENTRY>(236, PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE}));
  SelectPalette(screen, front, FALSE);
  RealizePalette(screen);  // the foreground palette fills every free entry
  HDC window = w16::gdi::CreateWindowDC(POINT{0, 0}, w16::gdi::Region(w16::gdi::Rect{0, 0, 10, 10}),
                                        HWND(WORD(7)));
  g_front = false;
  HPALETTE back = MakePalette({{250, 0, 0, 0}});
  SelectPalette(window, back, FALSE);
  RealizePalette(window);
  EXPECT_EQ(GetNearestColor(window, PALETTEINDEX(0)), RGB(255, 0, 0))
      << "no room: the nearest colour";
  SelectPalette(window, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteDC(window);
  // The palette is out of the screen DC by now, so deleting it releases its slots and leaves room
  // for the second half of the test.
  DeleteObject(front);  // its entries go back
  g_front = true;
  HDC again = w16::gdi::CreateWindowDC(POINT{0, 0}, w16::gdi::Region(w16::gdi::Rect{0, 0, 10, 10}),
                                       HWND(WORD(7)));
  // TRUE forces background treatment although g_front is true again. A background palette may
  // still take free slots, so the exact 250 appears this time.
  SelectPalette(again, back, TRUE);
  RealizePalette(again);
  EXPECT_EQ(GetNearestColor(again, PALETTEINDEX(0)), RGB(250, 0, 0))
      << "forced to the background, free room";
  EXPECT_EQ(g_cause, HWND(WORD(7)));
  SelectPalette(again, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteDC(again);
  DeleteObject(back);
}

TEST_F(PaletteApi, NearestColourDependsOnTheDevice) {
  // No palette is realised on the screen, so its answers come from the static colours. For mono,
  // (200, 200, 100) is 265 steps from white and 500 from black, summed over the channels, so it
  // becomes white.
  MemDC deep(1, 1, 24), mono(1, 1, 1);
  struct Case {
    const char* name;
    HDC dc;
    COLORREF in, out;
  } cases[] = {{"screen: statics only", screen, RGB(250, 10, 10), RGB(255, 0, 0)},
               {"screen grey", screen, RGB(190, 190, 190), RGB(192, 192, 192)},
               {"24 bits exact", deep.dc, RGB(250, 10, 10), RGB(250, 10, 10)},
               {"mono: nearer of black and white", mono.dc, RGB(200, 200, 100), RGB(255, 255, 255)},
               {"mono dark", mono.dc, RGB(100, 20, 20), RGB(0, 0, 0)}};
  for (const Case& c : cases) EXPECT_EQ(GetNearestColor(c.dc, c.in), c.out) << c.name;
}

TEST_F(PaletteApi, PaletteCallsCheckTheirArguments) {
  // Well formed except for its version, which must be 0x300 as in MakePalette.
  LOGPALETTE bad{0x200, 1, {{0, 0, 0, 0}}};
  EXPECT_FALSE(CreatePalette(&bad));
  EXPECT_FALSE(CreatePalette(nullptr));
  HPALETTE pal = MakePalette({{1, 1, 1, 0}, {2, 2, 2, 0}});
  PALETTEENTRY out[4]{};
  // Four entries are asked for from index 1 of a two-entry palette, so the count is clipped to 1.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 4, out), 1u);
  EXPECT_EQ(out[0].peRed, 2);
  // A count of zero with no buffer asks for the palette's size.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 2u);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(2, 2, 3)), 1u);
  HDC a = CreateCompatibleDC(HDC()), b = CreateCompatibleDC(HDC());
  EXPECT_TRUE(SelectPalette(a, pal, FALSE));
  EXPECT_TRUE(SelectPalette(b, pal, FALSE)) << "one palette in several DCs";
  EXPECT_EQ(SelectPalette(a, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE), pal);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(pal);
}

}  // namespace
