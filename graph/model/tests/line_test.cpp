// Lines: defaults and clamps, the moving table, the effective style and
// colour in every mode, and the line's own generic answers.
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>

#include <algorithm>

#include "../../render/src/testing_seams.h"
#include "drawing_fixture.h"


namespace {

// Each test works on a line freshly made on page_. Get, Set and SetP go through the line's own
// attribute calls, while Points and ClearMarks write the locked record directly, so no marking or
// validation follows from them.
class LineTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    line_ = Make(GPOT_LINE, page_);
    ASSERT_TRUE(line_);
  }
  GPVALUE Get(WORD id, LPVOID arg = nullptr) { return GPGetLineAttributeDirect(line_, id, arg); }
  GPVALUE Set(WORD id, GPVALUE v) { return GPSetLineAttributeDirect(line_, id, v); }
  // Points, rectangles and render requests travel as an address inside the value argument, so the
  // same call that takes a number takes these too.
  GPVALUE SetP(WORD id, const void* p) { return Set(id, reinterpret_cast<GPVALUE>(p)); }
  // Gives a copy taken under a short lock, so no lock is held while a test asserts. The copy does
  // not follow later sets; call it again after each change.
  GPLineRecord Rec() {
    GPLineRecord out;
    GPObjectLock rec(line_);
    out = *rec.as<GPLineRecord>();
    return out;
  }
  // Stores both ends without touching rcExtent, orientationClass or the flags. A test that needs
  // those to match must raise GPF_NEEDSVALIDATION and send SOA_VALIDATE afterwards.
  void Points(POINT16 a, POINT16 b) {
    GPObjectLock rec(line_);
    rec.as<GPLineRecord>()->startPoint = a;
    rec.as<GPLineRecord>()->endPoint = b;
  }
  // Zeroes the whole flag word, GPF_NEEDSVALIDATION included, not just the dirty bits. The
  // temporary lock lasts until the end of the statement, so the write happens while the block is
  // locked.
  void ClearMarks() { GPObjectLock(line_)->wFlags = 0; }
  HGLOBAL line_ = HGLOBAL();
};

TEST_F(LineTest, NewLineHasItsDefaultsAndItsTable) {
  HGLOBAL viaExport = GPCREATEOBJECT(page_, GPOT_LINE);
  made_.push_back(viaExport);
  ASSERT_EQ(GPGETOBJECTTYPE(viaExport), GPOT_LINE);
  // The packed rows 0x603 and 0x604 repeat the single ones: MAKELONG(1, 300) has 0x607's or
  // 0x608's 1 in its low word and 0x609's or 0x60A's 300 in its high word.
  struct Case {
    WORD id;
    GPVALUE value;
  } cases[] = {
      {0x601, 0},          {0x602, 2},        {0x603, MAKELONG(1, 300)}, {0x604, MAKELONG(1, 300)},
      {0x605, 250},        {0x606, 0},        {0x607, 1},                {0x608, 1},
      {0x609, 300},        {0x60A, 300},      {0x60F, 4},                {0x610, 250},
      {0x611, 250},        {0x612, 2},        {0x613, 2},                {0x614, 0xFFFFFFFF},
      {0x615, 0xFFFFFFFF}, {0x616, 0},        {SOA_SHAPE, 1},            {SOA_PAGE, GPWord(page_)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GPGetLineAttributeDirect(viaExport, c.id, nullptr), c.value) << std::hex << c.id;
  EXPECT_EQ(Header(viaExport).wFlags & GPF_DIRTY, GPF_DIRTY);
  EXPECT_EQ(Header(viaExport).hOwner, 0);

  EXPECT_EQ(EnumeratedRows(viaExport), kGPGenericTableRows + 22);
  EXPECT_EQ(Get(0x60D), 0) << "no code";
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(LineTest, SetsClampToTheirDefaults) {
  // A value out of range falls back to a fixed one, not to the nearest limit: 0x602 takes 8, but 9
  // gives 2. The check sees the whole value, since 0x10003 also gives 2 where its low word alone
  // would give 3. The halves of a packed value are checked apart: MAKELONG(2, 1801) keeps the 2
  // and turns only 1801 into 0.
  const SetCase cases[] = {
      {0x602, 9, 0x602, 2},          {0x602, 8, 0x602, 8},         {0x602, 0x10003, 0x602, 2},
      {0x601, 8000, 0x601, 8000},    {0x601, 8001, 0x601, 0},      {0x607, 0, 0x607, 1},
      {0x608, 4, 0x608, 4},          {0x608, 5, 0x608, 1},         {0x609, -5, 0x609, 0},
      {0x609, 2000, 0x609, 0},       {0x60A, 1800, 0x60A, 1800},   {0x610, 5000, 0x610, 250},
      {0x611, 4000, 0x611, 4000},    {0x605, 77, 0x611, 77},       {0x605, 77, 0x610, 77},
      {0x612, 5, 0x612, 2},          {0x613, 0, 0x613, 2},         {0x613, 4, 0x613, 4},
      {0x614, 3, 0x614, 3},          {0x616, 0x1234, 0x616, 0x1234},
      // The packed decorations take the single rows' checks: out-of-range
      // values from files never reach the renderer.
      {0x603, MAKELONG(3, 600), 0x603, MAKELONG(3, 600)},
      {0x603, MAKELONG(9, 0xFFFF), 0x603, MAKELONG(1, 0)},
      {0x604, MAKELONG(2, 1801), 0x604, MAKELONG(2, 0)},
      {0x604, MAKELONG(0, 1800), 0x608, 1},
  };
  // The cases share one line and nothing is reset between them, so a row may start from what an
  // earlier row stored.
  for (const SetCase& c : cases) {
    Set(c.id, c.value);
    EXPECT_EQ(Get(c.readBack), c.expected) << std::hex << c.id << " = " << c.value;
  }
  EXPECT_EQ(Set(0x60D, 1), 0);
  // The set answers with the colour it replaces, here still the default 0 because no case above
  // touches 0x606. The new colour then reads back through the generic SOA_COLOR row.
  EXPECT_EQ(Set(0x606, 0x123456), 0) << "the old colour";
  EXPECT_EQ(Get(SOA_COLOR), 0x123456);
}

TEST_F(LineTest, PackedDecorationSetsLeaveTheirDiagnostic) {
  // The order matters: the settings are written before the module state is reset, and the capture
  // is opened before the two sets, so that both messages fall inside it.
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  qz::testing::ResetModuleState();
  w16::testing::DebugCapture debug;
  Set(0x603, 2);
  Set(0x604, 2);
  std::vector<std::string> lines = debug.lines();
  ASSERT_EQ(lines.size(), 2u) << debug.text();
  EXPECT_EQ(lines[0], "Somebody's using Set(SEA_LINEEND1)");
  EXPECT_EQ(lines[1], "Somebody's using Set(SEA_LINEEND2)");
}

TEST_F(LineTest, PointSetsMarkOnlyThroughTheStartPointRow) {
  POINT16 p = {10, 20};
  struct Case {
    WORD id;
    bool marks;
  } cases[] = {{0x60B, true}, {0x60C, false}, {SOA_SETCORNER, false}, {SOA_SETPOINT, false}};
  // Flags and render log are cleared for each case, so a mark left by 0x60B cannot be taken for
  // one made by the next row.
  for (const Case& c : cases) {
    ClearMarks();
    lorva::testing::ClearRenderLog();
    EXPECT_EQ(SetP(c.id, &p), 0);
    EXPECT_EQ((Header(line_).wFlags & GPF_DIRTY) != 0, c.marks) << std::hex << c.id;
    EXPECT_EQ(lorva::testing::RenderLog().size() == 1, c.marks) << "the extent invalidated";
  }
  // With a buffer, the get fills in the point and still returns 0, so the answer has to be read
  // from the buffer and not from the return value.
  POINT16 out = {};
  EXPECT_EQ(Get(0x60B, &out), 0);
  EXPECT_EQ(out.x, 10);
  EXPECT_EQ(Get(0x60C, &out), 0);
  EXPECT_EQ(out.y, 20);
  EXPECT_EQ(Get(0x60C), 0) << "a null buffer";
  EXPECT_EQ(Set(0x60B, 0), 0) << "a null value changes nothing";
  EXPECT_EQ(Rec().startPoint.x, 10);
}

TEST_F(LineTest, ValidationSetsTheExtentAndTheOrientationClass) {
  // The class does not depend on which end is stored first: {0, 0} to {50, 40} and its reverse are
  // both 1. Falling lines are -1, level ones 0 and upright ones -2.
  struct Case {
    POINT16 a, b;
    short orientation;
  } cases[] = {
      {{5, 100}, {5, 10}, -2}, {{0, 0}, {50, 0}, 0}, {{0, 0}, {50, 40}, 1},
      {{0, 40}, {50, 0}, -1},  {{50, 40}, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    Points(c.a, c.b);
    // Points leaves the flags alone, so the need for validation is raised by hand; the last check
    // of the loop shows that validating clears it again.
    GPObjectLock(line_)->wFlags |= GPF_NEEDSVALIDATION;
    Set(SOA_VALIDATE, 0);
    GPLineRecord r = Rec();
    EXPECT_EQ(r.orientationClass, c.orientation);
    // A level or upright line is hit within 150 across it.
    const short wx = c.a.x == c.b.x ? 150 : 0, wy = c.a.y == c.b.y ? 150 : 0;
    EXPECT_EQ(r.header.rcExtent.left, std::min(c.a.x, c.b.x) - wx);
    EXPECT_EQ(r.header.rcExtent.right, std::max(c.a.x, c.b.x) + wx);
    // Y grows upwards here, so top is the larger y. For {5, 100} to {5, 10} the margin is only
    // across the line: left -145, right 155, top 100, bottom 10, with wShape 1 instead of 4.
    EXPECT_EQ(r.header.rcExtent.top, std::max(c.a.y, c.b.y) + wy);
    EXPECT_EQ(r.header.rcExtent.bottom, std::min(c.a.y, c.b.y) - wy);
    EXPECT_EQ(r.header.wShape, wx || wy ? 1 : 4);
    EXPECT_FALSE(r.header.wFlags & GPF_NEEDSVALIDATION);
  }
}

// A (smaller x, or upper of a vertical line) and B, moved by (3, 7).
TEST_F(LineTest, MovingTableByHandleAndOrientation) {
  // Bits for the coordinates that a drag may change; they combine, so 15 moves both ends whole and
  // 0 leaves the line where it is.
  enum { AX = 1, AY = 2, BX = 4, BY = 8 };
  // Each line given as A then B, with its class.
  struct Line {
    POINT16 a, b;
  } lines[4] = {{{10, 90}, {10, 20}},   // vertical, A upper
                {{10, 90}, {60, 20}},   // falling
                {{10, 50}, {60, 50}},   // horizontal
                {{10, 20}, {60, 90}}};  // rising
  // moves is indexed like lines above. GPH_TOP, for example, moves the y of whichever end is
  // upper: A on the falling line, from 90 to 97, but B on the rising one, and neither on the level
  // one.
  struct Row {
    WORD handle;
    int moves[4];
  } rows[] = {
      {GPH_MOVE, {15, 15, 15, 15}},         {GPH_TOP, {AY, AY, 0, BY}},
      {GPH_BOTTOM, {BY, BY, 0, AY}},         {GPH_LEFT, {0, AX, AX, AX}},
      {GPH_RIGHT, {0, BX, BX, BX}},          {GPH_TOPLEFT, {AY, AX | AY, AX, 0}},
      {GPH_TOPRIGHT, {AY, 0, BX, BX | BY}},  {GPH_BOTTOMLEFT, {BY, 0, AX, AX | AY}},
      {GPH_BOTTOMRIGHT, {BY, BX | BY, BX, 0}}, {0x0002, {0, 0, 0, 0}},
  };
  // The two distances differ, so a mix-up of x and y would show in the results.
  POINT16 d = {3, 7};
  for (const Row& row : rows) {
    for (int cls = 0; cls < 4; ++cls) {
      // Stored end first for half of the cases, so that A is found by
      // position rather than by field.
      bool swapped = (row.handle + cls) % 2;
      const Line& l = lines[cls];
      swapped ? Points(l.b, l.a) : Points(l.a, l.b);
      // Validation comes before the drag so that the record's orientationClass belongs to the
      // points just stored and not to those of the previous case.
      GPObjectLock(line_)->wFlags |= GPF_NEEDSVALIDATION;
      Set(SOA_VALIDATE, 0);
      GPObjectLock(line_)->wGrab = row.handle;
      EXPECT_EQ(SetP(SOA_DRAG, &d), 0);
      GPLineRecord r = Rec();
      // Undoes the swap, so that a and b name the ends by position again and one mask serves both
      // storage orders.
      POINT16 a = swapped ? r.endPoint : r.startPoint;
      POINT16 b = swapped ? r.startPoint : r.endPoint;
      int m = row.moves[cls];
      SCOPED_TRACE(testing::Message() << std::hex << row.handle << " class " << cls);
      EXPECT_EQ(a.x, l.a.x + (m & AX ? 3 : 0));
      EXPECT_EQ(a.y, l.a.y + (m & AY ? 7 : 0));
      EXPECT_EQ(b.x, l.b.x + (m & BX ? 3 : 0));
      EXPECT_EQ(b.y, l.b.y + (m & BY ? 7 : 0));
    }
  }
  // The two line-end handles move a stored field whatever its position. The start is dragged once,
  // 0 + 3 = 3; the end is dragged twice, 10 + 7 + 7 = 24.
  Points({0, 0}, {10, 10});
  GPObjectLock(line_)->wGrab = GPH_LINESTART;
  SetP(SOA_DRAG, &d);
  GPObjectLock(line_)->wGrab = GPH_LINEEND;
  SetP(SOA_DRAG, &d);
  SetP(SOA_DRAG, &d);
  EXPECT_EQ(Rec().startPoint.x, 3);
  EXPECT_EQ(Rec().endPoint.y, 24);
  EXPECT_EQ(Set(SOA_DRAG, 0), GPERR_BADVALUE);
}

TEST_F(LineTest, EffectiveStyleAndColourWithoutAWorksheet) {
  Set(0x606, 0x000000FF);  // red, stock colour 3
  // Mode 1 gives style 1 and the clear colour, mode 2 the fixed values, mode 3 steps them by the
  // curve index. The steps stay within styles 2 to 8: style 8 with index 14 gives 20 mod 7 = 6,
  // plus 2 is 8. For style 1 with index 0 the difference is 65535, and 65535 mod 7 = 1, plus 2 is
  // 3.
  struct Case {
    short styleMode, colourMode;
    WORD style;
    WORD index;
    WORD effectiveStyle;
    DWORD effectiveColour;
  } cases[] = {
      {1, 1, 5, 0, 1, 0xFF000000},
      {2, 2, 5, 9, 5, 0x000000FF},
      {3, 3, 2, 7, 2, 0x00000080},  // ((2 + 7 - 2) mod 7) + 2; red + 7 is Dk Red
      {3, 3, 2, 1, 3, 0x0000FF00},
      {3, 3, 1, 0, 3, 0x000000FF},  // 1 - 2 wraps in 16 bits
      {3, 3, 8, 14, 8, 0x00000000},  // red + 14 wraps round to Black
      {4, 4, 6, 3, 6, 0x000000FF},  // no worksheet: the fixed values
  };
  for (const Case& c : cases) {
    Set(0x612, c.styleMode);
    Set(0x613, c.colourMode);
    Set(0x602, c.style);
    // The curve index is set last, when the modes and the style it is combined with are already in
    // place.
    Set(SOA_SETCURVE, c.index);
    GPLineRecord r = Rec();
    SCOPED_TRACE(testing::Message() << c.styleMode << " index " << c.index);
    EXPECT_EQ(r.effectiveStyle, c.effectiveStyle);
    EXPECT_EQ(r.effectiveColour, c.effectiveColour);
  }
  Set(0x606, 0xFF000000);
  Set(SOA_SETCURVE, 4);
  EXPECT_EQ(Rec().effectiveColour, 0xFF000000) << "clear stays clear";
  Set(SOA_SETCURVE, 4);
  Set(SOA_NEXTCURVE, 0);
  EXPECT_EQ(Rec().curveIndex, 5) << "187 with 0 advances by one";
  Set(SOA_NEXTCURVE, 3);
  EXPECT_EQ(Rec().curveIndex, 8);
}

TEST_F(LineTest, EffectiveStyleAndColourFromWorksheetRows) {
  // Style column 2 has three rows, colour column 5 four.
  Put(2, 0, AttributeCell(3, 7, 0));
  Put(2, 1, TextCell("dotted"));  // a style's name
  Put(2, 2, AttributeCell(3, 4, 0));
  // The two words join into one colour, the first as the low half: 0x3412 and 0x0056 read back as
  // 0x00563412. The other rows of this column, a line cell, a blank and a number, all give 0.
  Put(5, 0, AttributeCell(1, 0x3412, 0x0056));
  Put(5, 1, AttributeCell(3, 4, 0));  // a line cell is no colour
  Put(5, 2, BlankCell());
  Put(5, 3, NumberCell(2.5));
  Set(0x616, Worksheet());
  Set(0x612, 4);
  Set(0x613, 4);
  Set(0x614, 2);
  Set(0x615, 5);
  // Each column wraps by its own length. Index 4 reads style row 4 mod 3 = 1, the named style 6,
  // but colour row 4 mod 4 = 0.
  struct Case {
    WORD index;
    WORD style;
    DWORD colour;
  } cases[] = {
      {0, 7, 0x00563412}, {1, 6, 0}, {2, 4, 0}, {3, 7, 0}, {4, 6, 0x00563412},
      {5, 4, 0},  // row 5 mod 3 = 2
  };
  for (const Case& c : cases) {
    Set(SOA_SETCURVE, c.index);
    EXPECT_EQ(Rec().effectiveStyle, c.style) << c.index;
    EXPECT_EQ(Rec().effectiveColour, c.colour) << c.index;
  }
  // The added cell makes the style column four rows long, so index 3 now reads row 3 itself;
  // before, it wrapped to row 0 and gave 7.
  Put(2, 3, BlankCell());
  Set(SOA_SETCURVE, 3);
  EXPECT_EQ(Rec().effectiveStyle, 1) << "a blank cell is style None";
  Set(0x614, 9);  // an empty column reads row 0, which holds nothing
  Set(SOA_SETCURVE, 11);
  EXPECT_EQ(Rec().effectiveStyle, 1);
  Set(0x614, 0xFFFF);
  Set(SOA_SETCURVE, 1);
  EXPECT_EQ(Rec().effectiveStyle, 2) << "column -1: Solid";
  // The line still holds the worksheet's number in 0x616 after the close. Index 0 gave the colour
  // 0x00563412 while the worksheet was open and gives 0 now.
  DWCLOSEWORKSHEET(Worksheet(), 0);
  Set(SOA_SETCURVE, 0);
  EXPECT_EQ(Rec().effectiveStyle, 2) << "a stale worksheet: Solid and black";
  EXPECT_EQ(Rec().effectiveColour, 0u);
}

TEST_F(LineTest, ColumnChangesReachTheOwnerOnlyForColumnsInUse) {
  HGLOBAL owner = MakeRecordingOwner(page_);
  GPObjectLock(line_)->hOwner = GPWord(owner);
  Set(0x614, 3);
  Set(0x615, 4);
  // A column counts as used only when the mode that reads it is 4. Column 3 is the style column,
  // so it is reported with style mode 4 but not with 2; column 5 belongs to neither, even with
  // both modes at 4.
  struct Case {
    short styleMode, colourMode;
    WORD column;
    bool told;
  } cases[] = {{4, 2, 3, true}, {2, 4, 4, true}, {2, 4, 3, false}, {2, 2, 3, false},
               {4, 4, 5, false}};
  for (const Case& c : cases) {
    Set(0x612, c.styleMode);
    Set(0x613, c.colourMode);
    // Flags and recorded calls are cleared after the mode sets, so only the effects of
    // SOA_COLUMNCHANGED are counted.
    ClearMarks();
    ownerCalls().clear();
    Set(SOA_COLUMNCHANGED, c.column);
    EXPECT_EQ(ownerCalls().size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(ownerCalls()[0], (OwnerCall{SOA_MARK, 0}));
    }
    EXPECT_EQ((Header(line_).wFlags & GPF_DIRTY) == GPF_DIRTY, c.told) << "marks kept or cleared";
  }
}

TEST_F(LineTest, AreaGrabHandlesAndHandleHits) {
  // 3-4-5 scaled: 30000 by 40000 overflows 32-bit squares.
  Points({-15000, -20000}, {15000, 20000});
  GPObjectLock(line_)->wFlags |= GPF_NEEDSVALIDATION;
  // The squares add up to 2,500,000,000, above the signed 32-bit limit of 2,147,483,647, and the
  // height of 40000 does not fit in 16 bits either. The length is 50000, and the answer is that
  // times 300, or 15,000,000.
  EXPECT_EQ(Get(SOA_AREA), 50000 * 300);

  // A line-end handle is answered with the corner that end occupies relative to the other one. An
  // end counts as upper or right only when strictly so, which sends ties to bottom or left. Other
  // codes come back unchanged.
  struct Grab {
    POINT16 a, b;
    WORD code, corner;
  } grabs[] = {
      {{0, 0}, {10, 10}, GPH_LINESTART, GPH_BOTTOMLEFT}, {{0, 0}, {10, 10}, GPH_LINEEND, GPH_TOPRIGHT},
      {{0, 10}, {10, 0}, GPH_LINESTART, GPH_TOPLEFT},    {{0, 10}, {10, 0}, GPH_LINEEND, GPH_BOTTOMRIGHT},
      {{0, 5}, {10, 5}, GPH_LINEEND, GPH_BOTTOMRIGHT},   // a tie is not upper
      {{5, 0}, {5, 10}, GPH_LINEEND, GPH_TOPLEFT},       // nor right
      {{0, 0}, {10, 10}, GPH_TOP, GPH_TOP},
  };
  for (const Grab& g : grabs) {
    Points(g.a, g.b);
    // The handle code itself is passed in the pointer argument; it is not the address of one.
    EXPECT_EQ(Get(SOA_GRABHANDLE, reinterpret_cast<LPVOID>(GPVALUE(g.code))), g.corner)
        << std::hex << g.code;
  }

  Points({0, 0}, {100, 100});
  GPObjectLock(line_)->wFlags |= GPF_NEEDSVALIDATION;
  Set(SOA_VALIDATE, 0);
  // The order of the members is the layout the SOA_HANDLEAT row reads through the pointer: the
  // tolerance first, then the point.
  struct Hit {
    short tolerance;
    POINT16 pt;
  };
  // The tolerance is allowed on each axis and also outside the extent: {4, -5} is within 5 of the
  // start and gives 9, while {6, 0} is one too far and gives 0. A point clear of the extent gives
  // 32 one bits, not a sign-extended -1.
  struct HitCase {
    Hit hit;
    GPVALUE expected;
  } hits[] = {
      {{5, {4, -5}}, 9},   {{5, {96, 105}}, 10}, {{5, {6, 0}}, 0},  // inside the extent
      {{5, {200, 0}}, GPVALUE(DWORD(-1))},
  };
  for (const HitCase& h : hits) EXPECT_EQ(Get(SOA_HANDLEAT, const_cast<Hit*>(&h.hit)), h.expected);
  EXPECT_EQ(Get(SOA_HANDLEAT), 0);
}

TEST_F(LineTest, DrawingAndHandlesGoToTheRenderHalf) {
  lorva::testing::ClearRenderLog();
  GPRenderRequest request = {};
  SetP(SOA_RENDER, &request);
  // A 2 beside the flag clears it and a 1, used further down, sets it. With the bit off the second
  // SOA_RENDER reaches no renderer, which is why the expected names hold GPRenderLine once for two
  // requests.
  Set(0x60F, 2 | GPLF_DRAWN);  // clear the drawn bit
  EXPECT_EQ(Get(0x60F), 0);
  SetP(SOA_RENDER, &request);
  auto context = reinterpret_cast<GPDrawContext*>(&request);
  SetP(SOA_FILLHANDLES, context);
  std::vector<std::string_view> names;
  for (const auto& call : lorva::testing::RenderLog())
    if (call.name != "GPInvalidateObjectExtent" && call.name != "GPCheckObject") names.push_back(call.name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"GPRenderLine", "GPDrawPointHandle",
                                                 "GPDrawPointHandle"}));

  // With a context the line is drawn, with its arrow.
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made to match the screen and not dc, because a new memory DC holds a monochrome
  // bitmap and would yield another one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 64, 64};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  Points({5, 30}, {55, 30});
  Set(0x60F, 1 | GPLF_DRAWN);
  Set(0x608, 2);
  Set(0x611, 20);
  Set(SOA_SETCURVE, 0);
  request.context = GPCreateDrawContextForDC(dc);
  SetP(SOA_RENDER, &request);
  GPDestroyDrawContext(request.context);
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 0, 0)) << "the line";
  EXPECT_EQ(GetPixel(dc, 30, 20), RGB(255, 255, 255));
  // Counts black pixels in column 47, eight short of the end at 55, in rows 20 to 29. The line's
  // own row 30 is left out, so a hit there comes from the arrowhead.
  int wing = 0;
  for (int y = 20; y < 30; ++y) wing += GetPixel(dc, 47, y) == RGB(0, 0, 0);
  EXPECT_GT(wing, 0) << "the arrowhead's wing near the end";
  // The old bitmap goes back first, since a bitmap should not be deleted while it is selected into
  // a DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(LineTest, TemplateCopyAndWrongTypes) {
  Set(0x602, 6);
  Set(0x610, 1234);
  POINT16 p = {7, 8};
  SetP(0x60C, &p);
  // The template gets an owner so that the 0 found in the copy proves the owner is not carried
  // over, unlike the style and sizes.
  GPObjectLock(line_)->hOwner = GPWord(page_);
  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_LINE, line_, 0);
  made_.push_back(copy);
  ASSERT_TRUE(copy);
  EXPECT_EQ(GPGetLineAttributeDirect(copy, 0x602, nullptr), 6);
  EXPECT_EQ(GPGetLineAttributeDirect(copy, 0x610, nullptr), 1234);
  EXPECT_EQ(Header(copy).hEgo, GPWord(copy));
  EXPECT_EQ(Header(copy).hOwner, 0);

  HGLOBAL solid = Make(GPOT_SOLID, page_);
  EXPECT_EQ(GPGetLineAttributeDirect(solid, 0x602, nullptr), 0);
  EXPECT_EQ(GPSetLineAttributeDirect(solid, 0x602, 3), 0);
  EXPECT_EQ(boxes().size(), 2u) << "each reported";
  EXPECT_EQ(GPGetLineAttributeDirect(HGLOBAL(), 0x602, nullptr), 0);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(LineTest, AlignmentMovesBothPointsWithTheExtent) {
  Points({10, 20}, {30, 60});
  GPObjectLock(line_)->wFlags |= GPF_NEEDSVALIDATION;
  Set(SOA_VALIDATE, 0);
  // The extent starts as left 10 and bottom 20. Aligning left shifts both ends by 100 - 10 = 90 in
  // x, giving 100 and 120; aligning bottom shifts them by 300 - 20 = 280 in y, giving 300 and 340.
  RECT16 reference = {100, 500, 200, 300};
  EXPECT_EQ(SetP(SOA_ALIGNLEFT, &reference), 0);
  GPLineRecord r = Rec();
  EXPECT_EQ(r.header.rcExtent.left, 100);
  EXPECT_EQ(r.startPoint.x, 100);
  EXPECT_EQ(r.endPoint.x, 120);
  EXPECT_EQ(r.startPoint.y, 20) << "only the change in left and bottom";
  EXPECT_EQ(SetP(SOA_ALIGNBOTTOM, &reference), 0);
  r = Rec();
  EXPECT_EQ(r.startPoint.y, 300);
  EXPECT_EQ(r.endPoint.y, 340);
}

TEST_F(LineTest, HeaderCopyGivesAnotherLineTheWholeRecord) {
  HGLOBAL other = Make(GPOT_LINE, page_);
  Set(0x602, 7);
  Set(0x616, 0x42);
  Points({1, 2}, {3, 4});
  // The copy runs from line_ to the handle given as the value. The target keeps its own hEgo, and
  // a target of another type is left as it was, though the answer is 0 in both cases.
  EXPECT_EQ(Set(SOA_COPYHEADER, GPWord(other)), 0);
  EXPECT_EQ(GPGetLineAttributeDirect(other, 0x602, nullptr), 7);
  EXPECT_EQ(GPGetLineAttributeDirect(other, 0x616, nullptr), 0x42);
  EXPECT_EQ(Header(other).hEgo, GPWord(other));
  HGLOBAL solid = Make(GPOT_SOLID, page_);
  EXPECT_EQ(Set(SOA_COPYHEADER, GPWord(solid)), 0);
  EXPECT_EQ(GPGetSolidAttributeDirect(solid, 0x801, nullptr), 1) << "a solid is left alone";
  EXPECT_EQ(Header(solid).type, GPOT_SOLID);
  EXPECT_TRUE(AllUnlocked(made_));
}

// Columns a joining object takes along, renumbered in the target worksheet,
// for each drawing type in its own order; -1 stays -1.
TEST_F(LineTest, AdoptedColumnsAreCopiedAndRenumberedInOrder) {
  struct Case {
    WORD type;
    WORD worksheetId;
    std::vector<WORD> columnIds;  // in the order they are copied
  } cases[] = {
      {GPOT_LINE, 0x616, {0x614, 0x615}},
      {GPOT_SYMBOL, 0x711, {0x706, 0x705, 0x70F, 0x710}},
      {GPOT_SOLID, 0x80D, {0x80A, 0x80B, 0x80C}},
  };
  // Makes the import give each column its old number plus 10, so a renumbered column can be told
  // from an untouched one.
  lorva::testing::SetRemapOffset(10);
  for (const Case& c : cases) {
    HGLOBAL h = Make(c.type, page_);
    GPSETOBJECTATTRIBUTEDIRECT(h, c.worksheetId, 0x33);
    // The second column is set to -1 and the others to their position plus one, so a symbol starts
    // with 1, -1, 3, 4 and ends with 11, -1, 13, 14. Distinct numbers let the log show the order
    // of copying.
    for (size_t k = 0; k < c.columnIds.size(); ++k)
      GPSETOBJECTATTRIBUTEDIRECT(h, c.columnIds[k], k == 1 ? 0xFFFF : GPVALUE(k + 1));
    lorva::testing::ClearRenderLog();
    BYTE map[16] = {};
    EXPECT_EQ(GPSETOBJECTATTRIBUTEDIRECT(h, SOA_ADOPTCOLUMNS, reinterpret_cast<GPVALUE>(map)), 0);
    std::vector<GPVALUE> imported;
    for (const auto& call : lorva::testing::RenderLog())
      if (call.name == "GPImportColumns") {
        EXPECT_EQ(call.handle, 0x33);
        imported.push_back(call.value);
      }
    std::vector<GPVALUE> expected;
    // The -1 is expected in the log as well: the column is still handed to GPImportColumns and
    // simply comes back as -1.
    for (size_t k = 0; k < c.columnIds.size(); ++k) expected.push_back(k == 1 ? -1 : GPVALUE(k + 1));
    EXPECT_EQ(imported, expected) << c.type;
    for (size_t k = 0; k < c.columnIds.size(); ++k)
      EXPECT_EQ(short(GPGETOBJECTATTRIBUTEDIRECT(h, c.columnIds[k], nullptr)),
                k == 1 ? -1 : short(k + 11))
          << c.type << " column " << k;
  }
}

TEST_F(LineTest, CreationWithoutMemoryLeavesNothing) {
  ForEachFailedCreation(GPOT_LINE, line_, 3, [](HGLOBAL, int) {});
  // After the failed creations, no handle recorded in made_ may still carry a lock.
  EXPECT_TRUE(AllUnlocked(made_));
}

}  // namespace
