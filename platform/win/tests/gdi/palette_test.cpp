/*
 * Checks how logical palettes are realised into the 256 entries of a system palette: which entry
 * each colour lands on, what count comes back and which changes are reported. Make() builds a
 * palette, Realize() gives it a mapping, and the tests read that mapping beside the system
 * palette's colours and owners. A foreground call may take entries from another palette; a
 * background call uses free ones or shares colours already there. Tests on the Realisation fixture
 * keep one system palette across their calls, so the order of calls decides the expected numbers.
 */
#include "gdi/palette_logical.h"
#include "gdi/palette_realize.h"
#include "gdi/palette_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using w16::gdi::LogicalPalette;
using w16::gdi::PaletteRealizer;
using w16::gdi::Rgb;
using w16::gdi::SystemPalette;

PALETTEENTRY E(BYTE r, BYTE g, BYTE b, BYTE flags = 0) { return PALETTEENTRY{r, g, b, flags}; }

LogicalPalette Make(std::vector<PALETTEENTRY> entries) {
  auto p = LogicalPalette::Create(entries);
  EXPECT_TRUE(p.has_value());
  return std::move(*p);
}

// n distinct colours that are none of the statics.
std::vector<PALETTEENTRY> Ramp(int n, BYTE blue = 7) {
  // Red runs through 0..255 and green steps up after each full run: i = 0 gives (0, 1, blue) and i
  // = 256 gives (0, 2, blue). Two ramps with different blues have no colour in common, so neither
  // can share the other's entries.
  std::vector<PALETTEENTRY> v;
  for (int i = 0; i < n; ++i) v.push_back(E(BYTE(i % 256), BYTE(1 + i / 256), blue));
  return v;
}

struct Realisation : ::testing::Test {
  SystemPalette sys;
  PaletteRealizer realizer{sys};
  std::vector<HWND> changes;
  void SetUp() override {
    sys.SetChangeHook([this](HWND w) { changes.push_back(w); });
  }
};

TEST(SystemPaletteTest, StartsWithTheTwentyStaticsAndBlack) {
  SystemPalette sys;
  // The statics sit at both ends, 0..9 and 246..255. Entries 10 and 245 are the first and last
  // between them and start black.
  struct {
    int entry;
    Rgb colour;
  } cases[] = {{0, {0, 0, 0}},         {1, {128, 0, 0}},       {6, {0, 128, 128}},
               {7, {192, 192, 192}},   {8, {192, 220, 192}},   {9, {166, 202, 240}},
               {10, {0, 0, 0}},        {245, {0, 0, 0}},       {246, {255, 251, 240}},
               {247, {160, 160, 164}}, {248, {128, 128, 128}}, {249, {255, 0, 0}},
               {252, {0, 0, 255}},     {254, {0, 255, 255}},   {255, {255, 255, 255}}};
  for (auto& c : cases) EXPECT_EQ(sys.Colour(c.entry), c.colour) << "entry " << c.entry;
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(sys.OwnerOf(i) == SystemPalette::kStaticOwner, SystemPalette::IsStatic(i)) << i;

  PALETTEENTRY out[4];
  // The 0xEE fill shows what was written. Four entries are asked for from 254, but only 254 and
  // 255 exist, so two are copied and out[2] keeps its fill.
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(sys.GetEntries(254, 4, out), 2u);
  EXPECT_EQ(out[1].peRed, 255);
  EXPECT_EQ(out[1].peFlags, 0);
  EXPECT_EQ(out[2].peRed, 0xEE) << "nothing written past the end";
  EXPECT_EQ(sys.GetEntries(256, 1, out), 0u);
}

TEST(LogicalPaletteTest, CreateChecksVersionAndCount) {
  // Room for the largest count tried, 1025 entries of 4 bytes, so even the refused count describes
  // memory that is there. Counts 0 and 1025 lie just outside the accepted 1..1024.
  std::vector<BYTE> block(8 + 4 * 1025);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  struct {
    WORD version;
    WORD count;
    bool ok;
  } cases[] = {{0x300, 1, true}, {0x300, 1024, true}, {0x300, 0, false}, {0x300, 1025, false},
               {0x200, 4, false}, {0x301, 4, false}};
  for (auto& c : cases) {
    lp->palVersion = c.version;
    lp->palNumEntries = c.count;
    auto p = LogicalPalette::Create(lp);
    EXPECT_EQ(p.has_value(), c.ok) << std::hex << c.version << " " << std::dec << c.count;
    if (p) {
      EXPECT_EQ(p->Size(), c.count);
    }
  }
  EXPECT_FALSE(LogicalPalette::Create(static_cast<const LOGPALETTE*>(nullptr)));
}

TEST(LogicalPaletteTest, EntriesCopyOnlyTheRangeThatExists) {
  auto p = Make({E(1, 2, 3), E(4, 5, 6), E(7, 8, 9)});
  PALETTEENTRY out[3] = {};
  EXPECT_EQ(p.GetEntries(1, 5, out), 2u);
  EXPECT_EQ(out[0].peRed, 4);
  EXPECT_EQ(out[1].peRed, 7);
  EXPECT_EQ(p.GetEntries(3, 1, out), 0u);
  PALETTEENTRY in[2] = {E(10, 20, 30, PC_NOCOLLAPSE), E(40, 50, 60)};
  // Only index 2 exists in the range 2..3: in[0] is stored with its flags and in[1] is dropped.
  EXPECT_EQ(p.SetEntries(2, 2, in), 1u);
  EXPECT_EQ(p.Entries()[2].peRed, 10);
  EXPECT_EQ(p.Entries()[2].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(p.SetEntries(9, 1, in), 0u);
}

TEST(LogicalPaletteTest, NearestIndexTakesTheLowestOfEqualDistances) {
  // RGB(1, 0, 0) is one step from entries 0 and 1 alike, and RGB(3, 0, 0) one step from 1 and 2;
  // the lower index wins both times.
  auto p = Make({E(0, 0, 0), E(2, 0, 0), E(2, 0, 0), E(100, 100, 100), E(0, 0, 0, PC_EXPLICIT)});
  struct {
    COLORREF colour;
    UINT index;
  } cases[] = {{RGB(1, 0, 0), 0},       {RGB(2, 0, 0), 1},   {RGB(3, 0, 0), 1},
               {RGB(90, 90, 90), 3},    {RGB(0, 0, 0), 0},   {PALETTERGB(2, 0, 0), 1},
               {RGB(255, 255, 255), 3}};
  for (auto& c : cases) EXPECT_EQ(p.NearestIndex(c.colour), c.index) << std::hex << c.colour;
}

TEST_F(Realisation, ForegroundPlacesInOrderAndCountsOnlyChanges) {
  auto p = Make(Ramp(3));
  HWND w(0x42);
  // The count is of entries whose mapping differs from the palette's last one. Placing starts at
  // 10, the first entry after the low statics.
  EXPECT_EQ(realizer.Realize(p, true, w), 3u) << "a fresh palette counts every entry";
  ASSERT_EQ(p.Mapping().size(), 3u);
  EXPECT_EQ(p.Mapping()[0], 10);
  EXPECT_EQ(p.Mapping()[1], 11);
  EXPECT_EQ(p.Mapping()[2], 12);
  EXPECT_EQ(sys.Colour(11), Rgb::Of(p.Entries()[1]));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], w);

  EXPECT_EQ(realizer.Realize(p, true, w), 0u) << "nothing changed";
  EXPECT_EQ(changes.size(), 1u) << "no colour changed, so no notification";
  EXPECT_EQ(realizer.Realize(p, false, w), 0u) << "in the background it keeps its entries";
}

TEST_F(Realisation, EntriesCollapseOntoStaticsAndEarlierEntriesUnlessNoCollapse) {
  auto p = Make({E(255, 0, 0),                   // the static red
                 E(10, 20, 30),                  // placed
                 E(10, 20, 30),                  // shares the one before
                 E(10, 20, 30, PC_NOCOLLAPSE),   // its own entry
                 E(192, 220, 192),               // static 8
                 E(255, 255, 255, PC_NOCOLLAPSE),// its own white
                 E(10, 20, 30)});                // shares the first placed one
  EXPECT_EQ(realizer.Realize(p, true), 7u);
  std::vector<uint16_t> want = {249, 10, 10, 11, 8, 12, 10};
  EXPECT_EQ(std::vector<uint16_t>(p.Mapping().begin(), p.Mapping().end()), want);
  EXPECT_EQ(sys.Colour(12), (Rgb{255, 255, 255}));
}

TEST_F(Realisation, ExplicitEntriesMapToTheIndexInTheirLowWord) {
  // Red is the low byte and green the high byte of the index: (0x34, 0x12) is 0x1234, and the
  // mapping keeps its low eight bits, 0x34.
  auto p = Make({E(5, 0, 0, PC_EXPLICIT), E(0x34, 0x12, 0, PC_EXPLICIT), E(250, 0, 0, PC_EXPLICIT),
                 E(9, 9, 9)});
  uint32_t before = sys.ChangeCount();
  EXPECT_EQ(realizer.Realize(p, true), 4u);
  EXPECT_EQ(p.Mapping()[0], 5);
  EXPECT_EQ(p.Mapping()[1], 0x34);
  EXPECT_EQ(p.Mapping()[2], 250);
  EXPECT_EQ(p.Mapping()[3], 10) << "explicit entries take no free entry";
  EXPECT_EQ(sys.ChangeCount(), before + 1) << "only the one placed colour changed";
}

TEST_F(Realisation, EntriesBeyondTheFreeOnesTakeTheNearestColour) {
  // 256 entries less 20 statics leave 236 free, which this ramp fills exactly: ramp entry i goes
  // to 10 + i, up to 245.
  auto colours = Ramp(236, 100);
  colours.push_back(E(3, 1, 101));    // nearest to ramp entry 3 at (3, 1, 100)
  colours.push_back(E(250, 250, 250));// nearest to the static white
  colours.push_back(E(0, 0, 0, PC_NOCOLLAPSE));  // no room: the nearest is black
  auto p = Make(colours);
  EXPECT_EQ(realizer.Realize(p, true), 239u);
  EXPECT_EQ(p.Mapping()[235], 245);
  EXPECT_EQ(p.Mapping()[236], 13);
  EXPECT_EQ(p.Mapping()[237], 255);
  EXPECT_EQ(p.Mapping()[238], 0);
}

TEST_F(Realisation, BackgroundUsesFreeEntriesThenNearestAndKeepsTheForeground) {
  auto front = Make(Ramp(230, 50));
  ASSERT_EQ(realizer.Realize(front, true), 230u);  // entries 10..239, 6 left free

  std::vector<PALETTEENTRY> back = {front.Entries()[7]};  // shares front's entry 17
  // Six free entries for eight new colours: red 0..5 go to 240..245, while red 6 and 7 differ from
  // entry 245 by just 1 and 2.
  for (int i = 0; i < 8; ++i) back.push_back(E(BYTE(i), 200, 200));
  auto p = Make(back);
  EXPECT_EQ(realizer.Realize(p, false), 9u);
  EXPECT_EQ(p.Mapping()[0], 17);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(p.Mapping()[size_t(i)], 239 + i) << i;
  // No room for the last two: the nearest colour already there, (5,200,200).
  EXPECT_EQ(p.Mapping()[7], 245);
  EXPECT_EQ(p.Mapping()[8], 245);

  EXPECT_EQ(realizer.Realize(front, true), 0u) << "the foreground keeps its own entries";
  EXPECT_EQ(realizer.Realize(p, false), 0u) << "and the background its free ones";
}

TEST_F(Realisation, CountsFollowTwoPalettesTakingTurnsInFront) {
  auto a = Make(Ramp(3, 1));
  auto b = Make(Ramp(3, 2));
  HWND wa(1), wb(2);
  EXPECT_EQ(realizer.Realize(a, true, wa), 3u);
  EXPECT_EQ(realizer.Realize(b, true, wb), 3u);  // takes 10..12 from a
  EXPECT_EQ(b.Mapping()[0], 10);
  EXPECT_EQ(realizer.Realize(a, false, wa), 3u) << "a moves to 13..15";
  EXPECT_EQ(a.Mapping()[0], 13);
  EXPECT_EQ(realizer.Realize(a, false, wa), 0u);
  EXPECT_EQ(realizer.Realize(a, true, wa), 3u) << "back in front at 10..12";
  EXPECT_EQ(a.Mapping()[0], 10);
  EXPECT_EQ(realizer.Realize(b, false, wb), 3u);
  EXPECT_EQ(b.Mapping()[0], 13);
  // Six calls give five notifications; the one that returned 0 is absent.
  std::vector<HWND> want = {wa, wb, wa, wa, wb};
  EXPECT_EQ(changes, want);
}

TEST_F(Realisation, UnrealizeMakesTheNextRealisationStartAfresh) {
  auto p = Make(Ramp(4));
  EXPECT_EQ(realizer.Realize(p, true), 4u);
  p.Unrealize();
  EXPECT_FALSE(p.IsRealized());
  EXPECT_EQ(realizer.Realize(p, true), 4u) << "counted as new even though the mapping is the same";
  EXPECT_EQ(realizer.Realize(p, true), 0u);
}

TEST_F(Realisation, ChangedEntriesRecolourTheSystemPalette) {
  auto p = Make(Ramp(2));
  realizer.Realize(p, true);
  // Forgets the notification of the first realisation, so the size checked below is about the new
  // colour alone.
  changes.clear();
  PALETTEENTRY blue = E(1, 2, 250);
  p.SetEntries(1, 1, &blue);
  // The count and the hook are separate: entry 1 still maps to 11, so the count is 0, but system
  // entry 11 has a new colour, so one notification comes.
  EXPECT_EQ(realizer.Realize(p, true), 0u) << "same entries, new colour";
  EXPECT_EQ(sys.Colour(11), (Rgb{1, 2, 250}));
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(Realisation, ReservedEntriesAreNeverShared) {
  // Both entries have the same colour, but only the second may be shared. Palette b therefore maps
  // to 11 although 10 is lower and equal in colour: animating 10 would otherwise recolour what b
  // draws.
  auto a = Make({E(40, 40, 40, PC_RESERVED), E(40, 40, 40)});
  EXPECT_EQ(realizer.Realize(a, true), 2u);
  EXPECT_EQ(a.Mapping()[0], 10);
  EXPECT_EQ(a.Mapping()[1], 11) << "an entry kept for animation is not collapsed onto";
  auto b = Make({E(40, 40, 40)});
  realizer.Realize(b, false);
  EXPECT_EQ(b.Mapping()[0], 11);
}

TEST_F(Realisation, ForgettingAPaletteFreesItsEntries) {
  auto a = Make(Ramp(3, 1));
  realizer.Realize(a, true);
  // A background call takes only entries without an owner, so b reaching 10 below shows that a's
  // entries were released.
  realizer.Forget(a);
  EXPECT_EQ(sys.OwnerOf(10), SystemPalette::kNoOwner);
  auto b = Make(Ramp(2, 2));
  realizer.Realize(b, false);
  EXPECT_EQ(b.Mapping()[0], 10);
}

TEST_F(Realisation, DefaultPaletteMapsOntoTheStatics) {
  auto d = LogicalPalette::Default();
  ASSERT_EQ(d.Size(), 20u);
  // Each of the 20 colours matches a static exactly, so even a foreground call changes nothing in
  // the system palette and no window is told.
  uint32_t before = sys.ChangeCount();
  realizer.Realize(d, true);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(d.Mapping()[size_t(k)], SystemPalette::StaticEntry(k));
  EXPECT_EQ(sys.ChangeCount(), before);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
