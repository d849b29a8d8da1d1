// Axes: creation with the twelve parts, the attribute tables' clamps and
// ignores, the selector and its fallbacks to the Texts and Lines, the walk
// over the graph's plots of the axis, the owner told of redraws, titles,
// deletion and memory failures.

#include <qz_real.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "drawing_fixture.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

// Plot doubles: a current dimension and the axis of each dimension.
struct PlotState {
  // Index into axis: the slot that 0x309 answers from. MakePlot fills slots 1 and 2, so a new plot
  // stands on its x axis.
  WORD dimension = 1;
  WORD axis[4] = {};
  int scaleNotes = 0;
};
// Keyed by the handle word. operator[] makes a default entry for an unknown plot, which then reads
// dimension 1 and axis 0. The map outlives a test, so SetUp clears it.
std::map<WORD, PlotState>& Plots() {
  static std::map<WORD, PlotState> plots;
  return plots;
}
// 0x309 answers for the current dimension. A caller that wants the other axis has to set 0x308
// first and put it back afterwards, which PlotWalkAndOwnerNotices checks. The mask keeps the index
// within the four slots.
BOOL PlotGet(LPGPOBJECT rec, WORD wAttr, LPVOID, GPVALUE FAR* result) {
  PlotState& p = Plots()[rec->hEgo];
  if (wAttr == 0x308) *result = p.dimension;
  else if (wAttr == 0x309) *result = p.axis[p.dimension & 3];
  else return FALSE;
  return TRUE;
}
// Owner and page answer FALSE, as not handled here. Other ids count as handled, with result and
// request zeroed even when nothing is stored.
BOOL PlotSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr == SOA_OWNER || wAttr == SOA_PAGE) return FALSE;
  PlotState& p = Plots()[rec->hEgo];
  if (wAttr == 0x308) p.dimension = WORD(value);
  else if (wAttr == 0x3A9) ++p.scaleNotes;
  *result = 0;
  *request = 0;
  return TRUE;
}
const GPTypeEntry kPlotDouble = {
    .type = GPOT_PLOT, .recordSize = sizeof(TestRecord), .ownGet = PlotGet, .ownSet = PlotSet};

// The graph double: its size, a walk over its plots and the notices it gets.
std::vector<WORD>& GraphPlots() {
  static std::vector<WORD> plots;
  return plots;
}
// Width in x, height in y. RelativeOffsetsNeedAGraphWithSize works out its thousandths from these
// numbers.
POINT16 g_graphSize = {4000, 2000};
std::vector<GPVALUE>& AxisNotes() {
  static std::vector<GPVALUE> notes;
  return notes;
}
// Null while the graph double should just record notices. Once a test puts its axis here, each
// 0x3AD notice also sets 0x43B on that axis from inside the notification.
HGLOBAL g_axis = HGLOBAL();
BOOL GraphGet(LPGPOBJECT, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  if (wAttr != 2) return FALSE;
  if (lpArg) *static_cast<POINT16*>(lpArg) = g_graphSize;
  *result = 0;
  return TRUE;
}
// Handles two ids: 0x20C walks the plots with the callback passed as the value, and 0x3AD records
// a redraw notice. The notice is stored before the axis is touched again, so a nested one would
// show up as an extra entry.
BOOL GraphSet(LPGPOBJECT, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  *request = 0;
  *result = 0;
  if (wAttr == 0x20C) {
    auto proc = reinterpret_cast<GPCHILDLISTPROC>(value);
    // The first nonzero answer becomes the result and ends the walk; otherwise the result stays 0.
    // A callback must not call MakePlot, as growing the vector would invalidate this loop. The 77
    // is a marker that a test callback checks to see that the user value arrives.
    for (WORD plot : GraphPlots())
      if (GPVALUE r = proc(GPHandle(plot), 0, 0, 77)) return *result = r, TRUE;
    return TRUE;
  }
  if (wAttr == 0x3AD) {
    AxisNotes().push_back(value);
    // The graph's answer touches the axis again: no second notice.
    if (g_axis) GPSETAXISATTRIBUTEDIRECT(g_axis, 0x43B, 300);
    return TRUE;
  }
  return FALSE;
}
const GPTypeEntry kGraphDouble = {
    .type = GPOT_GRAPH, .recordSize = sizeof(TestRecord), .ownGet = GraphGet, .ownSet = GraphSet};

// Runs a real axis with real Text and Line parts between doubles for the plots and the graph. The
// new axis has no owner; tests that need the graph call Own, and MakePlot feeds the graph's walk.
class AxisTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // The entries must be in place before GPCREATEAXIS, which makes Texts and Lines for the twelve
    // parts. The shared lists are emptied before it too, so that nothing from an earlier test is
    // counted.
    lorva::testing::SetTypeEntry(GPOT_TEXT, &kGPTextType);
    lorva::testing::SetTypeEntry(GPOT_LINE, &kGPLineType);
    lorva::testing::SetTypeEntry(GPOT_PLOT, &kPlotDouble);
    lorva::testing::SetTypeEntry(GPOT_GRAPH, &kGraphDouble);
    Plots().clear();
    GraphPlots().clear();
    AxisNotes().clear();
    g_graphSize = {4000, 2000};
    g_axis = HGLOBAL();
    graph_ = GPCreateRecord(&kGraphDouble, page_, HGLOBAL());
    made_.push_back(graph_);
    a_ = GPCREATEAXIS(page_);
    ASSERT_TRUE(a_);
    made_.push_back(a_);
  }
  void Own() { GPSETOBJECTATTRIBUTEDIRECT(a_, SOA_OWNER, GPWord(graph_)); }
  // Call order is walk order, since GraphSet goes through GraphPlots from the front. Axis slots 0
  // and 3 stay 0.
  HGLOBAL MakePlot(WORD xAxis, WORD yAxis) {
    HGLOBAL h = GPCreateRecord(&kPlotDouble, page_, HGLOBAL());
    made_.push_back(h);
    Plots()[GPWord(h)].axis[1] = xAxis;
    Plots()[GPWord(h)].axis[2] = yAxis;
    GraphPlots().push_back(GPWord(h));
    return h;
  }
  GPVALUE Get(WORD id, LPVOID p = nullptr) { return GPGETAXISATTRIBUTEDIRECT(a_, id, p); }
  GPVALUE Set(WORD id, GPVALUE v) { return GPSETAXISATTRIBUTEDIRECT(a_, id, v); }
  // The value handed over is the address of a local, so the setter has to take the ten bytes
  // before it returns.
  GPVALUE SetReal(WORD id, long double v) {
    QZREAL r = QZRealFromLongDouble(v);
    return Set(id, reinterpret_cast<GPVALUE>(&r));
  }
  // Reals come back through the buffer, and the answer is their size, 10. An attribute that
  // answers with a plain number fails the check here and has to be read with Get, as 0x409 is on
  // the probability scale.
  long double GetReal(WORD id) {
    QZREAL r{};
    EXPECT_EQ(Get(id, &r), 10u) << std::hex << id;
    return QZRealToLongDouble(r);
  }
  // A copy taken under a lock that is released on return. Later changes to the axis do not show in
  // it, and writing to it does not change the axis; tests that alter fields take their own lock.
  GPAxisRecord Rec(HGLOBAL h = HGLOBAL()) {
    GPObjectLock rec(h ? h : a_);
    return *rec.as<GPAxisRecord>();
  }
  HGLOBAL graph_ = HGLOBAL();
  HGLOBAL a_ = HGLOBAL();
};

TEST_F(AxisTest, NewAxisHasItsDefaultsAndTwelveOwnedParts) {
  GPAxisRecord r = Rec();
  EXPECT_EQ(r.header.type, GPOT_AXIS);
  // 0x100 and 0x200 in here mirror the shown bit, 0x4, of sides 0 and 1. Both sides start shown,
  // but 0x10000, the title bit, is set for side 0 alone.
  EXPECT_EQ(r.flags, 0x308u);
  EXPECT_EQ(r.sides[0].sideFlags, 0x0001545Cu);
  EXPECT_EQ(r.sides[1].sideFlags, 0x0000000Cu);
  EXPECT_EQ(r.sides[0].header.wHandles, 4);
  // 10000 means that no relative offset is requested. Requests clamp to 9999 either way, so a real
  // one cannot be mistaken for it.
  EXPECT_EQ(r.sides[1].relativeOffset, 10000);
  struct Case {
    WORD id;
    GPVALUE expected;
  } cases[] = {
      {0x401, 1}, {0x402, 1}, {0x40A, 1}, {0x42F, 5}, {0x430, 0xFFFF}, {0x436, 0},
      {0x43A, 2}, {0x43B, 200}, {0x43C, 100}, {0x437, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.id), c.expected) << std::hex << c.id;
  EXPECT_EQ(GetReal(0x407), 100);
  EXPECT_EQ(GetReal(0x409), 10);
  Set(0x40A, 2);
  struct TickCase {
    WORD id;
    GPVALUE major, minor;
  } ticks[] = {{0x42E, 100, 50}, {0x427, 200, 200}, {0x424, 4, 4}, {0x425, GPVALUE(DWORD(-4)), GPVALUE(DWORD(-4))},
               {0x426, 4, 4},    {0x42B, 1, 1},     {0x42C, 1, 1}, {0x423, 0xFFFF, 0xFFFF}};
  // Selector 2 reads the major set and 3 the minor one, so the same id answers twice. The -4
  // entries pass through DWORD because the getter answers the 32-bit pattern, not a sign-extended
  // value.
  for (const TickCase& c : ticks) {
    Set(0x40A, 2);
    EXPECT_EQ(Get(c.id), c.major) << std::hex << c.id;
    Set(0x40A, 3);
    EXPECT_EQ(Get(c.id), c.minor) << std::hex << c.id;
  }

  // The parts in their order of creation, owned by the axis; grid lines grey.
  const WORD parts[12] = {r.majorTicks.labelText, r.minorTicks.labelText, r.majorTicks.tickLine,
                          r.minorTicks.tickLine,  r.majorTicks.gridLine,  r.minorTicks.gridLine,
                          r.majorTicks.gridLine2, r.minorTicks.gridLine2, r.axisLine,
                          r.breakLine,            r.sides[0].title,       r.sides[1].title};
  // Indexes 0, 1, 10 and 11 are the label and title Texts; 2 to 9 are the eight Lines.
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(parts[i]);
    EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(parts[i])), i < 2 || i >= 10 ? GPOT_TEXT : GPOT_LINE);
    EXPECT_EQ(Header(GPHandle(parts[i])).hOwner, GPWord(a_));
  }
  const struct {
    WORD selector;
    COLORREF colour;
  } grid[] = {{4, 0x808080}, {5, 0xC0C0C0}, {7, 0x808080}, {8, 0xC0C0C0}};
  // 4 and 7 reach the darker grid lines, 5 and 8 the lighter ones. 6 is left out because it
  // addresses the break line.
  for (auto g : grid) {
    Set(0x40A, g.selector);
    EXPECT_EQ(Header(GPHandle(WORD(Get(0x40B)))).crColor, g.colour) << g.selector;
  }

  EXPECT_EQ(EnumeratedRows(a_), kGPGenericTableRows + 57);
  int calls = 0;
  // The lambda captures nothing, so it converts to a plain callback and the counter travels in the
  // user value. The comma expression counts the call and answers 0, so the enumeration goes on.
  GPENUMOBJECTATTRIBUTESDIRECT(
      a_, [](HGLOBAL, WORD, WORD, DWORD, LONG_PTR n) -> WORD { return ++*reinterpret_cast<int*>(n), 0; },
      0x00010000, LONG_PTR(&calls));
  EXPECT_EQ(calls, 110) << "0x40A's group eight times, 0x454's twice";
  EXPECT_TRUE(AllUnlocked({a_}));
}

TEST_F(AxisTest, ClampsAndIgnores) {
  // The rows run in order on one axis, so an ignored value reads back what an earlier row left:
  // 0x402 with 9 still reads 2, and 0x454 with 3 leaves selector 2. The 0x42E rows depend on that
  // selector, as under selector 1 they would read 0. 0x418 reads 0 because the axis has no owner
  // yet.
  const SetCase cases[] = {
      {0x401, 0, 0x401, 1},        {0x401, 7, 0x401, 1},        {0x401, 4, 0x401, 4},
      {0x401, 1, 0x401, 1},        {0x402, 2, 0x402, 2},        {0x402, 9, 0x402, 2},
      {0x402, 3, 0x402, 3},        {0x402, 1, 0x402, 1},        {0x436, 999, 0x436, 999},
      {0x436, 1000, 0x436, 999},   {0x43A, 4, 0x43A, 4},        {0x43A, 5, 0x43A, 4},
      {0x437, 9, 0x437, 1},        {0x431, 9, 0x431, 1},        {0x433, 0, 0x433, 0},
      {0x40A, 9, 0x40A, 1},        {0x40A, 0, 0x40A, 1},        {0x454, 2, 0x40A, 3},
      {0x454, 1, 0x40A, 2},        {0x454, 3, 0x40A, 2},        {0x42E, 0, 0x42E, 1},
      {0x42E, 9000, 0x42E, 8000},  {0x42E, 0xFFFF, 0x42E, 8000}, {0x418, 12000, 0x418, 0},
      {0x414, 50, 0x414, 50},      {0x430, 0xFFFE, 0x430, 0xFFFE},
  };
  for (const SetCase& c : cases) {
    Set(c.id, c.value);
    EXPECT_EQ(Get(c.readBack), c.expected) << std::hex << c.id << " " << c.value;
  }
  // The last 0x401 row left 1, which is the previous value expected here. The axis now stands on
  // scale 4.
  EXPECT_EQ(Set(0x401, 4), 1u) << "previous";

  // Relative offsets clamp, and a plain offset resets the request.
  Set(0x418, 12000);
  // Read from the record, because the getter answers 0 for an axis without an owner and would hide
  // the clamp.
  EXPECT_EQ(Rec().sides[0].relativeOffset, 9999);
  Set(0x419, GPVALUE(DWORD(-12000)));
  EXPECT_EQ(Rec().sides[1].relativeOffset, -9999);
  Set(0x415, 7);
  EXPECT_EQ(Rec().sides[1].relativeOffset, 10000);

  // Intervals: 0 becomes 1, a negative one is made positive; other scales
  // ignore them.
  Set(0x401, 1);
  SetReal(0x409, 0);
  EXPECT_EQ(GetReal(0x409), 1);
  SetReal(0x409, -5);
  // Set through 0x409 and read through 0x452: on this scale both ids reach the same interval.
  EXPECT_EQ(GetReal(0x452), 5);
  SetReal(0x438, 0);
  EXPECT_EQ(GetReal(0x438), 5) << "after the break, 0 takes the interval";
  Set(0x401, 2);
  SetReal(0x409, 3);
  // Get rather than GetReal, since here the answer is a plain 0 and not the size 10.
  EXPECT_EQ(Get(0x409), 0u);
  Set(0x42F, 0);
  EXPECT_EQ(Get(0x42F), 32u);
  // Probability: the density, truncated toward zero, only when it fits.
  Set(0x401, 4);
  SetReal(0x452, 2.9L);
  EXPECT_EQ(Get(0x409), 2u);
  // All four are refused, so the density 2 from the row above has to survive: a negative, a number
  // past 65535, and two that have no integer value.
  for (long double bad : {-1.0L, 70000.0L, (long double)NAN, (long double)INFINITY}) SetReal(0x452, bad);
  EXPECT_EQ(GetReal(0x452), 2);
  // A null real changes nothing.
  Set(0x406, 0);
  EXPECT_EQ(GetReal(0x406), 0);
  // Any ten bytes survive.
  QZREAL odd;
  // Compared as bytes and not as numbers, since a trip through long double could change a pattern
  // where that type is narrower than ten bytes.
  std::memset(odd.bytes, 0xA5, sizeof odd.bytes);
  Set(0x408, reinterpret_cast<GPVALUE>(&odd));
  QZREAL back{};
  Get(0x408, &back);
  EXPECT_EQ(std::memcmp(odd.bytes, back.bytes, 10), 0);

  // Unknown ids and rows without code.
  EXPECT_EQ(Set(0x40C, 1), 0u);
  EXPECT_EQ(Get(0x440), 0u);
  EXPECT_TRUE(AllUnlocked({a_}));
}

TEST_F(AxisTest, SelectorAddressesTickSetsTextsAndLines) {
  // The part handles are taken once and used throughout. That holds because the sets below change
  // the parts' attributes and do not replace the parts.
  GPAxisRecord r = Rec();
  // Selector 1: tick-set ids read 0 and ignore sets.
  Set(0x40A, 1);
  EXPECT_EQ(Get(0x42E), 0u);
  Set(0x42E, 77);
  // The getter answers 0 under selector 1 whatever happened, so both sets are checked in the
  // record: 77 must have reached neither.
  EXPECT_EQ(Rec().majorTicks.tickLength, 100);
  EXPECT_EQ(Rec().minorTicks.tickLength, 50);
  // Selector 7: the setter reaches the major set, the getter answers 0.
  Set(0x40A, 7);
  Set(0x42E, 300);
  EXPECT_EQ(Rec().majorTicks.tickLength, 300);
  EXPECT_EQ(Get(0x42E), 0u);
  EXPECT_EQ(Get(0x428), 0u);
  Set(0x428, 5);
  EXPECT_EQ(Get(0x428), 5u) << "this one reads the set";
  // Zero clears the label bits.
  Set(0x40A, 2);
  Set(0x42C, 0);
  EXPECT_EQ(Get(0x42C), 0u);
  Set(0x420, 1);
  EXPECT_EQ(Get(0x420), 1u);
  Set(0x420, 0);
  EXPECT_EQ(Get(0x420), 0u);
  // Lines by selector, and their ids forwarded.
  for (WORD s = 1; s <= 8; ++s) {
    Set(0x40A, s);
    WORD line = WORD(Get(0x40B));
    // GPAxisSelectedLine points into the copied record, so the getter's answer is compared with
    // the handle stored for that selector. The colour is then set through the axis but read from
    // the Line itself, which shows where it went.
    EXPECT_EQ(line, *GPAxisSelectedLine(&r, s)) << s;
    Set(0x606, 0x123456);
    EXPECT_EQ(Header(GPHandle(line)).crColor, 0x123456u) << s;
  }
  // Texts: 0x421 and forwarded 0x5xx go to the selected Text; with selector
  // 1 a Set reaches both titles; 0x5A3 is ignored.
  Set(0x40A, 3);
  EXPECT_EQ(Get(0x421), r.minorTicks.labelText);
  Set(0x503, 321);
  // Asked of the Text directly; reading through the axis would only show that set and get agree
  // with each other.
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(r.minorTicks.labelText), 0x503, nullptr), 321u);
  Set(0x40A, 1);
  Set(0x503, 222);
  for (const GPAxisSide& side : r.sides)
    EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(side.title), 0x503, nullptr), 222u);
  EXPECT_EQ(Get(0x503), 222u);
  Set(0x5A3, 1);
  // 0x500 sets both titles' text, read back by 0x400.
  Set(0x500, reinterpret_cast<GPVALUE>("Time"));
  char text[64] = "";
  Get(0x400, text);
  EXPECT_STREQ(text, "Time");
  EXPECT_EQ(Get(0x400), 5u) << "length + 1 with a null buffer";
  // 0x40B with 0 keeps the line; a handle replaces it without deleting.
  Set(0x40A, 6);
  // The answer is the line in use, as the previous value, and the read after it shows that 0 did
  // not clear the slot.
  EXPECT_EQ(Set(0x40B, 0), r.breakLine);
  EXPECT_EQ(Get(0x40B), r.breakLine);
  EXPECT_TRUE(AllUnlocked({a_}));
}

TEST_F(AxisTest, FlagWordsAndSidesMirrorEachOther) {
  // The 0x2 makes this a removal of 0x100 and 0x200. The values 0x05 and 0x10005 further down
  // carry 0x1 instead and add their bits.
  Set(0x403, 0x202 | 0x100);  // remove both shown mirrors
  EXPECT_EQ(Get(0x410) & 0x04, 0u);
  EXPECT_EQ(Get(0x411) & 0x04, 0u);
  Set(0x411, 0x05);  // side 1 shown
  EXPECT_EQ(Get(0x403) & 0x200, 0x200u);
  // One switch for both titles: turning it on is checked on side 1, turning it off on side 0. The
  // second Set answers 1, the state before it.
  Set(0x450, 1);
  EXPECT_EQ(Get(0x411) & 0x10000, 0x10000u);
  EXPECT_EQ(Set(0x450, 0), 1u);
  EXPECT_EQ(Get(0x410) & 0x10000, 0u);
  // Deleting part 3 hides side 0's title only.
  Set(0x410, 0x10005);
  {
    GPObjectLock rec(a_);
    // Puts in by hand what a hit on side 0's title would leave. SOA_SELECTED then takes the
    // pending part as the selected one, which 197 reports.
    rec.as<GPAxisRecord>()->pendingPart = 3;
  }
  Set(SOA_SELECTED, 1);
  EXPECT_EQ(Get(197), 3u);
  Set(SOA_DELETABLE, 0);
  // Of the two bits added above, the title's 0x10000 is gone and the side's 0x4 stays.
  EXPECT_EQ(Get(0x410) & 0x10004, 0x4u);
  Set(SOA_SELECTED, 0);
  EXPECT_EQ(Get(197), 0u);
}

TEST_F(AxisTest, RelativeOffsetsNeedAGraphWithSize) {
  Set(0x414, 500);
  EXPECT_EQ(Get(0x418), 0u) << "no owner";
  Own();
  // Thousandths of the graph's extent across the axis: 500 * 1000 / 2000 = 250. Turned vertical,
  // the same offset is measured against the width, 500 * 1000 / 4000 = 125.
  EXPECT_EQ(Get(0x418), 250u) << "500 of a 2000 high graph";
  Set(0x402, 2);
  EXPECT_EQ(Get(0x418), 125u) << "vertical: of the width";
  // With no size there is nothing to divide by, and the answer has to be 0.
  g_graphSize = {0, 0};
  EXPECT_EQ(Get(0x418), 0u);
}

TEST_F(AxisTest, TitlesTurnWithTheOrientation) {
  Set(0x400, reinterpret_cast<GPVALUE>("Y"));
  GPAxisRecord r = Rec();
  struct Case {
    WORD orientation;
    int side;
    WORD align;
    short angle;
  } cases[] = {{1, 0, 0x301, 0}, {1, 1, 0x201, 1800}, {2, 0, 0x201, 0}, {2, 1, 0x201, 0},
               {3, 0, 0x301, 0}, {3, 1, 0x201, 1800}};
  for (const Case& c : cases) {
    // Goes to another orientation first, so that the next Set is a real change even when the row
    // before used the same one.
    Set(0x402, c.orientation == 1 ? 2 : 1);
    Set(0x402, c.orientation);
    HGLOBAL title = GPHandle(r.sides[c.side].title);
    EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(title, 0x512, nullptr), c.align) << c.orientation << c.side;
    EXPECT_EQ(short(GPGETOBJECTATTRIBUTEDIRECT(title, 0x50A, nullptr)), c.angle)
        << c.orientation << c.side;
  }
  EXPECT_EQ(Get(0x453), r.sides[0].title);
}

// Titles made with the axis are placed for their side before they ever get
// text, also when the axis turns while they are still empty; a top title
// left unplaced would be drawn upside down.
TEST_F(AxisTest, NewTitlesArePlacedForTheirSide) {
  struct Case {
    WORD orientation;  // 0: as created
    int side;
    WORD align;
    POINT16 offset;
    short angle;
  } cases[] = {{0, 0, 0x301, {0, -125}, 0},  {0, 1, 0x201, {0, 125}, 1800},
               {2, 0, 0x201, {-125, 0}, 0},  {2, 1, 0x201, {125, 0}, 0},
               {1, 0, 0x301, {0, -125}, 0},  {1, 1, 0x201, {0, 125}, 1800}};
  for (const Case& c : cases) {
    // The rows share one axis, so those with 0 must come first, while it is still as created. The
    // later rows turn it to vertical and back with the titles still empty.
    if (c.orientation) Set(0x402, c.orientation);
    HGLOBAL title = GPHandle(Rec().sides[c.side].title);
    ASSERT_TRUE(title);
    POINT16 offset{};
    GPGETOBJECTATTRIBUTEDIRECT(title, 0x515, &offset);
    EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(title, 0x512, nullptr), c.align) << c.orientation << c.side;
    // The titles lie 125 to either side of the axis: in y while it is horizontal, in x once it is
    // vertical. Side 0 takes the negative direction.
    EXPECT_EQ(offset.x, c.offset.x) << c.orientation << c.side;
    EXPECT_EQ(offset.y, c.offset.y) << c.orientation << c.side;
    EXPECT_EQ(short(GPGETOBJECTATTRIBUTEDIRECT(title, 0x50A, nullptr)), c.angle)
        << c.orientation << c.side;
  }
  // Text given after the turn keeps the new orientation's placement.
  Set(0x402, 2);
  Set(0x400, reinterpret_cast<GPVALUE>("Count"));
  // 0x201 is side 0's alignment on a vertical axis; a placement reset by the new text would show
  // as 0x301.
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(Rec().sides[0].title), 0x512, nullptr), 0x201u);
}

TEST_F(AxisTest, PlotWalkAndOwnerNotices) {
  Own();
  g_axis = a_;
  WORD other = 0x7777;
  HGLOBAL p1 = MakePlot(GPWord(a_), other);
  HGLOBAL p2 = MakePlot(other, GPWord(a_));  // a foreign plot for x
  HGLOBAL p3 = MakePlot(GPWord(a_), other);
  // p3 now stands on its other axis. The walk has to switch it to dimension 1 to find this axis
  // there, and then put 2 back.
  Plots()[GPWord(p3)].dimension = 2;
  AxisNotes().clear();
  // With no callback the answer is the count: p1 and p3 have this axis for x. p2 has it in slot 2
  // and is passed over.
  EXPECT_EQ(Set(0x451, 0), 2u) << "the plots of this axis counted";
  EXPECT_EQ(Plots()[GPWord(p3)].dimension, 2) << "dimension restored";
  EXPECT_TRUE(AxisNotes().empty()) << "a walk draws nothing";
  // A callback's first nonzero answer ends the walk.
  static std::vector<WORD> seen;
  seen.clear();
  auto proc = [](HGLOBAL plot, WORD, WORD, LONG_PTR user) -> GPVALUE {
    seen.push_back(GPWord(plot));
    EXPECT_EQ(user, 77);
    // p1 answers 0 and the walk goes on; p3 answers 9, which becomes the result. The list is
    // static because the lambda has to convert to a function pointer and so cannot capture.
    return seen.size() == 1 ? 0 : 9;
  };
  EXPECT_EQ(Set(0x451, reinterpret_cast<GPVALUE>(+proc)), 9u);
  EXPECT_EQ(seen, (std::vector<WORD>{GPWord(p1), GPWord(p3)}));
  // A re-entered walk is refused.
  static HGLOBAL axis;
  axis = a_;
  static GPVALUE inner;
  auto reenter = [](HGLOBAL, WORD, WORD, LONG_PTR) -> GPVALUE {
    // Starts a second walk from inside the first and keeps its answer. Returning 1 then ends the
    // outer walk after one plot.
    inner = GPSETAXISATTRIBUTEDIRECT(axis, 0x451, 0);
    return 1;
  };
  Set(0x451, reinterpret_cast<GPVALUE>(+reenter));
  EXPECT_EQ(inner, GPERR_BUSY);
  // A changed scale tells this axis's plots, the same scale none.
  Set(0x401, 2);
  Set(0x401, 2);
  // Two Sets of scale 2 but one note: the second changed nothing.
  EXPECT_EQ(Plots()[GPWord(p1)].scaleNotes, 1);
  EXPECT_EQ(Plots()[GPWord(p3)].scaleNotes, 1);
  EXPECT_EQ(Plots()[GPWord(p2)].scaleNotes, 0);
  // Redraws tell the graph once, with the dimension; the graph's own Set
  // back does not notify again; the selector draws nothing.
  AxisNotes().clear();
  Set(0x43C, 5);
  Set(0x40A, 2);
  Set(0x402, 2);
  // 0x43C is reported with dimension 1, the selector not at all, and the turn with 2. GraphSet
  // answers both notices by setting 0x43B, which would make the list longer if nested redraws were
  // reported.
  EXPECT_EQ(AxisNotes(), (std::vector<GPVALUE>{1, 2})) << "the new orientation";
  // The graph's nested Set was carried out, though it sent no notice, and the busy mark is gone
  // afterwards.
  EXPECT_EQ(Get(0x43B), 300u);
  EXPECT_EQ(Header(a_).wFlags & GPF_BUSY, 0);
  EXPECT_TRUE(AllUnlocked({a_, graph_, p1, p2, p3}));
}

TEST_F(AxisTest, ColumnChangesAndChildren) {
  Set(0x430, 4);
  {
    GPObjectLock rec(a_);
    // The Set above may have marked the axis dirty. The flags are cleared so that the mark can
    // come from the column notice alone; the same is done again after 0x431.
    rec->wFlags = 0;
  }
  Set(SOA_COLUMNCHANGED, 4);
  EXPECT_EQ(Header(a_).wFlags & GPF_DIRTY, 0) << "column 4 is not read yet";
  Set(0x431, 1);
  {
    GPObjectLock rec(a_);
    rec->wFlags = 0;
  }
  Set(SOA_COLUMNCHANGED, 4);
  EXPECT_EQ(Header(a_).wFlags & GPF_DIRTY, GPF_DIRTY);

  // A title adopted is told its axis; an unknown child is a diagnostic.
  GPAxisRecord r = Rec();
  Set(SOA_ADDCHILD, r.sides[1].title);
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(r.sides[1].title), 0x505, nullptr) & 0x6000, 0x6000u);
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  // The settings just written take effect after this reset, so it has to come before the capture
  // and the Set that should print.
  qz::testing::ResetModuleState();
  w16::testing::DebugCapture debug;
  Set(SOA_ADDCHILD, GPWord(graph_));
  EXPECT_NE(debug.text().find("What else does an axis own? 2"), std::string::npos) << debug.text();
}

TEST_F(AxisTest, WrongTypesPageFormsAndDeletion) {
  HGLOBAL line = GPCREATEOBJECT(page_, GPOT_LINE);
  made_.push_back(line);
  EXPECT_EQ(GPSETAXISATTRIBUTEDIRECT(line, 0x401, 2), 0u);
  EXPECT_EQ(GPGETAXISATTRIBUTEDIRECT(line, 0x401, nullptr), 0u);
  EXPECT_EQ(GPSETAXISATTRIBUTEDIRECT(HGLOBAL(), 0x401, 2), 0u);
  // One box from the setter and one from the getter, both given a Line. The null handle answers 0
  // silently.
  EXPECT_EQ(boxes().size(), 2u) << "0x8D02 for each wrong type, none for null";
  EXPECT_EQ(GPGETAXISATTRIBUTE(page_, 0x401, nullptr), 0u) << "no current axis";
  EXPECT_EQ(GPSETAXISATTRIBUTE(page_, 0x401, 2), 0u);

  // Counted just before the deletion, so the difference is what the axis frees: 1 + 12 = 13
  // blocks.
  int before = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEAXISDIRECT(a_), 0);
  EXPECT_EQ(LiveGlobalBlocks(), before - 13) << "the axis and its twelve parts";
}

TEST_F(AxisTest, CopiesAndFailedCreations) {
  // Differs from the default of 200, so that the copy's value must come from the template.
  Set(0x43B, 432);
  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_AXIS, a_, 0);
  made_.push_back(copy);
  GPAxisRecord c = Rec(copy), r = Rec();
  EXPECT_EQ(c.breakGap, 432);
  EXPECT_NE(c.axisLine, r.axisLine);
  EXPECT_EQ(Header(GPHandle(c.axisLine)).hOwner, GPWord(copy));
  EXPECT_EQ(Header(copy).hOwner, 0);

  // With memory failing at one point after another, creation may give null or a finished axis. One
  // with a missing line, title or label text is an error.
  ForEachFailedCreation(GPOT_AXIS, a_, 30, [&](HGLOBAL h, int) {
    if (!h) return;
    GPAxisRecord m = Rec(h);
    for (WORD s = 1; s <= 8; ++s) EXPECT_TRUE(*GPAxisSelectedLine(&m, s));
    EXPECT_TRUE(m.sides[0].title && m.sides[1].title && m.majorTicks.labelText);
  });
  GPAxisRecord after = Rec();
  // Cleaning up an unfinished copy must not free or replace parts that still belong to the
  // template.
  EXPECT_EQ(after.axisLine, r.axisLine);
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(r.axisLine)), GPOT_LINE) << "the template keeps its parts";
  EXPECT_TRUE(AllUnlocked({a_, copy}));
}

// The bands a 3D box gives its sides to be hit along its edges are the
// axis's own blocks: freed with it, and copied (not shared) by a copy, which
// leaves nothing behind when it cannot be finished.
TEST_F(AxisTest, SidePolygonsAreTheAxisOwn) {
  // Builds a band as a WORD count followed directly by its corners: 2 + 4 * 4 = 18 bytes. The x
  // given makes the two bands distinguishable later.
  auto band = [](short x) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(WORD) + 4 * sizeof(POINT16));
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    const WORD count = 4;
    const POINT16 corners[4] = {{x, 0}, {short(x + 100), 0}, {short(x + 100), 50}, {x, 50}};
    std::memcpy(p, &count, sizeof count);
    std::memcpy(p + sizeof count, corners, sizeof corners);
    GlobalUnlock(h);
    return GPWord(h);
  };
  {
    GPObjectLock rec(a_);
    auto* a = rec.as<GPAxisRecord>();
    // From here on the axis owns the blocks, and the test does not free them itself.
    a->sides[0].header.hPolygon = band(10);
    a->sides[1].header.hPolygon = band(500);
  }
  const GPAxisRecord templ = Rec();
  auto firstX = [](WORD block) {
    auto* p = static_cast<const BYTE*>(GlobalLock(GPHandle(block)));
    POINT16 first{};
    std::memcpy(&first, p + sizeof(WORD), sizeof first);
    GlobalUnlock(GPHandle(block));
    return first.x;
  };

  ForEachFailedCreation(GPOT_AXIS, a_, 40, [&](HGLOBAL h, int) {
    if (!h) return;
    const GPAxisRecord m = Rec(h);
    // A copy that was finished must have its own blocks. The template's handle in it would be
    // freed twice.
    for (int s = 0; s < 2; ++s)
      EXPECT_NE(m.sides[s].header.hPolygon, templ.sides[s].header.hPolygon);
  });
  EXPECT_EQ(Rec().sides[0].header.hPolygon, templ.sides[0].header.hPolygon)
      << "the template's stays";

  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_AXIS, a_, 0);
  ASSERT_TRUE(copy);
  const GPAxisRecord c = Rec(copy);
  ASSERT_TRUE(c.sides[0].header.hPolygon && c.sides[1].header.hPolygon);
  int before = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEAXISDIRECT(a_), 0);
  // 1 + 12 + 2 = 15. The copy existed before the count was taken, so its blocks do not enter into
  // it.
  EXPECT_EQ(LiveGlobalBlocks(), before - 15) << "the axis, its twelve parts and both bands";
  // Read after the template is gone, so a shared block would already be freed. 10 and 500 also
  // show that the sides were not swapped.
  EXPECT_EQ(firstX(c.sides[0].header.hPolygon), 10) << "the copy's bands outlive the template";
  EXPECT_EQ(firstX(c.sides[1].header.hPolygon), 500);
  before = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEAXISDIRECT(copy), 0);
  EXPECT_EQ(LiveGlobalBlocks(), before - 15);
}

TEST_F(AxisTest, HitsPartsHandlesAndSideDrags) {
  {
    GPObjectLock rec(a_);
    auto* a = rec.as<GPAxisRecord>();
    // Nothing has been drawn, so the extents are written by hand: side 0 is a strip at the top,
    // side 1 one at the bottom, with empty space between.
    a->sides[0].header.rcExtent = {0, 0, 1000, 100};
    a->sides[1].header.rcExtent = {0, 900, 1000, 1000};
    a->sides[0].sideExtent = {0, 0, 1000, 100};
    a->sides[1].sideFlags |= GPSF_SHOWN;
  }
  GPAxisRecord r = Rec();
  {
    GPObjectLock title(r.sides[0].title);
    // The title covers the whole square, so the point (500, 50) lies in both the title and side 0,
    // and the flags decide which one is hit.
    title->rcExtent = {0, 0, 1000, 1000};
    title->wFlags &= WORD(~GPF_DIRTY);
  }
  struct Case {
    POINT16 pt;
    DWORD side0Flags;
    WORD part;
  } cases[] = {
      {{500, 50}, 0x0001545C, 3},  // the shown title before its side
      {{500, 50}, 0x0000545C, 1},  // title hidden: the side
      {{500, 950}, 0x0000545C, 2},
      {{500, 950}, 0x00005458, 2},  // side 0 hidden: never hit
      {{500, 50}, 0x00005458, 0},
      {{500, 500}, 0x0000545C, 0},
  };
  for (const Case& c : cases) {
    {
      GPObjectLock rec(a_);
      rec.as<GPAxisRecord>()->sides[0].sideFlags = c.side0Flags;
    }
    POINT16 pt = c.pt;
    EXPECT_EQ(Get(SOA_HITTEST, &pt), c.part ? GPWord(a_) : 0u) << c.pt.x << "," << c.pt.y;
    // 198 tells the part last hit: 1 and 2 are the sides, 3 is side 0's title, and 0 is a miss,
    // which also clears an earlier hit.
    EXPECT_EQ(Get(198), c.part);
  }
  // Selecting side 0: its handle test, area and extent.
  {
    GPObjectLock rec(a_);
    rec.as<GPAxisRecord>()->sides[0].sideFlags = 0x0000545C;
  }
  POINT16 pt = {500, 50};
  Get(SOA_HITTEST, &pt);
  // Side 0's extent, 1000 * 100.
  EXPECT_EQ(Get(SOA_AREA), 100000u);
  EXPECT_EQ(Get(SOA_SELECTEDHANDLE), GPWord(a_));
  Set(SOA_SELECTED, 1);
  short on[3] = {8, 500, 50}, off[3] = {8, 500, 500};
  EXPECT_EQ(Get(SOA_HANDLEAT, on), 1u) << "horizontal";
  EXPECT_EQ(Get(SOA_HANDLEAT, off), GPVALUE(DWORD(-1)));
  RECT16 extent{};
  Get(SOA_HITEXTENT, &extent);
  EXPECT_EQ(extent.right, 1000);

  // A side moves across the axis only while a handle is grabbed.
  POINT16 d = {30, 40};
  EXPECT_EQ(Set(SOA_DRAG, 0), GPERR_BADVALUE);
  // No handle is grabbed yet, so the offset must still be 0 after this.
  Set(SOA_DRAG, reinterpret_cast<GPVALUE>(&d));
  EXPECT_EQ(Get(0x414), 0u);
  {
    GPObjectLock rec(a_);
    rec->wGrab = 1;
  }
  Set(SOA_DRAG, reinterpret_cast<GPVALUE>(&d));
  // The axis is horizontal, so d.y moves the side and d.x is dropped: the extent's top goes to 40
  // while its left stays 0.
  EXPECT_EQ(Get(0x414), 40u);
  EXPECT_EQ(Rec().sides[0].header.rcExtent.top, 40);
  EXPECT_EQ(Rec().sides[0].header.rcExtent.left, 0);
  EXPECT_TRUE(AllUnlocked({a_}));
}

TEST_F(AxisTest, AdoptedColumnsInOrder) {
  Set(0x430, 3);
  Set(0x432, 5);
  Set(0x40A, 2);
  Set(0x423, 7);
  Set(0x4A1, 0x55);
  lorva::testing::ClearRenderLog();
  // Moves a remapped column up by 10, so 3, 5 and 7 should come back as 13, 15 and 17.
  lorva::testing::SetRemapOffset(10);
  GPColumnMap map{};
  // A null map answers 0 and imports nothing. The log was cleared before this call, so an import
  // made here would appear in the list checked below.
  EXPECT_EQ(Set(SOA_ADOPTCOLUMNS, 0), 0u);
  Set(SOA_ADOPTCOLUMNS, reinterpret_cast<GPVALUE>(&map));
  std::vector<GPVALUE> imported;
  for (const auto& call : lorva::testing::RenderLog())
    if (call.name == "GPImportColumns") imported.push_back(call.value);
  EXPECT_EQ(imported, (std::vector<GPVALUE>{3, 5, 7})) << "major, second, major labels; no minor column";
  EXPECT_EQ(Get(0x430), 13u);
  EXPECT_EQ(Get(0x432), 15u);
  EXPECT_EQ(Get(0x423), 17u);
  Set(0x40A, 3);
  // 0xFFFF stands for no column: it is neither imported nor moved by the offset.
  EXPECT_EQ(Get(0x423), 0xFFFFu);
  // The offset is shared by the whole test program, so it is put back for the tests that follow.
  lorva::testing::SetRemapOffset(0);
}

}  // namespace
