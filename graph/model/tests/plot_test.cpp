// Plots: defaults and parts, types and formats, selectors and the routing
// of other types' ids, tuples, single values, fit and band flags, bounds,
// the automatic symbol, copies, memory failures and the mends.

#include <w16/testing/memory_faults.h>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "graph_fixture.h"

#include <cstring>

// Plots are driven through numbered attributes, and the effects are checked on the plot, its parts
// and its graph. Each test starts with one plot already in a graph; P reads an attribute of it and
// S sets one. Selectors such as 0x308, 0x312 and 0x32E are state kept in the plot, so the order of
// calls decides which dimension, function or line a later id reaches. A GPPlotRecord taken from
// PlotRec is a snapshot and has to be taken again after a change.
class PlotTests : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    graph_ = NewGraph();
    plot_ = NewPlot();
    // The plot needs a graph: ids such as 0x24B are answered by it, and new axes are refused
    // without one.
    ASSERT_EQ(Set(graph_, 0x202, GPWord(plot_)), 0);
  }
  GPVALUE P(WORD id, LPVOID arg = nullptr) { return Get(plot_, id, arg); }
  GPVALUE S(WORD id, GPVALUE v) { return Set(plot_, id, v); }
  // The handle of the current tuple, or 0 once the last one is deleted.
  WORD Tuple() { return WORD(P(0x341)); }
  // A block of four values owned by the plot's region set, as bar
  // validation leaves it.
  HGLOBAL OwnRegionBlock(int region) {
    // The record is written directly, and the block then belongs to the plot: callers must not
    // free it, as deleting the plot does.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    GPObjectLock rec(plot_);
    GPNumberRegion& r = rec.as<GPPlotRecord>()->regions.regions[region];
    r.dataMode = 2;
    r.dataHandle = GPWord(block);
    r.valueCount = 4;
    return block;
  }
  HGLOBAL graph_ = HGLOBAL();
  HGLOBAL plot_ = HGLOBAL();
};

TEST_F(PlotTests, NewPlotReadsBackItsDefaultsAndOwnsItsParts) {
  struct Row {
    WORD id;
    LONG expected;
  };
  for (Row row : {Row{0x301, 1}, {0x340, 1}, {0x308, 1}, {0x309, 0}, {0x34C, 1}, {0x312, 0},
                  {0x32E, 0}, {0x303, 0}, {0x31A, 0x10000}, {0x329, 0x2000}, {0x30E, 0x18},
                  {0x314, 0}, {0x315, 0}, {0x316, 0xFFFF}, {0x317, 1}, {0x337, 2}, {0x33C, 1},
                  {0x33A, 0}, {0x33B, 0xFFFF}, {0x32F, 0xFFFF}, {0x338, 600}, {0x339, 600},
                  {0x318, 1}, {0x319, 1}, {0x334, 0}, {0x336, 0}, {0x33F, 200}, {0x333, 1},
                  {0x324, 100}, {0x313, 0}, {0x349, 0}})
    EXPECT_EQ(Signed(P(row.id)), row.expected) << std::hex << row.id;
  EXPECT_NE(Tuple(), 0);
  EXPECT_EQ(P(0x304), Tuple());
  // 0x34D turns a tuple handle into its position in the plot's list, counted from 0, or -1 if the
  // plot does not hold it.
  EXPECT_EQ(Signed(P(0x34D, LPVOID(uintptr_t(Tuple())))), 0);
  EXPECT_EQ(Get(Tuple(), SOA_OWNER), GPWord(plot_));
  GPPlotRecord r = PlotRec(plot_);
  for (WORD part : {r.nameText, r.symbol, r.mainLine, r.extraLines[2], r.solid, r.curves[4], r.bands[0]})
    EXPECT_EQ(Get(part, SOA_OWNER), GPWord(plot_));
  EXPECT_EQ(Get(r.solid, SOA_COLOR), 0xFFFFFF);
  EXPECT_EQ(Get(r.mainLine, 0x612), 3);
  EXPECT_EQ(Text(GPHandle(r.curves[0]), 0xA12), "Regr Label A");
  EXPECT_EQ(Get(r.curves[0], 0xA02), 1);
  EXPECT_EQ(Get(r.curves[1], 0xA0E), r.curves[0]) << "linked to the fitted curve";
  std::vector<LONG> codes;
  // Selector values 1 to 5 choose a curve and 6 to 10 a band, so value n reaches bands[n - 6].
  // Only n = 8, bands[2], has code 101.
  for (WORD n = 6; n <= 10; ++n) {
    S(0x312, n);
    codes.push_back(Signed(P(0x327)));
  }
  EXPECT_EQ(codes, (std::vector<LONG>{102, 102, 101, 102, 102}));
  S(0x312, 3);
  EXPECT_EQ(P(0x327), 0) << "a curve has no band code";
  // Value 9 chooses bands[3], which the text set through 0x328 below must reach.
  S(0x312, 9);
  QZREAL parameter = {};
  Get(PlotRec(plot_).bands[3], 0xA06, &parameter);
  EXPECT_EQ(QZRealToLongDouble(parameter), -1.0L);
  S(0x328, reinterpret_cast<GPVALUE>("Lower"));
  EXPECT_EQ(Text(plot_, 0x328), "Lower");
  EXPECT_EQ(Text(GPHandle(PlotRec(plot_).bands[3]), 0xA13), "Lower");
  EXPECT_EQ(Get(plot_, 0x24B), GPWord(plot_)) << "graph ids go to the graph";
  EXPECT_TRUE(AllUnlocked({plot_, graph_}));
}

TEST_F(PlotTests, TypesAndFormatsFollowTheMaskTable) {
  // The old format 1 does not fit type 2, so the plot moves to format 2 by itself.
  EXPECT_EQ(S(0x301, 2), 0);
  EXPECT_EQ(P(0x340), 2) << "Vertical";
  // The error does not mean that nothing changed: type 5 is stored and the format becomes 0.
  EXPECT_EQ(S(0x301, 5), GPERR_BADVALUE);
  EXPECT_EQ(P(0x301), 5);
  EXPECT_EQ(P(0x340), 0) << "a 3D scatter takes no format";
  // A type outside the range is replaced by 1.
  S(0x301, 9);
  EXPECT_EQ(P(0x301), 1);
  EXPECT_EQ(S(0x301, 1), 0) << "unchanged";
  S(0x340, 1);
  // Unlike a type, a format that does not fit is refused and the old one stays.
  EXPECT_EQ(S(0x340, 2), GPERR_BADVALUE) << "no vertical line plot";
  EXPECT_EQ(P(0x340), 1);
  EXPECT_EQ(S(0x340, 9), GPERR_BADVALUE);
  EXPECT_EQ(S(0x340, 7), 0);
  WORD tuple = Tuple();
  // Copies the tuple's record under its lock and returns the kind of one region of its first set.
  // Coordinates count from 1, the array from 0.
  auto kind = [&](WORD coordinate) {
    Set(tuple, 0x903, coordinate);
    PlotRec(plot_);
    GPTupleRecord t = {};
    GPObjectLock rec(tuple);
    std::memcpy(static_cast<void*>(&t), rec.get(), sizeof t);
    return t.sets[0].regions[coordinate - 1].kind;
  };
  EXPECT_EQ(kind(1), 8);
  EXPECT_EQ(kind(2), 10);
  EXPECT_EQ(kind(3), 8);
  // The two bits of 0xC000 name the direction, and the format chooses between them: format 7 gives
  // 0x8000, format 5 gives 0x4000.
  EXPECT_EQ(P(0x31A) & 0xC000, 0x8000) << "frequency X runs along X";
  EXPECT_TRUE(PlotRec(plot_).header.wFlags & GPPLOT_DATASTALE);
  EXPECT_EQ(S(0x340, 5), 0);
  EXPECT_EQ(kind(2), 7) << "column averages of Y";
  EXPECT_EQ(P(0x31A) & 0xC000, 0x4000);
  EXPECT_EQ(P(0x342), 0x00012120);
  S(0x301, 4);
  S(0x340, 4);
  EXPECT_EQ(Long(P(0x342)), 0x21210u) << "the plot's own format";
  // An argument asks about that format instead of the plot's own; a format number that does not
  // exist gives 0.
  EXPECT_EQ(Long(P(0x342, LPVOID(uintptr_t(3)))), 0x210u);
  EXPECT_EQ(Long(P(0x342, LPVOID(uintptr_t(12)))), 0u);
  EXPECT_EQ(Get(tuple, 0x905), 2) << "untouched";
  EXPECT_EQ(S(0x302, 4), 0);
  EXPECT_EQ(P(0x302), 4);
}

TEST_F(PlotTests, SelectorsRouteLineAndFunctionIds) {
  GPPlotRecord r = PlotRec(plot_);
  EXPECT_EQ(S(0x312, 7), 0);
  EXPECT_EQ(P(0x313), r.bands[1]);
  // The line and function selectors exclude each other. Value 2 reaches extraLines[1], since 0
  // stands for the main line.
  EXPECT_EQ(S(0x32E, 2), 0);
  EXPECT_EQ(P(0x312), 0) << "choosing a line clears the function";
  EXPECT_EQ(P(0x349), r.extraLines[1]);
  EXPECT_EQ(P(0x32E), 2);
  EXPECT_EQ(S(0x349, 1), 0) << "no Set";
  // A line selector out of range falls back to 0, the main line.
  S(0x32E, 9);
  EXPECT_EQ(P(0x32E), 0);

  struct Route {
    const char* what;
    WORD functionSelector, lineSelector;  // the 0x312 and 0x32E values
    WORD expected;                        // the Line or Function that answers
  };
  for (Route c : {Route{"band 3", 8, 0, r.bands[2]}, Route{"curve 2", 2, 0, r.curves[1]},
                  Route{"extra line 3", 0, 3, r.extraLines[2]}, Route{"main line", 0, 0, r.mainLine}}) {
    SCOPED_TRACE(c.what);
    S(0x312, c.functionSelector);
    if (c.lineSelector) S(0x32E, c.lineSelector);
    S(0x601, 77);
    // A Function does not hold the line attributes itself; its line is found through 0xA0D.
    WORD line = GPGETOBJECTTYPE(GPHandle(c.expected)) == GPOT_LINE ? c.expected
                                                                   : WORD(Get(c.expected, 0xA0D));
    EXPECT_EQ(Get(line, 0x601), 77);
    EXPECT_EQ(P(0x601), 77);
    // Puts another value back, so that the 77 found in the next route can only come from that
    // route.
    Set(line, 0x601, 10);
  }
  S(0x312, 0);
  S(0x32E, 0);
  // Symbol-independent line style 4 switches flag 0x10 of 0x303 on, and style 1 switches it off
  // again.
  S(0x602, 4);
  EXPECT_EQ(P(0x303) & 0x10, 0x10) << "a connecting line";
  S(0x602, 1);
  EXPECT_EQ(P(0x303) & 0x10, 0);

  // Function ids: all ten with no selector, the chosen band, a curve only
  // with fit flag 0x8.
  S(0xA0B, 33);
  EXPECT_EQ(Get(r.curves[2], 0xA0B), 33);
  EXPECT_EQ(Get(r.bands[4], 0xA0B), 33);
  // Value 10 is bands[4], so its neighbour bands[3] must keep the 33 given to all.
  S(0x312, 10);
  S(0xA0B, 44);
  EXPECT_EQ(P(0xA0B), 44);
  EXPECT_EQ(Get(r.bands[3], 0xA0B), 33);
  S(0x312, 3);
  S(0xA0B, 55);
  EXPECT_EQ(Get(r.curves[2], 0xA0B), 33) << "without fit flag 0x8";
  // The value 0x9 is flag 0x8 plus bit 0x1, which asks for setting; bit 0x2 in its place would ask
  // for clearing.
  S(0x31A, 0x9);
  S(0xA0B, 55);
  EXPECT_EQ(Get(r.curves[2], 0xA0B), 55);

  // Other types' ids.
  EXPECT_EQ(S(0x701, 120), Set(r.symbol, 0x701, 120));
  EXPECT_EQ(P(0x701), Get(r.symbol, 0x701));
  S(0x801, 3);
  EXPECT_EQ(P(0x801), Get(r.solid, 0x801));
  S(0x911, 4);
  EXPECT_EQ(Get(Tuple(), 0x911), 4);
  // The four calls after the reset account for the four boxes, and each of them still returns 0.
  qz::testing::ResetModuleState();
  EXPECT_EQ(S(0xB01, 1), 0);
  EXPECT_EQ(S(0x501, 1), 0);
  EXPECT_EQ(P(0x305), 0);
  EXPECT_EQ(S(0x342, 1), 0);
  EXPECT_EQ(boxes().size(), 4u) << "each unknown id reported";
}

TEST_F(PlotTests, TuplesAreAddedDeletedAndSelected) {
  WORD first = Tuple();
  // For 0x307 the value 0 means the current tuple; for 0x306 it means a new one, which also
  // becomes current.
  EXPECT_EQ(S(0x307, 0), 0);
  EXPECT_EQ(P(0x341), 0);
  EXPECT_EQ(P(0x34C), 0);
  EXPECT_EQ(S(0x307, 0), GPERR_BADVALUE) << "none left";
  EXPECT_TRUE(GlobalFlags(GPHandle(first)) & GMEM_INVALID_HANDLE) << "deleted";
  EXPECT_EQ(S(0x306, 0), 0);
  WORD a = Tuple();
  EXPECT_EQ(Get(a, 0x916), 0) << "position 0";
  EXPECT_EQ(S(0x306, 0), 0);
  WORD b = Tuple();
  EXPECT_EQ(Get(b, 0x916), 1);
  EXPECT_EQ(P(0x34C), 2);
  // 0x304 chooses by position and 0x341 reads the choice back as a handle. A position past the end
  // is refused.
  EXPECT_EQ(S(0x304, 0), 0);
  EXPECT_EQ(Tuple(), a);
  EXPECT_EQ(S(0x304, 5), GPERR_BADVALUE);
  EXPECT_EQ(P(0x34B, LPVOID(uintptr_t(1))), b);
  EXPECT_EQ(Signed(P(0x34D, LPVOID(uintptr_t(first)))), -1);
  S(0x308, 2);
  // The record counts dimensions from 0, the attribute from 1.
  EXPECT_EQ(PlotRec(plot_).currentDimension, 1);
  S(0x34B, 1);
  EXPECT_EQ(Tuple(), b);
  S(0x30A, 4);
  EXPECT_EQ(P(0x30A), 4) << "the current tuple's column of the dimension";

  // Mends: a handle that is no tuple, one already listed, and a current
  // tuple set unchecked that the plot does not hold.
  EXPECT_EQ(S(0x306, GPWord(plot_)), GPERR_BADTYPE);
  EXPECT_EQ(S(0x306, a), 0);
  EXPECT_EQ(P(0x34C), 2) << "listed once";
  HGLOBAL stranger = GPCreateTypedObject(page_, GPOT_TUPLE, HGLOBAL(), 0);
  EXPECT_EQ(S(0x341, GPWord(stranger)), 0) << "stored unchecked";
  // Deleting checks the list, so a tuple set as current without belonging to the plot survives and
  // the test has to delete it.
  EXPECT_EQ(S(0x307, 0), GPERR_BADVALUE) << "not the plot's to delete";
  EXPECT_EQ(GPGETOBJECTTYPE(stranger), GPOT_TUPLE);
  GPDELETEOBJECTDIRECT(stranger);

  // A tuple that another plot takes leaves this plot's list.
  HGLOBAL other = NewPlot();
  Set(graph_, 0x202, GPWord(other));
  // The other plot had its own first tuple, so it now holds two, while this plot keeps only a.
  EXPECT_EQ(Set(other, 0x306, b), 0);
  EXPECT_EQ(P(0x34C), 1);
  EXPECT_EQ(Signed(P(0x34D, LPVOID(uintptr_t(b)))), -1);
  EXPECT_EQ(Get(other, 0x34C), 2);

  int tuplesSeen = 0;
  // The callback receives the plot's user data as its last argument, so the counter's address must
  // be stored before the tuples are walked. A lambda with captures could not be passed as a plain
  // function pointer.
  S(SOA_USERDATA, LONG_PTR(&tuplesSeen));
  EXPECT_EQ(S(0x348, reinterpret_cast<GPVALUE>(+[](HGLOBAL, WORD, WORD, LONG_PTR u) -> GPVALUE {
              ++*reinterpret_cast<int*>(u);
              return 0;
            })),
            0);
  EXPECT_EQ(tuplesSeen, 1);
}

TEST_F(PlotTests, SelectorOutsideTheThreeDimensionsChangesNothing) {
  HGLOBAL axis = NewAxis();
  Set(graph_, 0x20E, GPWord(axis));
  S(0x308, 3);
  // The axis goes to the selected dimension and takes its number, 3.
  EXPECT_EQ(S(0x309, GPWord(axis)), 0);
  EXPECT_EQ(Get(axis, 0x402), 3) << "a Z axis";
  // A refused selector must leave dimension 3 chosen, or the reads of 0x309 and 0x324 below would
  // answer for another axis.
  for (GPVALUE v : {0, 4, 0x10004, 0xFFFF}) {
    EXPECT_EQ(S(0x308, v), GPERR_BADVALUE) << v;
    EXPECT_EQ(P(0x308), 3);
  }
  EXPECT_EQ(P(0x309), GPWord(axis));
  // The value is kept per dimension: 5000 becomes 50 for dimension 3, while dimension 1 still
  // reads its own 100.
  S(0x324, 5000);
  EXPECT_EQ(P(0x324), 50) << "out of range: the default";
  S(0x308, 1);
  EXPECT_EQ(P(0x324), 100);
}

TEST_F(PlotTests, SingleValuesKeepTheirRanges) {
  struct Case {
    WORD id;
    GPVALUE value;
    LONG result, read;
  };
  // The rows run in order on one plot, and some results are the value held before: 0x317 set to -5
  // returns 1 and stores 5, then set to 2 it returns 5. Ranges are kept in different ways: 1200
  // for 0x338 is cut to 700, while 11 for 0x319 falls back to 0. For 0x33A only the low word
  // counts, so 0x10001 reads as 1.
  for (Case c : {Case{0x338, 1200, 0, 700}, {0x338, 0, 0, 0}, {0x339, 1000, 0, 1000},
                 {0x317, GPVALUE(DWORD(-5)), 1, 5}, {0x317, 2, 5, 2}, {0x319, 11, 0, 0},
                 {0x319, 10, 0, 10}, {0x314, 7, 0, 1}, {0x315, 12, 0, 12}, {0x316, 3, 0xFFFF, 3},
                 {0x337, 9, 0, 1}, {0x318, 7, 0, 1}, {0x318, 6, 0, 6}, {0x334, -3600, 0, -3600},
                 {0x334, 3601, 0, 0}, {0x336, 3, 0, 3}, {0x336, 0, 0, 1}, {0x33F, 4001, 0, 50},
                 {0x33F, GPVALUE(DWORD(-1)), 0, 50}, {0x33C, 0x10000, 0, 0}, {0x33A, 0x10001, 0, 1},
                 {0x33B, 7, 0, 7}, {0x32F, 8, 0, 8}, {0x333, 0, 0, 0}, {0x33E, 5, 0, 1}}) {
    EXPECT_EQ(Signed(S(c.id, c.value)), c.result) << std::hex << c.id << " " << c.value;
    EXPECT_EQ(Signed(P(c.id)), c.read) << std::hex << c.id << " " << c.value;
  }
  {
    // The last 0x319 row stored 10, and the tuple must have received the same number. The braces
    // end the lock before the next calls.
    GPObjectLock tuple(Tuple());
    EXPECT_EQ(tuple.as<GPTupleRecord>()->regressionOrder, 10) << "the order reaches the tuples";
  }
  // Attribute 196 clears the given marks. The row with 9 left 0x337 at 1, so setting 1 again
  // changes nothing and must not mark the data stale, whereas 3 does.
  Set(plot_, 196, GPF_DIRTY | GPPLOT_DATASTALE);
  S(0x337, 1);
  EXPECT_EQ(PlotRec(plot_).header.wFlags & (GPF_DIRTY | GPPLOT_DATASTALE), 0) << "unchanged: no mark";
  S(0x337, 3);
  EXPECT_TRUE(PlotRec(plot_).header.wFlags & GPPLOT_DATASTALE);
}

TEST_F(PlotTests, FitAndBandFlagsReachTheFunctions) {
  GPPlotRecord r = PlotRec(plot_);
  auto flags = [](WORD f) { return DWORD(Get(f, 0xA01)); };
  S(0x31A, 0x8000);
  // Bit 0x2 asks for clearing, but 0x4000 is not the one standing, so 0x8000 stays. Clearing
  // 0x8000 next brings in 0x4000.
  S(0x31A, 0x4002);
  EXPECT_EQ(P(0x31A) & 0xC000, 0x8000);
  S(0x31A, 0x8002);
  EXPECT_EQ(P(0x31A) & 0xC000, 0x4000) << "the pair never ends up empty";
  EXPECT_EQ(S(0x31A, 0x1001), Long(P(0x31A)) & 0x1001) << "the old word ANDed with the value";
  for (WORD f : r.curves) EXPECT_TRUE(flags(f) & 0x20);
  for (WORD f : r.curves) EXPECT_TRUE(flags(f) & 0x4) << "from fit flag 0x4000";
  // Clearing fit flag 0x1000 takes 0x20 from the curves. The bands do not have it either, since
  // they follow the band flags of 0x329.
  S(0x31A, 0x1002);
  for (WORD f : r.curves) EXPECT_FALSE(flags(f) & 0x20);
  EXPECT_EQ(Get(Tuple(), 0x31A) & 0x1000, 0) << "the tuples hear it";
  for (WORD f : r.bands) EXPECT_FALSE(flags(f) & 0x20);
  S(0x329, 0x9);
  for (WORD f : r.bands) {
    EXPECT_TRUE(flags(f) & 0x20);
    EXPECT_TRUE(flags(f) & 0x8);
    EXPECT_TRUE(flags(f) & 0x4000) << "from band flag 0x2000";
  }
  // Clearing 0x2000 takes 0x4000 from the bands, and the plot's own band flags move to 0x4000
  // instead.
  S(0x329, 0x2002);
  for (WORD f : r.bands) EXPECT_FALSE(flags(f) & 0x4000);
  EXPECT_EQ(P(0x329) & 0xC000, 0x4000);
}

TEST_F(PlotTests, BoundsReadAOrB) {
  {
    GPObjectLock rec(plot_);
    // A holds 1 to 6 and B holds -1 to -6, so the sign of a value tells which array was read and
    // its size tells which entry.
    for (int i = 0; i < 6; ++i) {
      rec.as<GPPlotRecord>()->boundsA[i] = QZRealFromLongDouble(i + 1);
      rec.as<GPPlotRecord>()->boundsB[i] = QZRealFromLongDouble(-(i + 1));
    }
  }
  auto read = [&](WORD id) {
    // The bound arrives in the buffer and the return value stays 0; 99 is in neither array, so a
    // buffer left unwritten shows.
    QZREAL v = QZRealFromLongDouble(99);
    EXPECT_EQ(P(id, &v), 0);
    return int(QZRealToLongDouble(v));
  };
  struct Case {
    DWORD fit, band;
    int x0, y0, z0, x1, y1, z1;
  };
  // With fit flag 0x2000, the bit 0x4000 takes Y from B and 0x8000 takes X from B: fit 0x6000
  // reads -2 and -5 for Y. Without 0x2000 both come from A. Band flags 0x4 and 0x40 together take
  // X and Y from B, as 0x2044 does; 0x200C lacks 0x40 and stays with A. Z comes from A in each
  // case.
  for (Case c : {Case{0x4000, 0x2000, 1, 2, 3, 4, 5, 6}, Case{0x6000, 0x2000, 1, -2, 3, 4, -5, 6},
                 Case{0xA000, 0x2000, -1, 2, 3, -4, 5, 6}, Case{0x8000, 0x2000, 1, 2, 3, 4, 5, 6},
                 Case{0x2000, 0x200C, 1, 2, 3, 4, 5, 6}, Case{0x2000, 0x204C, -1, -2, 3, -4, -5, 6},
                 Case{0x2000 | 0x8000, 0x2044, -1, -2, 3, -4, -5, 6}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.fit << " " << c.band);
    {
      GPObjectLock rec(plot_);
      // The flags are written directly because the setter keeps one bit of each pair set, and some
      // cases need the pair empty.
      rec.as<GPPlotRecord>()->fitFlags = c.fit;
      rec.as<GPPlotRecord>()->bandFlags = c.band;
    }
    EXPECT_EQ(read(0x3A1), c.x0);
    EXPECT_EQ(read(0x3A2), c.y0);
    EXPECT_EQ(read(0x3AA), c.z0);
    EXPECT_EQ(read(0x3A5), c.x1);
    EXPECT_EQ(read(0x3A6), c.y1);
    EXPECT_EQ(read(0x3AC), c.z1);
  }
  // The log is emptied so that its first entry can only come from the reads that follow.
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(P(0x3A1), 0) << "a null buffer does nothing";
  EXPECT_TRUE(lorva::testing::RenderLog().empty());
  read(0x3A5);
  EXPECT_EQ(lorva::testing::RenderLog().front().name, "GPValidatePlot") << "reading validates";
}

TEST_F(PlotTests, AutomaticSymbolsCountTuplesOrPoints) {
  // Together with the first tuple this makes three.
  S(0x306, 0);
  S(0x306, 0);
  WORD symbol = PlotRec(plot_).symbol;
  // Reads the record afresh each time, because each request steps the same symbol.
  auto index = [&] {
    GPObjectLock rec(symbol);
    return rec.as<GPSymbolRecord>()->curveIndex;
  };
  // Each tuple reads its rows from a constant region: the point counts are
  // set in the tuples' first sets directly.
  std::vector<WORD> tuples = Keys(PlotRec(plot_).tuples);
  ASSERT_EQ(tuples.size(), 3u);
  // 70000 does not fit in 16 bits; a count kept in a WORD would be cut to 4464 and the stepped
  // comparison would fail.
  DWORD points[3] = {4, 70000, 2};
  for (int i = 0; i < 3; ++i) {
    GPObjectLock rec(tuples[i]);
    rec.as<GPTupleRecord>()->sets[0].pointCount = points[i];
  }
  EXPECT_EQ(P(0x3B3, LPVOID(uintptr_t(1))), symbol);
  EXPECT_EQ(index(), 0) << "right after a reset";
  EXPECT_EQ(P(0x3B3, LPVOID(uintptr_t(3))), symbol);
  EXPECT_EQ(index(), 2);
  // Tuple 4 does not exist, so no symbol is returned, yet the index has moved past all three.
  EXPECT_EQ(P(0x3B3, LPVOID(uintptr_t(4))), 0) << "beyond the tuples";
  EXPECT_EQ(index(), 3);
  // The low word of the argument is the tuple, counted from 1, and the high word the point.
  EXPECT_EQ(P(0x3B1, LPVOID(uintptr_t(MAKELONG(3, 5)))), symbol);
  EXPECT_EQ(index(), 2) << "per tuple: the point number counts for nothing";

  // Sets flag 0x80000, after which the symbol advances once per point instead of once per tuple.
  S(0x303, 0x80001);
  for (WORD n : {1, 2, 3, 4}) {
    for (WORD m : {0, 1, 9}) {
      SCOPED_TRACE(testing::Message() << "tuple " << n << " point " << m);
      GPVALUE r = P(0x3B2, LPVOID(uintptr_t(MAKELONG(n, m))));
      // The index is saved first, because the slow count below resets and steps the same symbol.
      WORD fast = index();
      // The same symbol stepped one advance at a time.
      Set(symbol, SOA_SETCURVE, 0);
      bool found = false;
      // The points of the tuples before n are stepped over, then m more: tuple 2, point 1 takes 4
      // + 1 = 5 advances. For tuple 4 the loop passes all three, found stays false and no point
      // steps are added.
      for (WORD i = 1; i <= tuples.size(); ++i) {
        if (i == n) {
          found = true;
          break;
        }
        DWORD count = DWORD(Get(tuples[i - 1], 0x910));
        for (DWORD k = 0; k < count; ++k) Set(symbol, SOA_NEXTCURVE, 0);
      }
      for (WORD k = 0; found && k < m; ++k) Set(symbol, SOA_NEXTCURVE, 0);
      EXPECT_EQ(fast, index());
      EXPECT_EQ(r, found ? symbol : 0);
    }
  }
}

TEST_F(PlotTests, CopiesHaveTheirOwnPartsAndNoLinkedTexts) {
  S(0x306, 0);
  // The second tuple is made current, so that the copy has a position other than 0 to reproduce.
  S(0x304, 1);
  SetText(plot_, 0x300, "Series");
  S(0x338, 321);
  HGLOBAL text = GPCreateTypedObject(page_, GPOT_TEXT, HGLOBAL(), 0);
  Set(text, 0x520, GPWord(plot_));
  ASSERT_EQ(Keys(PlotRec(plot_).linkedTexts).size(), 1u);
  HGLOBAL block = OwnRegionBlock(0);
  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_PLOT, plot_, 0);
  ASSERT_TRUE(copy);
  GPPlotRecord c = PlotRec(copy), t = PlotRec(plot_);
  EXPECT_EQ(Text(copy, 0x300), "Series");
  EXPECT_EQ(Get(copy, 0x338), 321);
  EXPECT_NE(c.nameText, t.nameText);
  EXPECT_NE(c.curves[0], t.curves[0]);
  // The link must be redirected to the copied curve, otherwise the copy would depend on the
  // template's part.
  EXPECT_EQ(Get(c.curves[3], 0xA0E), c.curves[0]) << "linked to its own fitted curve";
  EXPECT_EQ(Keys(c.tuples).size(), 2u);
  EXPECT_EQ(Signed(Get(copy, 0x34D, LPVOID(uintptr_t(c.currentTuple)))), 1) << "same position";
  EXPECT_EQ(Get(c.currentTuple, SOA_OWNER), GPWord(copy));
  EXPECT_TRUE(Keys(c.linkedTexts).empty()) << "the texts stay bound to the template";
  // The copy needs a region block of its own; with a shared handle, deleting the copy would free
  // the template's data.
  EXPECT_NE(c.regions.regions[0].dataHandle, GPWord(block));
  EXPECT_NE(c.regions.regions[0].dataHandle, 0);
  for (WORD a : c.axes) EXPECT_EQ(a, 0) << "the graph's copy gives the axes";
  int before = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEPLOTDIRECT(copy), 0);
  EXPECT_LT(LiveGlobalBlocks(), before);
  // Deleting the copy must not unbind the text from the template.
  EXPECT_EQ(Keys(PlotRec(plot_).linkedTexts).size(), 1u);
  // Deleting the plot frees its region set's block and unbinds the text.
  Set(graph_, 0x203, GPWord(plot_));
  EXPECT_TRUE(GlobalFlags(block) & GMEM_INVALID_HANDLE) << "the region block went with the plot";
  EXPECT_EQ(Get(text, 0x520), 0);
  GPDELETEOBJECTDIRECT(text);
}

TEST_F(PlotTests, CreationFailingAtEachAllocationLeavesNothing) {
  S(0x306, 0);
  SetText(plot_, 0x300, "Template");
  HGLOBAL block = OwnRegionBlock(1);
  GPPlotRecord templ = PlotRec(plot_);
  GPSetUnfinishedWarning(FALSE);
  // Creation runs once from nothing and once as a copy.
  for (HGLOBAL from : {HGLOBAL(), plot_}) {
    bool made = false;
    // Fails the first allocation, then the second and so on, until creation succeeds because it
    // needs fewer than n. The bound of 400 only keeps a creation that never succeeds from looping
    // forever.
    for (unsigned n = 1; !made && n < 400; ++n) {
      SCOPED_TRACE(testing::Message() << "allocation " << n << (from ? " of a copy" : ""));
      int globals = LiveGlobalBlocks(), locals = LiveLocalBlocks();
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::Global);
      HGLOBAL h = GPCreateTypedObject(page_, GPOT_PLOT, from, 0);
      // The fault is lifted before the cleanup, so the deletion and the counts run undisturbed.
      faults.Clear();
      if (h) {
        made = true;
        GPDELETEPLOTDIRECT(h);
      }
      // Holds for both outcomes: a failed creation has undone its partial work, and a finished
      // plot was deleted just above.
      EXPECT_EQ(LiveGlobalBlocks(), globals);
      EXPECT_EQ(LiveLocalBlocks(), locals);
    }
    EXPECT_TRUE(made);
  }
  GPPlotRecord after = PlotRec(plot_);
  EXPECT_EQ(std::memcmp(&templ, &after, sizeof templ), 0) << "the template untouched";
  // Undoing a half-made copy must not free the block that the template still owns.
  EXPECT_FALSE(GlobalFlags(block) & GMEM_INVALID_HANDLE);
  EXPECT_EQ(Text(plot_, 0x300), "Template");
  EXPECT_EQ(PlotRec(plot_).tupleCount, 2);
}

TEST_F(PlotTests, NewAxesJoinTheGraph) {
  EXPECT_EQ(S(0x347, 0), 0);
  WORD x = WORD(P(0x309));
  ASSERT_NE(x, 0);
  EXPECT_EQ(Get(x, 0x401), 1) << "linear without an axis before it";
  EXPECT_EQ(Get(x, 0x402), 1);
  EXPECT_EQ(Signed(Get(graph_, 0x24F, LPVOID(uintptr_t(x)))), 0) << "in the graph's list";
  // The scale is changed from 1 to 2 so that the next axis shows whether it inherits; 0 asks for
  // the scale of the axis replaced.
  Set(x, 0x401, 2);
  EXPECT_EQ(S(0x347, 0), 0);
  EXPECT_EQ(Get(WORD(P(0x309)), 0x401), 2) << "the scale of the axis it replaces";
  S(0x308, 2);
  // A nonzero value names the scale itself, and the axis takes the selected dimension, 2.
  EXPECT_EQ(S(0x347, 3), 0);
  EXPECT_EQ(Get(WORD(P(0x309)), 0x402), 2);
  EXPECT_EQ(Get(WORD(P(0x309)), 0x401), 3);
  HGLOBAL lone = NewPlot();
  int before = LiveGlobalBlocks();
  EXPECT_EQ(Set(lone, 0x347, 0), GPERR_BADVALUE) << "no graph to take it";
  // The refused request leaves no axis behind.
  EXPECT_EQ(LiveGlobalBlocks(), before);
  GPDELETEPLOTDIRECT(lone);
}
