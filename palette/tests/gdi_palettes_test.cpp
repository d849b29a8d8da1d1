// GDI palettes: entry counts, copies and logical palette blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "palette_fixture.h"

namespace {

using GdiPalettesTest = PaletteTest;

// The middle entry carries PC_RESERVED, but SameRgb compares colours alone, so these tests do not
// show whether the flag survives.
const std::vector<PALETTEENTRY> kEntries = {{10, 20, 30, 0}, {40, 50, 60, PC_RESERVED}, {70, 80, 90, 0}};

// The two calls treat the error word differently on success: GDIPALETTETOLOGPALETTE leaves it
// alone, while COPYGDIPALETTE sets it to 0. Starting from 77 tells the two apart.
TEST_F(GdiPalettesTest, LogicalPaletteAndCopyKeepTheEntries) {
  HPALETTE pal = MakePalette(kEntries);
  EXPECT_EQ(COLORSINGDIPALETTE(pal), 3);

  short error = 77;
  HGLOBAL lp = GDIPALETTETOLOGPALETTE(pal, &error);
  ASSERT_TRUE(lp);
  EXPECT_EQ(error, 77) << "left unchanged on success";
  std::vector<PALETTEENTRY> got = LogEntriesOf(lp);
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameRgb(got[i], kEntries[i])) << i;
  GlobalFree(lp);

  error = 77;
  HPALETTE copy = COPYGDIPALETTE(pal, &error);
  ASSERT_TRUE(copy);
  // A real copy is a separate GDI object, which is why both handles are deleted at the end.
  EXPECT_NE(copy, pal);
  EXPECT_EQ(error, 0);
  std::vector<PALETTEENTRY> copied = EntriesOf(copy);
  ASSERT_EQ(copied.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameRgb(copied[i], kEntries[i])) << i;
  EXPECT_TRUE(boxes().empty());
  DeleteObject(HGDIOBJ(copy));
  DeleteObject(HGDIOBJ(pal));
}

TEST_F(GdiPalettesTest, NullPaletteShowsOneBoxAndReportsEight) {
  short error = 0;
  EXPECT_FALSE(GDIPALETTETOLOGPALETTE(HPALETTE{}, &error));
  EXPECT_EQ(error, PALERR_BADPALETTE);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].rfind("Error: An invalid or NULL Palette handle was encountered.\n\n(Line ", 0),
            0u);

  clearBoxes();
  // Cleared so that the code left by the call before cannot satisfy the next check.
  error = 0;
  EXPECT_FALSE(COPYGDIPALETTE(HPALETTE{}, &error));
  EXPECT_EQ(error, PALERR_BADPALETTE);
  // Exactly one box, so a failure inside the copy may not be announced a second time on the way
  // out.
  EXPECT_EQ(boxes().size(), 1u);

  clearBoxes();
  // This call has no error word; a null palette is told by the count 0 together with the box.
  EXPECT_EQ(COLORSINGDIPALETTE(HPALETTE{}), 0);
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(GdiPalettesTest, BlankPalettes) {
  short error = 55;
  // Zero entries is a valid request and still gives a block, of 0 x 4 + 8 = 8 bytes. Three entries
  // take 20; LogEntriesOf checks both sizes.
  HGLOBAL none = CREATEBLANKLOGPALETTE(0, &error);
  ASSERT_TRUE(none);
  EXPECT_TRUE(LogEntriesOf(none).empty());
  HGLOBAL three = CREATEBLANKLOGPALETTE(3, &error);
  std::vector<PALETTEENTRY> got = LogEntriesOf(three);
  ASSERT_EQ(got.size(), 3u);
  // Compares all four bytes, so the flags have to be zero as well as the colour.
  for (const PALETTEENTRY& e : got) EXPECT_EQ(std::memcmp(&e, "\0\0\0\0", 4), 0);
  // One check covers both calls: neither touches the error word when it succeeds.
  EXPECT_EQ(error, 55);
  GlobalFree(none);
  GlobalFree(three);
}

// Each block has its own faults object and an error word starting at 0, so the code must come from
// the call under test. The copy has to fail as well, which means it needs global memory and not
// just a GDI object.
TEST_F(GdiPalettesTest, OutOfMemoryReportsTwo) {
  HPALETTE pal = MakePalette(kEntries);
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    short error = 0;
    EXPECT_FALSE(CREATEBLANKLOGPALETTE(4, &error));
    EXPECT_EQ(error, PALERR_NOMEMORY);
  }
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    short error = 0;
    EXPECT_FALSE(GDIPALETTETOLOGPALETTE(pal, &error));
    EXPECT_EQ(error, PALERR_NOMEMORY);
  }
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    short error = 0;
    EXPECT_FALSE(COPYGDIPALETTE(pal, &error));
    EXPECT_EQ(error, PALERR_NOMEMORY);
  }
  // One box for each of the three failures.
  EXPECT_EQ(boxes().size(), 3u);
  DeleteObject(HGDIOBJ(pal));
}

TEST_F(GdiPalettesTest, BoxIsOwnedByTheFocusWindow) {
  // EDIT is a built-in class, so nothing has to be registered. The window is a visible popup
  // without a parent, and the focus check below confirms that it can hold the focus.
  HWND w = CreateWindow("EDIT", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, HWND{}, HMENU{},
                        HINSTANCE{}, nullptr);
  ASSERT_TRUE(w);
  SetFocus(w);
  ASSERT_EQ(GetFocus(), w);
  // A null palette is a quick way to raise a box; its result does not matter here.
  COLORSINGDIPALETTE(HPALETTE{});
  ASSERT_EQ(log().owners().size(), 1u);
  EXPECT_EQ(log().owners()[0], w);
  DestroyWindow(w);
}

TEST_F(GdiPalettesTest, VersionAndOrdinals) {
  char text[128] = {};
  WORD length = 0;
  // The high word is 0 and the low word 2, which matches the 0.02 in the text.
  EXPECT_EQ(IDENTIFYDLLVERSION(text, &length), 0x00000002u);
  EXPECT_STREQ(text, "DLL version 0.02  (American)");
  HINSTANCE h = GetModuleHandle("PALETTE");
  ASSERT_TRUE(h);
  // The ordinals are part of the library's interface, since a program may import by number instead
  // of by name. Renumbering an export breaks such programs even when all names stay.
  const struct {
    int ordinal;
    const char* name;
  } exports[] = {{1, "WEP"},
                 {2, "IDENTIFYDLLVERSION"},
                 {3, "RGBTOPALCOLORS"},
                 {4, "PALTORGBCOLORS"},
                 {5, "SHOWWINDOWWITHNEWLOGPAL"},
                 {6, "LOGPALFROMDIB"},
                 {7, "COPYGDIPALETTE"},
                 {8, "GDIPALETTETOLOGPALETTE"},
                 {9, "COLORSINGDIPALETTE"},
                 {10, "CREATEBLANKLOGPALETTE"}};
  for (const auto& e : exports) {
    // MAKEINTRESOURCE puts the number where the name pointer would go, and GetProcAddress then
    // looks up by ordinal. Both lookups must reach the same address.
    FARPROC byOrdinal = GetProcAddress(h, MAKEINTRESOURCE(e.ordinal));
    EXPECT_TRUE(byOrdinal) << e.name;
    EXPECT_EQ(byOrdinal, GetProcAddress(h, e.name)) << e.name;
  }
  // Called by hand through its address; this runs the exit routine without unloading the module.
  auto wep = reinterpret_cast<int (*)(int)>(GetProcAddress(h, "WEP"));
  ASSERT_TRUE(wep);
  EXPECT_EQ(wep(WEP_FREE_DLL), 1);
}

}  // namespace
