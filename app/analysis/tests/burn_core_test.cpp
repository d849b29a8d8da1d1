// The burn's rules without windows: which entries the planes take over and
// what each row's pixels become.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "overlay_files.h"

namespace {

struct Table {
  std::vector<DWORD> counts = std::vector<DWORD>(256, 0);
  std::vector<WORD> table = std::vector<WORD>(256);
  Table() {
    for (int i = 0; i < 256; ++i) table[i] = WORD(i);
  }
};

TEST(BurnCoreTest, EntriesComeFromUnusedValuesThenFromTheTop) {
  struct Case {
    const char* name;
    int used;        // values 0 .. used - 1 have pixels
    int numColors;
    int n;
    int sharedWith255;  // this value names palette entry 255 too; -1: none
    bool allShared;     // every value names the same palette entry
    WORD error;
    std::vector<short> entries;
  };
  const Case cases[] = {
      {"unused values from 0 up", 2, 256, 3, -1, false, 0, {2, 3, 4}},
      {"0 to 250 used: from 255 down, skipping taken indices", 251, 256, 2, 254, false, 0,
       {255, 253}},
      {"no distinct entry left: 255 - i", 256, 256, 2, -1, true, 0, {255, 254}},
      {"a 100-entry table stays below 100", 100, 100, 2, -1, false, 0, {99, 98}},
      {"two entries, four planes", 0, 2, 4, -1, false, overlay::kBurnPaletteError, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table t;
    for (int v = 0; v < c.used; ++v) t.counts[v] = 1;
    if (c.sharedWith255 >= 0) t.table[c.sharedWith255] = 255;
    if (c.allShared)
      for (WORD& w : t.table) w = 3;
    std::vector<short> entries(c.n, -1);
    EXPECT_EQ(overlay::PickEntries(t.counts.data(), t.table.data(), c.numColors, c.n,
                                   entries.data()),
              c.error);
    if (!c.error) {
      EXPECT_EQ(entries, c.entries);
    }
  }
}

TEST(BurnCoreTest, UniqueEntriesNameAPaletteEntryNoOtherShares) {
  const WORD table[] = {4, 5, 4, 6};
  EXPECT_FALSE(overlay::IsUniqueEntry(table, 0, 4));
  EXPECT_TRUE(overlay::IsUniqueEntry(table, 1, 4));
  EXPECT_TRUE(overlay::IsUniqueEntry(table, 0, 2)) << "only the first count entries";
}

TEST(BurnCoreTest, RowsTakeTheTopPlanesEntryAndMoveOthersOffTheEntries) {
  Table t;
  const short entries[] = {5, 6};
  const WORD paletteIndex[] = {5, 6};
  const short nearest[] = {6, 9};  // 5 moves to 6, which then moves to 9
  BYTE remap[256];
  overlay::BuildRemap(t.table.data(), 100, entries, paletteIndex, nearest, 2, remap);
  //                   plane 1 and 3, plane 1, entry 0, entry 1, other, beyond the table
  BYTE pixels[] = {1, 1, 5, 6, 7, 150};
  const BYTE plane1[] = {1, 1, 0, 0, 0, 0};
  const BYTE plane3[] = {1, 0, 0, 0, 0, 0};
  const BYTE* rows[] = {plane1, plane3};
  EXPECT_TRUE(overlay::BurnRow(pixels, 6, rows, entries, 2, remap));
  EXPECT_EQ(std::vector<BYTE>(pixels, pixels + 6), (std::vector<BYTE>{6, 5, 9, 9, 7, 150}));

  BYTE untouched[] = {1, 2, 3, 150};
  const BYTE none[] = {0, 0, 0, 0};
  const BYTE* clear[] = {none, none};
  EXPECT_FALSE(overlay::BurnRow(untouched, 4, clear, entries, 2, remap))
      << "a row that keeps its pixels is not written back";
}

}  // namespace

namespace {

// The image's rows go eight pixels a step from the packed plane rows: the
// same pixels as the row rule, for every width, plane count, and remaps
// that move nothing, a few values or every value.
TEST(BurnCoreTest, PackedRowsBurnLikeTheRowRule) {
  std::mt19937 random(99);
  for (int width = 1; width <= 67; ++width)
    for (int n = 1; n <= 4; ++n)
      for (int moved : {0, 3, 256}) {
        SCOPED_TRACE(testing::Message() << "width " << width << ", planes " << n << ", moved "
                                        << moved);
        std::vector<BYTE> pixels(static_cast<size_t>(width));
        for (BYTE& p : pixels) p = BYTE(random());
        const int bytes = (width + 7) / 8;
        std::vector<std::vector<BYTE>> packed(static_cast<size_t>(n),
                                              std::vector<BYTE>(static_cast<size_t>(bytes)));
        for (auto& row : packed)
          for (BYTE& b : row) b = BYTE(random() & random());  // about a quarter set
        short entries[4];
        for (int i = 0; i < 4; ++i) entries[i] = short(random() & 255);
        BYTE remap[256];
        for (int v = 0; v < 256; ++v) remap[v] = BYTE(v);
        for (int k = 0; k < moved; ++k) remap[moved == 256 ? k : random() & 255] = BYTE(random());
        std::vector<BYTE> expected = pixels, top(static_cast<size_t>(width), 0);
        for (int i = 0; i < n; ++i) overlay::MarkTopPlane(top.data(), width, packed[size_t(i)].data(), i);
        overlay::BurnRowTop(expected.data(), width, top.data(), entries, n, remap);
        std::vector<const BYTE*> rows;
        for (auto& row : packed) rows.push_back(row.data());
        overlay::PackedBurn burn(entries, n, remap);
        burn(pixels.data(), width, rows.data());
        ASSERT_EQ(pixels, expected);
      }
}

}  // namespace
