// Overlay painting and threshold planes: the grid alignment and the row
// kernel without windows, then planes painted over and built from real
// image windows.
#include "pexal_fixture.h"

#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <pixor.h>

#include "image_windows.h"
#include "settings.h"
#include "overlay_test_support.h"
#include "threshold.h"

#include <cstring>
#include <random>
#include <memory>
#include <vector>

namespace {

using w16::testing::Harness;
using overlay::RowForm;

// Left and top move down to a multiple of n, right and bottom up. With n = 4, {5, 6, 9, 13}
// becomes {4, 4, 12, 16}. The n = 8 case takes left from -3 to -8, so rounding goes toward minus
// infinity; truncating division would give 0. An edge already on the grid stays, as right = 8 does
// there. Grids of 1 and 0 must return the rectangle unchanged, and 0 must not be divided by.
TEST(AlignRectToGridTest, WidensToTheGridAndLeavesSmallGridsAlone) {
  struct Case {
    int n;
    RECT in, out;
  };
  const Case cases[] = {
      {4, {5, 6, 9, 13}, {4, 4, 12, 16}},
      {2, {1, 2, 3, 4}, {0, 2, 4, 4}},
      {8, {-3, 0, 8, 9}, {-8, 0, 8, 16}},
      {1, {5, 6, 9, 13}, {5, 6, 9, 13}},
      {0, {5, 6, 9, 13}, {5, 6, 9, 13}},
  };
  for (const Case& c : cases) {
    RECT r = c.in;
    AlignRectToGrid(&r, c.n);
    EXPECT_EQ(r.left, c.out.left) << c.n;
    EXPECT_EQ(r.top, c.out.top) << c.n;
    EXPECT_EQ(r.right, c.out.right) << c.n;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.n;
  }
}

// A value set is 256 bits in eight DWORDs: the upper bits of v pick the word, the low five the
// bit. Value 40 is bit 8 of word 1. v must lie in 0..255, since nothing here checks it against the
// array.
void SetBit(DWORD set[8], int v) { set[v >> 5] |= DWORD(1) << (v & 31); }

const DWORD empty8[8] = {};

// Runs the same random rows through the scalar kernel and whichever vector forms this processor
// offers, comparing with a bit lookup done here pixel by pixel. The fixed seed makes a failure
// repeatable.
TEST(ThresholdRowTest, EveryFormMarksExactlyTheValuesOfTheSet) {
  std::mt19937 rng(20261227);
  std::vector<RowForm> forms{RowForm::Scalar};
  for (RowForm f : {RowForm::Ssse3, RowForm::Avx2})
    if (overlay::RowFormAvailable(f)) forms.push_back(f);
  for (int trial = 0; trial < 200; ++trial) {
    DWORD set[8] = {};
    for (DWORD& w : set) w = DWORD(rng());
    // Widths cycle through 1 to 67, so the rows fall below, on and past multiples of 16 and 32
    // bytes, which exercises both the vector loops and their leftover pixels.
    const size_t n = 1 + size_t(trial % 67);
    std::vector<BYTE> in(n);
    for (BYTE& b : in) b = BYTE(rng());
    for (RowForm f : forms) {
      // The expected output is only ever 0 or 1, so a byte the kernel fails to write stays 0xEE
      // and counts as wrong.
      std::vector<BYTE> out(n, 0xEE);
      overlay::ThresholdRow(in.data(), out.data(), n, set, f);
      int wrong = 0;
      for (size_t x = 0; x < n; ++x)
        wrong += out[x] != ((set[in[x] >> 5] >> (in[x] & 31)) & 1u);
      EXPECT_EQ(wrong, 0) << "form " << int(f) << " width " << n;
    }
  }
  // Bit 0 alone marks exactly the zero pixels; all bits mark everything.
  std::vector<BYTE> in(256);
  // The row holds each byte value once at its own position, so out[v] answers directly for value
  // v.
  for (int v = 0; v < 256; ++v) in[size_t(v)] = BYTE(v);
  DWORD zero[8] = {}, all[8];
  SetBit(zero, 0);
  for (DWORD& w : all) w = 0xFFFFFFFF;
  for (RowForm f : forms) {
    std::vector<BYTE> out(256);
    overlay::ThresholdRow(in.data(), out.data(), 256, zero, f);
    EXPECT_EQ(out[0], 1);
    int others = 0;
    for (int v = 1; v < 256; ++v) others += out[size_t(v)];
    EXPECT_EQ(others, 0);
    overlay::ThresholdRow(in.data(), out.data(), 256, all, f);
    int marked = 0;
    for (BYTE b : out) marked += b;
    EXPECT_EQ(marked, 256);
  }
}

// Copies a pair list out of its global block so it can be compared as a vector. A null handle
// yields an empty vector, matching the converter's result for an empty set. count must not exceed
// what the block holds, and the caller still has to free h.
std::vector<ThresholdPair> Pairs(HGLOBAL h, short count) {
  std::vector<ThresholdPair> out;
  if (!h) return out;
  auto* p = static_cast<const ThresholdPair*>(GlobalLock(h));
  out.assign(p, p + count);
  GlobalUnlock(h);
  return out;
}

TEST(ValueSetTest, SetsBecomeIncreasingPairsThatNeverTouch) {
  DWORD set[8] = {};
  for (int v = 0; v <= 9; ++v) SetBit(set, v);
  for (int v = 20; v <= 255; ++v) SetBit(set, v);
  // Both outputs start with values no correct result would have, so the checks depend on the
  // converter writing them.
  short count = -1;
  HGLOBAL h = HGLOBAL(1);
  ASSERT_EQ(ValueSetToPairs(set, &count, &h), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Pairs(h, count), (std::vector<ThresholdPair>{{0, 9}, {20, 255}}));
  GlobalFree(h);

  DWORD empty[8] = {};
  // h still carries the handle just freed, so the null check below passes only if the converter
  // overwrites it for an empty set.
  ASSERT_EQ(ValueSetToPairs(empty, &count, &h), 0);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(h) << "no pairs, no list";

  // Random sets come back from their pairs unchanged.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 100; ++trial) {
    DWORD s[8];
    // ANDing two random words leaves about a quarter of the bits set, which gives many short runs
    // and gaps to convert.
    for (DWORD& w : s) w = DWORD(rng()) & DWORD(rng());
    ASSERT_EQ(ValueSetToPairs(s, &count, &h), 0);
    std::vector<ThresholdPair> pairs = Pairs(h, count);
    // Neighbouring pairs need at least one missing value between them. {0, 9} followed by {10, 20}
    // would fail, because 10 is not greater than 9 + 1; those two belong in one pair.
    for (size_t i = 1; i < pairs.size(); ++i)
      EXPECT_GT(pairs[i].first, pairs[i - 1].last + 1) << "increasing, not touching";
    DWORD back[8];
    ASSERT_EQ(PairsToValueSet(back, count, h), 0);
    EXPECT_EQ(std::memcmp(back, s, sizeof s), 0);
    // The list belongs to the caller, and an empty set yields none, hence the test before freeing.
    if (h) GlobalFree(h);
  }
}

TEST(ValueSetTest, MapsTurnIndicesIntoRanksAndBackIgnoringWhatLiesOutside) {
  // Palette indices 5 and 7 are ranks 0 and 1.
  WORD indexToRank[256], rankToIndex[256];
  for (int i = 0; i < 256; ++i) indexToRank[i] = rankToIndex[i] = WORD(255 - i);
  indexToRank[5] = 0, rankToIndex[0] = 5;
  indexToRank[7] = 1, rankToIndex[1] = 7;
  indexToRank[255] = 250, rankToIndex[250] = 255;
  indexToRank[250] = 255, rankToIndex[255] = 250;
  DWORD set[8] = {}, ranks[8];
  SetBit(set, 5);
  SetBit(set, 7);
  // Bits 5 and 7 move to bits 0 and 1. They were apart as indices but are adjacent as ranks, so
  // the conversion below gives the single pair {0, 1}.
  MapValueSet(indexToRank, set, ranks);
  short count = 0;
  HGLOBAL h = HGLOBAL();
  ASSERT_EQ(ValueSetToPairs(ranks, &count, &h), 0);
  EXPECT_EQ(Pairs(h, count), (std::vector<ThresholdPair>{{0, 1}}));
  DWORD back[8];
  // The way back expands {0, 1} and sends each rank through rankToIndex, 0 to 5 and 1 to 7, which
  // restores the original set.
  ASSERT_EQ(PairsToMappedValueSet(back, count, h, rankToIndex), 0);
  EXPECT_EQ(std::memcmp(back, set, sizeof set), 0);
  GlobalFree(h);

  // Bounds past 0..255 and map entries outside it are ignored.
  const ThresholdPair wild[] = {{-40, 2}, {254, 3000}, {9, 4}, {-5, -1}};
  DWORD clipped[8];
  // {-40, 2} is clipped to 0..2 and {254, 3000} to 254..255. The reversed pair {9, 4} and {-5,
  // -1}, wholly below zero, add nothing.
  RangesToValueSet(clipped, 4, wild);
  DWORD expected[8] = {};
  for (int v : {0, 1, 2, 254, 255}) SetBit(expected, v);
  EXPECT_EQ(std::memcmp(clipped, expected, sizeof expected), 0);
  WORD badMap[256];
  // Odd entries lie just past 255 and even ones start at 0x8000, which would turn negative if read
  // as signed 16-bit numbers. Either kind must be dropped rather than used as a bit position. Only
  // entry 0, set next, maps into range.
  for (int i = 0; i < 256; ++i) badMap[i] = WORD(i % 2 ? 300 + i : 0x8000 + i);
  badMap[0] = 0;
  RangesToMappedValueSet(clipped, 4, wild, badMap);
  DWORD onlyZero[8] = {};
  SetBit(onlyZero, 0);
  EXPECT_EQ(std::memcmp(clipped, onlyZero, sizeof onlyZero), 0);
  MapValueSet(badMap, expected, clipped);
  EXPECT_EQ(std::memcmp(clipped, onlyZero, sizeof onlyZero), 0);

  // A count past the list's block reads no further than the block.
  HGLOBAL one = GlobalAlloc(GHND, sizeof(ThresholdPair));
  auto* p = static_cast<ThresholdPair*>(GlobalLock(one));
  *p = ThresholdPair{3, 4};
  GlobalUnlock(one);
  // clipped still has bit 0 set from the step before, so matching {3, 4} also shows that the set
  // is cleared before the pairs are added.
  ASSERT_EQ(PairsToValueSet(clipped, 50, one), 0);
  DWORD threeFour[8] = {};
  SetBit(threeFour, 3);
  SetBit(threeFour, 4);
  EXPECT_EQ(std::memcmp(clipped, threeFour, sizeof threeFour), 0);
  GlobalFree(one);
  ASSERT_EQ(PairsToValueSet(clipped, 3, HGLOBAL()), 0);
  EXPECT_EQ(std::memcmp(clipped, empty8, sizeof empty8), 0) << "no list clears the set";
}

// Cells of a grey table: Red = Green = Blue = r, State from the function.
struct Table {
  // Indexed by column first, then row: columns 0 to 2 are the colours and 3 is the state. A cell
  // pairs a flag, false for text or blank, with its number.
  overlay::ThresholdCell cells[4][256];
  template <class State>
  explicit Table(State state) {
    for (int r = 0; r < 256; ++r) {
      for (int c = 0; c < 3; ++c) cells[c][r] = {true, static_cast<long double>(r)};
      cells[3][r] = {true, static_cast<long double>(state(r))};
    }
  }
};

// Follows one threshold through saving and loading: pairs to membership bytes, bytes to table
// cells, checked cells to columns, and columns back to pairs.
TEST(ThresholdTableTest, APairBecomesStatesAndStatesComeBackAsPairs) {
  const ThresholdPair one[] = {{100, 150}};
  BYTE member[256];
  overlay::MembershipFromPairs(one, 1, true, nullptr, member);
  int wrong = 0;
  // Both ends of a pair are included, so 100 and 150 are marked along with what lies between.
  for (int r = 0; r < 256; ++r) wrong += member[r] != (r >= 100 && r <= 150 ? 1 : 0);
  EXPECT_EQ(wrong, 0);

  Table saved([&](int r) { return member[r]; });
  overlay::ThresholdColumns columns{};
  int row = -1, column = -1;
  ASSERT_EQ(overlay::CheckThresholdCells(saved.cells, &columns, &row, &column), 0);
  EXPECT_TRUE(overlay::ThresholdColumnsAreMono(columns));
  BYTE loaded[256];
  for (int r = 0; r < 256; ++r) loaded[r] = BYTE(columns.state[r]);
  // 128 pairs is the most 256 values can need, since separate runs must have a gap between them.
  // The alternating table below reaches that limit, ending in {254, 254}.
  ThresholdPair pairs[128];
  ASSERT_EQ(overlay::MembershipToPairs(loaded, pairs), 1);
  EXPECT_EQ(pairs[0], (ThresholdPair{100, 150}));

  Table alternating([](int r) { return r % 2 == 0; });
  ASSERT_EQ(overlay::CheckThresholdCells(alternating.cells, &columns, &row, &column), 0);
  for (int r = 0; r < 256; ++r) loaded[r] = BYTE(columns.state[r]);
  ASSERT_EQ(overlay::MembershipToPairs(loaded, pairs), 128) << "one value each";
  EXPECT_EQ(pairs[127], (ThresholdPair{254, 254}));
}

// A colour cell must hold a number in 0..255 or the check returns 22839; a state cell must be
// exactly 0 or 1 or it returns 22838. 255.5 would slip through if truncated before the range test.
// 1e4000 is finite in an 80-bit long double but becomes infinite as a double.
TEST(ThresholdTableTest, BadCellsAreNamedBeforeAnythingIsConverted) {
  struct Case {
    int column, row;
    overlay::ThresholdCell cell;
    WORD error;
  };
  const long double inf = __builtin_infl(), nan = __builtin_nanl("");
  const Case cases[] = {
      {1, 17, {true, 255.5L}, 22839}, {0, 0, {true, 256.0L}, 22839},
      {2, 255, {true, -1.0L}, 22839}, {0, 3, {false, 0.0L}, 22839},  // text or blank
      {1, 9, {true, nan}, 22839},     {2, 9, {true, inf}, 22839},
      {0, 9, {true, 1e4000L}, 22839}, {3, 200, {true, 2.0L}, 22838},
      {3, 5, {true, 0.5L}, 22838},    {3, 6, {false, 1.0L}, 22838},
  };
  for (const Case& c : cases) {
    Table t([](int) { return 0; });
    // The rest of the table is valid, so the reported row and column can only be those of this
    // planted cell.
    t.cells[c.column][c.row] = c.cell;
    overlay::ThresholdColumns columns{};
    int row = -1, column = -1;
    EXPECT_EQ(overlay::CheckThresholdCells(t.cells, &columns, &row, &column), c.error)
        << c.column << "," << c.row;
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
  }
}

TEST(ThresholdTableTest, AColourThresholdSelectsTheSameColoursUnderAnotherOrder) {
  // Saved from an image whose ranks are the indices reversed: ranks 0..9
  // are indices 255..246.
  WORD rankToIndex[256], indexToRank[256];
  for (int i = 0; i < 256; ++i) rankToIndex[i] = indexToRank[i] = WORD(255 - i);
  const ThresholdPair saved[] = {{0, 9}};
  BYTE member[256];
  // With a map, the pair's values are ranks and the result is indexed by palette index: rank 0
  // marks index 255 and rank 9 marks index 246.
  overlay::MembershipFromPairs(saved, 1, false, rankToIndex, member);
  EXPECT_EQ(member[255], 1);
  EXPECT_EQ(member[246], 1);
  EXPECT_EQ(member[0], 0);
  overlay::ThresholdColumns columns{};
  for (int i = 0; i < 256; ++i) columns.state[i] = member[i];
  // Loaded where the stored colours order otherwise: indices 246 to 255
  // come first, the others after them.
  WORD otherRank[256];
  // Indices 0 to 245 take ranks 10 to 255 in order, and the loop after gives 246 to 255 ranks 0 to
  // 9. Together they use each rank once.
  int next = 0;
  for (int i = 0; i < 256; ++i)
    if (i < 246) otherRank[i] = WORD(10 + next++);
  for (int i = 246; i < 256; ++i) otherRank[i] = WORD(i - 246);
  BYTE byRank[256];
  ASSERT_TRUE(overlay::MembershipByRank(columns, otherRank, byRank));
  ThresholdPair pairs[128];
  ASSERT_EQ(overlay::MembershipToPairs(byRank, pairs), 1);
  EXPECT_EQ(pairs[0], (ThresholdPair{0, 9})) << "the ten saved colours, at their new ranks";
  // Index 7 is not among the selected colours, yet its rank of 256 must still make the whole
  // conversion fail.
  otherRank[7] = 256;
  EXPECT_FALSE(overlay::MembershipByRank(columns, otherRank, byRank)) << "a rank past 255";
}

// A 64 x 48 grey image whose pixel (x, y) (y from the top) is x + y.
HWND OpenGrey(int width = 64, int height = 48) {
  HWND w = HWND();
  // At the default size the largest value is 63 + 47 = 110, so the mask only matters for larger
  // images, where values wrap past 255.
  HGLOBAL dib = NewTestDib(width, height, 8, 256, [](int x, int y) { return (x + y) & 255; });
  if (!CreateImageWindowFromDib(dib, 0, 1.0, nullptr, "C:\\IMAGES\\grey.tif", &w)) return HWND();
  return w;
}

template <class F>
void WithRecord(HWND w, F&& f) {
  // The record is reachable only between lock and unlock, so f must not keep the reference. Tests
  // copy the fields they need into locals instead. w must be an image window, as the pointer is
  // used unchecked.
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  f(*p);
  UnlockImageRecord(w);
}

// The window's client pixel (x, y) on the screen.
COLORREF ClientPixel(Harness& h, HWND w, int x, int y) {
  POINT origin{x, y};
  ClientToScreen(w, &origin);
  // The screenshot is taken at the moment of the call, so callers pump messages first to let a
  // pending repaint reach the screen.
  return Harness::pixel(h.screenshot(), origin.x, origin.y);
}

class ThresholdWindowTest : public PexalTest {};

TEST_F(ThresholdWindowTest, AThresholdPlaneMarksThePixelsOfItsSet) {
  WORD built = 1;
  int wrong = -1, marked = 0;
  WORD visible = 0, modified = 0, byThreshold = 0;
  short xMin = 0;
  COLORREF entry = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              WithRecord(w, [](ImagePrivData& p) {
                // Values 10 to 19 and 40.
                for (int v = 10; v < 20; ++v) SetBit(p.Ovl[1].valueSet, v);
                SetBit(p.Ovl[1].valueSet, 40);
                // An extent left over from earlier drawing, which the build must reset to -1.
                p.Ovl[1].xMin = 3;
              });
              built = MakeThresholdOverlay(1, hWndFrame);
              // Results go into locals that start at failing values, so the checks after Run
              // cannot pass if this callback never executes.
              WithRecord(w, [&](ImagePrivData& p) {
                const OverlaySlot& s = p.Ovl[1];
                visible = s.visible;
                modified = s.modified;
                byThreshold = s.madeByThreshold;
                xMin = s.xMin;
                wrong = 0;
                for (int y = 0; y < 48; ++y)
                  for (int x = 0; x < 64; ++x) {
                    // Image row y from the top is plane row 47 - y.
                    const int v = (x + y) & 255;
                    const bool in = (v >= 10 && v < 20) || v == 40;
                    const LONG bit = GETDIBPIXEL(s.plane, x, 47 - y);
                    wrong += bit != (in ? 1 : 0);
                    marked += bit == 1;
                  }
                auto* b = static_cast<BYTE*>(GlobalLock(s.plane));
                // The plane's block starts with a 40-byte header followed by four-byte colour
                // entries stored blue, green, red. Entry 0 takes bytes 40 to 43, so entry 1, the
                // colour of set bits, has blue at 44, green at 45 and red at 46.
                entry = RGB(b[46], b[45], b[44]);
                GlobalUnlock(s.plane);
              });
              CloseImages();
            }),
            0);
  EXPECT_EQ(built, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(marked, 0);
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(byThreshold, 1);
  EXPECT_EQ(xMin, -1) << "the extent becomes the whole image";
  EXPECT_EQ(entry, RGB(0, 255, 0)) << "in the slot's colour";
}

// A slot marked modified is replaced only after a question. No returns 22522 and leaves the same
// handle in place, while clearing the flag lets the build go ahead with no box. Slots count from 0
// but the message counts from 1, so slot 2 is reported as overlay number 3.
TEST_F(ThresholdWindowTest, AModifiedPlaneIsReplacedOnlyAfterAYes) {
  WORD declined = 1, silent = 1, bad = 1;
  HGLOBAL before = HGLOBAL(), afterNo = HGLOBAL(), afterSilent = HGLOBAL();
  answers = {IDNO};
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ASSERT_EQ(CreateOverlayPlane(2), 0);
              WithRecord(w, [&](ImagePrivData& p) { before = p.Ovl[2].plane; });
              declined = MakeThresholdOverlay(2, hWndFrame);
              WithRecord(w, [&](ImagePrivData& p) {
                afterNo = p.Ovl[2].plane;
                p.Ovl[2].modified = 0;
              });
              silent = MakeThresholdOverlay(2, hWndFrame);
              WithRecord(w, [&](ImagePrivData& p) { afterSilent = p.Ovl[2].plane; });
              bad = MakeThresholdOverlay(5, hWndFrame);
              CloseImages();
            }),
            0);
  EXPECT_EQ(declined, 22522);
  EXPECT_EQ(afterNo, before) << "No keeps the plane";
  EXPECT_EQ(silent, 0);
  EXPECT_TRUE(afterSilent);
  EXPECT_EQ(bad, 18070);
  // One question and one error for slot 5; the silent build must not have added a third box.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "You have asked to use overlay number 3 for a threshold overlay, yet that overlay is "
            "already being used for something else.\n\nDo you want to overwrite that overlay "
            "with the threshold overlay?");
  EXPECT_EQ(boxes[1].text, "Overlays internals failure.");
}

TEST_F(ThresholdWindowTest, ACancelledBuildKeepsTheOldPlaneAndAFailedHeaderShowsOneBox) {
  WORD cancelled = 1, badHeader = 1, noMemory = 1;
  HGLOBAL before = HGLOBAL(), after = HGLOBAL(), afterNoMemory = HGLOBAL();
  int bitsBefore = -1, bitsAfter = -2;
  ASSERT_EQ(Run("", [&] {
              auto cancelling = std::make_unique<CancellingOwner>();
              HWND owner = cancelling->get();
              HWND w = OpenGrey();
              ASSERT_EQ(CreateOverlayPlane(0), 0);
              ASSERT_EQ(DrawOverlayPoint(0, 3, 3), 0);
              WithRecord(w, [&](ImagePrivData& p) {
                before = p.Ovl[0].plane;
                p.Ovl[0].modified = 0;  // replaced without a question
                // A full set would mark the whole plane, which makes a wrongly kept new build easy
                // to tell from the old plane with its single point.
                for (DWORD& word : p.Ovl[0].valueSet) word = 0xFFFFFFFF;
              });
              bitsBefore = int(GETDIBPIXEL(before, 3, 3));
              cancelled = MakeThresholdOverlay(0, owner);
              WithRecord(w, [&](ImagePrivData& p) { after = p.Ovl[0].plane; });
              // The old plane gives 1 + 0 = 1, as only (3, 3) was drawn. The all-set build would
              // give 2.
              bitsAfter = int(GETDIBPIXEL(after, 3, 3)) + int(GETDIBPIXEL(after, 4, 4));
              cancelling.reset();
              // A processing DIB whose header cannot be read.
              HGLOBAL broken = GlobalAlloc(GHND, 16), saved = HGLOBAL();
              // Sixteen zero bytes are fewer than a bitmap header needs. The real handle is saved
              // so it can be put back.
              WithRecord(w, [&](ImagePrivData& p) {
                saved = p.hbi;
                p.hbi = broken;
              });
              badHeader = MakeThresholdOverlay(1, hWndFrame);
              // The record must get its own DIB back before the broken block is freed, or closing
              // the images would work on a dead handle.
              WithRecord(w, [&](ImagePrivData& p) { p.hbi = saved; });
              GlobalFree(broken);
              {
                // NEWDIB takes the first two allocations; the first row
                // buffer, the third, fails.
                w16::testing::MemoryFaults faults;
                faults.FailNth(3, w16::testing::FaultHeap::Global);
                // Slot 0 is still unmodified, so no question appears and the only box from this
                // call is the memory message, third after the cancel and header boxes.
                noMemory = MakeThresholdOverlay(0, hWndFrame);
              }
              WithRecord(w, [&](ImagePrivData& p) { afterNoMemory = p.Ovl[0].plane; });
              CloseImages();
            }),
            0);
  EXPECT_EQ(cancelled, 16735);
  EXPECT_EQ(after, before) << "the old plane stays";
  EXPECT_EQ(bitsBefore, 1);
  EXPECT_EQ(bitsAfter, 1) << "with its bits, not the all-set build";
  EXPECT_EQ(badHeader, 16100);
  EXPECT_EQ(noMemory, 16290);
  EXPECT_EQ(afterNoMemory, before) << "kept through a failed build too";
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].text,
            "There is insufficient memory for this operation.  Please close one or more "
            "applications and try again.");
  EXPECT_EQ(boxes[0].caption, "Operation Cancelled");
  EXPECT_EQ(boxes[0].text, "Operation canceled at your request");
  EXPECT_NE(boxes[1].text.find("An invalid DIB Handle"), std::string::npos)
      << "the one box is PIXOR's: " << boxes[1].text;
}

TEST_F(ThresholdWindowTest, VisiblePlanesPaintInTheirColoursOverTheImage) {
  COLORREF set = 0, clear = 0, imageAt = 0, hiddenSet = 0, offSet = 0, scratch = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGrey();
              ShowWindow(w, SW_SHOWNORMAL);
              Pump();
              // Sampled before a plane exists, this is the reference for showing that clear bits
              // leave the image as it was.
              imageAt = ClientPixel(harness, w, 5, 5);
              ASSERT_EQ(CreateOverlayPlane(0), 0);
              // Planes count rows from the bottom, so client row 10 of a 48-row image is plane row
              // 37.
              ASSERT_EQ(DrawOverlayPoint(0, 20, 47 - 10), 0);  // client (20, 10)
              InvalidateRect(w, nullptr, FALSE);
              Pump();
              set = ClientPixel(harness, w, 20, 10);
              clear = ClientPixel(harness, w, 5, 5);
              // The scratch plane is never painted.
              WithRecord(w, [](ImagePrivData& p) {
                p.Ovl[0].visible = 0;
                p.Ovl[4] = p.Ovl[0];
                // The struct copy also duplicated slot 0's plane handle. Dropping it keeps two
                // slots from holding the same block, and slot 4 then gets a plane of its own.
                p.Ovl[4].plane = HGLOBAL();
              });
              ASSERT_EQ(CreateOverlayPlane(4), 0);
              ASSERT_EQ(DrawOverlayPoint(4, 30, 47 - 10), 0);
              InvalidateRect(w, nullptr, FALSE);
              Pump();
              hiddenSet = ClientPixel(harness, w, 20, 10);
              scratch = ClientPixel(harness, w, 30, 10);
              WithRecord(w, [](ImagePrivData& p) {
                // The slot is visible again but the display count is 0, so this shows that the
                // count alone is enough to suppress painting.
                p.Ovl[0].visible = 1;
                p.overlayDisplayCount = 0;
              });
              InvalidateRect(w, nullptr, FALSE);
              Pump();
              offSet = ClientPixel(harness, w, 20, 10);
              CloseImages();
            }),
            0);
  // The image is grey throughout, so pure red at this point can only come from the overlay.
  EXPECT_EQ(set, RGB(255, 0, 0)) << "plane 1 is red";
  EXPECT_EQ(clear, imageAt) << "clear bits keep the image";
  EXPECT_NE(hiddenSet, RGB(255, 0, 0)) << "a plane that is not visible is not painted";
  EXPECT_NE(scratch, RGB(255, 255, 255)) << "the scratch plane is never painted";
  EXPECT_NE(offSet, RGB(255, 0, 0)) << "overlays not shown";
}

}  // namespace
