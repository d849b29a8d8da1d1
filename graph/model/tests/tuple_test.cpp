// Tuples: creation with the five functions and their links, region
// attributes of the current coordinate, regression flags passed on, column
// changes, function slots named by the plot, template copies of region data
// and memory failures.

#include <qz_real.h>
#include <w16/testing/memory_faults.h>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "drawing_fixture.h"

#include <cstring>
#include <limits>

namespace {

// A plot double (the tuple's owner): answers its function selector and
// records the data-changed notice.
WORD g_selector = 0;
// The list lives as long as the process, so notes from one test would still be there in the next.
// Clear it before any count that matters.
std::vector<OwnerCall>& PlotNotes() {
  static std::vector<OwnerCall> calls;
  return calls;
}
// The selector is read from g_selector on each call, so a test can change it between two calls on
// the same tuple.
BOOL PlotGet(LPGPOBJECT, WORD wAttr, LPVOID, GPVALUE FAR* result) {
  if (wAttr != 0x312) return FALSE;
  *result = g_selector;
  return TRUE;
}
// Owner and page writes are turned down before the note is taken, so linking objects adds nothing
// to the list. Any other write is recorded with its value and reported as handled, with result and
// request both zero.
BOOL PlotSet(LPGPOBJECT, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr == SOA_OWNER || wAttr == SOA_PAGE) return FALSE;
  PlotNotes().push_back({wAttr, value});
  *result = 0;
  *request = 0;
  return TRUE;
}
const GPTypeEntry kPlotDouble = {
    .type = GPOT_PLOT,
    .recordSize = sizeof(TestRecord),
    .ownGet = PlotGet,
    .ownSet = PlotSet,
};

// Fixture with one tuple owned by a plot double. The tests act through attribute calls on the
// tuple, then look in three places: the tuple's record, its function slots and the notes kept by
// the plot.
class TupleTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // The type entries go in before any object is created, because creating the tuple also creates
    // its five functions.
    lorva::testing::SetTypeEntry(GPOT_TEXT, &kGPTextType);
    lorva::testing::SetTypeEntry(GPOT_FUNCTION, &kGPFunctionType);
    lorva::testing::SetTypeEntry(GPOT_TUPLE, &kGPTupleType);
    lorva::testing::SetTypeEntry(GPOT_PLOT, &kPlotDouble);
    g_selector = 0;
    PlotNotes().clear();
    plot_ = GPCreateRecord(&kPlotDouble, page_, HGLOBAL());
    made_.push_back(plot_);
    t_ = GPCreateTuple(page_);
    made_.push_back(t_);
    ASSERT_TRUE(t_);
    // This link lets the tuple reach the double, both to read the selector and to send its
    // notices.
    GPSETOBJECTATTRIBUTEDIRECT(t_, SOA_OWNER, GPWord(plot_));
    // Cleared a second time so that notices caused by the creation and linking above are not
    // counted by a test.
    PlotNotes().clear();
  }
  GPVALUE Get(WORD id, LPVOID p = nullptr) { return GPGetTupleAttributeDirect(t_, id, p); }
  GPVALUE Set(WORD id, GPVALUE v) { return GPSetTupleAttributeDirect(t_, id, v); }
  // Returns a copy, and the lock ends with the call, so no test keeps the tuple locked through it.
  // The copy is a snapshot: call again after a Set to see the change. An empty handle means the
  // fixture's own tuple.
  GPTupleRecord Rec(HGLOBAL h = HGLOBAL()) {
    GPObjectLock rec(h ? h : t_);
    return *rec.as<GPTupleRecord>();
  }
  GPVALUE FnGet(int slot, WORD id, HGLOBAL h = HGLOBAL()) {
    return GPGetFunctionAttributeDirect(GPHandle(Rec(h).functions[slot]), id, nullptr);
  }
  HGLOBAL plot_ = HGLOBAL();
  HGLOBAL t_ = HGLOBAL();
};

TEST_F(TupleTest, NewTupleHasItsDefaultsAndItsLinkedFunctions) {
  GPTupleRecord r = Rec();
  EXPECT_EQ(r.tupleType, 2);
  for (const GPRegionSet& set : r.sets) {
    EXPECT_EQ(set.setType, 2);
    for (const GPNumberRegion& g : set.regions) {
      EXPECT_EQ(g.kind, 8);
      EXPECT_EQ(g.firstColumn, -1);
      EXPECT_EQ(g.lastRow, 0xFFFF);
      EXPECT_EQ(g.columnStep, 1);
      EXPECT_EQ(QZRealToLongDouble(g.statistics[1]), 100);
    }
  }
  EXPECT_EQ(FnGet(0, 0xA02), 1u);
  EXPECT_EQ(FnGet(0, 0xA07), 0x100u);
  // Slot 0 stands alone; the other four start with another function type and hold the handle of
  // slot 0 in 0xA0E.
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FnGet(i, 0xA02), 0u);
    EXPECT_EQ(FnGet(i, 0xA04), 0x81u) << "square root, then times the parameter";
    EXPECT_EQ(FnGet(i, 0xA0E), r.functions[0]);
    EXPECT_EQ(Header(GPHandle(r.functions[i])).hOwner, GPWord(t_));
  }
  EXPECT_EQ(EnumeratedRows(t_), kGPGenericTableRows + 20);
  int calls = 0;
  // The callback counts through the pointer passed as its last argument, and the comma expression
  // then returns 0, with which the enumeration goes on. Ten rows for each of the six coordinates
  // give 60 calls.
  GPENUMOBJECTATTRIBUTESDIRECT(
      t_, [](HGLOBAL, WORD, WORD, DWORD, LONG_PTR n) -> WORD { return ++*reinterpret_cast<int*>(n), 0; },
      0x00010000, LONG_PTR(&calls));
  EXPECT_EQ(calls, 60) << "the group of ten rows once per coordinate";
  EXPECT_TRUE(AllUnlocked({t_, plot_}));
}

TEST_F(TupleTest, RegionAttributesOfTheCurrentCoordinate) {
  struct Case {
    WORD id;
    GPVALUE value;
    WORD readBack;
    GPVALUE expected;
  } cases[] = {
      {0x905, 7, 0x905, 2},  {0x905, 3, 0x905, 3},  {0x903, 2, 0x903, 2},
      {0x903, 9, 0x903, 2},  // outside 1..3: nothing
      {0x908, 5, 0x908, 5},  {0x908, 5, 0x90B, 1},  {0x911, 0xFFFE, 0x911, GPVALUE(DWORD(-2))},
      {0x913, 4, 0x913, 4},  {0x915, 10, 0x915, 10}, {0x916, 7, 0x916, 7},
      {0x917, 9, 0x917, 9},  {0x902, 3, 0x902, 3},
  };
  // The cases run in order on one tuple and build on each other. Once 0x903 is 2, and 9 has been
  // ignored, the later column and row writes land in regions[1] of set 0, so the number is
  // one-based. Writing 0xFFFE to 0x911 reads back sign-extended as -2.
  for (const Case& c : cases) {
    Set(c.id, c.value);
    EXPECT_EQ(Get(c.readBack), c.expected) << std::hex << c.id << " " << c.value;
  }
  GPTupleRecord r = Rec();
  // The last case wrote 0x902 once, yet every set has the new type, not just the current one.
  for (const GPRegionSet& set : r.sets) EXPECT_EQ(set.setType, 3);
  const GPNumberRegion& g = r.sets[0].regions[1];
  // Writing column 5 sets both ends of the range, which is why 0x90B read back a count of 1.
  EXPECT_TRUE(g.firstColumn == 5 && g.lastColumn == 5 && g.firstRow == 4);
  EXPECT_EQ(r.sets[2].regions[1].kind, 8) << "set 2 keeps its kind";
  EXPECT_EQ(r.sets[5].regions[2].fixedIndex, 7);
  EXPECT_TRUE(Header(t_).wFlags & GPTUPLE_DATACHANGED);

  // An order of 11 does not stick, and -1 written after 4 also ends at 0.
  Set(0x319, 11);
  EXPECT_EQ(Rec().regressionOrder, 0);
  Set(0x319, 4);
  Set(0x319, GPVALUE(DWORD(-1)));
  EXPECT_EQ(Rec().regressionOrder, 0);

  // Secondary columns follow the primary region once region 0 has a column.
  Set(0x903, 1);
  Set(0x909, 20);
  EXPECT_EQ(Rec().sets[1].regions[0].firstColumn, -1) << "region 0 has no column yet";
  Set(0x908, 3);
  Set(0x909, 20);
  EXPECT_EQ(Get(0x909), 20u);
  EXPECT_EQ(Rec().sets[1].regions[0].lastColumn, 20);
  // Four columns starting at 3 end at 3 + 4 - 1 = 6. The linked region in set 1 starts at 20 and
  // gets the same count, so it ends at 23.
  Set(0x90B, 4);
  EXPECT_EQ(Get(0x90B), 4u) << "type 3: columns 3 to 6";
  EXPECT_EQ(Rec().sets[1].regions[0].lastColumn, 23) << "linked: as many columns";

  QZREAL stat = {};
  EXPECT_EQ(Get(0x90D, &stat), 0u);
  // Validated first: the plot has no axes, so the range is taken in data
  // space, and with no worksheet there is none (the empty range's maximum).
  EXPECT_EQ(QZRealToLongDouble(stat), -std::numeric_limits<long double>::infinity());
  EXPECT_EQ(Get(0x90D), 0u) << "null buffer: nothing written";
  BYTE block[454];
  EXPECT_EQ(Get(0x9A3, block), 0u);
  EXPECT_EQ(Get(0x9A3), 0u);
  EXPECT_TRUE(AllUnlocked({t_, plot_}));
}

TEST_F(TupleTest, RegressionFlagsArePassedOn) {
  // Flags of 0 become 0x4000, and that bit reaches all five functions as their bit 0x0004.
  EXPECT_EQ(Set(0x31A, 0), 0u);
  EXPECT_EQ(Rec().regressionFlags, 0x4000u) << "one of bits 14 and 15 is always set";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FnGet(i, 0xA01) & 0x4024, 0x0004u);
  // Bit 0 is dropped and bit 14 added, since neither 14 nor 15 was given: 0x11001 becomes 0x11000
  // + 0x4000 = 0x15000.
  Set(0x31A, 0x11001);
  EXPECT_EQ(Rec().regressionFlags, 0x15000u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FnGet(i, 0xA01) & 0x402C, 0x4024u) << i;
  // With bit 15 given, bit 14 is not added, and the function carries 0x0008 in place of 0x0004.
  Set(0x31A, 0x8000);
  EXPECT_EQ(Rec().regressionFlags, 0x8000u);
  EXPECT_EQ(FnGet(0, 0xA01) & 0x402C, 0x0008u);
}

// A region reads the columns reached by stepping from first to last: 5 to 9 by 2 reads 5, 7 and 9,
// so 6 is skipped and 10 lies outside. A first column of -1 means unused, so column 0 does not
// count although one step from -1 would reach it.
TEST_F(TupleTest, ColumnChangesMarkOnlyRegionsThatReadTheColumn) {
  struct Case {
    short first, last, step, column;
    bool marks;
  } cases[] = {
      {5, 9, 2, 7, true},  {5, 9, 2, 6, false}, {5, 9, 2, 10, false}, {9, 5, -2, 7, true},
      {5, 9, 0, 5, true},  {5, 9, 0, 7, false},  // no step: the first column only
      {-1, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " step " << c.step << " col "
                                    << c.column);
    {
      // The lock lasts only for this block and is released before the column notice is sent.
      GPObjectLock rec(t_);
      GPNumberRegion& g = rec.as<GPTupleRecord>()->sets[1].regions[1];
      g.firstColumn = c.first;
      g.lastColumn = c.last;
      g.columnStep = c.step;
      g.regionFlags = 0;
      rec.as<GPTupleRecord>()->sets[1].regions[0].regionFlags = 0;
      // Flags left by creation or by the previous case would otherwise look like the result of
      // this one.
      rec->wFlags = 0;
    }
    PlotNotes().clear();
    Set(SOA_COLUMNCHANGED, GPVALUE(c.column));
    GPTupleRecord r = Rec();
    EXPECT_EQ(r.sets[1].regions[1].regionFlags & 1, c.marks ? 1u : 0u);
    EXPECT_EQ(r.sets[1].regions[0].regionFlags & 1, c.marks ? 1u : 0u) << "every used region";
    EXPECT_EQ(PlotNotes().size(), c.marks ? 1u : 0u);
    EXPECT_EQ(bool(r.header.wFlags & GPTUPLE_DATACHANGED), c.marks);
    // The tuple does not ask for a redraw itself; it tells the plot through a single 0x3A9 notice.
    EXPECT_FALSE(r.header.wFlags & GPF_NEEDSREDRAW);
    if (c.marks) {
      EXPECT_EQ(PlotNotes()[0], (OwnerCall{0x3A9, 0}));
    }
  }
}

// The selector is one-based: 0 addresses all five functions, 2 means functions[1], and 6 is past
// the last slot. Reading with 0 gives 0 even when all five agree, as no single function is named.
TEST_F(TupleTest, FunctionsNamedByThePlotsSelector) {
  GPTupleRecord r = Rec();
  g_selector = 0;
  Set(0xA0B, 9);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FnGet(i, 0xA0B), 9u) << "all five";
  EXPECT_EQ(Get(0xA0B), 0u);
  g_selector = 2;
  Set(0xA0B, 4);
  EXPECT_EQ(FnGet(1, 0xA0B), 4u);
  EXPECT_EQ(FnGet(0, 0xA0B), 9u);
  EXPECT_EQ(Get(0xA0B), 4u);

  // 0x9A0: only a live function other than the slot's own replaces it.
  int before = LiveGlobalBlocks();
  // The slot's own function and a live object of another type are both ignored. The unchanged
  // block count shows that nothing was freed on the way.
  Set(0x9A0, r.functions[1]);
  Set(0x9A0, GPWord(plot_));
  EXPECT_EQ(Rec().functions[1], r.functions[1]);
  EXPECT_EQ(LiveGlobalBlocks(), before);
  HGLOBAL fresh = GPCreateFunction(page_);
  // Counted after the new function exists, so the difference is only what the replacement frees:
  // the four blocks of the old function.
  before = LiveGlobalBlocks();
  Set(0x9A0, GPWord(fresh));
  EXPECT_EQ(Rec().functions[1], GPWord(fresh));
  EXPECT_EQ(Header(fresh).hOwner, GPWord(t_));
  EXPECT_EQ(LiveGlobalBlocks(), before - 4) << "the old function with its line and labels";
  g_selector = 6;
  Set(0x9A0, GPWord(GPCreateFunction(page_)));
  EXPECT_EQ(Rec().functions[1], GPWord(fresh)) << "no slot named";
}

TEST_F(TupleTest, CopiesOwnTheirRegionDataAndFailuresLeaveNothing) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 32);
  std::memset(GlobalLock(block), 0x5A, 32);
  GlobalUnlock(block);
  HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  {
    GPObjectLock rec(t_);
    GPNumberRegion& a = rec.as<GPTupleRecord>()->sets[3].regions[0];
    a.dataMode = 2;
    a.dataHandle = GPWord(block);
    // Four values need 64 bytes at 16 each, while the block has 32. The copy must get the full
    // size but read only what the source holds.
    a.valueCount = 4;  // 64 bytes, more than the template's block holds
    GPNumberRegion& b = rec.as<GPTupleRecord>()->sets[5].regions[2];
    b.constantIsList = 1;
    b.valueList = GPWord(list);
  }
  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_TUPLE, t_, 0);
  made_.push_back(copy);
  ASSERT_TRUE(copy);
  GPTupleRecord c = Rec(copy);
  WORD own = c.sets[3].regions[0].dataHandle;
  EXPECT_NE(own, GPWord(block));
  EXPECT_EQ(GlobalSize(GPHandle(own)), 64u);
  // Byte 31 is the last one the source has, so finding it shows the whole source block was copied.
  EXPECT_EQ(static_cast<BYTE*>(GlobalLock(GPHandle(own)))[31], 0x5A);
  GlobalUnlock(GPHandle(own));
  EXPECT_NE(c.sets[5].regions[2].valueList, GPWord(list));
  for (int i = 1; i < 5; ++i) EXPECT_EQ(FnGet(i, 0xA0E, copy), c.functions[0]) << "linked anew";
  EXPECT_NE(c.functions[0], Rec().functions[0]);

  int before = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0u);
  // One tuple, five functions of four blocks each and two data blocks make 23 blocks freed.
  EXPECT_EQ(LiveGlobalBlocks(), before - 1 - 5 * 4 - 2) << "tuple, functions, both blocks";

  ForEachFailedCreation(GPOT_TUPLE, t_, 26, [&](HGLOBAL h, int) {
    // A null handle is a valid outcome of a failed allocation. If a tuple does come back, all five
    // of its slots must be filled.
    if (!h) return;
    GPTupleRecord r = Rec(h);
    for (WORD fn : r.functions) EXPECT_TRUE(fn);
  });
  EXPECT_EQ(Rec().sets[3].regions[0].dataHandle, GPWord(block)) << "the template keeps its own";
  // Unchanged sizes show that deleting the copy and the failed creations did not free the
  // template's blocks.
  EXPECT_TRUE(GlobalSize(block) == 32 && GlobalSize(list) == 16);
  EXPECT_TRUE(AllUnlocked({t_, plot_}));
}

}  // namespace
